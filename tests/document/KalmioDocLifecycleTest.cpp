// The font document's life: construction with its settings, new fonts from the templates,
// opening fonts and characters, the one-font-per-process rule and closing.
#include "document/KalmioDoc.h"
#include "platform/Cp932.h"
#include "platform/PrivateProfile.h"
#include "platform/Settings.h"
#include "support/RecordingHost.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sys/stat.h>

namespace {

// Absolute path with a trailing slash, as the names below are appended to it directly. The tests
// open these installed fonts themselves, and none is skipped when its font is absent.
const std::string kFonts = "/usr/share/fonts/";
// Konatu: proportional, with vhea, vmtx and vertical forms in 'mort'; Tohaba: fixed pitch
// without vhea; Monapo: proportional without vertical metrics.
const std::string kKonatu = kFonts + "truetype/konatu/Konatu.ttf";
const std::string kMonapo = kFonts + "truetype/monapo/monapo.ttf";
const std::string kKonatuTohaba = kFonts + "truetype/konatu/KonatuTohaba.ttf";

// The document keeps its Japanese names in code page 932, so expected values are converted from
// the UTF-8 literals before comparing. Text the code page cannot hold makes value() throw, which
// fails the test.
std::string Sjis(const char *utf8)
{
    return cp932::FromUtf8(utf8).value();
}

// The whole event string must match; part of an event's text does not count.
bool HasEvent(const CRecordingHost &host, const std::string &event)
{
    return std::find(host.events.begin(), host.events.end(), event) != host.events.end();
}

// A host with a font document that opened path (quietly: no member dialog, no notices).
struct OpenedFont {
    // setUp has to run before the document is built, because the constructor already reads
    // settings from the host. The result of the open goes to ok instead of being asserted, so that
    // tests of refused files can use this helper too.
    explicit OpenedFont(const std::string &path, const std::function<void(CRecordingHost &)> &setUp = {})
    {
        if (setUp)
            setUp(host);
        doc = std::make_unique<CKalmioDoc>(host);
        ok = doc->OnOpenDocument(path);
    }
    // Looked up afresh on each call, since OpenChar moves m_nCurRecord and can add records. Do not
    // hold the returned reference across an OpenChar.
    const CCharData &Current() const { return doc->m_aEditRecord[size_t(doc->m_nCurRecord)].m_charData; }

