// Saving the font document: new fonts saved and read back, saving in place, and saves
// that fail in the file layer without harm to the old file or the document.
#include "document/KalmioDoc.h"
#include "document/FontValidators.h"
#include "platform/BackgroundRelease.h"
#include "platform/StringTable.h"
#include "support/FaultyFileLayer.h"
#include "support/RecordingHost.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

// The macro expands to a string literal, and the value ends in a slash, so tests append a bare
// file name to it. Templates are copied from here into a temporary folder before a test saves over
// them, which keeps the program's own files unchanged.
const std::string kSystem = std::string(KALMIO_PROGRAM_DIR) + "/System/";

// A triangle and a square, the second contour with an off-curve point.
std::vector<COutlinePoint> TestOutline(int16_t dx)
{
    // Two contours of three and five points, each opened by PT_FIRST and closed by PT_LAST; the
    // point with flags 0 is the off-curve one. dx moves x only, so characters given different dx
    // can be told apart: the first point is at x = 100 for dx 0 and at 140 for dx 40. The int16_t
    // casts are needed because 100 + dx is an int, and braces do not allow narrowing.
    return {{int16_t(100 + dx), 0, PT_ONCURVE | PT_FIRST}, {int16_t(500 + dx), 0, PT_ONCURVE},
            {int16_t(300 + dx), 600, PT_ONCURVE | PT_LAST},
            {int16_t(600 + dx), 100, PT_ONCURVE | PT_FIRST}, {int16_t(800 + dx), 100, PT_ONCURVE},
            {int16_t(850 + dx), 250, 0}, {int16_t(800 + dx), 400, PT_ONCURVE},
            {int16_t(600 + dx), 400, PT_ONCURVE | PT_LAST}};
}

// Works on its own copy and keeps just the three flags that TestOutline sets. Other bits, such as
// selection marks added when a character is opened, would make equal outlines compare unequal.
std::vector<COutlinePoint> WithoutSelection(std::vector<COutlinePoint> points)
{
    for (COutlinePoint &p : points)
        p.flags &= uint16_t(PT_ONCURVE | PT_FIRST | PT_LAST);
    return points;
}

// Opens code into the current record and gives it the test outline.
CCharData &ChangeCharacter(CKalmioDoc &doc, uint16_t code, bool vertical, int16_t dx)
{
    doc.OpenChar(false, code, CODE_UNICODE, vertical);
    // The result refers into the document's record list, and opening another character may change
    // that list. Callers therefore take the metrics they need before the next OpenChar.
    CCharData &data = doc.m_aEditRecord[size_t(doc.m_nCurRecord)].m_charData;
    data.m_aPoints = TestOutline(dx);
    // The outline is written straight into the record, so the change flag of the character and
    // that of the document are both set by hand. The tests later check that a good save clears
    // them and a failed one leaves them set.
    data.m_bChanged = true;
    doc.SetModifiedFlag();
    return data;
}

// What a character should look like after reading back. The advance and the two lines are taken
// from a document's record, since TestOutline supplies only the points.
struct SavedCharacter {
    uint16_t code;
    bool vertical;
    std::vector<COutlinePoint> points;
    uint16_t advance;
    int16_t top, bottom;
};

void ExpectReadsBack(const std::string &path, const std::vector<SavedCharacter> &characters,
                     bool gaiji = false)
{
    // A new host and a new document, so what is compared comes from the file and not from the
    // memory of the document that saved it.
    CRecordingHost host;
    host.gaijiMode = gaiji;
    CKalmioDoc doc(host);
    // A failed ASSERT leaves this helper only; the calling test goes on with its next statement.
    ASSERT_TRUE(doc.OnOpenDocument(path)) << ::testing::PrintToString(host.events);
    EXPECT_TRUE(doc.m_bSavable);
    for (const SavedCharacter &c : characters) {
        doc.OpenChar(false, c.code, CODE_UNICODE, c.vertical);
        const CCharData &data = doc.m_aEditRecord[size_t(doc.m_nCurRecord)].m_charData;
        // Only the side read from the file is stripped, because the expected points come from
        // TestOutline and carry no other flags.
        EXPECT_EQ(WithoutSelection(data.m_aPoints), c.points) << std::hex << c.code;
        EXPECT_EQ(data.m_nAdvanceWidth, c.advance) << std::hex << c.code;
        EXPECT_EQ(data.m_nTopLine, c.top) << std::hex << c.code;
        EXPECT_EQ(data.m_nBottomLine, c.bottom) << std::hex << c.code;
    }
}

// kind and proportional are handed to the host as the choices for a new file; code is the
// character the test then draws.
struct RoundTripCase {
    int kind;
    bool proportional;
    uint16_t code;
};

class NewFontRoundTrip : public ::testing::TestWithParam<RoundTripCase> {};

