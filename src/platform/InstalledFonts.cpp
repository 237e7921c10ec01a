/*
 * Asks fontconfig for the installed TrueType faces and answers queries by name, style and path
 * from that list. ListTrueTypeFaces is the one source: the queries rebuild the list on each call
 * and keep nothing between calls, so the next query sees a reloaded configuration. Its order, by
 * path and then by face index, decides which face wins when several match. EnumInstalledFonts
 * folds the faces into one record per file, which GetFontFilePath and FindInstalledName search.
 * The other queries work on single faces and treat a missing list as an empty one.
 */
#include "platform/InstalledFonts.h"

#include "platform/DebugLog.h"
#include "platform/EudcLinks.h"
#include "platform/FilePaths.h"
#include "platform/StringTable.h"
#include "platform/TextHelpers.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <map>
#include <memory>
#include <set>

namespace {

// One face of an installed TrueType file.
struct FaceEntry {
    std::string path;       // canonical
    // Place of the face within its file; above 0 only in a collection.
    int index = 0;
    std::string fullName;   // first full name, else first family
    std::vector<std::string> families;
    std::vector<std::string> styles;    // in every language fontconfig knows
    // Taken from fontconfig alone; EnumJapaneseFaces looks into the font file only when this is
    // false.
    bool japaneseLang = false;
};

std::vector<std::string> Strings(FcPattern *pattern, const char *object)
{
    // Copies the values, because the strings belong to the pattern. Fontconfig's order is kept, so
    // front() of a result is the name it lists first.
    std::vector<std::string> values;
    FcChar8 *value = nullptr;
    for (int i = 0; FcPatternGetString(pattern, object, i, &value) == FcResultMatch; ++i)
        values.emplace_back(reinterpret_cast<const char *>(value));
    return values;
}

// Every face of the installed TrueType files, in path and index order, each file under
// its canonical path; the named instances of variable fonts are left out. Nothing when
// fontconfig gives no list.
std::optional<std::vector<FaceEntry>> ListTrueTypeFaces()
{
    std::unique_ptr<FcPattern, decltype(&FcPatternDestroy)> pattern(FcPatternCreate(),
                                                                     FcPatternDestroy);
    FcPatternAddString(pattern.get(), FC_FONTFORMAT,
                       reinterpret_cast<const FcChar8 *>("TrueType"));
    // The listed patterns carry only the properties named here, so a new field of FaceEntry needs
    // its property in this list too.
    std::unique_ptr<FcObjectSet, decltype(&FcObjectSetDestroy)> objects(
        FcObjectSetBuild(FC_FILE, FC_INDEX, FC_FAMILY, FC_FULLNAME, FC_STYLE, FC_LANG, nullptr),
        FcObjectSetDestroy);
    std::unique_ptr<FcFontSet, decltype(&FcFontSetDestroy)> set(
        FcFontList(nullptr, pattern.get(), objects.get()), FcFontSetDestroy);
    if (!set)
        return std::nullopt;

    // Both sides of the folder comparison below are canonical, so a link on the way to the folder
    // makes no difference.
    const std::string linkFolder = CanonicalPath(CEudcFolders::ForUser().m_linkFolder);
    // The key sorts the faces and drops repeats. It also puts the faces of a collection next to
    // each other, which EnumInstalledFonts relies on.
    std::map<std::pair<std::string, int>, FaceEntry> faces;
    for (int i = 0; i < set->nfont; ++i) {
        FcPattern *font = set->fonts[i];
        FcChar8 *file = nullptr;
        int index = 0;
        if (FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch)
            continue;
        FcPatternGetInteger(font, FC_INDEX, 0, &index);
        // Fontconfig keeps the number of a named instance in the upper 16 bits: 0x10000 is
        // instance 1 of face 0, and shifted right by 16 it gives 1, so it is skipped.
        if (index < 0 || (index >> 16) != 0)
            continue;
        const std::filesystem::path listed = reinterpret_cast<const char *>(file);
        // The listed folder is compared, not the resolved file: an entry there may be a link whose
        // target lies elsewhere, and its canonical path would no longer show the link folder.
        if (CanonicalPath(listed.parent_path()) == linkFolder)
            continue; // the linked gaiji files are not installed fonts
        FaceEntry entry;
        entry.path = CanonicalPath(listed);
        entry.index = index;
        entry.families = Strings(font, FC_FAMILY);
        entry.styles = Strings(font, FC_STYLE);
        std::vector<std::string> fullNames = Strings(font, FC_FULLNAME);
        // A face with neither a full name nor a family stays in the list with an empty name.
        entry.fullName = !fullNames.empty()   ? fullNames.front()
                         : !entry.families.empty() ? entry.families.front()
                                                   : std::string();
        TrimRightSpaces(entry.fullName);
        FcLangSet *langs = nullptr;
        // Only an exact language match counts, not one that differs in territory. The language set
        // belongs to the pattern and is not freed here.
        entry.japaneseLang = FcPatternGetLangSet(font, FC_LANG, 0, &langs) == FcResultMatch &&
                             FcLangSetHasLang(langs, reinterpret_cast<const FcChar8 *>("ja")) ==
                                 FcLangEqual;
        // When the same file comes in again through another path, its canonical path and index are
        // already a key, and the face listed first stays.
        faces.try_emplace({entry.path, index}, std::move(entry));
    }
    std::vector<FaceEntry> list;
    for (auto &[key, entry] : faces)
        list.push_back(std::move(entry));
    return list;
}

// The JIS/Japan bit of the OS/2 code page range.
bool HasJapaneseCodePage(const FaceEntry &entry)
{
    // Opens the font with a FreeType library of its own, which makes this costly for each face. A
    // file that cannot be opened or has no OS/2 table counts as not Japanese.
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0)
        return false;
    bool japanese = false;
    FT_Face face = nullptr;
    if (FT_New_Face(library, entry.path.c_str(), entry.index, &face) == 0) {
        // The table belongs to the face, so it must be read before FT_Done_Face. FreeType marks a
        // missing OS/2 table with version 0xFFFF.
        auto *os2 = static_cast<TT_OS2 *>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
        japanese = os2 && os2->version != 0xFFFF && (os2->ulCodePageRange1 & (1u << 17));
        FT_Done_Face(face);
    }
    FT_Done_FreeType(library);
    return japanese;
}

