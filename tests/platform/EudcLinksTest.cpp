/*
 * Drives CEudcLinks inside a private fontconfig setup and checks both halves of a link: the JSON
 * store that records which face uses which gaiji file, and the rules that make fontconfig fall
 * back to that file. The fixture sets the environment first, then builds the links object, whose
 * folders follow that environment, and a template font with one gaiji glyph. Tests change links
 * and then look at the result code, the files on disk and what a separate fc-match process
 * answers. The last test works without the fixture, on the text of the rules alone.
 */
#include "platform/EudcLinks.h"

#include "platform/AtomicFile.h"
#include "platform/DebugLog.h"
#include "platform/EudcFontRules.h"
#include "platform/FilePaths.h"
#include "platform/InstalledFonts.h"
#include "platform/PrivateFontconfig.h"
#include "platform/ReadOnlyFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sys/stat.h>

namespace {

class EudcLinksTest : public ::testing::Test {
protected:
    // The folder's name holds a blank and the root above it holds characters that XML must escape,
    // so the paths linked below exercise the escaping too. A failed ASSERT here keeps the test
    // body from running without a template.
    void SetUp() override
    {
        m_gaijiFolder = m_fontconfig.Root() + "/gaiji files";
        std::filesystem::create_directories(m_gaijiFolder);
        m_template = m_gaijiFolder + "/GAIJI2.bin";
        ASSERT_TRUE(MakeGaijiFont(m_template, "Gaiji", 1));
    }
    std::string GaijiPath(const std::string &name) const { return m_gaijiFolder + "/" + name; }
    // The stream is a temporary, closed at the end of the statement, so the file is complete on
    // return. Taking std::string rather than a C string keeps NUL bytes inside the data.
    static void WriteBytes(const std::string &path, const std::string &bytes)
    {
        std::ofstream(path, std::ios::binary) << bytes;
    }
    // A failed read is reported here, so a test that expects an empty list can't pass merely
    // because the store was unreadable.
    std::vector<CEudcLink> Links() const
    {
        std::vector<CEudcLink> links;
        EXPECT_TRUE(m_links.ReadEudcLinks(links));
        return links;
    }