TEST_P(NewFontRoundTrip, SaveAsAndReopenGiveTheSameOutlineAndMetrics)
{
    const RoundTripCase &c = GetParam();
    CTempFolder folder;
    std::string path = folder.File("new.ttf");
    CRecordingHost host;
    host.automationCall = true;
    host.newFileKind = c.kind;
    host.newFileProportional = c.proportional;
    CKalmioDoc doc(host);
    ASSERT_TRUE(doc.OnNewDocument());

    CCharData &data = ChangeCharacter(doc, c.code, false, 0);
    // The two lines are left at 0 here and filled in from the first reread below, because reading
    // derives them from the saved outline.
    SavedCharacter saved{c.code, false, TestOutline(0), data.m_nAdvanceWidth, 0, 0};
    // The new document has no path yet, so this one is offered for the save and must become the
    // document's path afterwards.
    host.saveAsPaths.push_back(path);
    ASSERT_TRUE(doc.DoFileSave()) << ::testing::PrintToString(host.events);
    EXPECT_FALSE(doc.IsModified());
    EXPECT_FALSE(doc.m_aEditRecord[size_t(doc.m_nCurRecord)].m_charData.m_bChanged);
    EXPECT_EQ(doc.m_strFontPath, path);
    EXPECT_EQ(doc.GetPathName(), path);
    EXPECT_NE(host.title.find("[" + path + "]"), std::string::npos);
    // The font must be alone in its folder: a temporary left behind by the save would appear as a
    // second entry.
    EXPECT_EQ(FolderEntries(folder.Path()), std::vector<std::string>{"new.ttf"});
    EXPECT_EQ(fontcheck::FontTools(path), "");
    EXPECT_EQ(fontcheck::Ots(path), "");

    // Read back, the lines come from the outline as saved: top = yMax + tsb.
    CRecordingHost readHost;
    CKalmioDoc reread(readHost);
    ASSERT_TRUE(reread.OnOpenDocument(path));
    reread.OpenChar(false, c.code, CODE_UNICODE, false);
    const CCharData &back = reread.m_aEditRecord[size_t(reread.m_nCurRecord)].m_charData;
    // The lines of this first read become the expected values, so ExpectReadsBack checks that a
    // second, separate read gives the same ones.
    saved.top = back.m_nTopLine;
    saved.bottom = back.m_nBottomLine;
    // Without a vhea table the lines must be the font's ascent and descent, 880 and 144 here. The
    // outline's highest point is at 600, so by the formula above a top line of 880 goes with a tsb
    // of 280.
    if (!reread.HasTable(TBL_VHEA)) {
        EXPECT_EQ(back.m_nTopLine, reread.m_nAscent);
        EXPECT_EQ(back.m_nBottomLine, reread.m_nDescent);
    }
    EXPECT_EQ(reread.m_nAscent, 880);
    EXPECT_EQ(reread.m_nDescent, 144);
    EXPECT_EQ(reread.m_strFamilyE, "Kalmio Font");
    ExpectReadsBack(path, {saved});
}

// Each of the three kinds runs both proportional and not, with a code that suits it: a kanji for
// 0, a Latin letter for 1 and a private use code for 2.
INSTANTIATE_TEST_SUITE_P(Templates, NewFontRoundTrip,
                         ::testing::Values(RoundTripCase{0, true, 0x6F22}, RoundTripCase{0, false, 0x6F22},
                                           RoundTripCase{1, true, 0x42}, RoundTripCase{1, false, 0x42},
                                           RoundTripCase{2, true, 0xF042}, RoundTripCase{2, false, 0xF042}));

TEST(SaveFont, AJapaneseFontKeepsItsVerticalFormsApart)
{
    CTempFolder folder;
    std::string path = folder.File("vertical.ttf");
    CRecordingHost host;
    host.automationCall = true;
    CKalmioDoc doc(host);
    ASSERT_TRUE(doc.OnNewDocument());
    // The rest of the test needs a separate vertical glyph for U+3001. Without one, both changes
    // below would go to the same glyph.
    ASSERT_TRUE(doc.HasVerticalGlyph(doc.GetGlyphIndex(0x3001, CODE_UNICODE, false)));

    // The vertical form gets dx 0 and the horizontal one dx 40, so if the save swapped them or
    // wrote one over the other, the first point would read back at the wrong one of 100 and 140.
    CCharData &vertical = ChangeCharacter(doc, 0x3001, true, 0);
    uint16_t verticalAdvance = vertical.m_nAdvanceWidth;
    CCharData &horizontal = ChangeCharacter(doc, 0x3001, false, 40);
    uint16_t horizontalAdvance = horizontal.m_nAdvanceWidth;
    // The two forms must have records of their own. If the second OpenChar reused the first one's
    // record, the outline for dx 40 would replace the one for dx 0 before anything was saved.
    ASSERT_EQ(doc.m_aEditRecord.size(), 3u);
    host.saveAsPaths.push_back(path);
    ASSERT_TRUE(doc.DoFileSave());

    CRecordingHost readHost;
    CKalmioDoc reread(readHost);
    ASSERT_TRUE(reread.OnOpenDocument(path));
    reread.OpenChar(false, 0x3001, CODE_UNICODE, true);
    // The character opened last is taken from the end of the record list, so v is checked in full
    // before the next OpenChar can change that list.
    const CCharData &v = reread.m_aEditRecord.back().m_charData;
    EXPECT_EQ(WithoutSelection(v.m_aPoints), TestOutline(0));
    EXPECT_EQ(v.m_nAdvanceWidth, verticalAdvance);
    reread.OpenChar(false, 0x3001, CODE_UNICODE, false);
    const CCharData &h = reread.m_aEditRecord.back().m_charData;
    EXPECT_EQ(WithoutSelection(h.m_aPoints), TestOutline(40));
    EXPECT_EQ(h.m_nAdvanceWidth, horizontalAdvance);
}