// Family names compare as fontconfig's rules compare them: blanks and case do not count.
bool SameFamily(std::string_view a, std::string_view b)
{
    // Only ASCII letters and the plain space are folded; the bytes of Japanese names stay as they
    // are. "IPA Gothic" and "ipagothic" both become "ipagothic".
    auto folded = [](std::string_view name) {
        std::string text;
        for (char c : name)
            if (c != ' ')
                text += (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
        return text;
    };
    return folded(a) == folded(b);
}

} // namespace

bool EnumInstalledFonts(std::vector<CInstalledFontInfo> &fonts, int *failure)
{
    fonts.clear();
    std::optional<std::vector<FaceEntry>> faces;
    // Without a configuration the list is not asked for, and faces stays empty just as when
    // listing fails; the second call below tells the two cases apart for the message.
    if (FcConfigGetCurrent())
        faces = ListTrueTypeFaces();
    if (!faces) {
        if (failure)
            *failure = FcConfigGetCurrent() ? IDS_FONT_LIST_READ_FAILED : IDS_FONT_LIST_OPEN_FAILED;
        return false;
    }
    for (const FaceEntry &face : *faces) {
        // Comparing with the last record is enough because the faces come sorted by path. Faces
        // "A" and "B" of one collection give one record named "A & B".
        if (!fonts.empty() && fonts.back().m_strPath == face.path) {
            fonts.back().m_strFace += " & " + face.fullName;
            continue;
        }
        CInstalledFontInfo info;
        info.m_strFace = face.fullName;
        info.m_strPath = face.path;
        info.m_strRegValue = std::filesystem::path(face.path).filename().string();
        fonts.push_back(std::move(info));
    }
    return true;
}

namespace {

// Whether face is one of the faces that m_strFace joins with " & ".
bool HasFace(const CInstalledFontInfo &font, std::string_view face)
{
    std::string_view faces = font.m_strFace;
    for (;;) {
        size_t separator = faces.find(" & ");
        // Without a further separator substr takes the whole rest, so the last name is still
        // compared before the search ends. For "B" in "A & B", the first round sees "A", drops 1 +
        // 3 characters and leaves "B".
        if (faces.substr(0, separator) == face)
            return true;
        if (separator == std::string_view::npos)
            return false;
        faces.remove_prefix(separator + 3);
    }
}

} // namespace

std::string GetFontFilePath(std::string_view face)
{
    WriteLog("----- GetFontFilePath() -----\n");
    std::vector<CInstalledFontInfo> fonts;
    // The result can be ignored: a failed listing leaves fonts empty, and so the path stays empty.
    EnumInstalledFonts(fonts);
    std::string path;
    for (const CInstalledFontInfo &font : fonts) {
        WriteLog("書体名=%s ファイルパス=%s\n", font.m_strFace.c_str(), font.m_strPath.c_str());
        if (HasFace(font, face)) {
            path = font.m_strPath;
            break;
        }
    }
    // The length is passed along because a string_view need not end in a null character.
    WriteLog("GetFontFilePath() 書体名=%.*s ファイルパス=%s\n", int(face.size()), face.data(),
             path.c_str());
    return path;
}

std::optional<std::string> FindInstalledName(const std::filesystem::path &file)
{
    std::vector<CInstalledFontInfo> fonts;
    EnumInstalledFonts(fonts);
    for (const CInstalledFontInfo &font : fonts)
        if (SamePath(font.m_strPath, file))
            return font.m_strFace;
    return std::nullopt;
}

