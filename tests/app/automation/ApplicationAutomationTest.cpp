// The application object as a macro reaches it: its names and window, the request
// bracket around every open, OpenFile's options on a real collection, and the EUDC links.
#include "RunningApp.h"

#include "app/automation/ApplicationDispatch.h"
#include "app/automation/AutomationServer.h"
#include "document/KalmioDoc.h"
#include "document/automation/AutomationDispatch.h"
#include "document/automation/AutomationError.h"
#include "document/automation/DocumentDispatch.h"
#include "support/AutomationScript.h"
#include "support/OneCharacterDoc.h"

#include "../QtTestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

using namespace kalmio::script;

namespace {

// The program as the application object sees it, recording what was asked of it.
struct FakeAppSite : IAutomationAppSite {
    // The window edge cases start from these values.
    AutomationWindowRect rect{100, 50, 800, 600};
    bool visible = true;
    // Empty means that no font is open. An opener fills it, and it then stays until the site is
    // destroyed.
    std::optional<COneCharacterDoc> document;
    // Set to false, it imitates an open that runs but leaves no document behind.
    bool openMakesDocument = true;
    bool inRequest = false;
    std::vector<std::string> calls;  // what ran, with the request block of the moment
    // Handed back unchanged by LinkEUDC, so a test can choose which failure to report.
    int linkResult = 0;

    std::string ProgramPath() const override { return "/opt/kalmio/bin/kalmio"; }
    bool HasMainWindow() const override { return true; }
    bool IsMainWindowVisible() const override { return visible; }
    void ShowMainWindow(bool show) override { visible = show; }
    AutomationWindowRect MainWindowRect() const override { return rect; }
    void SetMainWindowRect(const AutomationWindowRect &r) override { rect = r; }
    int32_t MainWindowId() const override { return 77; }
    // A weak handle, empty without a document, so holding it does not keep the font alive.
    std::weak_ptr<CKalmioDoc> FontDocument() const override
    {
        return document ? document->doc.AutomationHandle() : std::weak_ptr<CKalmioDoc>();
    }
    // Writes one line per request: the kind, P or F for the proportional flag, then #n for a
    // member index or a quoted face name. An option that holds neither adds nothing, so NewFile(2,
    // True) gives "begin 2 P".
    void BeginRequest(int16_t kind, bool proportional, const AutomationOpenOption &option) override
    {
        inRequest = true;
        std::string text = "begin " + std::to_string(kind) + (proportional ? " P" : " F");
        if (const int32_t *index = std::get_if<int32_t>(&option))
            text += " #" + std::to_string(*index);
        if (const std::string *name = std::get_if<std::string>(&option))
            text += " '" + *name + "'";
        calls.push_back(text);
    }
    void EndRequest() override
    {
        inRequest = false;
        calls.push_back("end");
    }
    // The common end of the three openers. It notes whether a request was open at that moment, and
    // only then makes the document.
    void Opened(const std::string &what)
    {
        calls.push_back(what + (inRequest ? " in request" : " outside"));
        if (openMakesDocument)
            document.emplace();
    }
    void NewFile() override { Opened("new"); }
    void OpenFontFile(const std::string &path) override { Opened("open " + path); }
    int OpenEUDCFont(const std::string &face) override
    {
        Opened("eudc " + face);
        return 0;
    }
    int LinkEUDC(const std::string &face, const std::string &path) override
    {
        calls.push_back("link " + face + " " + path);
        return linkResult;
    }
    // No face has a link here, which stands for a face that is installed but not linked.
    std::string GetEUDCFilePath(const std::string &) const override { return ""; }
    // Only IPAGothic has a file, and the comparison is exact.
    std::string GetFontFilePath(const std::string &face) const override
    {
        return face == "IPAGothic" ? "/usr/share/fonts/ipag.ttf" : "";
    }
    std::vector<std::string> ShiftJisFaces() const override { return {"IPAGothic", "IPAPGothic"}; }
    // "Unlisted Face" is in this list but has no file, so it passes as installed and still cannot
    // be opened.
    std::vector<std::string> TrueTypeFaces() const override { return {"IPAGothic", "Unlisted Face"}; }
    void PostQuit() override { calls.push_back("quit"); }
    bool canAsk = true;
    bool CanAskUser() const override { return canAsk; }
    void PumpWaitingMessages() override { calls.push_back("pump"); }
};

// A script engine whose global App is an application object.
struct ScriptedApp : CAutomationScript {
    explicit ScriptedApp(IAutomationAppSite &site) { Add(u"App", CApplicationDispatch::Create(site)); }
    // Takes an application object that already exists, as the running program's tests need; the
    // constructor above makes one around a fake site.
    explicit ScriptedApp(std::shared_ptr<DispatchObject> application) { Add(u"App", std::move(application)); }
};

}  // namespace

