#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The installed TrueType fonts, as fontconfig knows them in the current configuration.
// Names are UTF-8: a face's first (English) name, as fontconfig lists it first. Fonts
// with CFF outlines, bitmap fonts and the linked gaiji files in the EUDC link folder are
// not installed fonts here.

// One installed font file.
class CInstalledFontInfo {
public:
    virtual ~CInstalledFontInfo() = default;

    std::string m_strFace;      // full name; a collection's faces in order, joined by " & "
    std::string m_strPath;      // canonical path of the file
    std::string m_strRegValue;  // the file's name
};

// Fills fonts with one record per font file, in path order; a file reached through
// several paths (a symbolic link beside its target) is listed once. False, with fonts
// empty, when fontconfig gives no list at all; failure then names the message
// (IDS_FONT_LIST_OPEN_FAILED without a configuration, IDS_FONT_LIST_READ_FAILED without
// a list).
bool EnumInstalledFonts(std::vector<CInstalledFontInfo> &fonts, int *failure = nullptr);

// The file of the first installed font one of whose faces (a part of m_strFace between
// " & ") equals face exactly; empty when there is none.
std::string GetFontFilePath(std::string_view face);

// The full name under which the font file is installed (m_strFace), compared by canonical
// path; nothing when the file is not installed.
std::optional<std::string> FindInstalledName(const std::filesystem::path &file);

// The family names of the installed TrueType faces that are Japanese (their OS/2 code page
// range has the JIS bit 17, or fontconfig gives them the language "ja"), each once, sorted.
std::vector<std::string> EnumJapaneseFaces();

// The first family name of every installed TrueType face, each once, sorted; and the
// styles of a family's faces, in path order, each once.
std::vector<std::string> EnumTrueTypeFamilies();
std::vector<std::string> GetFamilyStyles(std::string_view family);

// Every family name (in every language) of the installed faces that answer to face, face
// itself first: "IPAGothic" gives "IPAGothic" and "IPAゴシック". A face answers as
// fontconfig matches names (blanks and case do not count), or, when exact, only to one of
// its names byte for byte.
std::vector<std::string> GetFamilyNames(std::string_view face, bool exact = false);

// The file and face index of the installed TrueType face whose family or full name is
// face, in path order the first of that style (without one, of the style "Regular" or
// "Book"), else the first; nothing when no installed face has that name. Never a substitute.
struct CFontFaceLocation {
    std::filesystem::path path;
    int index = 0;
};
std::optional<CFontFaceLocation> FindFontFace(std::string_view face, std::string_view style = {});

// The installed face that stands for face: face itself when it is installed; for the
// Windows Japanese faces the program names ("ＭＳ ゴシック", "ＭＳ Ｐゴシック", "ＭＳ 明朝",
// "ＭＳ Ｐ明朝", also by their English names) the first installed of their IPA
// counterparts; otherwise face unchanged, for the caller's own substitution.
std::string MapFaceName(std::string_view face);

// Reloads fontconfig's configuration and font list (after the rules, the link folder or
// the environment changed).
void ReloadFontConfiguration();
