#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

// What the fontconfig rules say about one linked gaiji file.
struct CEudcFontRule {
    std::string m_strFile;                  // the file's path as fontconfig scans it
    std::string m_strFamily;                // the family name the rules give the file
    bool m_bAllFaces = false;               // a weak last fallback of every pattern
    std::vector<std::string> m_aFaceNames;  // else: a strong fallback of these family names
};

// The fontconfig configuration for the links: the link folder as a font folder; a scan
// rule that adds m_strFamily to each file (the gaiji files of several faces may all carry
// the template's family name); per face name a rule that appends that family right after
// the name with strong binding; for the all-faces link a rule that appends it last with
// weak binding. Every text is XML-escaped; a rule whose texts are not valid UTF-8 (expat
// would refuse the whole file) is left out.
std::string BuildEudcFontRules(const std::filesystem::path &linkFolder,
                               const std::vector<CEudcFontRule> &rules);

// text with & < > " ' as entities; false when text is not valid UTF-8 or holds a control
// character XML cannot carry.
bool EscapeXmlText(std::string_view text, std::string &escaped);
