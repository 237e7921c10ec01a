/*
 * Follows a launch from its arguments to a running window, and checks the desktop files and button
 * texts beside it. Parsed switches become a shell command plus flags, and InitInstance then opens
 * the log and queues the commands the switches ask for. Each program object goes through
 * InitInstance, a hidden frame and ExitInstance before the next one is made. The program folder
 * and the KALMIO_LOG variable are shared by the whole process, so the test that changes them sets
 * them back.
 */
#include "app/CommandIds.h"
#include "app/DesktopIntegration.h"
#include "app/KalmioApp.h"
#include "app/KalmioCommandLineInfo.h"
#include "app/MainFrame.h"

#include "QtTestEnvironment.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// A switch counts only when its spelling and case match exactly, after either a slash or a dash.
// Any other argument is taken as a file name, even "--log", so a mistyped switch ends up as an
// attempt to open a file.
TEST(CommandLine, OwnSwitchesExactlyEverythingElseAFile)
{
    struct Case
    {
        QStringList args;
        CKalmioCommandLineInfo::ShellCommand command;
        bool newFile, fileCopy, gaiji;
        const char *file;
    };
    using C = CKalmioCommandLineInfo;
    // With "b.tte" and "c.ttf" the first name becomes the file to open. The copy and gaiji
    // switches set their flags but leave the shell command at FileNothing.
    const Case cases[] = {
        {{}, C::FileNothing, false, false, false, ""},
        {{"/KalmioNewFile"}, C::FileNew, true, false, false, ""},
        {{"-KalmioNewFile"}, C::FileNew, true, false, false, ""},
        {{"/kalmionewfile"}, C::FileOpen, false, false, false, "/kalmionewfile"}, // a file that is missing
        {{"/home/u/a.ttf"}, C::FileOpen, false, false, false, "/home/u/a.ttf"},
        {{"/KalmioFileCopy", "-KalmioGaiji"}, C::FileNothing, false, true, true, ""},
        {{"b.tte", "c.ttf"}, C::FileOpen, false, false, false, "b.tte"},
        {{"--log"}, C::FileOpen, false, false, false, "--log"},
    };
    for (const Case &c : cases)
    {
        // A new object for each row, so flags set by one row cannot show up in the next.
        CKalmioCommandLineInfo info;
        info.Parse(c.args);
        EXPECT_EQ(info.m_nShellCommand, c.command) << c.args.join(u' ').toStdString();
        EXPECT_EQ(info.m_bNewFile, c.newFile);
        EXPECT_EQ(info.m_bFileCopy, c.fileCopy);
        EXPECT_EQ(info.m_bGaiji, c.gaiji);
        EXPECT_EQ(info.m_strFileName, QString::fromUtf8(c.file));
    }
    CKalmioCommandLineInfo more;
    more.Parse({"b.tte", "c.ttf"});
    EXPECT_EQ(more.m_aMoreFileNames, QStringList{"c.ttf"});
}

TEST(Startup, FileCopyWinsOverGaijiAndTheLogStartsEmpty)
{
    // The folder is deleted when the test ends, so the program folder must point elsewhere again
    // by then.
    QTemporaryDir folder;
    CKalmioApp::SetProgramFolder(folder.path());
    const QString logPath = QDir(folder.path()).filePath(QStringLiteral("LOG.txt"));
    {
        // The inner block closes the file, which puts its 10 bytes on disk before the size is
        // read.
        QFile old(logPath);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old lines\n");
    }
    {
        // Without the switch an existing log stays as it is.
        CKalmioApp app;
        ASSERT_TRUE(app.InitInstance({}));
        EXPECT_FALSE(app.m_bLogging);
        EXPECT_EQ(QFileInfo(logPath).size(), 10);
        app.MainFrame()->hide();
        app.ExitInstance();
    }
    {
        CKalmioApp app;
        std::vector<int> posted;
        // Registered before InitInstance, so a gaiji command posted during startup would be
        // recorded as well.
        app.OnCommand(cmd::ID_CREATE_GAIJI, [&] { posted.push_back(cmd::ID_CREATE_GAIJI); });
        // Shift and Ctrl cannot be held in a test; the environment stands in for them.
        qputenv("KALMIO_LOG", "1");
        ASSERT_TRUE(app.InitInstance({"/KalmioFileCopy", "/KalmioGaiji"}));
        // The frame's own batch copy would show its dialog; the posted command is what counts.
        app.MainFrame()->OnCommand(cmd::ID_BATCH_COPY, [&] { posted.push_back(cmd::ID_BATCH_COPY); });
        // InitInstance has read the variable by now. Left set, it would switch logging on in later
        // tests of the same process.
        qunsetenv("KALMIO_LOG");
        EXPECT_TRUE(app.m_bLogging);
        EXPECT_EQ(app.m_strLogPath, logPath);
        EXPECT_EQ(QFileInfo(logPath).size(), 0);
        EXPECT_TRUE(posted.empty()) << "posted, not sent";
        // Posted commands wait in the event queue until this call. That is why the batch copy
        // handler could still be replaced after InitInstance.
        QCoreApplication::processEvents();
        // Both switches were given, yet only the batch copy arrives.
        EXPECT_EQ(posted, std::vector<int>{cmd::ID_BATCH_COPY});
        EXPECT_TRUE(app.MainFrame()->m_bFileCopyInstance);
        EXPECT_TRUE(app.MainFrame()->isVisible());
        app.MainFrame()->hide();
        app.ExitInstance();
    }
    CKalmioApp::SetProgramFolder(QStringLiteral(KALMIO_PROGRAM_DIR));
}