TEST(ApplicationAutomation, NamesVersionAndTheDefaultValue)
{
    FakeAppSite site;
    ScriptedApp s(site);
    EXPECT_EQ(s.Eval("App.Version"), "2.90");
    // Used as a value, the object gives its default property, the program's name.
    EXPECT_EQ(s.Eval("App"), "Kalmio");
    EXPECT_EQ(s.Eval("App.FullName"), "/opt/kalmio/bin/kalmio");
    EXPECT_EQ(s.Eval("App.Path"), "/opt/kalmio/bin");
    EXPECT_EQ(s.Eval("App.Application Is App And App.Parent Is App"), "True");
    EXPECT_EQ(s.Eval("TypeName(App)"), "Application");
    EXPECT_EQ(s.Eval("App.Hwnd"), "77");
    EXPECT_EQ(s.Eval("App.ActiveDocument Is Nothing"), "True");
    // What cannot be set says so, through the engine's own error.
    EXPECT_EQ(s.Run("App.Version = \"3.00\""), error::IllegalAssignment);
    EXPECT_EQ(s.Run("App.Hwnd = 1"), error::IllegalAssignment);
    EXPECT_EQ(s.Run("App.Quit 1"), error::WrongArgumentCount);
    // The fake only records the quit, so the second statement still runs and both calls appear in
    // order.
    EXPECT_EQ(s.Run("App.Quit\nApp.PeekAndPumpMessage"), 0);
    EXPECT_EQ(site.calls, (std::vector<std::string>{"quit", "pump"}));
}

TEST(ApplicationAutomation, QuitWithUnsavedChangesNeedsSomeoneToAsk)
{
    FakeAppSite site;
    ScriptedApp s(site);
    site.document.emplace();
    // The test sets both this and the modified flag, so that the document has changes worth a save
    // question.
    site.document->doc.m_bSavable = true;
    site.document->doc.SetModifiedFlag();

    // Nobody would see the save question: refused, the font stays open and unsaved.
    site.canAsk = false;
    // The refusal uses the same error as opening a second font, and no quit reaches the program.
    EXPECT_EQ(s.Run("App.Quit"), automation_error::DocumentAlreadyOpen);
    EXPECT_TRUE(site.calls.empty());

    // A hidden window comes back to ask it.
    site.canAsk = true;
    site.visible = false;
    EXPECT_EQ(s.Run("App.Quit"), 0);
    EXPECT_TRUE(site.visible);
    EXPECT_EQ(site.calls, std::vector<std::string>{"quit"});

    // Nothing to ask: the quit goes ahead anywhere.
    site.canAsk = false;
    site.document->doc.SetModifiedFlag(false);
    EXPECT_EQ(s.Run("App.Quit"), 0);
    // The list still holds the earlier quit, so two entries mean that this one went through as
    // well.
    EXPECT_EQ(site.calls.size(), 2u);
}

