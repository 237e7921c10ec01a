#pragma once

#include <QString>
#include <QStringList>

// The command line: the program's own switches "/KalmioNewFile", "/KalmioFileCopy" and
// "/KalmioGaiji" (also written with "-"), matched case-sensitively. Every other argument
// is a file path, so "/home/u/a.ttf" and even "--log" open a file.
class CKalmioCommandLineInfo
{
public:
    enum ShellCommand { FileNew, FileOpen, FileNothing };

    // One argument, in order. Arguments after the first file are kept in
    // m_aMoreFileNames: one process holds one document.
    void ParseParam(const QString &param);
    // Parses every argument (without the program name) and applies the start-up rule
    // that a plain start opens no document.
    void Parse(const QStringList &arguments);

    bool m_bNewFile = false;
    bool m_bFileCopy = false;
    bool m_bGaiji = false;
    ShellCommand m_nShellCommand = FileNew;
    QString m_strFileName;
    QStringList m_aMoreFileNames;
};