class GaijiTemplateRoundTrip : public ::testing::TestWithParam<const char *> {};

TEST_P(GaijiTemplateRoundTrip, AGaijiFileSavesInPlace)
{
    CTempFolder folder;
    std::string path = folder.File("user.tte");
    // The save replaces the file it was opened from, so the test works on a copy of the template.
    std::filesystem::copy_file(kSystem + GetParam(), path);
    ::chmod(path.c_str(), 0640);

    CRecordingHost host;
    host.gaijiMode = true;
    host.eudcLinkFace = "IPAGothic";
    CKalmioDoc doc(host);
    ASSERT_TRUE(doc.OnOpenDocument(path)) << ::testing::PrintToString(host.events);
    EXPECT_TRUE(doc.m_bSavable);
    EXPECT_EQ(doc.m_nInitCode, 0xE000);
    EXPECT_EQ(host.title, "Kalmio - 外字(IPAGothic) [" + path + "]");
    CCharData &data = ChangeCharacter(doc, 0xE001, false, 0);
    SavedCharacter saved{0xE001, false, TestOutline(0), data.m_nAdvanceWidth, data.m_nTopLine, data.m_nBottomLine};
    // Events from opening are dropped, so that front and back below are the first and last events
    // of the save itself.
    host.events.clear();
    ASSERT_TRUE(doc.DoFileSave()) << ::testing::PrintToString(host.events);
    // The user font must be switched off before anything else in the save and switched on again
    // after everything else, so the whole replacement happens while it is off.
    EXPECT_EQ(host.events.front(), "eudc off");
    EXPECT_EQ(host.events.back(), "eudc on");
    EXPECT_EQ(std::count(host.events.begin(), host.events.end(), "code bars repainted"), 1);
    struct stat st {};
    ::stat(path.c_str(), &st);
    // The mode was set to 0640 before opening. The mask drops the file type bits and keeps the
    // permissions, which a newly created file would not have by itself.
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(FolderEntries(folder.Path()), std::vector<std::string>{"user.tte"});
    EXPECT_EQ(fontcheck::FontTools(path), "");
    ExpectReadsBack(path, {saved}, true);
}

INSTANTIATE_TEST_SUITE_P(Templates, GaijiTemplateRoundTrip, ::testing::Values("GAIJI1.bin", "GAIJI2.bin"));

TEST(SaveFont, AGaijiOutlineOutOfRangeStopsTheSave)
{
    CTempFolder folder;
    std::string path = folder.File("user.tte");
    std::filesystem::copy_file(kSystem + "GAIJI2.bin", path);
    std::string before = ReadBytes(path);
    CRecordingHost host;
    host.gaijiMode = true;
    CKalmioDoc doc(host);
    ASSERT_TRUE(doc.OnOpenDocument(path));
    CCharData &data = ChangeCharacter(doc, 0xE001, false, 0);
    // Moves the second point from x = 500 to 1125, beyond what a gaiji outline may use. data still
    // refers to the current record, so the save sees this value.
    data.m_aPoints[1].x = 1125;
    EXPECT_FALSE(doc.DoFileSave());
    EXPECT_TRUE(doc.IsModified());
    EXPECT_TRUE(doc.m_aEditRecord[size_t(doc.m_nCurRecord)].m_charData.m_bChanged);
    // The refusal has to come before the file is touched, so its bytes are compared as a whole
    // with those read before opening.
    EXPECT_EQ(ReadBytes(path), before);
}

// A font the program made, saved once, then changed again.
struct ChangedFont {
    // Leaves the document with one character stored in the file and a second one changed in memory
    // only. It uses EXPECT because the ASSERT macros return from the function, in a form that a
    // constructor does not allow.
    ChangedFont()
    {
        host.automationCall = true;
        doc = std::make_unique<CKalmioDoc>(host);
        EXPECT_TRUE(doc->OnNewDocument());
        // A copy, not a reference: the record may change once the next character is opened, and
        // later tests need these metrics.
        saved = ChangeCharacter(*doc, 0x6F22, false, 0);
        host.saveAsPaths.push_back(path);
        EXPECT_TRUE(doc->DoFileSave());
        // Taken between the two changes, so it holds 0x6F22 but not 0x3042. A save that fails must
        // leave the file exactly like this.
        stored = ReadBytes(path);
        ChangeCharacter(*doc, 0x3042, false, 7);
        // The glyph offsets in memory before the save under test; a failed save must not leave
        // them altered.
        loca = doc->m_aLoca;
        // Lets the tests count just the messages of the save they are about.
        host.messages.clear();
    }
    const CCharData &Current() const { return doc->m_aEditRecord[size_t(doc->m_nCurRecord)].m_charData; }

    // The order of the members matters. path is built from folder and so must follow it, and doc
    // uses host by reference, so host is declared first and destroyed after doc.
    CTempFolder folder;
    std::string path = folder.File("font.ttf");
    CRecordingHost host;
    std::unique_ptr<CKalmioDoc> doc;
    std::string stored;
    CCharData saved;                // the character saved first
    std::vector<uint32_t> loca;
};

class FontSaveFault : public ::testing::TestWithParam<SaveFault> {};

