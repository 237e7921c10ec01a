#pragma once

#include <QString>

#include <string>

// One glyph filter plug-in of the Filter folder.
struct CFilterInfo
{
    QString m_strName;     // menu name, as the plug-in names itself
    int m_nCommandId = 0;  // 32951 + index in the list
    QString m_strPath;     // full path of the library
    bool m_bHasSetEnvironment = false; // the plug-in has a settings dialog
    std::string m_strNameBytes; // the name as the plug-in gave it, code page 932
};