    // Must stay declared before m_links: members are built in this order, so the XDG variables
    // already point into the temporary folder when CEudcLinks is built, and they are restored only
    // after it is destroyed.
    CPrivateFontconfig m_fontconfig;
    CEudcLinks m_links;  // the user's folders, inside the private configuration
    std::string m_gaijiFolder;
    std::string m_template;
};

TEST_F(EudcLinksTest, FoldersFollowTheUsersXdgFolders)
{
    const CEudcFolders &folders = m_links.GetFolders();
    const std::string root = m_fontconfig.Root();
    // The rules and the store belong under XDG_CONFIG_HOME, the default gaiji font under
    // XDG_DATA_HOME; the fixture sets these to config and data below its root.
    EXPECT_EQ(folders.m_rulesFile, root + "/config/fontconfig/conf.d/50-kalmio-eudc.conf");
    EXPECT_EQ(folders.m_linkStore, root + "/config/Veloran/Kalmio/EUDC.json");
    EXPECT_EQ(folders.GetDefaultEudcFile(), root + "/data/fonts/EUDC.TTE");
}

TEST_F(EudcLinksTest, LinkedGaijiFilesBecomeFallbacksOfTheirTypefaces)
{
    // Two files with the same family name, as files made from one template have.
    const std::string ipa = GaijiPath("ipa & <gothic>.tte");
    const std::string konatu = GaijiPath("konatu 'q'.tte");
    const std::string all = GaijiPath("all \"faces\".tte");
    ASSERT_TRUE(MakeGaijiFont(ipa, "Gaiji", 3));
    ASSERT_TRUE(MakeGaijiFont(konatu, "Gaiji", 3));
    ASSERT_TRUE(MakeGaijiFont(all, "Gaiji", 3));

    // Answers taken while no link exists. The last two patterns ask for U+E000 and do change while
    // the links stand, so the check in between leaves them out; after unlinking, all eight must be
    // back to these answers.
    const char *unchanged[] = {"IPAGothic:charset=41", "IPAゴシック:charset=3042", "sans-serif",
                               "serif", "monospace", "sans-serif:lang=ja", "IPAGothic:charset=e000",
                               "DejaVu Sans:charset=e000"};
    std::map<std::string, std::string> before;
    for (const char *pattern : unchanged)
        before[pattern] = CPrivateFontconfig::Match(pattern);
    // If IPAGothic itself did not answer for the letter A, the comparisons below would prove
    // nothing about it.
    ASSERT_TRUE(SamePath(before["IPAGothic:charset=41"],
                         "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf"));

    ASSERT_EQ(m_links.LinkEUDC("IPAGothic", ipa, m_template), LINK_DONE);
    ASSERT_EQ(m_links.LinkEUDC("Konatu", konatu, m_template), LINK_DONE);
    ASSERT_EQ(m_links.LinkEUDC(EUDC_ALL_FACES, all, m_template), LINK_DONE);

    // MakeGaijiFont puts its glyphs at U+E000 and up, so three glyphs cover e000, e001 and e002,
    // the codes asked for here. A face with its own link must get its own file even though the
    // link for all faces covers U+E000 as well.
    struct Case {
        const char *pattern;
        std::string file;
    } cases[] = {
        {"IPAGothic:charset=e000", ipa},
        {"IPAゴシック:charset=e001", ipa},   // the face's other name has its own rule
        {"Konatu:charset=e000", konatu},
        {"小夏:charset=e002", konatu},
        {"DejaVu Sans:charset=e000", all},  // a face without a link of its own
        {"sans-serif:charset=e000", all},
    };
    for (const Case &c : cases)
        EXPECT_TRUE(SamePath(CPrivateFontconfig::Match(c.pattern), c.file)) << c.pattern;
    // With three links in place, ordinary text must still come from the same fonts as before: the
    // gaiji files may only fill in what those lack.
    for (const char *pattern : {"IPAGothic:charset=41", "IPAゴシック:charset=3042", "sans-serif",
                                "serif", "monospace", "sans-serif:lang=ja"})
        EXPECT_EQ(CPrivateFontconfig::Match(pattern), before[pattern]) << pattern;

    // The linked files are no installed fonts.
    std::vector<CInstalledFontInfo> fonts;
    // The template and the three linked files all carry the family name Gaiji, so one search for
    // that name catches any of them.
    EnumInstalledFonts(fonts);
    for (const CInstalledFontInfo &font : fonts)
        EXPECT_EQ(font.m_strFace.find("Gaiji"), std::string::npos) << font.m_strPath;

    // An empty path removes a face's link. Once the last one is gone the rules file must be gone
    // too, not left behind without rules.
    for (const char *face : {"IPAGothic", "Konatu", EUDC_ALL_FACES})
        ASSERT_EQ(m_links.LinkEUDC(face, "", m_template), LINK_DONE);
    EXPECT_TRUE(Links().empty());
    EXPECT_FALSE(std::filesystem::exists(m_links.GetFolders().m_rulesFile));
    for (const char *pattern : unchanged)
        EXPECT_EQ(CPrivateFontconfig::Match(pattern), before[pattern]) << pattern;
}

TEST_F(EudcLinksTest, ASavedGaijiFileIsSeenAfterTheRefresh)
{
    // Two glyphs cover U+E000 and U+E001, so U+E004 has to come from elsewhere at first. The later
    // save has six, U+E000 to U+E005, under the same path and family name: only the contents tell
    // the two apart.
    const std::string file = GaijiPath("EUDC.tte");
    ASSERT_TRUE(MakeGaijiFont(file, "Gaiji", 2));
    ASSERT_EQ(m_links.LinkEUDC("IPAGothic", file, m_template), LINK_DONE);
    const std::string old = CPrivateFontconfig::Match("IPAGothic:charset=e004");
    EXPECT_FALSE(SamePath(old, file));

    ASSERT_TRUE(MakeGaijiFont(file, "Gaiji", 6)); // saved with three more characters
    // Switching the links off and on again is the refresh. The link itself is not made anew, so
    // the stored one must survive being switched off.
    m_links.EnableEUDC(false);
    ASSERT_TRUE(m_links.EnableEUDC(true));
    EXPECT_TRUE(SamePath(CPrivateFontconfig::Match("IPAGothic:charset=e004"), file));
}

TEST_F(EudcLinksTest, LinkResultsAndNothingHalfWritten)
{
    const std::string bitmap = GaijiPath("picture.bmp");
    // The length is given because the literal holds NUL bytes; without it the string would end at
    // the first one. The two writes below do the same.
    WriteBytes(bitmap, std::string("BM\x36\0\0\0\0\0\0\0\x36\0\0\0", 14));
    const std::string tiny = GaijiPath("tiny.tte");
    WriteBytes(tiny, std::string("\0\1\0", 3));
    const std::string collection = GaijiPath("pair.ttc");
    WriteBytes(collection, std::string("ttcf\0\1\0\0\0\0\0\0", 12));
    const std::string locked = GaijiPath("locked");
    std::filesystem::create_directories(locked);

    // Relative paths are refused, with or without a leading dot. Existing files and folders must
    // be single TrueType fonts, so a collection fails as well. The default gaiji file has to exist
    // already and is not made from the template, while any other missing path is copied from it,
    // which the locked folder prevents.
    struct Case {
        std::string path;
        int result;
    } cases[] = {
        {"gaiji.tte", LINK_NOT_ABSOLUTE},
        {"./gaiji.tte", LINK_NOT_ABSOLUTE},
        {bitmap, LINK_NOT_TRUETYPE},
        {tiny, LINK_NOT_TRUETYPE},
        {collection, LINK_NOT_TRUETYPE},
        {m_gaijiFolder, LINK_NOT_TRUETYPE},
        {m_links.GetFolders().GetDefaultEudcFile().string(), LINK_DEFAULT_MISSING},
        {locked + "/new.tte", LINK_COPY_FAILED},
    };
    CReadOnlyFolder readOnly(QString::fromStdString(locked));
    // No case may leave a store or rules behind, so each one starts from the same empty state as
    // the first.
    for (const Case &c : cases) {
        EXPECT_EQ(m_links.LinkEUDC("IPAGothic", c.path, m_template), c.result) << c.path;
        EXPECT_FALSE(std::filesystem::exists(m_links.GetFolders().m_linkStore)) << c.path;
        EXPECT_FALSE(std::filesystem::exists(m_links.GetFolders().m_rulesFile)) << c.path;
    }
    EXPECT_FALSE(std::filesystem::exists(m_links.GetFolders().GetDefaultEudcFile()));
    EXPECT_TRUE(std::filesystem::is_empty(locked));
    // A missing template is a failed copy too, and leaves no file.
    EXPECT_EQ(m_links.LinkEUDC("IPAGothic", GaijiPath("new.tte"), GaijiPath("none.bin")),
              LINK_COPY_FAILED);
    EXPECT_FALSE(std::filesystem::exists(GaijiPath("new.tte")));
}

TEST_F(EudcLinksTest, AMissingFileIsMadeFromTheTemplate)
{
    // The file does not exist yet, so LinkEUDC copies the template to it, byte for byte, before
    // linking.
    const std::string file = GaijiPath("new gaiji.tte");
    ASSERT_EQ(m_links.LinkEUDC("IPAGothic", file, m_template), LINK_DONE);
    EXPECT_EQ(ReadWholeFile(file), ReadWholeFile(m_template));
    EXPECT_EQ(m_links.GetEUDCFilePath("IPAGothic"), file);
    EXPECT_EQ(m_links.GetEUDCFilePath("ipagothic"), ""); // exact comparison
    EXPECT_EQ(m_links.GetEUDCFilePath("IPAゴシック"), file) << "the face's other family name";
    EXPECT_EQ(::access(file.c_str(), W_OK), 0);

    // A read-only template gives a file the user can write.
    ::chmod(m_template.c_str(), 0444);
    // A copy that took over the template's mode would be 0444 here and lack the owner's write bit.
    const std::string second = GaijiPath("second.tte");
    ASSERT_EQ(m_links.LinkEUDC("Konatu", second, m_template), LINK_DONE);
    struct stat info {};
    // The mode is read with stat because access() says yes to root whatever the write bits are.
    ASSERT_EQ(::stat(second.c_str(), &info), 0);
    EXPECT_TRUE(info.st_mode & S_IWUSR);

    // The default gaiji file is linked when it exists.
    const std::string defaultFile = m_links.GetFolders().GetDefaultEudcFile().string();
    // Made by hand, since LinkEUDC answers LINK_DEFAULT_MISSING as long as this file is absent.
    std::filesystem::create_directories(m_links.GetFolders().m_fontsFolder);
    std::filesystem::copy_file(m_template, defaultFile);
    ASSERT_EQ(m_links.LinkEUDC(EUDC_ALL_FACES, defaultFile, m_template), LINK_DONE);
    std::vector<CEudcLink> links = Links();
    // The links come back in the order they were made: IPAGothic, Konatu, then the one for all
    // faces at index 2.
    ASSERT_EQ(links.size(), 3u);
    EXPECT_EQ(links[2].m_strFace, EUDC_ALL_FACES);
    EXPECT_EQ(links[2].m_strPath, defaultFile);
}

TEST_F(EudcLinksTest, AFailedRuleWriteUndoesTheLink)
{
    const std::string file = GaijiPath("new.tte");
    std::filesystem::path rulesFolder = m_links.GetFolders().m_rulesFile.parent_path();
    // The folder is created first because only an existing one can be locked. The gaiji file's own
    // folder stays writable, so the copy can succeed and the failure comes from the rules.
    std::filesystem::create_directories(rulesFolder);
    CReadOnlyFolder readOnly(QString::fromStdString(rulesFolder.string()));
    EXPECT_EQ(m_links.LinkEUDC("IPAGothic", file, m_template), LINK_WRITE_FAILED);
    // The copy made from the template has to be deleted again along with the stored link, or a
    // failed call would leave a stray gaiji file.
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_TRUE(Links().empty());
}

TEST_F(EudcLinksTest, WritingMergesWithTheStoredLinks)
{
    const std::filesystem::path store = m_links.GetFolders().m_linkStore;
    std::filesystem::create_directories(store.parent_path());
    // Written by hand to show how entries are read: a relative path counts from the user's fonts
    // folder, so EUDC.TTE becomes data/fonts/EUDC.TTE below the root, and an entry with an empty
    // face is dropped, which turns three entries into two.
    std::ofstream(store) << R"({"links": [
        {"face": "IPAGothic", "path": "EUDC.TTE"},
        {"face": "Konatu", "path": "/somewhere/konatu.tte"},
        {"face": "", "path": "/ignored.tte"}]})";
    std::vector<CEudcLink> links = Links();
    ASSERT_EQ(links.size(), 2u);
    EXPECT_EQ(links[0].m_strPath, (m_links.GetFolders().m_fontsFolder / "EUDC.TTE").string());

    // The same file by another spelling of its path changes nothing.
    const std::string before = ReadWholeFile(store).value();
    // Here the face is compared without regard to case, unlike in GetEUDCFilePath, and the path
    // after removing the "/./". IPAGothic is not named in the call and keeps its link. As nothing
    // differs, the store keeps its very bytes, even the ignored entry.
    ASSERT_TRUE(m_links.WriteEudcLinks({{"KONATU", "/somewhere/./konatu.tte"}}));
    EXPECT_EQ(ReadWholeFile(store), before);

    // Removing a link says so in the log; a face without a link has nothing to remove.
    const std::filesystem::path log = m_fontconfig.Root() + "/LOG.txt";
    // The log starts only now, so it holds nothing but what the next write says.
    InitLog(true, log);
    // From IPAGothic and Konatu this leads to Konatu and Mona: Konatu gets the new path but keeps
    // its stored spelling, IPAGothic is removed, Mona is added at the end and Missing changes
    // nothing. Only the removal writes a log line.
    ASSERT_TRUE(m_links.WriteEudcLinks({{"konatu", "/elsewhere/k.tte"},
                                        {"IPAGothic", ""},
                                        {"Mona", "/m.tte"},
                                        {"Missing", ""}}));
    InitLog(false, log);
    EXPECT_EQ(ReadWholeFile(log), "外字のレジストリをクリア 書体名=IPAGothic\n");
    links = Links();
    ASSERT_EQ(links.size(), 2u);
    EXPECT_EQ(links[0].m_strFace, "Konatu");
    EXPECT_EQ(links[0].m_strPath, "/elsewhere/k.tte");
    EXPECT_EQ(links[1].m_strFace, "Mona");

    // A damaged store reads as a failure and is never overwritten.
    std::ofstream(store) << "{ damaged";
    std::vector<CEudcLink> none;
    EXPECT_FALSE(m_links.ReadEudcLinks(none));
    // A write merges with the stored links, so it must fail when they can't be read; going on
    // would lose them.
    EXPECT_FALSE(m_links.WriteEudcLinks({{"IPAGothic", "/x.tte"}}));
    EXPECT_EQ(ReadWholeFile(store), "{ damaged");
}