std::vector<std::string> EnumJapaneseFaces()
{
    std::vector<std::string> names;
    // The language test comes first since it costs nothing; the font file is opened only when it
    // fails. Faces without a family are passed over before front() is called.
    for (const FaceEntry &face : ListTrueTypeFaces().value_or(std::vector<FaceEntry>{}))
        if (!face.families.empty() && (face.japaneseLang || HasJapaneseCodePage(face)))
            names.push_back(face.families.front());
    // std::unique removes only neighbouring repeats, so the names must be sorted first.
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

std::vector<std::string> GetFamilyNames(std::string_view face, bool exact)
{
    // The asked name is in the result even when no installed face answers to it, so the result is
    // never empty.
    std::vector<std::string> names{std::string(face)};
    const std::string_view wanted = face;
    for (const FaceEntry &entry : ListTrueTypeFaces().value_or(std::vector<FaceEntry>{})) {
        bool answers = std::any_of(entry.families.begin(), entry.families.end(), [&](const std::string &name) {
            return exact ? name == wanted : SameFamily(name, wanted);
        });
        if (!answers)
            continue;
        // Repeats are compared byte for byte even when exact is false: asking for "ipagothic"
        // gives that spelling and then "IPAGothic" as well.
        for (const std::string &name : entry.families)
            if (std::find(names.begin(), names.end(), name) == names.end())
                names.push_back(name);
    }
    return names;
}

std::vector<std::string> EnumTrueTypeFamilies()
{
    std::set<std::string> families;
    for (const FaceEntry &entry : ListTrueTypeFaces().value_or(std::vector<FaceEntry>{}))
        if (!entry.families.empty())
            families.insert(entry.families.front());
    return {families.begin(), families.end()};
}

std::vector<std::string> GetFamilyStyles(std::string_view family)
{
    std::vector<std::string> styles;
    for (const FaceEntry &entry : ListTrueTypeFaces().value_or(std::vector<FaceEntry>{})) {
        // Only the first family name is compared, the one EnumTrueTypeFamilies returns; a family's
        // name in another language finds no styles here.
        if (entry.families.empty() || entry.families.front() != family || entry.styles.empty())
            continue;
        if (std::find(styles.begin(), styles.end(), entry.styles.front()) == styles.end())
            styles.push_back(entry.styles.front());
    }
    return styles;
}

std::optional<CFontFaceLocation> FindFontFace(std::string_view face, std::string_view style)
{
    // The first face with the right name, kept in case none has the wanted style. A full name such
    // as "DejaVu Sans Bold" asked without a style ends here, as that face is neither "Regular" nor
    // "Book".
    std::optional<CFontFaceLocation> first;
    auto has = [](const std::vector<std::string> &names, std::string_view name) {
        return std::find(names.begin(), names.end(), name) != names.end();
    };
    for (const FaceEntry &entry : ListTrueTypeFaces().value_or(std::vector<FaceEntry>{})) {
        if (entry.fullName != face && !has(entry.families, face))
            continue;
        // Without a style the upright face of the family serves, not whichever file
        // sorts first ("DejaVuSans-Bold.ttf" before "DejaVuSans.ttf").
        const bool wanted = style.empty() ? has(entry.styles, "Regular") || has(entry.styles, "Book")
                                          : has(entry.styles, style);
        if (wanted)
            return CFontFaceLocation{entry.path, entry.index};
        if (!first)
            first = CFontFaceLocation{entry.path, entry.index};
    }
    return first;
}

std::string MapFaceName(std::string_view face)
{
    struct Substitute {
        std::vector<std::string_view> names;
        std::vector<std::string_view> candidates;
    };
    // The candidates stand in order of preference: the first installed one is taken.
    static const Substitute kSubstitutes[] = {
        {{"ＭＳ ゴシック", "MS Gothic"}, {"IPAGothic", "IPAexGothic"}},
        {{"ＭＳ Ｐゴシック", "MS PGothic", "ＭＳ UI Gothic", "MS UI Gothic"},
         {"IPAPGothic", "IPAexGothic", "IPAGothic"}},
        {{"ＭＳ 明朝", "MS Mincho"}, {"IPAMincho", "IPAexMincho"}},
        {{"ＭＳ Ｐ明朝", "MS PMincho"}, {"IPAPMincho", "IPAexMincho", "IPAMincho"}},
    };
    // An installed face wins over the table. FindFontFace never substitutes, so a hit means that
    // the name itself is there.
    if (FindFontFace(face))
        return std::string(face);
    for (const Substitute &substitute : kSubstitutes) {
        if (std::find(substitute.names.begin(), substitute.names.end(), face) ==
            substitute.names.end())
            continue;
        for (std::string_view candidate : substitute.candidates)
            if (FindFontFace(candidate))
                return std::string(candidate);
    }
    return std::string(face);
}

void ReloadFontConfiguration()
{
    // The lists built above hold copies of fontconfig's strings, so a reload does not invalidate
    // results already returned.
    FcInitReinitialize();
}