    // Declared before doc so that it is destroyed after it: the document's destructor still writes
    // to the host, lowering fontDocCount and clearing fontDoc.
    CRecordingHost host;
    std::unique_ptr<CKalmioDoc> doc;
    bool ok = false;
};

// Builds one document from a filled store and ini file and one from a plain host. The stored
// values differ from the defaults where both are checked, such as grid size 16 against 4, so a
// value that was not read would show.
TEST(KalmioDocSettings, ReadFromTheStoreAndTheIniFile)
{
    CTempFolder folder;
    CSettingsStore store(folder.Path() / "settings.ini");
    store.SetRegDword(REG_SECTION_SETTINGS, "nGridSize", 16);
    store.SetRegDword(REG_SECTION_SETTINGS, "bSnapToGrid", 0);
    store.SetRegString(REG_SECTION_SETTINGS, "nPointLimit", "1,2,3");  // not four: the defaults
    store.SetRegDword(REG_SECTION_SETTINGS, "bSaveRegBoundingBoxOffset", 1);
    store.SetRegString(REG_SECTION_SETTINGS, "nBoundingBoxOffset", "5,-6,7,8");
    CPrivateProfile(folder.Path() / "Kalmio.ini").WriteInt("Edit", "Vert", 1);

    CRecordingHost host;
    // The store, the folder with Kalmio.ini and the automation flag must be in place before the
    // constructor runs, as no later call loads them here.
    host.settingsStore = &store;
    host.programFolder = folder.Path();
    host.automationCall = true;
    {
        CKalmioDoc doc(host);
        EXPECT_EQ(doc.m_nGridSize, 16);
        EXPECT_FALSE(doc.m_bSnapToGrid);
        // The rejected "1,2,3" leaves all four limits at their defaults; the three numbers given
        // are not taken over in part.
        EXPECT_EQ(std::vector<int>(std::begin(doc.m_nPointLimit), std::end(doc.m_nPointLimit)),
                  (std::vector<int>{-1024, 4096, -1024, 2048}));
        EXPECT_TRUE(doc.m_bSaveRegBoundingBoxOffset);
        EXPECT_EQ(doc.m_nBoundingBoxOffset, (std::array<int32_t, 4>{5, -6, 7, 8}));
        EXPECT_TRUE(doc.m_bVertCenterIsHalfWidth);
        EXPECT_EQ(doc.m_nVert, 1);
        EXPECT_TRUE(doc.m_bQuiet);
        // One edit record exists from the start, before a font is opened, so index 0 is valid in a
        // fresh document.
        EXPECT_EQ(doc.m_aEditRecord.size(), 1u);
        EXPECT_EQ(host.fontDocCount, 1);
    }
    CRecordingHost defaults;
    CKalmioDoc doc(defaults);
    EXPECT_EQ(doc.m_nGridSize, 4);
    EXPECT_EQ(doc.m_nVert, 0);
    EXPECT_FALSE(doc.m_bQuiet);
}

// Closing the last document must put the process-wide state in the host back. The count goes from
// 1 to 0, and with it the gaiji flags and the font pointer are cleared and the character list is
// closed once.
TEST(KalmioDocSettings, TheLastDocumentClosedLeavesGaijiMode)
{
    CRecordingHost host;
    auto doc = std::make_unique<CKalmioDoc>(host);
    // Set by hand because no font is opened here; OnNewDocument would otherwise register the
    // document.
    host.fontDoc = doc.get();
    host.gaijiMode = host.eudcFileCreated = true;
    doc.reset();
    EXPECT_EQ(host.fontDocCount, 0);
    EXPECT_EQ(host.fontDoc, nullptr);
    EXPECT_FALSE(host.gaijiMode);
    EXPECT_FALSE(host.eudcFileCreated);
    EXPECT_EQ(host.charListCloses, 1);
}

// One template: the font kind and pitch asked for, the file that must be chosen, and the character
// the new font opens with. 0x3042 is the hiragana A, 0x41 the Latin A, and 0xF041 lies in the
// private use area.
struct TemplateCase {
    int kind;
    bool proportional;
    const char *file;
    uint16_t initCode;
};

class NewFontFromTemplate : public ::testing::TestWithParam<TemplateCase> {};

// Runs OnNewDocument under automation, where kind and pitch come from the host and no wizard
// appears. It then follows the settings into the names, the metric tables, the first edit record
// and the window title.
TEST_P(NewFontFromTemplate, QuietPathTakesTheAutomationRequest)
{
    const TemplateCase &c = GetParam();
    CRecordingHost host;
    host.automationCall = true;
    host.newFileKind = c.kind;
    host.newFileProportional = c.proportional;
    host.defaultCopyrightE = "(c) E";
    host.defaultCopyrightJ = Sjis("著作権");
    CKalmioDoc doc(host);
    // The second argument means fixed pitch, the opposite of the case's flag, hence the negation.
    EXPECT_EQ(doc.GetTemplateFilePath(c.kind, !c.proportional, false),
              std::string(KALMIO_PROGRAM_DIR) + "/System/" + c.file);

    ASSERT_TRUE(doc.OnNewDocument()) << ::testing::PrintToString(host.events);
    EXPECT_EQ(host.fontDoc, &doc);
    EXPECT_FALSE(HasEvent(host, "wizard"));
    EXPECT_EQ(doc.m_nFontKind, c.kind);
    EXPECT_EQ(doc.m_bFixedPitch, !c.proportional);
    EXPECT_EQ(doc.m_nInitCode, c.initCode);
    EXPECT_EQ(doc.m_strFamilyE, "Kalmio Font");
    EXPECT_EQ(doc.m_strCopyrightE, "(c) E");
    EXPECT_EQ(doc.m_strVersion, "1.0");
    EXPECT_EQ(doc.m_strFamilyJ, c.kind == 0 ? Sjis("書体名未設定") : "Kalmio Font");
    EXPECT_EQ(doc.m_strCopyrightJ, c.kind == 0 ? Sjis("著作権") : "(c) E");
    EXPECT_TRUE(doc.m_strFontPath.empty());
    EXPECT_TRUE(doc.m_bSavable);
    EXPECT_FALSE(doc.IsModified());

    EXPECT_EQ(doc.m_nAscent, 880);
    // The document holds the descent as a positive distance. The OS/2 and hhea tables store it
    // negated, -144, while vhea keeps +144. Ascent and descent add up to 880 + 144 = 1024.
    EXPECT_EQ(doc.m_nDescent, 144);
    EXPECT_EQ(doc.m_OS2_tbl.usWinAscent, 880);
    EXPECT_EQ(doc.m_OS2_tbl.sTypoDescender, -144);
    EXPECT_EQ(doc.m_hhea_tbl.descender, -144);
    if (doc.HasTable(TBL_VHEA)) {
        EXPECT_EQ(doc.m_vhea_tbl.vertTypoDescender, 144);
    }
    // With vmtx present there must be one vertical metric for each glyph, and the last one
    // advances by a full em.
    if (c.kind == 0 && doc.HasTable(TBL_VMTX)) {
        ASSERT_EQ(doc.m_aLongVerMetric.size(), doc.m_maxp_tbl.numGlyphs);
        EXPECT_EQ(doc.m_aLongVerMetric.back().advance, doc.m_head_tbl.unitsPerEm);
    }

    const CCharData &record = doc.m_aEditRecord[0].m_charData;
    EXPECT_EQ(record.m_wCode, c.initCode);
    EXPECT_EQ(record.m_nCodeKind, CODE_UNICODE);
    EXPECT_EQ(record.m_wGlyphIndex, doc.GetGlyphIndex(c.initCode, CODE_UNICODE, false));
    // Glyph 0 stands for a character without a glyph, so this shows that the template's cmap
    // really maps the initial character.
    EXPECT_NE(record.m_wGlyphIndex, 0);
    EXPECT_EQ(record.m_nAdvanceWidth, doc.GetAdvanceWidth(record.m_wGlyphIndex));
    EXPECT_EQ(record.m_bLockWidth, !c.proportional);  // the initial characters are no ideographs
    // The family name is in code page 932 and the title in UTF-8, so the name is converted before
    // it is compared.
    EXPECT_EQ(host.title, "Kalmio - " + cp932::ToUtf8Lossy(doc.m_strFamilyJ));
    EXPECT_EQ(host.progressPositions.back(), 100);
    // Zero means that each start of the wait cursor was matched by an end.
    EXPECT_EQ(host.waitCursorDepth, 0);
}

// Three kinds in two pitches each, P for proportional and F for fixed at the end of the file name.
INSTANTIATE_TEST_SUITE_P(Templates, NewFontFromTemplate,
                         ::testing::Values(TemplateCase{0, true, "Kalmio2P.bin", 0x3042},
                                           TemplateCase{0, false, "Kalmio2F.bin", 0x3042},
                                           TemplateCase{1, true, "Kalmio1P.bin", 0x41},
                                           TemplateCase{1, false, "Kalmio1F.bin", 0x41},
                                           TemplateCase{2, true, "KalmioSP.bin", 0xF041},
                                           TemplateCase{2, false, "KalmioSF.bin", 0xF041}));

// The first wizard answer is empty and stands for Cancel; the second carries settings. Both
// documents share a host and the cancelled one stays alive, so a cancelled new font must not keep
// the next one from being made.
TEST(NewFont, TheWizardDecidesAndCanCancel)
{
    CRecordingHost host;
    host.wizardResults.push_back(std::nullopt);
    CKalmioDoc cancelled(host);
    EXPECT_FALSE(cancelled.OnNewDocument());
    EXPECT_TRUE(HasEvent(host, "wizard"));

    NewFontSettings chosen;
    chosen.fontKind = FONT_ONEBYTE;
    // Width mode 1 ends up as fixed pitch, checked through m_bFixedPitch below.
    chosen.widthMode = 1;
    chosen.ascent = 800;
    chosen.descent = 200;
    chosen.familyJ = Sjis("日本語名");
    // The trailing blanks are there to be trimmed; the document must end up with "My Font".
    chosen.familyE = "My Font  ";
    chosen.copyrightE = "me";
    chosen.version = "2.0";
    host.wizardResults.push_back(chosen);
    CKalmioDoc doc(host);
    ASSERT_TRUE(doc.OnNewDocument());
    EXPECT_EQ(doc.m_nFontKind, FONT_ONEBYTE);
    EXPECT_TRUE(doc.m_bFixedPitch);
    EXPECT_EQ(doc.m_strFamilyE, "My Font");
    EXPECT_EQ(doc.m_strFamilyJ, "My Font");  // a one-byte font has only the English name
    EXPECT_EQ(doc.m_strCopyrightJ, "me");
    EXPECT_EQ(doc.m_strVersion, "2.0");
    EXPECT_EQ(doc.m_nAscent, 800);
    EXPECT_EQ(doc.m_hhea_tbl.descender, -200);
    EXPECT_EQ(doc.m_nInitCode, 0x41);
}

// Batch copying skips the wizard and takes a symbol font. Unlike the automation path, which
// repeats the English names for a symbol font, it leaves the Japanese names empty. The ascent is
// whatever the template's OS/2 table says, not a fixed number.
TEST(NewFont, BatchCopyMakesASymbolFontWithTheTemplateMetrics)
{
    CRecordingHost host;
    host.batchCopying = true;
    host.defaultCopyrightE = "(c)";
    CKalmioDoc doc(host);
    ASSERT_TRUE(doc.OnNewDocument());
    EXPECT_FALSE(HasEvent(host, "wizard"));
    EXPECT_EQ(doc.m_nFontKind, FONT_SYMBOL);
    EXPECT_EQ(doc.m_nInitCode, 0xF041);
    EXPECT_TRUE(doc.m_strFamilyJ.empty());
    EXPECT_TRUE(doc.m_strCopyrightJ.empty());
    EXPECT_EQ(doc.m_strCopyrightE, "(c)");
    EXPECT_EQ(doc.m_nAscent, doc.m_OS2_tbl.usWinAscent);
}

// The program folder is empty, so the template cannot be opened. The new font must fail with a
// single message that names the file, and the wait cursor must be released on this path as well.
TEST(NewFont, AMissingTemplateIsReported)
{
    CTempFolder empty;
    CRecordingHost host;
    host.automationCall = true;
    host.programFolder = empty.Path();
    CKalmioDoc doc(host);
    EXPECT_FALSE(doc.OnNewDocument());
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_NE(host.messages[0].text.find("Kalmio2F.bin"), std::string::npos);
    EXPECT_NE(host.messages[0].text.find("のオープンに失敗しました。"), std::string::npos);
    EXPECT_EQ(host.waitCursorDepth, 0);
}

// While the host has an active font document, a second document refuses both opening and creating.
// Each request is handed to a new instance instead: the path for an open, a switch for a new font.
// The font already held must stay as it was.
TEST(OneFontPerProcess, ASecondFontStartsAnotherInstance)
{
    OpenedFont held(kKonatu);
    ASSERT_TRUE(held.ok);
    CRecordingHost &host = held.host;
    host.activeDocument = true;
    // Copies taken before the second document acts, to compare with afterwards.
    auto recordsBefore = held.doc->m_aEditRecord;
    std::string pathBefore = held.doc->m_strFontPath;

    CKalmioDoc second(host);
    EXPECT_FALSE(second.OnOpenDocument(kMonapo));
    EXPECT_FALSE(second.OnNewDocument());
    ASSERT_EQ(host.startedInstances.size(), 2u);
    EXPECT_EQ(host.startedInstances[0], std::vector<std::string>{kMonapo});
    EXPECT_EQ(host.startedInstances[1], std::vector<std::string>{"/KalmioNewFile"});
    EXPECT_EQ(host.fontDoc, held.doc.get());
    EXPECT_EQ(held.doc->m_strFontPath, pathBefore);
    EXPECT_EQ(held.doc->m_aEditRecord.size(), recordsBefore.size());
    EXPECT_TRUE(second.m_strFontPath.empty());
}

// Both lookups compare resolved paths, not spellings or contents. The installed font is listed
// with a ".." in its path, and the linked file is reached through a symbolic link.
TEST(OpenFont, InstalledFontsAndLinksAreFoundByTheirCanonicalPath)
{
    CTempFolder folder;
    std::string gaijiFile = folder.File("user.tte");
    std::filesystem::copy_file(kKonatu, gaijiFile);
    std::filesystem::create_symlink(gaijiFile, folder.File("link.tte"));

    OpenedFont installed(kKonatu, [&](CRecordingHost &host) {
        // The first entry leads to a byte-for-byte copy of Konatu under another path. It must be
        // passed over although its contents match, and the second entry must match once its ".."
        // is resolved.
        host.installedFonts = {{folder.File("link.tte"), "Not this one", "user.tte"},
                               {kFonts + "truetype/konatu/../konatu/Konatu.ttf", "Konatu", "Konatu.ttf"}};
    });
    ASSERT_TRUE(installed.ok);
    EXPECT_TRUE(installed.doc->m_bInstalledFont);
    EXPECT_EQ(installed.doc->m_strInstalledName, "Konatu");
    EXPECT_FALSE(installed.host.gaijiMode);

    // A link names the file through a symbolic link; a name differing in case is another file.
    OpenedFont linked(gaijiFile, [&](CRecordingHost &host) {
        host.eudcLinks = {{"Other", folder.File("USER.tte")}, {"IPAGothic", folder.File("link.tte")}};
        host.eudcLinkFace = "IPAGothic";
    });
    // Only what the link lookup sets is checked, not whether the open succeeds. The file is a copy
    // of Konatu, which has no private use characters, and a font like that is refused in gaiji
    // mode.
    EXPECT_EQ(linked.doc->m_strLinkedFace, "IPAGothic");
    EXPECT_TRUE(linked.host.gaijiMode);
    EXPECT_EQ(linked.doc->m_nInputCodeKind, CODE_UNICODE);
    EXPECT_FALSE(linked.doc->m_bInstalledFont);
}

// Fonts with a (3, 10) cmap record are not supported.
const char *const kUnsupported = "このﾌｧｲﾙ形式には対応していません。";

// A font and the message it must be refused with. A null message means that the font has to open.
struct RealFontCase {
    const char *path;
    const char *message;    // nullptr: opens
};

class OpenRealFont : public ::testing::TestWithParam<RealFontCase> {};

TEST_P(OpenRealFont, OpensOrIsRefusedWithItsMessage)
{
    const RealFontCase &c = GetParam();
    std::string path = kFonts + c.path;
    // A .ttc file holds several fonts, so an answer to the member dialog is queued beforehand.
    OpenedFont opened(path, [](CRecordingHost &host) { host.memberChoices.push_back(1); });
    if (c.message) {
        EXPECT_FALSE(opened.ok);
        ASSERT_FALSE(opened.host.messages.empty());
        // Looks at the last message only, so earlier notices do not disturb the comparison.
        EXPECT_EQ(opened.host.messages.back().text, c.message);
        return;
    }
    ASSERT_TRUE(opened.ok) << ::testing::PrintToString(opened.host.events);
    const CKalmioDoc &doc = *opened.doc;
    EXPECT_FALSE(doc.m_bSavable);  // another maker's font is never written
    EXPECT_EQ(doc.m_strFontPath, path);
    EXPECT_EQ(doc.GetPathName(), path);
    EXPECT_FALSE(doc.IsModified());
    // A newly opened font shows its initial character, and that character must have a glyph other
    // than 0.
    EXPECT_EQ(opened.Current().m_wCode, doc.m_nInitCode);
    EXPECT_NE(opened.Current().m_wGlyphIndex, 0);
    EXPECT_EQ(opened.host.glyphOpened, std::vector<bool>{false});
    EXPECT_NE(opened.host.title.find(" [" + path + "]"), std::string::npos);
    // rfind with start position 0 can match only at the beginning, so this tests that the title
    // starts with the program name.
    EXPECT_EQ(opened.host.title.rfind("Kalmio - ", 0), 0u);
}

// The refusals are told apart by three texts: an unsupported format, a file that may be damaged
// and a file that is not a TrueType font.
INSTANTIATE_TEST_SUITE_P(
    Fonts, OpenRealFont,
    ::testing::Values(RealFontCase{"opentype/ipafont-gothic/ipag.ttf", kUnsupported},
                      RealFontCase{"opentype/ipafont-gothic/ipagp.ttf", kUnsupported},
                      RealFontCase{"opentype/ipaexfont-gothic/ipaexg.ttf", kUnsupported},
                      RealFontCase{"opentype/ipaexfont-mincho/ipaexm.ttf", kUnsupported},
                      RealFontCase{"truetype/wqy/wqy-zenhei.ttc", kUnsupported},
                      RealFontCase{"truetype/dejavu/DejaVuSans.ttf", kUnsupported},
                      RealFontCase{"truetype/dejavu/DejaVuSansMono.ttf", kUnsupported},
                      RealFontCase{"truetype/konatu/Konatu.ttf", nullptr},
                      RealFontCase{"truetype/konatu/KonatuTohaba.ttf", nullptr},
                      RealFontCase{"truetype/misaki/misaki_gothic.ttf", nullptr},
                      RealFontCase{"truetype/monapo/monapo.ttf", nullptr},
                      RealFontCase{"truetype/sawarabi-gothic/sawarabi-gothic-medium.ttf", kUnsupported},
                      RealFontCase{"truetype/mona/mona.ttf", "ファイルが壊れている可能性があります。"},
                      RealFontCase{"opentype/noto/NotoSansCJK-Regular.ttc", "TrueType フォントではありません。"}));

TEST(OpenFont, SymbolAndEmptyFiles)
{
    OpenedFont wingding("/usr/share/wine/fonts/wingding.ttf");
    ASSERT_TRUE(wingding.ok) << ::testing::PrintToString(wingding.host.events);
    EXPECT_EQ(wingding.doc->m_nFontKind, FONT_SYMBOL);
    EXPECT_EQ(wingding.doc->m_nInitCode, 0xF047);  // the first symbol its cmap maps; it lacks U+F041

    CTempFolder folder;
    // A file of no bytes has no header to read. It must be refused with one message instead of
    // being taken for a damaged font.
    WriteBytes(folder.File("empty.ttf"), "");
    OpenedFont empty(folder.File("empty.ttf"));
    EXPECT_FALSE(empty.ok);
    ASSERT_EQ(empty.host.messages.size(), 1u);
    EXPECT_EQ(empty.host.messages[0].text, "TrueType フォントではありません。");
}

// Konatu opens in ordinary mode, so the refusal here comes from gaiji mode alone.
TEST(OpenFont, AGaijiFileWithoutPrivateUseCharactersIsRefused)
{
    OpenedFont gaiji(kKonatu, [](CRecordingHost &host) { host.gaijiMode = true; });
    EXPECT_FALSE(gaiji.ok);
    ASSERT_FALSE(gaiji.host.messages.empty());
    EXPECT_EQ(gaiji.host.messages.back().text, kUnsupported);
}

// A record belongs to a character and its writing direction, not to the code it was asked for by.
// U+3001 and Shift-JIS 0x8141 are the same comma and share a record, while the vertical form gets
// its own.
TEST(OpenChar, ReusesTheRecordOfTheSameCharacterAndDirection)
{
    OpenedFont font(kKonatu);
    ASSERT_TRUE(font.ok);
    CKalmioDoc &doc = *font.doc;
    ASSERT_EQ(font.Current().m_wCode, 0x3042);

    doc.OpenChar(false, 0x3001, CODE_UNICODE, false);  // 、
    ASSERT_EQ(doc.m_aEditRecord.size(), 2u);
    CGlyphEditState &comma = doc.m_aEditRecord[1];
    // The added point and the undo entry mark this record. If OpenChar read the glyph again
    // instead of reusing the record, both would be lost.
    comma.m_charData.m_aPoints.push_back({1, 2, PT_ONCURVE | PT_FIRST | PT_LAST});
    comma.PushUndo(comma.m_charData);
    size_t pointsBefore = comma.m_charData.m_aPoints.size();

    // The same character by its Shift-JIS code: the same record, history and all.
    doc.OpenChar(false, 0x8141, CODE_SJIS, false);
    EXPECT_EQ(doc.m_aEditRecord.size(), 2u);
    EXPECT_EQ(doc.m_nCurRecord, 1);
    // The reused record takes over the code and code kind of the latest request, though its
    // outline and history stay.
    EXPECT_EQ(doc.m_aEditRecord[1].m_charData.m_wCode, 0x8141);
    EXPECT_EQ(doc.m_aEditRecord[1].m_charData.m_nCodeKind, CODE_SJIS);
    EXPECT_EQ(doc.m_aEditRecord[1].m_charData.m_aPoints.size(), pointsBefore);
    EXPECT_TRUE(doc.m_aEditRecord[1].CanUndo());

    // Its vertical form is a record of its own, read from the substitute glyph.
    doc.OpenChar(true, 0x3001, CODE_UNICODE, true);
    ASSERT_EQ(doc.m_aEditRecord.size(), 3u);
    const CCharData &vertical = doc.m_aEditRecord[2].m_charData;
    EXPECT_TRUE(vertical.m_bVertical);
    EXPECT_EQ(vertical.m_wGlyphIndex, doc.GetVerticalGlyph(doc.GetGlyphIndex(0x3001, CODE_UNICODE, false)));
    // Makes sure the font really substitutes this glyph; otherwise the comparison above would
    // prove nothing about vertical forms.
    EXPECT_NE(vertical.m_wGlyphIndex, doc.GetGlyphIndex(0x3001, CODE_UNICODE, false));
    EXPECT_TRUE(vertical.m_bLockWidth);
    EXPECT_FALSE(doc.m_aEditRecord[2].CanUndo());
    EXPECT_EQ(font.host.newWindows, 1);
    // One entry for each glyph opened, in order: the file's first character, the comma, the comma
    // again by its other code, and the vertical form in the new window.
    EXPECT_EQ(font.host.glyphOpened, (std::vector<bool>{false, true, true, false}));
}

TEST(OpenChar, AJapaneseFontWithoutVheaLocksTheLines)
{
    OpenedFont font(kKonatuTohaba);
    ASSERT_TRUE(font.ok);
    CKalmioDoc &doc = *font.doc;
    // The two conditions the case depends on are asserted first, so a different version of the
    // font fails here and not with a puzzling result further down.
    ASSERT_FALSE(doc.HasTable(TBL_VHEA));
    ASSERT_EQ(doc.m_nFontKind, FONT_JAPANESE);
    // A kana, an ideograph and a Latin letter, as the locked lines must not depend on the kind of
    // character.
    for (uint16_t code : {uint16_t(0x3042), uint16_t(0x6F22), uint16_t(0x41)}) {
        doc.OpenChar(false, code, CODE_UNICODE, false);
        const CCharData &data = font.Current();
        EXPECT_EQ(data.m_nTopLine, doc.m_nAscent) << code;
        EXPECT_EQ(data.m_nBottomLine, doc.m_nDescent) << code;
        EXPECT_TRUE(data.m_bLockTopBottom) << code;
        EXPECT_TRUE(data.m_bLockCenter) << code;
    }
}

// Pitch alone does not decide the width lock. In a proportional font the ideograph is still
// locked, while the Latin A is free and takes its width from the font's metrics.
TEST(OpenChar, AnIdeographOfAProportionalFontIsWidthLocked)
{
    OpenedFont font(kMonapo);
    ASSERT_TRUE(font.ok);
    CKalmioDoc &doc = *font.doc;
    ASSERT_FALSE(doc.m_bFixedPitch);
    doc.OpenChar(false, 0x6F22, CODE_UNICODE, false);  // 漢
    EXPECT_TRUE(font.Current().m_bLockWidth);
    doc.OpenChar(false, 0x41, CODE_UNICODE, false);
    EXPECT_FALSE(font.Current().m_bLockWidth);
    EXPECT_EQ(font.Current().m_nAdvanceWidth, doc.GetAdvanceWidth(doc.GetGlyphIndex(0x41, CODE_UNICODE, false)));
    EXPECT_FALSE(font.Current().m_aPoints.empty());
}

TEST(OpenFont, OnlyARegularFileIsReadAsAFont)
{
    // A FIFO without a writer would block the open for good; a device or a folder is no font.
    CTempFolder folder;
    const std::string fifo = folder.File("pipe.ttf");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string link = folder.File("null.ttf");
    std::filesystem::create_symlink("/dev/null", link);
    // The device is tried both directly and through a link, so the file type has to be judged on
    // the link's target. /dev/zero would supply bytes without end if it were read.
    for (const std::string &path : {fifo, link, std::string("/dev/zero"), folder.Path().string()}) {
        SCOPED_TRACE(path);
        OpenedFont font(path);
        EXPECT_FALSE(font.ok);
        ASSERT_EQ(font.host.messages.size(), 1u);
        EXPECT_EQ(font.host.messages[0].text, CKalmioDoc::kNotTrueTypeMessage);
    }
}

TEST(OpenChar, GlyphsComeFromTheFileTheTablesWereReadFrom)
{
    // Gone from its folder, or replaced by another font: the glyph is still the one the
    // font's loca points at, from the file as it was opened.
    CTempFolder folder;
    std::string path = folder.File("gone.ttf");
    std::filesystem::copy_file(kKonatu, path);
    OpenedFont font(path);
    ASSERT_TRUE(font.ok);
    font.doc->OpenChar(false, 0x6F22, CODE_UNICODE, false);
    // A copy, because the record it comes from is dropped further down.
    const std::vector<COutlinePoint> expected = font.Current().m_aPoints;
    ASSERT_FALSE(expected.empty());
    // Goes back to record 0, which holds this character since the font was opened. The current
    // record then remains valid when the list is cut to one.
    font.doc->OpenChar(false, 0x3042, CODE_UNICODE, false);
    // The old file is removed first because copy_file without options refuses to overwrite. The
    // path then names a new file, apart from the one that was opened.
    std::filesystem::remove(path);
    std::filesystem::copy_file(kMonapo, path);
    // Drops the record of 0x6F22. Otherwise OpenChar would find it and reuse its points without
    // reading the glyph again.
    font.doc->m_aEditRecord.resize(1);
    font.doc->OpenChar(false, 0x6F22, CODE_UNICODE, false);
    EXPECT_EQ(font.Current().m_aPoints, expected);
    EXPECT_TRUE(font.host.messages.empty());
}

// Goes through the four outline states: 3 without an active record, 1 with its contours closed, 2
// while the last contour is open, and 0 with no points. In between, traced outlines are added to
// closed and to unfinished outlines.
TEST(ActiveRecord, OutlineStateAndTracedOutline)
{
    OpenedFont font(kMonapo);
    ASSERT_TRUE(font.ok);
    CKalmioDoc &doc = *font.doc;
    EXPECT_EQ(doc.GetOutlineState(), 3);
    EXPECT_EQ(doc.GetActiveRecord(), nullptr);

    doc.OpenChar(false, 0x41, CODE_UNICODE, false);
    font.host.activeRecord = doc.m_nCurRecord;
    // Stays valid to the end of the test, as no further OpenChar adds a record.
    CCharData &data = doc.m_aEditRecord[size_t(doc.m_nCurRecord)].m_charData;
    EXPECT_EQ(doc.GetCurrentCode(), 0x41);
    EXPECT_EQ(doc.GetOutlineState(), 1);
    size_t before = data.m_aPoints.size();
    // Selects an old point so that the loop below can show that adding an outline clears the
    // earlier selection and selects the new points only.
    data.m_aPoints[0].flags |= PT_SELECTED;

    font.host.importPoints = {{0, 0, PT_ONCURVE | PT_FIRST}, {100, 0, PT_ONCURVE}, {50, 80, PT_ONCURVE | PT_LAST}};
    font.host.importWidth = 700;
    doc.AddTracedOutline();
    ASSERT_EQ(data.m_aPoints.size(), before + 3);
    for (size_t i = 0; i < data.m_aPoints.size(); ++i)
        EXPECT_EQ(data.m_aPoints[i].IsSelected(), i >= before) << i;
    EXPECT_EQ(data.m_nAdvanceWidth, 700);
    // The new width must reach the font's metrics as well as the record, and the vertical centre
    // moves to half of it, 700 / 2 = 350.
    EXPECT_EQ(doc.GetAdvanceWidth(data.m_wGlyphIndex), 700);
    EXPECT_EQ(data.m_nVertCenter, 350);
    EXPECT_TRUE(data.m_bChanged);
    EXPECT_TRUE(doc.IsModified());
    EXPECT_TRUE(doc.m_aEditRecord[size_t(doc.m_nCurRecord)].CanUndo());
    EXPECT_EQ(font.host.outlineRefreshes, 1);
    // The box goes round exactly the appended contour.
    const CGlyphEditState &record = doc.m_aEditRecord[size_t(doc.m_nCurRecord)];
    EXPECT_TRUE(record.m_bBoxShown);
    EXPECT_EQ(record.m_rcSelBox.x1, 0);
    EXPECT_EQ(record.m_rcSelBox.x2, 100);
    EXPECT_EQ(record.m_rcSelBox.y2, 80);

    // An empty picture with the width kept changes nothing and leaves no history entry.
    font.host.importPoints.clear();
    // A width of -1 means that the present width is kept.
    font.host.importWidth = -1;
    const size_t history = record.m_aUndo.size();
    doc.AddTracedOutline();
    EXPECT_EQ(record.m_aUndo.size(), history);
    EXPECT_EQ(font.host.outlineRefreshes, 1);

    // Without its last-point flag the final contour counts as still being drawn, which turns the
    // state from 1 to 2.
    data.m_aPoints.back().flags &= uint16_t(~PT_LAST);
    EXPECT_EQ(doc.GetOutlineState(), 2);

    // While a contour is being drawn the traced one goes in before it: the drawn contour
    // stays the last, and its start moves with it.
    const std::vector<COutlinePoint> drawn = {{0, 0, PT_ONCURVE | PT_FIRST}, {10, 0, PT_ONCURVE}};
    data.m_aPoints = drawn;
    data.m_bNewContour = false;
    data.m_nContourStart = 0;
    font.host.importPoints = {{0, 0, PT_ONCURVE | PT_FIRST}, {100, 0, PT_ONCURVE}, {50, 80, PT_ONCURVE | PT_LAST}};
    doc.AddTracedOutline();
    // Three traced points and two drawn ones. The traced points take indexes 0 to 2, so the start
    // of the drawn contour moves from 0 to 3.
    ASSERT_EQ(data.m_aPoints.size(), 5u);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(data.m_aPoints[i].flags, font.host.importPoints[i].flags | PT_SELECTED) << i;
    EXPECT_EQ(std::vector<COutlinePoint>(data.m_aPoints.begin() + 3, data.m_aPoints.end()), drawn);
    EXPECT_EQ(data.m_nContourStart, 3);
    EXPECT_EQ(doc.GetOutlineState(), 2);

    data.m_aPoints.clear();
    EXPECT_EQ(doc.GetOutlineState(), 0);
}

// SaveModified returns true when the document may close. A font that cannot be saved must not
// block closing, so it returns true in all three calls: unmodified, modified with a message, and
// modified in quiet mode without another one.
TEST(CloseFont, AFontThatCannotBeSavedSaysSoOnceAndCloses)
{
    OpenedFont font(kKonatu);
    ASSERT_TRUE(font.ok);
    EXPECT_TRUE(font.doc->SaveModified());
    EXPECT_TRUE(font.host.messages.empty());  // nothing changed: nothing to say
    font.doc->SetModifiedFlag();
    EXPECT_TRUE(font.doc->SaveModified());
    ASSERT_EQ(font.host.messages.size(), 1u);
    EXPECT_EQ(font.host.messages[0].text, "本プログラムで作成したフォントでないため保存できません。");
    font.doc->m_bQuiet = true;
    EXPECT_TRUE(font.doc->SaveModified());
    EXPECT_EQ(font.host.messages.size(), 1u);
}

// Saving an installed font must follow a fixed order: gaiji links off, font removed, font added
// again, links on.
TEST(SaveFont, AnInstalledFontIsReleasedAroundTheSave)
{
    OpenedFont font(kKonatu, [](CRecordingHost &host) {
        host.installedFonts = {{kKonatu, "Konatu", "Konatu.ttf"}};
    });
    ASSERT_TRUE(font.ok);
    // Forgets the events of opening, so the positions compared below belong to the save alone.
    font.host.events.clear();
    font.doc->DoFileSave();
    std::vector<std::string> &events = font.host.events;
    auto at = [&](const std::string &event) { return std::find(events.begin(), events.end(), event) - events.begin(); };
    // An event that did not occur gets the index past the end from the lambda, which would satisfy
    // the comparison of remove before add. The add event is therefore required first.
    ASSERT_TRUE(HasEvent(font.host, "add font Konatu.ttf"));
    EXPECT_LT(at("eudc off"), at("remove font Konatu.ttf"));
    EXPECT_LT(at("remove font Konatu.ttf"), at("add font Konatu.ttf"));
    EXPECT_LT(at("add font Konatu.ttf"), at("eudc on"));
}

}  // namespace
