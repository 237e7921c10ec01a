/*
 * Sorts the arguments into switch flags, one file to open and a list of further files; Parse then
 * settles the start-up command.
 */
#include "app/KalmioCommandLineInfo.h"

void CKalmioCommandLineInfo::ParseParam(const QString &param)
{
    // A lone "/" or "-" is too short to be a switch and falls through to the file names, as an
    // unknown switch does.
    if (param.size() > 1 && (param.front() == u'/' || param.front() == u'-'))
    {
        const QString name = param.mid(1);
        if (name == QLatin1String("KalmioNewFile"))
            return void(m_bNewFile = true);
        if (name == QLatin1String("KalmioFileCopy"))
            return void(m_bFileCopy = true);
        if (name == QLatin1String("KalmioGaiji"))
            return void(m_bGaiji = true);
    }
    if (param.isEmpty())
        return;
    if (m_strFileName.isEmpty())
    {
        m_strFileName = param;
        m_nShellCommand = FileOpen;
    }
    else
        m_aMoreFileNames.append(param);
}

void CKalmioCommandLineInfo::Parse(const QStringList &arguments)
{
    for (const QString &argument : arguments)
        ParseParam(argument);
    if (m_nShellCommand == FileNew && !m_bNewFile)
        m_nShellCommand = FileNothing;
}