TEST_P(FontSaveFault, TheOldFontStaysWholeAndTheChangesStay)
{
    ChangedFont font;
    // The faulty layer goes in only after ChangedFont has made its first save, which needs a
    // working one.
    font.doc->SetFileLayer(std::make_unique<CFaultyFileLayer>(GetParam()));
    EXPECT_FALSE(font.doc->DoFileSave());
    EXPECT_EQ(ReadBytes(font.path), font.stored);
    EXPECT_TRUE(font.doc->IsModified());
    EXPECT_TRUE(font.Current().m_bChanged);
    EXPECT_EQ(font.doc->m_aLoca, font.loca);
    EXPECT_EQ(font.doc->m_strFontPath, font.path);
    // A temporary must be gone after the failure too, whichever step failed.
    EXPECT_EQ(FolderEntries(font.folder.Path()), std::vector<std::string>{"font.ttf"});
    ASSERT_EQ(font.host.messages.size(), 1u);
    EXPECT_EQ(font.host.messages[0].icon, MessageIcon::Stop);

    // Once the disk is fine again, the same changes save.
    font.doc->SetFileLayer(std::make_unique<CFileLayer>());
    // The retry shows that the failed attempt left the document usable: had flags or offsets been
    // half updated, the second save would lose the change or write a damaged font.
    ASSERT_TRUE(font.doc->DoFileSave());
    EXPECT_EQ(fontcheck::FontTools(font.path), "");
    ExpectReadsBack(font.path, {{0x3042, false, TestOutline(7), font.Current().m_nAdvanceWidth,
                                 font.Current().m_nTopLine, font.Current().m_nBottomLine}});
}

// The faults follow the steps of a save: creating the temporary, writing it, flushing it and
// renaming it over the font. The old file stays whole in each case because the rename is the step
// that replaces it.
INSTANTIATE_TEST_SUITE_P(Faults, FontSaveFault,
                         ::testing::Values(SaveFault::CannotCreateTemporary, SaveFault::ShortWrite,
                                           SaveFault::NoRoomAtFlush, SaveFault::RenameFails));

TEST(SaveFont, AFontFileThatVanishedIsNotRecreatedFromMemory)
{
    ChangedFont font;
    // The name is gone, but the document still holds the file open and could read its glyphs. The
    // save must fail all the same and create nothing in the folder.
    std::filesystem::remove(font.path);
    EXPECT_FALSE(font.doc->DoFileSave());
    EXPECT_TRUE(FolderEntries(font.folder.Path()).empty());
    EXPECT_TRUE(font.doc->IsModified());
    EXPECT_TRUE(font.Current().m_bChanged);
    EXPECT_EQ(font.doc->m_aLoca, font.loca);
    ASSERT_EQ(font.host.messages.size(), 1u);
    // The expected text says that opening failed, so the user learns that the file could not be
    // opened, not that a write went wrong.
    EXPECT_NE(font.host.messages[0].text.find("のオープンに失敗しました。"), std::string::npos);
}

TEST(SaveFont, ANewFontWithoutItsTemplateIsNotSaved)
{
    CTempFolder folder, emptyProgram;
    CRecordingHost host;
    host.automationCall = true;
    CKalmioDoc doc(host);
    ASSERT_TRUE(doc.OnNewDocument());
    ChangeCharacter(doc, 0x6F22, false, 0);
    // The program folder is changed only after OnNewDocument, which lets the document be made
    // normally; it is the save that then finds no template.
    host.programFolder = emptyProgram.Path();
    host.saveAsPaths.push_back(folder.File("new.ttf"));
    EXPECT_FALSE(doc.DoFileSave());
    EXPECT_TRUE(FolderEntries(folder.Path()).empty());
    EXPECT_TRUE(doc.IsModified());
    // The chosen name must not be taken over when the save fails, or the document would claim a
    // file that does not exist.
    EXPECT_TRUE(doc.m_strFontPath.empty());
    EXPECT_TRUE(doc.GetPathName().empty());
    EXPECT_TRUE(doc.m_aEditRecord[size_t(doc.m_nCurRecord)].m_charData.m_bChanged);
    ASSERT_EQ(host.messages.size(), 1u);
    // The message must name the missing template and not the target that the user chose.
    EXPECT_NE(host.messages[0].text.find("Kalmio2F.bin"), std::string::npos);
}

TEST(SaveFont, AFontOfAnotherMakerIsRefused)
{
    CTempFolder folder;
    std::string path = folder.File("konatu.ttf");
    // copy_file throws when its source does not exist, so this test needs the Konatu font to be
    // installed at that place.
    std::filesystem::copy_file("/usr/share/fonts/truetype/konatu/Konatu.ttf", path);
    std::string before = ReadBytes(path);
    CRecordingHost host;
    CKalmioDoc doc(host);
    // Opening and changing such a font is allowed; it is the save that refuses, with the document
    // still marked as modified.
    ASSERT_TRUE(doc.OnOpenDocument(path));
    ChangeCharacter(doc, 0x6F22, false, 0);
    EXPECT_FALSE(doc.DoFileSave());
    EXPECT_EQ(ReadBytes(path), before);
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(host.messages.back().text, CKalmioDoc::kNotSavableMessage);
}

// A test name from a case's description: its letters and digits.
std::string CaseName(const char *description)
{
    // GoogleTest accepts only letters, digits and underscores in these names, and they must be
    // unique within a suite. "a chain of links" becomes "achainoflinks". The cast to unsigned char
    // is needed because isalnum is undefined for negative char values.
    std::string name;
    for (const char *c = description; *c; ++c)
        if (std::isalnum(static_cast<unsigned char>(*c)))
            name += *c;
    return name;
}

