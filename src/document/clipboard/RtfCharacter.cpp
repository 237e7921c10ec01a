#include "document/clipboard/RtfCharacter.h"

#include "document/CodeConversion.h"
#include "platform/Cp932.h"
#include "platform/TextHelpers.h"

#include <cstring>

namespace {

constexpr int kShiftJisCharset = 128;
constexpr int kSymbolCharset = 2;
constexpr size_t kMaxFaceField = 127;
constexpr size_t kMaxFaceBytes = 31;
constexpr size_t kMaxCharacterField = 8;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Bytes at text[i] that make one character: a code page 932 pair when pairs are read.
size_t CharBytes(std::string_view text, size_t i, bool pairs)
{
    return pairs ? cp932::CharLength(text, i) : 1;
}

// Where the character after "\f0" starts: at a blank, at an escape that can carry it,
// or at a byte from 0x80, which no control word holds; other control words are passed over.
size_t SkipToCharacter(std::string_view text, size_t i)
{
    while (i < text.size() && text[i] != ' ' && uint8_t(text[i]) < 0x80) {
        if (text[i] == '\\' && i + 1 < text.size()) {
            const char next = text[i + 1];
            // "\ul" and the like are control words, not a \u escape.
            const bool unicodeEscape = next == 'u' && i + 2 < text.size() &&
                                       (IsDigit(text[i + 2]) || text[i + 2] == '-');
            if (next == '\'' || next == '\\' || unicodeEscape)
                return i;
            i += 2;
            continue;
        }
        ++i;
    }
    return i;
}

// The end of the character's text: a closing brace, or a backslash that starts anything
// but an escape of a byte, a backslash, a brace or a \u; nothing when the text ends first.
std::optional<size_t> CharacterEnd(std::string_view text, size_t i, bool pairs)
{
    while (i < text.size()) {
        const char c = text[i];
        if (c == '}')
            return i;
        if (c == '\\') {
            if (i + 1 >= text.size())
                return std::nullopt;
            if (!std::strchr("'\\u{}", text[i + 1]))
                return i;
            i += 2;
            continue;
        }
        i += CharBytes(text, i, pairs);
    }
    return std::nullopt;
}

// The first bytes of text that fit in limit without splitting a pair.
std::string_view CutToCharacters(std::string_view text, size_t limit, bool pairs)
{
    size_t end = 0;
    while (end < text.size()) {
        const size_t step = std::max<size_t>(CharBytes(text, end, pairs), 1);
        if (end + step > limit)
            break;
        end += step;
    }
    return text.substr(0, end);
}

// A byte of the Western set; 0 for the few that code page 1252 leaves out.
uint16_t WesternToUnicode(uint8_t b)
{
    return b < 0x80 || b >= 0xA0 ? b : Cp1252ToUnicode(b);   // Latin-1 and 1252 agree from 0xA0
}

} // namespace

std::optional<CRtfCharacter> ScanRtfCharacter(std::string_view text)
{
    text = text.substr(0, text.find('\0'));
    if (text.empty() || text.size() > kMaxRtfCharacterText)
        return std::nullopt;

    CRtfCharacter result;
    const size_t charsetAt = text.find("\\fcharset");
    if (charsetAt == std::string_view::npos)
        return std::nullopt;
    const size_t digitsAt = charsetAt + 9;
    const size_t blank = text.find(' ', digitsAt);
    if (blank == std::string_view::npos || blank == digitsAt || blank - digitsAt > 3)
        return std::nullopt;
    for (size_t i = digitsAt; i < blank; ++i) {
        if (!IsDigit(text[i]))
            return std::nullopt;
        result.charset = result.charset * 10 + (text[i] - '0');
    }
    const bool pairs = result.charset == kShiftJisCharset;

    // The face runs to the first ';' that is not the trail byte of a pair.
    size_t semicolon = blank + 1;
    while (semicolon < text.size() && text[semicolon] != ';')
        semicolon += CharBytes(text, semicolon, pairs);
    if (semicolon >= text.size())
        return std::nullopt;
    std::string face;
    const std::string_view faceField = text.substr(blank + 1, std::min(semicolon - blank - 1, kMaxFaceField));
    if (UnescapeRtfText(faceField, face, pairs) != RtfEscapes::Bytes)
        return std::nullopt;   // a UTF-16 unit among code page bytes names no face
    result.face = std::string(CutToCharacters(face, kMaxFaceBytes, pairs));

    const size_t fontAt = text.find("\\f0", semicolon);
    if (fontAt == std::string_view::npos)
        return std::nullopt;
    size_t start = SkipToCharacter(text, fontAt + 3);
    while (start < text.size() && text[start] == ' ')
        ++start;
    const std::optional<size_t> end = CharacterEnd(text, start, pairs);
    if (!end || *end == start)
        return std::nullopt;

    std::string bytes;
    const std::string_view field = text.substr(start, std::min(*end - start, kMaxCharacterField));
    const RtfEscapes escapes = UnescapeRtfText(field, bytes, pairs);
    if (escapes == RtfEscapes::Invalid || bytes.empty())
        return std::nullopt;
    const uint8_t first = uint8_t(bytes[0]);
    const uint8_t second = bytes.size() > 1 ? uint8_t(bytes[1]) : 0;
    if (escapes == RtfEscapes::Unicode) {
        result.unicode = true;
        result.code = uint16_t(first << 8 | second);
    } else if (second && cp932::IsLeadByte(first) && cp932::IsTrailByte(second)) {
        result.code = uint16_t(first << 8 | second);
    } else {
        result.code = first;
    }
    return result;
}

std::optional<char32_t> RtfCharacterCodePoint(const CRtfCharacter &character)
{
    const uint16_t code = character.code;
    if (character.unicode)
        return code >= 0xD800 && code <= 0xDFFF ? std::nullopt : std::optional<char32_t>(code);
    if (character.charset == kShiftJisCharset) {
        const std::optional<char16_t> unit = cp932::ToUnicode(code);
        return unit ? std::optional<char32_t>(*unit) : std::nullopt;
    }
    if (code < 0x80 || character.charset == kSymbolCharset)
        return code;
    const uint16_t unit = code <= 0xFF ? WesternToUnicode(uint8_t(code)) : 0;
    return unit ? std::optional<char32_t>(unit) : std::nullopt;
}

std::optional<std::string> RtfCharacterFaceName(const CRtfCharacter &character)
{
    if (character.charset == kShiftJisCharset)
        return cp932::ToUtf8(character.face);
    std::u16string utf16;
    for (char c : character.face) {
        const uint16_t unit = WesternToUnicode(uint8_t(c));
        if (!unit)
            return std::nullopt;
        utf16 += char16_t(unit);
    }
    return cp932::BmpToUtf8(utf16);
}
