#pragma once

#include <QString>

// One user tool of "tool.csv".
struct CToolInfo
{
    QString m_strName;        // menu name
    int m_nCommandId = 0;     // 33030 + row index
    QString m_strCommandLine; // program and its arguments
    QString m_strFlags;       // every 'H' or 'h' passes the main window's handle
};
