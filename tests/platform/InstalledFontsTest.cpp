/*
 * Compares the program's view of the installed fonts with fontconfig's own. The full list must
 * equal what fc-list prints, once that output is reduced to one entry per TrueType file. The other
 * tests go from face to file and back, map Windows face names to installed ones, and check which
 * families are offered for Japanese text and as templates. The expected names assume a fixed set
 * of installed fonts, and the fixture keeps the user's own fonts out of it.
 */
#include "platform/InstalledFonts.h"

#include "platform/PrivateFontconfig.h"

#include <QString>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <sstream>

namespace {

const std::string kIpaGothic = "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf";
const std::string kZenHei = "/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc";

class InstalledFontsTest : public ::testing::Test {
protected:
    CPrivateFontconfig m_fontconfig;
};

// What fc-list says: one (canonical path, faces joined by " & ") per TrueType file.
std::set<std::pair<std::string, std::string>> ListedByFcList()
{
    // Tabs separate the fields because names and paths may hold blanks.
    std::istringstream lines(CPrivateFontconfig::Run(
        "fc-list", {"--format", "%{fontformat}\t%{index}\t%{fullname[0]}\t%{family[0]}\t%{file}\n"}));
    // The inner map is keyed by face index, so the faces are joined in the collection's order,
    // whatever order fc-list prints them in.
    std::map<std::string, std::map<int, std::string>> files;
    std::string line;
    while (std::getline(lines, line)) {
        std::vector<std::string> fields;
        std::istringstream parts(line);
        for (std::string field; std::getline(parts, field, '\t');)
            fields.push_back(field);
        // The field count is tested first, so the later reads are in range. fontconfig keeps the
        // number of a variable font's named instance above the low 16 bits of the index; such
        // entries are no faces of their own and are skipped.
        if (fields.size() != 5 || fields[0] != "TrueType" || std::stoi(fields[1]) >= 0x10000)
            continue;
        // The canonical path brings a symbolic link and its target together under one key. A face
        // without a full name goes by its family name.
        files[std::filesystem::canonical(fields[4]).string()][std::stoi(fields[1])] =
            fields[2].empty() ? fields[3] : fields[2];
    }
    std::set<std::pair<std::string, std::string>> listed;
    for (const auto &[path, faces] : files) {
        std::string joined;
        for (const auto &[index, face] : faces)
            joined += (joined.empty() ? "" : " & ") + face;
        listed.insert({path, joined});
    }
    return listed;
}

TEST_F(InstalledFontsTest, TheListAgreesWithFcList)
{
    std::vector<CInstalledFontInfo> fonts;
    ASSERT_TRUE(EnumInstalledFonts(fonts));
    std::set<std::pair<std::string, std::string>> ours;
    for (const CInstalledFontInfo &font : fonts) {
        ours.insert({font.m_strPath, font.m_strFace});
        EXPECT_EQ(font.m_strRegValue, std::filesystem::path(font.m_strPath).filename().string());
    }
    // A set drops equal pairs, so a smaller size would mean that the list named a file twice.
    EXPECT_EQ(ours.size(), fonts.size()); // no file twice
    EXPECT_EQ(ours, ListedByFcList());

    // Three faces of one collection make one entry, in index order.
    EXPECT_TRUE(ours.count({kZenHei, "WenQuanYi Zen Hei & WenQuanYi Zen Hei Mono & "
                                     "WenQuanYi Zen Hei Sharp"}));
    // The IPAex symbolic link and its target are one file, listed once under the target.
    EXPECT_EQ(std::count_if(fonts.begin(), fonts.end(),
                            [](auto &font) { return font.m_strFace == "IPAexGothic"; }), 1);
    EXPECT_TRUE(ours.count({"/usr/share/fonts/opentype/ipaexfont-gothic/ipaexg.ttf", "IPAexGothic"}));
    // CFF fonts are not TrueType fonts.
    for (const CInstalledFontInfo &font : fonts)
        EXPECT_EQ(font.m_strFace.find("Noto Sans CJK"), std::string::npos);
}

TEST_F(InstalledFontsTest, FacesAndFilesAreFoundBothWays)
{
    for (const char *face : {"WenQuanYi Zen Hei", "WenQuanYi Zen Hei Mono", "WenQuanYi Zen Hei Sharp"})
        EXPECT_EQ(GetFontFilePath(face), kZenHei) << face;
    EXPECT_EQ(GetFontFilePath("IPAGothic"), kIpaGothic);
    // Only a whole, exact name finds a file: a part of a name, another case, a CFF font and an
    // empty name all give an empty path.
    for (const char *face : {"WenQuanYi", "ipagothic", "Noto Sans CJK JP", ""})
        EXPECT_EQ(GetFontFilePath(face), "") << face;

    // A file reached through a symbolic link is the installed file it names.
    const std::string link = m_fontconfig.Root() + "/home/japanese-gothic.ttf";
    // The link lies in the private home folder, where no font is searched for, so it can only be
    // found by following it to its target.
    std::filesystem::create_symlink("/usr/share/fonts/opentype/ipaexfont-gothic/ipaexg.ttf", link);
    EXPECT_EQ(FindInstalledName(link), "IPAexGothic");
    // The first 20 characters are the first face and the separator, which shows that the answer is
    // the joined name of the whole collection.
    EXPECT_EQ(FindInstalledName(kZenHei).value_or("").substr(0, 20), "WenQuanYi Zen Hei & ");
    EXPECT_EQ(FindInstalledName("/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc"), std::nullopt);

    std::optional<CFontFaceLocation> mono = FindFontFace("WenQuanYi Zen Hei Mono");
    ASSERT_TRUE(mono);
    EXPECT_EQ(mono->path, kZenHei);
    EXPECT_EQ(mono->index, 1);
    ASSERT_TRUE(FindFontFace("IPAゴシック"));
    EXPECT_EQ(FindFontFace("IPAゴシック")->path, kIpaGothic);
    EXPECT_FALSE(FindFontFace("No Such Face")); // never a substitute

    // A face answers with all its family names, and an unknown one with the name it was given, so
    // the list is not empty in either case.
    std::vector<std::string> names = GetFamilyNames("IPAGothic");
    EXPECT_EQ(names, (std::vector<std::string>{"IPAGothic", "IPAゴシック"}));
    EXPECT_EQ(GetFamilyNames("Unknown Face"), std::vector<std::string>{"Unknown Face"});
}

TEST_F(InstalledFontsTest, WindowsFacesMapToInstalledOnes)
{
    // The Japanese and English spellings of a Windows face lead to the same font. If the first
    // choice is not installed the next one is taken, and a name with no match comes back
    // unchanged.
    struct Case {
        const char *face;
        const char *installed;
    } cases[] = {
        {"ＭＳ ゴシック", "IPAGothic"}, {"MS PGothic", "IPAPGothic"}, {"ＭＳ Ｐゴシック", "IPAPGothic"},
        {"ＭＳ 明朝", "IPAexMincho"},   // IPAMincho is not installed
        {"Konatu", "Konatu"},          // installed faces stand for themselves
        {"Unknown Face", "Unknown Face"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(MapFaceName(c.face), c.installed) << c.face;
}

TEST_F(InstalledFontsTest, JapaneseFaces)
{
    std::vector<std::string> faces = EnumJapaneseFaces();
    // Captures faces by reference, so after the assignment further down the same lambda searches
    // the new list.
    auto has = [&](const char *face) { return std::find(faces.begin(), faces.end(), face) != faces.end(); };
    for (const char *face : {"IPAGothic", "IPAPGothic", "IPAexGothic", "IPAexMincho", "Konatu",
                             "MisakiGothic", "Mona", "Sawarabi Gothic"})
        EXPECT_TRUE(has(face)) << face;
    // The DejaVu faces are not Japanese; Noto Sans CJK JP is, but holds CFF outlines.
    for (const char *face : {"DejaVu Sans", "DejaVu Serif", "Noto Sans CJK JP"})
        EXPECT_FALSE(has(face)) << face;
    EXPECT_TRUE(std::is_sorted(faces.begin(), faces.end()));
    // Looks only at neighbours, so it proves that there are no duplicates just because the list is
    // sorted.
    EXPECT_EQ(std::adjacent_find(faces.begin(), faces.end()), faces.end());

    // The faces a template character can come from: every TrueType face, no CFF one.
    faces = EnumTrueTypeFamilies();
    for (const char *face : {"IPAGothic", "DejaVu Sans", "WenQuanYi Zen Hei"})
        EXPECT_TRUE(has(face)) << face;
    EXPECT_FALSE(has("Noto Sans CJK JP"));
    EXPECT_TRUE(std::is_sorted(faces.begin(), faces.end()));
}

} // namespace