// Another program's change to the font file between open and save, and whether the
// document can still be saved under another name (its bytes as read are held open).
struct DiskChange {
    // apply is a plain function pointer, which the lambdas in the table can convert to because
    // they capture nothing.
    const char *name;
    void (*apply)(const std::string &path, const std::string &other);
    bool saveAsWorks;
};

void WriteInPlace(const std::string &path, const std::string &bytes)
{
    // Without O_CREAT the file must already exist, and truncating keeps its inode. A document that
    // holds the file open therefore sees the new bytes as well.
    int fd = ::open(path.c_str(), O_WRONLY | O_TRUNC);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, bytes.data(), bytes.size()), ssize_t(bytes.size()));
    ::close(fd);
}

// The first two changes give the path another inode and leave the one held by the document intact,
// so saving elsewhere still works. The last two alter the held inode itself, so the bytes as first
// read are gone.
const DiskChange kDiskChanges[] = {
    {"replaced by another file", [](const std::string &path, const std::string &other) {
         // Copying beside the font and renaming over it puts a different inode behind the same
         // path, as a program that saves through a temporary does.
         std::filesystem::copy_file(other, path + ".new");
         std::filesystem::rename(path + ".new", path);
     }, true},
    {"swapped for a link to another font", [](const std::string &path, const std::string &other) {
         std::filesystem::remove(path);
         std::filesystem::create_symlink(other, path);
     }, true},
    {"written in place", [](const std::string &path, const std::string &other) {
         WriteInPlace(path, ReadBytes(other));
     }, false},
    {"grown in place", [](const std::string &path, const std::string &) {
         // The old bytes stay as they were and four zero bytes follow them, so comparing only the
         // part that was read at first would miss this change.
         WriteInPlace(path, ReadBytes(path) + std::string(4, '\0'));
     }, false},
};

class ChangedOnDisk : public ::testing::TestWithParam<DiskChange> {};

TEST_P(ChangedOnDisk, SaveIsRefusedAndTheOtherProgramsFileStays)
{
    ChangedFont font;
    const std::string other = font.folder.File("other.ttf");
    std::filesystem::copy_file(kSystem + "Kalmio2P.bin", other);
    GetParam().apply(font.path, other);
    // Read after the change, so it is the other program's version that must survive the refused
    // save. For the link this reads the file it points to.
    const std::string onDisk = ReadBytes(font.path);

    EXPECT_FALSE(font.doc->DoFileSave());
    EXPECT_EQ(ReadBytes(font.path), onDisk);
    // In the link case, writing through font.path would land in this file, so it is checked
    // against the template it was copied from.
    EXPECT_EQ(ReadBytes(other), ReadBytes(kSystem + "Kalmio2P.bin"));
    EXPECT_TRUE(font.doc->IsModified());
    EXPECT_TRUE(font.Current().m_bChanged);
    ASSERT_EQ(font.host.messages.size(), 1u);
    EXPECT_EQ(font.host.messages[0].text, FormatString(CKalmioDoc::kChangedOnDiskMessage, {font.path}));

    // Under another name the changes are saved onto the font as it was read.
    const std::string copy = font.folder.File("copy.ttf");
    font.host.saveAsPaths.push_back(copy);
    // An empty path makes DoSave take a new name, here the one just queued. It must succeed
    // exactly for the changes that left the held file intact.
    EXPECT_EQ(font.doc->DoSave({}), GetParam().saveAsWorks);
    EXPECT_EQ(ReadBytes(font.path), onDisk);
    if (!GetParam().saveAsWorks) {
        EXPECT_FALSE(std::filesystem::exists(copy));
        EXPECT_TRUE(font.doc->IsModified());
        return;
    }
    EXPECT_EQ(fontcheck::FontTools(copy), "");
    // 0x6F22 was not changed since the first save, so it has to come from the old file still held
    // open; 0x3042 comes from memory. Finding both shows that the copy was built on the font as
    // read and not on what now lies at the path.
    ExpectReadsBack(copy, {{0x6F22, false, TestOutline(0), font.saved.m_nAdvanceWidth, font.saved.m_nTopLine,
                            font.saved.m_nBottomLine},
                           {0x3042, false, TestOutline(7), font.Current().m_nAdvanceWidth,
                            font.Current().m_nTopLine, font.Current().m_nBottomLine}});
}

INSTANTIATE_TEST_SUITE_P(Changes, ChangedOnDisk, ::testing::ValuesIn(kDiskChanges),
                         [](const auto &info) { return CaseName(info.param.name); });

TEST(SaveFont, TwoDocumentsOnOneFileDoNotDamageIt)
{
    ChangedFont font;
    CRecordingHost otherHost;
    CKalmioDoc other(otherHost);
    // Opened before font.doc saves, so both documents start from the same file and the later save
    // of this one is based on a font that has since been replaced.
    ASSERT_TRUE(other.OnOpenDocument(font.path));
    ChangeCharacter(other, 0x3044, false, 3);

    ASSERT_TRUE(font.doc->DoFileSave());
    const std::string first = ReadBytes(font.path);
    // Going ahead would drop the 0x3042 that the first document has just stored, so the second
    // save is refused and its change stays in memory.
    EXPECT_FALSE(other.DoFileSave());
    EXPECT_EQ(ReadBytes(font.path), first);
    EXPECT_EQ(fontcheck::FontTools(font.path), "");
    EXPECT_TRUE(other.IsModified());
    // The document that saved saves again: its file is the one it wrote.
    ChangeCharacter(*font.doc, 0x3046, false, 1);
    EXPECT_TRUE(font.doc->DoFileSave());
    EXPECT_EQ(fontcheck::FontTools(font.path), "");
}