TEST(EudcFontRulesTest, NamesAndPathsAreEscaped)
{
    // The flag is true for the rule that serves all faces, which therefore lists no names; the
    // others name the faces they serve.
    CEudcFontRule face{"/l & <x>/eudc-1.tte", "Kalmio EUDC 1", false, {"A&B <C> \"D\" 'E'"}};
    CEudcFontRule all{"/l & <x>/eudc-2.tte", "Kalmio EUDC 2", true, {}};
    // One name that is not valid UTF-8 is left out by itself. The good name in the same rule
    // stays, and the file as a whole remains readable.
    CEudcFontRule broken{"/l/eudc-3.tte", "Kalmio EUDC 3", false, {"bad \xFF name", "ok"}};
    std::string rules = BuildEudcFontRules("/l & <x>", {face, all, broken});
    EXPECT_NE(rules.find("<dir>/l &amp; &lt;x&gt;</dir>"), std::string::npos);
    EXPECT_NE(rules.find("<string>A&amp;B &lt;C&gt; &quot;D&quot; &apos;E&apos;</string>"),
              std::string::npos);
    // append_last puts the gaiji family at the end of the pattern's family list, so the fonts the
    // pattern names come before it.
    EXPECT_NE(rules.find("mode=\"append_last\" binding=\"weak\""), std::string::npos);
    EXPECT_EQ(rules.find("bad"), std::string::npos);
    EXPECT_NE(rules.find("<string>ok</string>"), std::string::npos);

    std::string escaped;
    // An overlong slash, a surrogate, a control character XML does not allow, a code beyond
    // U+10FFFF and a sequence cut short. The tab and the four-byte character below are allowed and
    // pass unchanged.
    for (const char *invalid : {"\xC0\xAF", "\xED\xA0\x80", "a\x01", "\xF4\x90\x80\x80", "\xE3\x81"})
        EXPECT_FALSE(EscapeXmlText(invalid, escaped)) << invalid;
    ASSERT_TRUE(EscapeXmlText("IPAゴシック\t𠮷", escaped));
    EXPECT_EQ(escaped, "IPAゴシック\t𠮷");
}

} // namespace
