#include "app/DesktopIntegration.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>

namespace DesktopIntegration {

namespace {

const char *const kDesktopName = "applications/kalmio.desktop";
const char *const kMimeName = "mime/packages/kalmio-gaiji.xml";

enum class Written { Failed, Unchanged, Changed };

Written WriteIfChanged(const QString &path, const QByteArray &contents)
{
    QFile current(path);
    if (current.open(QIODevice::ReadOnly) && current.readAll() == contents)
        return Written::Unchanged;
    current.close();
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return Written::Failed;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return Written::Failed;
    file.write(contents);
    return file.commit() ? Written::Changed : Written::Failed;
}

void Refresh(const QString &tool, const QString &folder)
{
    const QString program = QStandardPaths::findExecutable(tool);
    if (!program.isEmpty())
        QProcess::startDetached(program, {folder});
}

} // namespace

QString QuoteExecArgument(const QString &argument)
{
    static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
    bool needsQuotes = argument.isEmpty();
    for (QChar c : argument)
        needsQuotes = needsQuotes || reserved.contains(c);
    QString escaped = argument;
    // Inside double quotes '"', '`', '$' and '\' take a backslash; a literal '%' is "%%".
    if (needsQuotes)
    {
        escaped.clear();
        for (QChar c : argument)
        {
            if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
                escaped += u'\\';
            escaped += c;
        }
        escaped = u'"' + escaped + u'"';
    }
    escaped.replace(u'%', QStringLiteral("%%"));
    // The desktop entry reader unescapes backslashes of string values once more.
    escaped.replace(u'\\', QStringLiteral("\\\\"));
    return escaped;
}

QString DesktopFileText(const QString &executable)
{
    return QStringLiteral(
               "[Desktop Entry]\n"
               "Type=Application\n"
               "Name=Kalmio\n"
               "GenericName=Font Editor\n"
               "GenericName[ja]=外字・TrueTypeフォント エディタ\n"
               "Comment=Edit TrueType fonts and gaiji files\n"
               "Comment[ja]=TrueTypeフォントと外字ファイルを編集します\n"
               "Exec=%1 %f\n"
               "Terminal=false\n"
               "Categories=Graphics;Utility;\n"
               "MimeType=application/x-kalmio-gaiji;font/ttf;font/collection;\n")
        .arg(QuoteExecArgument(executable));
}

QString MimePackageText()
{
    return QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
        "  <mime-type type=\"application/x-kalmio-gaiji\">\n"
        "    <comment>Gaiji file</comment>\n"
        "    <comment xml:lang=\"ja\">外字ファイル</comment>\n"
        "    <sub-class-of type=\"font/ttf\"/>\n"
        "    <glob pattern=\"*.tte\"/>\n"
        "    <glob pattern=\"*.TTE\"/>\n"
        "  </mime-type>\n"
        "</mime-info>\n");
}

bool Install(const QString &dataHome, const QString &executable)
{
    if (dataHome.isEmpty())
        return false;
    const QDir home(dataHome);
    const Written desktop = WriteIfChanged(home.filePath(QLatin1String(kDesktopName)),
                                           DesktopFileText(executable).toUtf8());
    const Written mime = WriteIfChanged(home.filePath(QLatin1String(kMimeName)),
                                        MimePackageText().toUtf8());
    if (mime == Written::Changed)
        Refresh(QStringLiteral("update-mime-database"), home.filePath(QStringLiteral("mime")));
    if (desktop == Written::Changed)
        Refresh(QStringLiteral("update-desktop-database"), home.filePath(QStringLiteral("applications")));
    return desktop != Written::Failed && mime != Written::Failed;
}

} // namespace DesktopIntegration
