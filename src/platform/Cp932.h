#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Code page 932 (Microsoft's Shift-JIS) as the system's iconv "CP932" maps it, without
// best-fit characters: a character converts only when it comes back unchanged, so
// U+00A5 is not turned into a backslash nor U+2014 into a dash. A code is one byte
// (below 0x100) or a lead byte in the high byte and a trail byte in the low byte.
// Every failure to convert is a result (std::nullopt), never a substitute character.
namespace cp932 {

constexpr bool IsLeadByte(uint8_t b)
{
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

constexpr bool IsTrailByte(uint8_t b)
{
    return b >= 0x40 && b <= 0xFC && b != 0x7F;
}

// Bytes of the character that starts at text[pos]: 2 for a lead byte followed by a trail
// byte, 1 for any other byte, 0 at or past the end.
size_t CharLength(std::string_view text, size_t pos);

// Bytes a code takes: 1 below 0x100, else 2.
constexpr size_t CodeLength(uint16_t code) { return code < 0x100 ? 1 : 2; }

// The UTF-16 unit of one code; nullopt when the code is not mapped (a lone lead byte,
// a bad trail byte, an unassigned code).
std::optional<char16_t> ToUnicode(uint16_t code);

// The code of one UTF-16 unit; nullopt when it has no exact form (surrogates included).
std::optional<uint16_t> FromUnicode(char16_t unit);

// Whole strings; nullopt when any character does not convert.
std::optional<std::u16string> ToUtf16(std::string_view sjis);
std::optional<std::string> ToUtf8(std::string_view sjis);
std::optional<std::string> FromUtf16(std::u16string_view utf16);
std::optional<std::string> FromUtf8(std::string_view utf8);

// UTF-16 text of the Basic Multilingual Plane without surrogates (what the codec gives)
// as UTF-8.
std::string BmpToUtf8(std::u16string_view utf16);

// For showing text from outside (font names): bytes that do not convert become U+FFFD.
std::u16string ToUtf16Lossy(std::string_view sjis);
std::string ToUtf8Lossy(std::string_view sjis);

// Bytes the UTF-8 text takes in code page 932; nullopt when it cannot be encoded.
std::optional<size_t> EncodedLength(std::string_view utf8);

}  // namespace cp932