// Edges are given to scripts as Single but stored as whole numbers. Truncation turns -10.9 into
// -10, where rounding down would give -11.
TEST(ApplicationAutomation, WindowEdgesAreTruncatedTowardsZero)
{
    FakeAppSite site;
    ScriptedApp s(site);
    struct Case {
        const char *code;
        AutomationWindowRect rect;
    };
    // The rows build on each other: each changes one edge of the rectangle the previous row left,
    // so their order matters. Text that reads as a number is converted first, and 1E+30 is held at
    // 16777215 instead of overflowing.
    const Case cases[] = {
        {"App.Left = 10.9", {10, 50, 800, 600}},
        {"App.Left = -10.9", {-10, 50, 800, 600}},
        {"App.Top = 7.5", {-10, 7, 800, 600}},
        {"App.Width = 640.99", {-10, 7, 640, 600}},
        {"App.Height = \"480.2\"", {-10, 7, 640, 480}},
        {"App.Left = 1E+30", {16777215, 7, 640, 480}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(s.Run(c.code), 0) << s.lastDescription;
        EXPECT_EQ(site.rect.left, c.rect.left);
        EXPECT_EQ(site.rect.top, c.rect.top);
        EXPECT_EQ(site.rect.width, c.rect.width);
        EXPECT_EQ(site.rect.height, c.rect.height);
    }
    EXPECT_EQ(s.Eval("App.Width"), "640");
    EXPECT_EQ(s.Eval("TypeName(App.Left)"), "Single");
    EXPECT_EQ(s.Run("App.Visible = False"), 0);
    EXPECT_FALSE(site.visible);
    EXPECT_EQ(s.Eval("App.Visible"), "False");
}

// Runs in three stages on one site: refused arguments, an open that fails, and an open that
// succeeds. The last refusals depend on the document left by that success.
TEST(ApplicationAutomation, OpeningRefusesASecondDocumentAndBadArguments)
{
    FakeAppSite site;
    ScriptedApp s(site);
    // The refusals come before any request: nothing was asked of the program.
    s.ExpectError("App.NewFile 3, False", automation_error::BadArgument);
    s.ExpectError("App.NewFile -1, False", automation_error::BadArgument);
    // The option must be a whole number or a name; a fraction and Empty are both refused.
    s.ExpectError("App.OpenFile \"/fonts/a.ttf\", 1.5", automation_error::BadArgument);
    s.ExpectError("App.OpenFile \"/fonts/a.ttf\", Empty", automation_error::BadArgument);
    s.ExpectError("App.OpenFile \"fonts/a.ttf\", 0", automation_error::RelativePath);
    s.ExpectError("App.OpenEUDC \"\"", automation_error::BadArgument);
    s.ExpectError("App.OpenEUDC \"NotInstalled\"", automation_error::FaceNotInstalled);
    s.ExpectError("App.OpenInstalledFont \"ipagothic\"", automation_error::FaceNotInstalled);  // case counts
    EXPECT_TRUE(site.calls.empty());

    // An open that leaves no document is 1001, and the request is over all the same.
    site.openMakesDocument = false;
    // The end of the request must be recorded even though the open failed; otherwise its settings
    // would still apply to a later open.
    s.ExpectError("App.OpenFile \"/fonts/a.ttf\", \"Face Name\"", automation_error::OpenFailed);
    EXPECT_EQ(site.calls, (std::vector<std::string>{"begin 0 F 'Face Name'", "open /fonts/a.ttf in request", "end"}));
    EXPECT_FALSE(site.inRequest);

    site.calls.clear();
    site.openMakesDocument = true;
    // The document now comes from the fake's opener, and the script receives it as the return
    // value.
    EXPECT_EQ(s.Run("Set Doc = App.NewFile(2, True)"), 0) << s.lastDescription;
    EXPECT_EQ(site.calls, (std::vector<std::string>{"begin 2 P", "new in request", "end"}));
    EXPECT_EQ(s.Eval("TypeName(Doc)"), "Document");
    EXPECT_EQ(s.Eval("App.ActiveDocument.UnitsPerEm"), "1024");
    EXPECT_EQ(s.Eval("Doc.Application Is App And Doc.Parent Is App"), "True");

    // One font per process: every opener refuses while one is open, with the two lines.
    site.calls.clear();
    // The paths and faces in these calls are valid, so the open document is the only reason left
    // to refuse them.
    for (const char *code : {"App.OpenFile \"/fonts/a.ttf\", 0", "App.NewFile 0, False", "App.OpenEUDC \"IPAGothic\"",
                             "App.OpenInstalledFont \"IPAGothic\""})
        s.ExpectError(code, automation_error::DocumentAlreadyOpen);
    EXPECT_EQ(s.lastDescription,
              "ファイルがオープンされています。\nファイルをクローズしてから実行する必要があります。");
    EXPECT_TRUE(site.calls.empty());
}

TEST(ApplicationAutomation, InstalledFontsOpenByFaceAndAMissingFileIsNoError)
{
    FakeAppSite site;
    ScriptedApp s(site);
    EXPECT_EQ(s.Eval("App.GetFontFilePath(\"IPAGothic\")"), "/usr/share/fonts/ipag.ttf");
    // Listed but without a file: nothing, and no request left pending.
    site.calls.clear();
    // The face passes the installed check but its file path is empty, so no open is attempted. The
    // script gets Nothing instead of an error, and begin and end are still paired.
    EXPECT_EQ(s.Eval("App.OpenInstalledFont(\"Unlisted Face\") Is Nothing"), "True");
    EXPECT_EQ(site.calls, (std::vector<std::string>{"begin 0 F 'Unlisted Face'", "end"}));
    site.calls.clear();
    EXPECT_EQ(s.Run("Set Doc = App.OpenInstalledFont(\"IPAGothic\")"), 0) << s.lastDescription;
    // The face name travels with the request as its option, and the path found for the face is
    // what gets opened.
    EXPECT_EQ(site.calls, (std::vector<std::string>{"begin 0 F 'IPAGothic'",
                                                    "open /usr/share/fonts/ipag.ttf in request", "end"}));
}

TEST(ApplicationAutomation, LinkResultsBecomeTheirErrors)
{
    FakeAppSite site;
    ScriptedApp s(site);
    struct Case {
        int result;
        int error;
    };
    // Results 1 to 4 map to 1004 to 1007, but 5 gives 1009, so the error cannot be found by adding
    // a fixed offset.
    const Case cases[] = {{1, 1004}, {2, 1005}, {3, 1006}, {4, 1007}, {5, 1009}};
    for (const Case &c : cases) {
        site.linkResult = c.result;
        s.ExpectError("App.LinkEUDC \"IPAGothic\", \"/x/a.tte\"", c.error);
    }
    // With a successful result set, the missing face below can only be refused by the check on its
    // name.
    site.linkResult = 0;
    // This name stands for all faces and is accepted although neither face list contains it. The
    // empty path is accepted too.
    EXPECT_EQ(s.Run("App.LinkEUDC \"SystemDefaultEUDCFont\", \"\""), 0) << s.lastDescription;
    s.ExpectError("App.LinkEUDC \"Missing Face\", \"/x/a.tte\"", automation_error::FaceNotInstalled);
    s.ExpectError("App.GetEUDCFilePath \"\"", automation_error::BadArgument);
    // A known face without a link gives an empty string, while an empty face name is an error.
    EXPECT_EQ(s.Eval("App.GetEUDCFilePath(\"IPAGothic\")"), "");
}

// ---- The running program ---------------------------------------------------------------

namespace {

// A started program with nothing open; its application object is the instance's.
struct RunningApp : CRunningApp {
    // The base class is constructed first, so the program's object exists when it is fetched here.
    // Members are destroyed before the base, so the script engine lets go of the object while the
    // program is still there.
    std::unique_ptr<ScriptedApp> script = std::make_unique<ScriptedApp>(CurrentApplicationObject());
};

}  // namespace

TEST(ApplicationAutomation, TheInstancesObjectIsCurrentAndMovesItsWindow)
{
    RunningApp r;
    // The object a script obtains must be the very one the instance owns, not a second wrapper
    // around the same program.
    ASSERT_EQ(CurrentApplicationObject(), r.app.Automation()->Application());
    ASSERT_EQ(r.script->Run("App.Left = 10.9\nApp.Top = -10.9"), 0) << r.script->lastDescription;
    // Left and Top refer to the outer frame, title bar included, and are truncated as with the
    // fake site.
    EXPECT_EQ(r.app.MainFrame()->frameGeometry().topLeft(), QPoint(10, -10));
    EXPECT_EQ(r.script->Eval("App.Left & \",\" & App.Top"), "10,-10");
    EXPECT_EQ(r.script->Eval("App.Visible"), "True");
    EXPECT_NE(r.script->Eval("App.Hwnd"), "0");
}

namespace {

// A collection of two members made from the program's template font, fullnames
// "Kalmio Member A" and "Kalmio Member B" (by fontTools, which the project did not write).
QString MakeCollection(const QString &folder)
{
    // Run with -c, Python puts the remaining arguments from sys.argv[1] on: the template first,
    // then the output path. The template is loaded anew for each member, so renaming one does not
    // change the other. Name record 4 is the full name, which is what the name option is matched
    // against.
    const char *script = R"(
import sys
from fontTools.ttLib import TTFont
from fontTools.ttLib.ttCollection import TTCollection
collection = TTCollection()
for name in ("Kalmio Member A", "Kalmio Member B"):
    font = TTFont(sys.argv[1])
    for record in font["name"].names:
        if record.nameID == 4:
            record.string = name
    collection.fonts.append(font)
collection.save(sys.argv[2])
)";
    const QString path = QDir(folder).filePath(QStringLiteral("members.ttc"));
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"), QString::fromUtf8(script),
                  QStringLiteral(KALMIO_PROGRAM_DIR "/System/Kalmio2F.bin"), path});
    // The function returns a value, so the fatal assertions cannot be used here. A failed script
    // is reported, and the open that follows fails as well.
    EXPECT_TRUE(python.waitForFinished(120000));
    EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    return path;
}

}  // namespace