TEST(DesktopIntegration, InstallsTheLauncherAndTheGaijiTypeOnce)
{
    QTemporaryDir home;
    const QString executable = QStringLiteral("/opt/My Fonts/kalmio");
    ASSERT_TRUE(DesktopIntegration::Install(home.path(), executable));
    QFile desktop(QDir(home.path()).filePath(QStringLiteral("applications/kalmio.desktop")));
    ASSERT_TRUE(desktop.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(desktop.readAll());
    // The path holds a space, so the whole program path stands in double quotes, while the %f
    // field code stays outside them.
    EXPECT_TRUE(text.contains(QStringLiteral("Exec=\"/opt/My Fonts/kalmio\" %f\n"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("application/x-kalmio-gaiji")));
    QFile mime(QDir(home.path()).filePath(QStringLiteral("mime/packages/kalmio-gaiji.xml")));
    ASSERT_TRUE(mime.open(QIODevice::ReadOnly));
    EXPECT_TRUE(mime.readAll().contains("<glob pattern=\"*.tte\"/>"));
    // The launcher shows the program's own icon, and the desktop's validator accepts it.
    EXPECT_TRUE(text.contains(QStringLiteral("Icon=kalmio\n")));
    QFile icon(QDir(home.path()).filePath(QStringLiteral("icons/hicolor/scalable/apps/kalmio.svg")));
    ASSERT_TRUE(icon.open(QIODevice::ReadOnly));
    EXPECT_TRUE(icon.readAll().contains("<svg"));
    QProcess validate;
    validate.start(QStringLiteral("desktop-file-validate"), {desktop.fileName()});
    // This also fails when the validator cannot be started, hence the message about its package.
    ASSERT_TRUE(validate.waitForFinished(30000)) << "desktop-file-validate (desktop-file-utils) is installed";
    EXPECT_EQ(validate.exitCode(), 0) << validate.readAllStandardOutput().toStdString();

    struct Case { const char *argument, *quoted; };
    // A space forces quotes. Inside them a quote or dollar sign needs a backslash, and that
    // backslash is doubled because desktop entry strings undo one level of escaping first. A
    // percent sign is doubled because a single one starts a field code.
    const Case cases[] = {
        {"/usr/bin/kalmio", "/usr/bin/kalmio"},
        {"/a b/k", "\"/a b/k\""},
        {"/a\"$b/k", "\"/a\\\\\"\\\\$b/k\""},
        {"/100%/k", "/100%%/k"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(DesktopIntegration::QuoteExecArgument(QString::fromUtf8(c.argument)), QString::fromUtf8(c.quoted))
            << c.argument;
}

TEST(Startup, QtsOwnDialogsSpeakJapaneseAndButtonsCarryTheSystemsTexts)
{
    // The translation and the button texts are looked up only after InitInstance. Without a loaded
    // translation, translate would return "Look in:" unchanged.
    CKalmioApp app;
    ASSERT_TRUE(app.InitInstance({}));
    // Qt's Japanese translation: the file dialog's own words.
    EXPECT_NE(QCoreApplication::translate("QFileDialog", "Look in:"), QStringLiteral("Look in:"));
    QDialogButtonBox buttons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help);
    EXPECT_EQ(buttons.button(QDialogButtonBox::Ok)->text(), QStringLiteral("OK"));
    EXPECT_EQ(buttons.button(QDialogButtonBox::Cancel)->text(), QString::fromUtf8("ｷｬﾝｾﾙ"));
    EXPECT_EQ(buttons.button(QDialogButtonBox::Help)->text(), QString::fromUtf8("ﾍﾙﾌﾟ(&H)"));
    app.MainFrame()->hide();
    app.ExitInstance();
}