// The replaced file is let go of after the save returns; once it is, no descriptor of
// the process still holds the old file, whose blocks the kernel can then free.
TEST(SaveFont, ASaveInPlaceLetsGoOfTheReplacedFile)
{
    ChangedFont font;
    struct stat before {};
    ASSERT_EQ(::stat(font.path.c_str(), &before), 0);
    // Device and inode together identify a file even after its name is gone. stat follows each
    // entry in /proc/self/fd to the open file; an entry that fails, such as a descriptor already
    // closed, is skipped. While the old file is held its inode number cannot be reused, so the new
    // font is not mistaken for it.
    auto heldOldFile = [&] {
        for (const auto &entry : std::filesystem::directory_iterator("/proc/self/fd")) {
            struct stat held {};
            if (::stat(entry.path().c_str(), &held) == 0 && held.st_dev == before.st_dev &&
                held.st_ino == before.st_ino)
                return true;
        }
        return false;
    };
    ASSERT_TRUE(heldOldFile());     // the document reads glyphs from it until it saves
    ASSERT_TRUE(font.doc->DoFileSave());
    // The old file is closed in the background after DoFileSave returns. Without this wait the
    // next check would race with that release.
    WaitForBackgroundReleases();
    EXPECT_FALSE(heldOldFile());
    // Another change and save show that the document now reads its glyphs from the new file and no
    // longer needs the old one.
    ChangeCharacter(*font.doc, 0x3046, false, 1);
    EXPECT_TRUE(font.doc->DoFileSave());
    EXPECT_EQ(fontcheck::FontTools(font.path), "");
}

// Where a font's file may live: behind symbolic links, beside a second hard link, on
// another filesystem than the one it is opened from. make puts the font's bytes in place
// and returns the path the user opens; file is the regular file that holds the font.
struct FilePlace {
    const char *name;
    std::string (*make)(const CTempFolder &here, const CTempFolder &elsewhere, std::string &file);
};

const FilePlace kFilePlaces[] = {
    {"a relative link into another folder", [](const CTempFolder &here, const CTempFolder &, std::string &file) {
         std::filesystem::create_directory(here.File("real"));
         file = here.File("real/font.ttf");
         std::filesystem::copy_file(kSystem + "Kalmio2P.bin", file);
         // A relative target counts from the folder of the link, not from the working directory,
         // so the save has to resolve "real/font.ttf" against the folder named here.
         std::filesystem::create_symlink("real/font.ttf", here.File("link.ttf"));
         return here.File("link.ttf");
     }},
    {"a chain of links", [](const CTempFolder &here, const CTempFolder &, std::string &file) {
         file = here.File("font.ttf");
         std::filesystem::copy_file(kSystem + "Kalmio2P.bin", file);
         // The first link holds an absolute path and the second a relative one, so following the
         // chain needs both kinds of lookup and more than one step.
         std::filesystem::create_symlink(file, here.File("first.ttf"));
         std::filesystem::create_symlink("first.ttf", here.File("second.ttf"));
         return here.File("second.ttf");
     }},
    {"a link to another filesystem", [](const CTempFolder &here, const CTempFolder &elsewhere, std::string &file) {
         // rename cannot cross filesystems, so the temporary has to be created beside the real
         // file and not beside the link that was opened.
         file = elsewhere.File("font.ttf");
         std::filesystem::copy_file(kSystem + "Kalmio2P.bin", file);
         std::filesystem::create_symlink(file, here.File("link.ttf"));
         return here.File("link.ttf");
     }},
    {"a file with a second hard link", [](const CTempFolder &here, const CTempFolder &, std::string &file) {
         file = here.File("font.ttf");
         std::filesystem::copy_file(kSystem + "Kalmio2P.bin", file);
         // Replacing font.ttf by a rename gives that name a new inode, while the second name stays
         // with the old one. Writing in place would change the font under both names.
         std::filesystem::create_hard_link(file, here.File("other-name.ttf"));
         return file;
     }},
    {"a file on another filesystem", [](const CTempFolder &, const CTempFolder &elsewhere, std::string &file) {
         file = elsewhere.File("font.ttf");
         std::filesystem::copy_file(kSystem + "Kalmio2P.bin", file);
         return file;
     }},
};

class FontFilePlace : public ::testing::TestWithParam<FilePlace> {};