TEST(ApplicationAutomation, OpenFileChoosesTheMemberOfACollection)
{
    QTemporaryDir folder;
    const std::string collection = MakeCollection(folder.path()).toStdString();
    struct Case {
        const char *option;
        int member;
    };
    // A member can be chosen by index or by full name. CLng(1) passes a Long where the plain 0 is
    // an Integer, so both number types are covered.
    const Case cases[] = {{"0", 0}, {"\"Kalmio Member B\"", 1}, {"CLng(1)", 1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.option);
        // A new program for each row, because one that already has a font open refuses to open
        // another.
        RunningApp r;
        ASSERT_EQ(r.script->Run("Set Doc = App.OpenFile(\"" + collection + "\", " + c.option + ")"), 0)
            << r.script->lastDescription;
        ASSERT_NE(r.app.FontDocument(), nullptr);
        EXPECT_EQ(r.app.FontDocument()->m_nTtcIndex, c.member);
        // The automation state must be over once the call returns, or what the user opens
        // afterwards would be treated as a script's request.
        EXPECT_FALSE(r.app.m_bAutomationCall);
        EXPECT_EQ(r.script->Eval("Doc.FullName"), collection);
        r.script->ExpectError("App.OpenFile \"" + collection + "\", 0", automation_error::DocumentAlreadyOpen);
    }
}

