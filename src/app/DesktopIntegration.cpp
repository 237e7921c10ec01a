/*
 * Writes a desktop entry, a MIME package and an icon below a data folder and starts the matching
 * database tool when one of the first two changed. Install builds each text and hands it to
 * WriteIfChanged, whose result decides both the refresh and the return value. Calling it again
 * with the same executable finds equal bytes, so nothing is written and no process starts.
 */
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
// The base name is what the Icon line of the desktop entry refers to, so the two must change
// together.
const char *const kIconName = "icons/hicolor/scalable/apps/kalmio.svg";

// The program's icon: a character's outline on the editor's grid, its on-curve points as
// squares and an off-curve point as a ring with its two tangents.
const char *const kIconSvg = R"(<?xml version="1.0" encoding="UTF-8"?>
<svg xmlns="http://www.w3.org/2000/svg" width="128" height="128" viewBox="0 0 128 128">
  <rect x="4" y="4" width="120" height="120" rx="18" fill="#2864be" stroke="#143c78" stroke-width="4"/>
  <g stroke="#5a8ad4" stroke-width="2">
    <path d="M24 24V104M44 24V104M64 24V104M84 24V104M104 24V104"/>
    <path d="M24 24H104M24 44H104M24 64H104M24 84H104M24 104H104"/>
  </g>
  <path d="M34 100L58 28H70L94 100H80L74 80H54L48 100Z M58 68H70L64 48Z"
        fill="#ffffff" fill-rule="evenodd" stroke="#0a1e3c" stroke-width="2"/>
  <g fill="#ffd700" stroke="#0a1e3c" stroke-width="1.5">
    <rect x="30" y="96" width="8" height="8"/>
    <rect x="90" y="96" width="8" height="8"/>
    <rect x="54" y="24" width="8" height="8"/>
  </g>
  <path d="M70 28Q92 40 94 100" fill="none" stroke="#ffd700" stroke-width="2" stroke-dasharray="4 3"/>
  <circle cx="92" cy="40" r="5" fill="none" stroke="#ffd700" stroke-width="3"/>
</svg>
)";

// Three results, because Unchanged counts as success but needs no refresh.
enum class Written { Failed, Unchanged, Changed };

Written WriteIfChanged(const QString &path, const QByteArray &contents)
{
    QFile current(path);
    // A missing or unreadable file falls through to the write.
    if (current.open(QIODevice::ReadOnly) && current.readAll() == contents)
        return Written::Unchanged;
    current.close();
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return Written::Failed;
    // QSaveFile writes to a temporary file and replaces the target on commit, so a failure leaves
    // the old file whole. commit also reports errors of the preceding write.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return Written::Failed;
    file.write(contents);
    return file.commit() ? Written::Changed : Written::Failed;
}

void Refresh(const QString &tool, const QString &folder)
{
    // The tool is optional and runs detached: a missing or failing one does not affect the result
    // of Install.
    const QString program = QStandardPaths::findExecutable(tool);
    if (!program.isEmpty())
        QProcess::startDetached(program, {folder});
}

} // namespace

QString QuoteExecArgument(const QString &argument)
{
    static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
    // An empty argument must become a pair of quotes, or it would vanish from the command line.
    bool needsQuotes = argument.isEmpty();
    for (QChar c : argument)
        needsQuotes = needsQuotes || reserved.contains(c);
    QString escaped = argument;
    // Inside double quotes '"', '`', '$' and '\' take a backslash; a literal '%' is "%%".
    if (needsQuotes)
    {
        // For example, /opt/my app/a$b becomes "/opt/my app/a\$b" here, and the doubling below
        // turns the one backslash into two.
        escaped.clear();
        for (QChar c : argument)
        {
            if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
                escaped += u'\\';
            escaped += c;
        }
        escaped = u'"' + escaped + u'"';
    }
    // Done outside the quoting branch because a percent sign alone does not call for quotes, yet
    // would start a field code such as %f.
    escaped.replace(u'%', QStringLiteral("%%"));
    // The desktop entry reader unescapes backslashes of string values once more.
    escaped.replace(u'\\', QStringLiteral("\\\\"));
    return escaped;
}

QString DesktopFileText(const QString &executable)
{
    // arg replaces only %1; %f is no place marker for it and stays for the launcher, which puts
    // the opened file there.
    return QStringLiteral(
               "[Desktop Entry]\n"
               "Type=Application\n"
               "Name=Kalmio\n"
               "GenericName=Font Editor\n"
               "GenericName[ja]=外字・TrueTypeフォント エディタ\n"
               "Comment=Edit TrueType fonts and gaiji files\n"
               "Comment[ja]=TrueTypeフォントと外字ファイルを編集します\n"
               "Exec=%1 %f\n"
               "Icon=kalmio\n"
               "Terminal=false\n"
               "Categories=Graphics;2DGraphics;VectorGraphics;\n"
               "MimeType=application/x-kalmio-gaiji;font/ttf;font/collection;\n")
        .arg(QuoteExecArgument(executable));
}

QString MimePackageText()
{
    // The type name must match the one in the MimeType line of the desktop entry, or gaiji files
    // would not be associated with the program.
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
    // An empty path would make QDir stand for the current directory and put the files there.
    if (dataHome.isEmpty())
        return false;
    const QDir home(dataHome);
    // All three writes are tried before the results are judged, so one failure does not keep the
    // others from being installed.
    const Written desktop = WriteIfChanged(home.filePath(QLatin1String(kDesktopName)),
                                           DesktopFileText(executable).toUtf8());
    const Written mime = WriteIfChanged(home.filePath(QLatin1String(kMimeName)),
                                        MimePackageText().toUtf8());
    const Written icon = WriteIfChanged(home.filePath(QLatin1String(kIconName)), QByteArray(kIconSvg));
    // The tool takes the mime folder itself, not the packages folder below it where the file was
    // written.
    if (mime == Written::Changed)
        Refresh(QStringLiteral("update-mime-database"), home.filePath(QStringLiteral("mime")));
    if (desktop == Written::Changed)
        Refresh(QStringLiteral("update-desktop-database"), home.filePath(QStringLiteral("applications")));
    return desktop != Written::Failed && mime != Written::Failed && icon != Written::Failed;
}

} // namespace DesktopIntegration
