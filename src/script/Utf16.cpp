/*
 * Converts between UTF-8 and UTF-16 and folds the case of names. Both directions of conversion
 * replace what they cannot decode with U+FFFD and go on, so they do not fail on bad text;
 * isValidUtf8 uses the same decoder as utf8ToUtf16 and stops at the first sequence that would be
 * replaced. Nothing here keeps state or depends on a locale.
 */
#include "script/Utf16.h"

namespace kalmio::script {

namespace {

// Decodes one UTF-8 sequence at `i`; returns false on an invalid one.
bool decodeUtf8(std::string_view s, size_t& i, char32_t& out)
{
    // The caller guarantees i < s.size(). On failure i and out stay untouched, which leaves it to
    // the caller how far to skip.
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char b0 = byte(i);
    int length = 0;
    char32_t cp = 0;
    if (b0 < 0x80) {
        out = b0;
        ++i;
        return true;
    }
    if ((b0 & 0xE0) == 0xC0) {
        length = 2;
        cp = b0 & 0x1F;
    } else if ((b0 & 0xF0) == 0xE0) {
        length = 3;
        cp = b0 & 0x0F;
    } else if ((b0 & 0xF8) == 0xF0) {
        length = 4;
        cp = b0 & 0x07;
    } else {
        return false;
    }
    // Checked before the loop below reads the continuation bytes, so a sequence cut off by the end
    // of the text is invalid.
    if (i + length > s.size())
        return false;
    for (int k = 1; k < length; ++k) {
        const unsigned char b = byte(i + k);
        if ((b & 0xC0) != 0x80)
            return false;
        cp = (cp << 6) | (b & 0x3F);
    }
    // Indexed by sequence length: the lowest code point that needs that many bytes. C0 80 decodes
    // to 0, below 0x80, and is rejected as overlong.
    static constexpr char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < smallest[length] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return false;
    out = cp;
    i += length;
    return true;
}

}  // namespace

std::u16string utf8ToUtf16(std::string_view text)
{
    std::u16string out;
    // Enough for the whole result: one to three bytes give one unit, four bytes give two, and a
    // bad byte gives one.
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        char32_t cp;
        if (!decodeUtf8(text, i, cp)) {
            out.push_back(u'\uFFFD');
            // Skips a single byte, so decoding resumes at the next possible lead byte. A text
            // ending in E3 81 gives two U+FFFD.
            ++i;
            continue;
        }
        if (cp >= 0x10000) {
            // U+1F600 leaves 0xF600, which splits into D83D and DE00.
            cp -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(cp));
        }
    }
    return out;
}

bool isValidUtf8(std::string_view text)
{
    size_t i = 0;
    char32_t cp;
    while (i < text.size())
        if (!decodeUtf8(text, i, cp))
            return false;
    return true;
}

std::string utf16ToUtf8(std::u16string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t cp = text[i];
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (cp >= 0xD800 && cp <= 0xDFFF) {
            // A surrogate without its partner has no UTF-8 form; replacing it keeps the output
            // valid.
            cp = 0xFFFD;
        }
        if (cp < 0x80) {
            out.push_back(static_cast<char>(cp));
        } else if (cp < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        }
    }
    return out;
}

bool sameName(std::string_view a, std::string_view b)
{
    // Folds as foldName does but without building strings; the two must agree on which names are
    // equal.
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z')
            x = static_cast<char>(x + 0x20);
        if (y >= 'A' && y <= 'Z')
            y = static_cast<char>(y + 0x20);
        if (x != y)
            return false;
    }
    return true;
}

char16_t upperChar(char16_t c)
{
    // Covers ASCII and the full-width Latin letters, which lie 0x20 apart in the same way. Other
    // letters come back unchanged.
    if ((c >= u'a' && c <= u'z') || (c >= 0xFF41 && c <= 0xFF5A))
        return static_cast<char16_t>(c - 0x20);
    return c;
}

char16_t lowerChar(char16_t c)
{
    if ((c >= u'A' && c <= u'Z') || (c >= 0xFF21 && c <= 0xFF3A))
        return static_cast<char16_t>(c + 0x20);
    return c;
}

std::string foldName(std::u16string_view name)
{
    std::u16string folded(name);
    // Narrower than lowerChar on purpose of the key: full-width letters are not folded, so a
    // full-width name keeps its case.
    for (char16_t& c : folded)
        if (c >= u'A' && c <= u'Z')
            c = static_cast<char16_t>(c + 0x20);
    return utf16ToUtf8(folded);
}

std::string foldName(std::string_view name)
{
    std::string folded(name);
    for (char& c : folded)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c + 0x20);
    return folded;
}

}  // namespace kalmio::script