TEST(ApplicationAutomation, AFontThatDoesNotOpenIsAnErrorWithoutABox)
{
    // wqy-zenhei's members are chosen by name, but the font itself is not one the
    // program supports: the request ends in 1001, and no box waits for a click.
    const QString zenHei = QtTestEnvironment::OwnCopyOf(QStringLiteral("/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc"));
    RunningApp r;
    // The name is one of the collection's members, so the error comes from opening the font and
    // not from the choice of member.
    r.script->ExpectError("App.OpenFile \"" + zenHei.toStdString() + "\", \"WenQuanYi Zen Hei Sharp\"",
                          automation_error::OpenFailed);
    EXPECT_EQ(r.app.FontDocument(), nullptr);
    EXPECT_FALSE(r.app.m_bAutomationCall);
}

TEST(ApplicationAutomation, LinkEudcChecksThePathAndTheFile)
{
    RunningApp r;
    QTemporaryDir folder;
    // Only a path at this point. The file does not exist until the first link creates it.
    const QString gaiji = QDir(folder.path()).filePath(QStringLiteral("all.tte"));
    const QString picture = QDir(folder.path()).filePath(QStringLiteral("picture.bmp"));
    {
        // The inner block closes the file, so its 62 bytes are on disk before the link reads them.
        // They begin like a bitmap and hold no font.
        QFile bmp(picture);
        ASSERT_TRUE(bmp.open(QIODevice::WriteOnly));
        bmp.write(QByteArray("BM") + QByteArray(60, '\0'));
    }
    // The all-faces link needs no installed face; a missing file is made from the template.
    ASSERT_EQ(r.script->Run("App.LinkEUDC \"SystemDefaultEUDCFont\", \"" + gaiji.toStdString() + "\""), 0)
        << r.script->lastDescription;
    EXPECT_TRUE(QFileInfo(gaiji).isFile());
    EXPECT_EQ(r.script->Eval("App.GetEUDCFilePath(\"SystemDefaultEUDCFont\")"), gaiji.toStdString());
    // A bare file name is refused as relative, even for the link that covers all faces.
    r.script->ExpectError("App.LinkEUDC \"SystemDefaultEUDCFont\", \"EUDC.TTE\"", automation_error::RelativePath);
    r.script->ExpectError("App.LinkEUDC \"SystemDefaultEUDCFont\", \"" + picture.toStdString() + "\"",
                          automation_error::NotGaijiFile);
    // The path is the one that was just linked successfully, so only the face can be the reason
    // for this refusal.
    r.script->ExpectError("App.LinkEUDC \"No Such Face\", \"" + gaiji.toStdString() + "\"",
                          automation_error::FaceNotInstalled);
    // The refusals changed nothing.
    EXPECT_EQ(r.script->Eval("App.GetEUDCFilePath(\"SystemDefaultEUDCFont\")"), gaiji.toStdString());
    // Neither the successful link nor the refused ones may leave the automation flag set.
    EXPECT_FALSE(r.app.m_bAutomationCall);
}
