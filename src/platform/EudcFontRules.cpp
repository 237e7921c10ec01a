/*
 * Writes a fontconfig configuration as XML text from a list of font links. BuildEudcFontRules
 * passes the folder, file, family and face names through EscapeXmlText, which also checks their
 * UTF-8, before joining them into the output. AppendRule inserts its arguments as they are, so it
 * must be given escaped text. Each usable link gives a scan rule, followed by one pattern rule for
 * all faces or one for each usable face name.
 */
#include "platform/EudcFontRules.h"

namespace {

// The length of the UTF-8 sequence at text[0], 0 when it is malformed (overlong forms,
// surrogates and values beyond U+10FFFF included).
size_t Utf8SequenceLength(std::string_view text)
{
    // text must not be empty, since byte(0) is read unchecked; the loop in EscapeXmlText ensures
    // that.
    auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    unsigned char lead = byte(0);
    // The high bits of the lead byte give the length: E3 shifted by 4 is 0xE, so 3. A continuation
    // byte such as 81 fits no case and gives 0.
    size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3
                                    : (lead >> 3) == 0x1E ? 4 : 0;
    if (length == 0 || length > text.size())
        return 0;
    // Keeps the payload bits: 0x1F, 0x0F and 0x07 for lengths 2, 3 and 4. ASCII is taken whole, as
    // the mask for length 1 would drop a bit.
    uint32_t code = length == 1 ? lead : lead & (0x7F >> length);
    for (size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80)
            return 0;
        code = (code << 6) | (byte(i) & 0x3F);
    }
    // Indexed by length. C1 81 decodes to 0x41, below the 0x80 a two-byte form needs, so it is
    // refused.
    static constexpr uint32_t kMinimum[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < kMinimum[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return 0;
    return length;
}

void AppendRule(std::string &out, const std::string &testName, const std::string &testValue,
                const char *mode, const char *binding, const std::string &family)
{
    out += "  <match target=\"pattern\">\n";
    // Without a test the match applies to every pattern, which is how the all-faces rule is made.
    if (!testName.empty())
        out += "    <test name=\"" + testName + "\" compare=\"eq\"><string>" + testValue +
               "</string></test>\n";
    out += std::string("    <edit name=\"family\" mode=\"") + mode + "\" binding=\"" + binding +
           "\"><string>" + family + "</string></edit>\n";
    out += "  </match>\n";
}

} // namespace

bool EscapeXmlText(std::string_view text, std::string &escaped)
{
    // When false is returned, escaped holds only the part before the bad character and must not be
    // used.
    escaped.clear();
    while (!text.empty()) {
        size_t length = Utf8SequenceLength(text);
        if (length == 0)
            return false;
        char c = text[0];
        // Tab is the only character below 0x20 let through; line ends are refused as well.
        if (length == 1 && static_cast<unsigned char>(c) < 0x20 && c != '\t')
            return false;
        // The first byte is enough to decide: longer sequences start at 0x80 or above, so they
        // reach the default and are copied whole.
        switch (c) {
        case '&': escaped += "&amp;"; break;
        case '<': escaped += "&lt;"; break;
        case '>': escaped += "&gt;"; break;
        case '"': escaped += "&quot;"; break;
        case '\'': escaped += "&apos;"; break;
        default: escaped.append(text.substr(0, length));
        }
        text.remove_prefix(length);
    }
    return true;
}

std::string BuildEudcFontRules(const std::filesystem::path &linkFolder,
                               const std::vector<CEudcFontRule> &rules)
{
    std::string out = "<?xml version=\"1.0\"?>\n"
                      "<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">\n"
                      "<!-- Written by Kalmio from its EUDC links; changes here are lost. -->\n"
                      "<fontconfig>\n";
    std::string folder;
    // Without a usable folder the result is still a complete document, just with no rules in it.
    if (!EscapeXmlText(linkFolder.string(), folder))
        return out + "</fontconfig>\n";
    out += "  <dir>" + folder + "</dir>\n";
    for (const CEudcFontRule &rule : rules) {
        std::string file, family;
        if (!EscapeXmlText(rule.m_strFile, file) || !EscapeXmlText(rule.m_strFamily, family))
            continue;
        out += "  <match target=\"scan\">\n"
               "    <test name=\"file\"><string>" + file + "</string></test>\n"
               "    <edit name=\"family\" mode=\"append\"><string>" + family +
               "</string></edit>\n"
               "  </match>\n";
        // The face names of such a rule are ignored.
        if (rule.m_bAllFaces) {
            AppendRule(out, {}, {}, "append_last", "weak", family);
            continue;
        }
        for (const std::string &name : rule.m_aFaceNames) {
            std::string escapedName;
            if (EscapeXmlText(name, escapedName))
                AppendRule(out, "family", escapedName, "append", "strong", family);
        }
    }
    return out + "</fontconfig>\n";
}