// An access list whose mode bits are 0604: the owner rw, user 1234 r behind an empty
// mask, others r (the file system's binary form of system.posix_acl_access).
std::string AccessListFor0604()
{
    std::string acl;
    // Appends the lowest byte first, whatever the machine's byte order: put(1234, 4) adds D2 04 00
    // 00. The list comes to 44 bytes, 4 for the version and 8 for each of the five entries.
    auto put = [&acl](uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i)
            acl += char((value >> (8 * i)) & 0xFF);
    };
    put(2, 4);   // version
    // With an access list, the group bits of the mode show the mask, so owner 6, mask 0 and others
    // 4 read as 0604. Restoring only the mode would give the same number but lose the entry for
    // user 1234, which is why the attribute itself is compared.
    const struct { uint16_t tag, perm; uint32_t id; } entries[] = {
        {0x01, 6, 0xFFFFFFFF}, {0x02, 4, 1234}, {0x04, 0, 0xFFFFFFFF}, {0x10, 0, 0xFFFFFFFF}, {0x20, 4, 0xFFFFFFFF}};
    for (const auto &entry : entries) {
        put(entry.tag, 2);
        put(entry.perm, 2);
        put(entry.id, 4);
    }
    return acl;
}

// The extended attributes of path by name; names that cannot be read are left out.
std::map<std::string, std::string> Attributes(const std::string &path)
{
    std::map<std::string, std::string> attributes;
    char names[4096];
    const ssize_t size = ::listxattr(path.c_str(), names, sizeof names);
    // The names lie one after another, each ended by a zero byte, so each step is the length plus
    // one: 18 for "user.kalmio.empty". If listxattr fails, size is -1, the loop does not run and
    // the map stays empty.
    for (ssize_t at = 0; at < size; at += ssize_t(std::strlen(names + at)) + 1) {
        char value[4096];
        const ssize_t length = ::getxattr(path.c_str(), names + at, value, sizeof value);
        // A length of 0 is an empty value and is kept; only -1 means the attribute could not be
        // read. The value is built from its length because it may contain zero bytes, as the
        // access list does.
        if (length >= 0)
            attributes[names + at] = std::string(value, size_t(length));
    }
    return attributes;
}

TEST_P(FontFilePlace, SavesReplaceTheFontAndKeepTheLinksPermissionsAndAttributes)
{
    CTempFolder here;
    // /dev/shm is usually a filesystem of its own in memory. Where it is missing the cases still
    // run under /tmp, though both folders may then share a filesystem.
    CTempFolder elsewhere(std::filesystem::exists("/dev/shm") ? "/dev/shm" : "/tmp");
    std::string file;
    const std::string opened = GetParam().make(here, elsewhere, file);
    // Listed once the fonts and links are in place, so a temporary left by either save shows up as
    // a difference at the end.
    const auto entriesHere = FolderEntries(here.Path()), entriesElsewhere = FolderEntries(elsewhere.Path());
    ASSERT_EQ(::chmod(file.c_str(), 0604), 0);
    // Only a privileged user can give a file to someone else, and only one can keep it so.
    const bool privileged = ::geteuid() == 0;
    if (privileged) {
        ASSERT_EQ(::chown(file.c_str(), 4321, 4322), 0);
    }
    // User attributes and an access list, where the file system keeps them; an empty value
    // is an attribute too.
    for (const auto &[name, value] : {std::pair<std::string, std::string>{"user.kalmio.origin", "第二稿"},
                                      {"user.kalmio.empty", ""},
                                      {"system.posix_acl_access", AccessListFor0604()}}) {
        // A filesystem that does not support an attribute is accepted, but any other error fails
        // the test. What was really stored is read back below and used as the expected value, so
        // an unsupported attribute is not demanded later.
        if (::setxattr(file.c_str(), name.c_str(), value.data(), value.size(), 0) != 0) {
            EXPECT_TRUE(errno == ENOTSUP || errno == EOPNOTSUPP) << name << ": " << std::strerror(errno);
        }
    }
    const std::map<std::string, std::string> attributes = Attributes(file);
    struct stat before {};
    // lstat looks at the opened path itself without following it, so the type compared at the end
    // shows whether a link is still a link.
    ASSERT_EQ(::lstat(opened.c_str(), &before), 0);

    CRecordingHost host;
    CKalmioDoc doc(host);
    ASSERT_TRUE(doc.OnOpenDocument(opened)) << ::testing::PrintToString(host.events);
    ASSERT_TRUE(doc.m_bSavable);
    std::vector<SavedCharacter> saved;
    // Two saves in a row, because the second one works on the file that the first wrote and must
    // again keep links, mode and attributes. The shifts are 0x3042 & 7 = 2 and 0x3044 & 7 = 4.
    for (uint16_t code : {0x3042, 0x3044}) {
        const CCharData &data = ChangeCharacter(doc, code, false, int16_t(code & 7));
        saved.push_back({code, false, TestOutline(int16_t(code & 7)), data.m_nAdvanceWidth, data.m_nTopLine,
                         data.m_nBottomLine});
        ASSERT_TRUE(doc.DoFileSave()) << ::testing::PrintToString(host.messages.empty() ? "" : host.messages.back().text);
    }

    struct stat after {};
    ASSERT_EQ(::lstat(opened.c_str(), &after), 0);
    EXPECT_EQ(after.st_mode & S_IFMT, before.st_mode & S_IFMT);
    ASSERT_EQ(::stat(file.c_str(), &after), 0);
    EXPECT_EQ(after.st_mode & 07777, 0604u);
    EXPECT_EQ(Attributes(file), attributes);
    if (privileged) {
        EXPECT_EQ(after.st_uid, 4321u);
        EXPECT_EQ(after.st_gid, 4322u);
    }
    EXPECT_EQ(fontcheck::FontTools(file), "");
    ExpectReadsBack(opened, saved);
    // No temporary is left on either side; a second hard link keeps the font it had.
    EXPECT_EQ(FolderEntries(here.Path()), entriesHere);
    EXPECT_EQ(FolderEntries(elsewhere.Path()), entriesElsewhere);
    // This name exists only in the hard link case, where it must still hold the template's bytes.
    if (std::filesystem::exists(here.File("other-name.ttf"))) {
        EXPECT_EQ(ReadBytes(here.File("other-name.ttf")), ReadBytes(kSystem + "Kalmio2P.bin"));
    }
}

INSTANTIATE_TEST_SUITE_P(Places, FontFilePlace, ::testing::ValuesIn(kFilePlaces),
                         [](const auto &info) { return CaseName(info.param.name); });

TEST(SaveFont, OnlyARegularFileThatItsOwnerMayWriteIsReplaced)
{
    ChangedFont font;
    const std::string fifo = font.folder.File("pipe.ttf");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string device = font.folder.File("device.ttf");
    std::filesystem::create_symlink("/dev/null", device);
    const std::string readOnly = font.folder.File("read-only.ttf");
    std::filesystem::copy_file(font.path, readOnly);
    ::chmod(readOnly.c_str(), 0444);
    // All three must be refused with the same cause. The file with mode 0444 has to be refused
    // even when the tests run as root, for whom the kernel would allow the write.
    for (const std::string &target : {fifo, device, readOnly}) {
        SCOPED_TRACE(target);
        font.host.messages.clear();
        font.host.saveAsPaths.push_back(target);
        EXPECT_FALSE(font.doc->DoSave({}));
        ASSERT_EQ(font.host.messages.size(), 1u);
        // The write failure, its file and its cause.
        EXPECT_EQ(font.host.messages[0].text,
                  FormatFileErrorMessage(IDS_FILE_WRITE_ERROR, CFileException(FE_ACCESS_DENIED, target)));
        EXPECT_TRUE(font.doc->IsModified());
    }
    struct stat st {};
    // lstat shows what now stands at the path itself, so a FIFO replaced by a regular file would
    // be noticed.
    ASSERT_EQ(::lstat(fifo.c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    ASSERT_EQ(::stat("/dev/null", &st), 0);
    EXPECT_TRUE(S_ISCHR(st.st_mode));
    // It was copied from the font after the first save, so it must still equal those stored bytes,
    // without the unsaved 0x3042.
    EXPECT_EQ(ReadBytes(readOnly), font.stored);
    EXPECT_EQ(FolderEntries(font.folder.Path()),
              (std::vector<std::string>{"device.ttf", "font.ttf", "pipe.ttf", "read-only.ttf"}));

    // The font's own file swapped for a FIFO: the save neither blocks nor replaces it.
    std::filesystem::remove(font.path);
    // A plain open of a FIFO for reading waits until a writer appears, and none ever does here. A
    // save that opened it that way would hang the test.
    ASSERT_EQ(::mkfifo(font.path.c_str(), 0600), 0);
    EXPECT_FALSE(font.doc->DoFileSave());
    ASSERT_EQ(::lstat(font.path.c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

TEST(SaveFont, AFileNameAtTheLengthLimitSavesAgain)
{
    CTempFolder folder;
    // 251 letters and ".ttf" make 255 bytes, the usual limit for one file name. A temporary named
    // by adding to the font's own name would be too long to create.
    const std::string path = folder.File(std::string(251, 'k') + ".ttf");
    CRecordingHost host;
    host.automationCall = true;
    CKalmioDoc doc(host);
    ASSERT_TRUE(doc.OnNewDocument());
    ChangeCharacter(doc, 0x6F22, false, 0);
    host.saveAsPaths.push_back(path);
    ASSERT_TRUE(doc.DoFileSave()) << ::testing::PrintToString(host.events);
    ChangeCharacter(doc, 0x3042, false, 7);
    // The first save creates the file and this one replaces it; both must manage with a name that
    // leaves no room for a suffix.
    ASSERT_TRUE(doc.DoFileSave()) << ::testing::PrintToString(host.events);
    EXPECT_EQ(fontcheck::FontTools(path), "");
    EXPECT_EQ(FolderEntries(folder.Path()), std::vector<std::string>{std::string(251, 'k') + ".ttf"});
}

TEST(SaveFont, AFailureInTheImageNamesTheFile)
{
    // The font's file emptied behind the document (here: the held file itself).
    ChangedFont font;
    // The document's source becomes an empty file in memory that carries the font's path as its
    // name, while the real file on disk stays as it was.
    font.doc->m_pFontFile = std::make_unique<CMemFile>(std::vector<uint8_t>{}, font.path);
    // With the stamp cleared, the save should get as far as reading the font and fail there with
    // FE_END_OF_FILE, not stop earlier with the message about a file changed on disk.
    font.doc->m_fontFileStamp.reset();
    EXPECT_FALSE(font.doc->DoFileSave());
    EXPECT_EQ(ReadBytes(font.path), font.stored);
    EXPECT_TRUE(font.doc->IsModified());
    ASSERT_EQ(font.host.messages.size(), 1u);
    EXPECT_EQ(font.host.messages[0].text,
              FormatFileErrorMessage(IDS_FILE_WRITE_ERROR, CFileException(FE_END_OF_FILE, font.path)));
}

}  // namespace
