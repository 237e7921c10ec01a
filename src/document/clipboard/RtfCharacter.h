#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// One character named by a Rich Text Format text, as the character list and the gaiji
// code picker put it on the clipboard and as other programs may: a font table entry
// "\fcharsetN face;" and, after "\f0", the character as a \'hh byte pair, a \uN escape
// or a plain character.
struct CRtfCharacter {
    int charset = 0;            // 128 Shift-JIS (code page 932), 0 Western (1252), 2 symbol
    std::string face;           // in the character set's bytes, at most 31
    uint16_t code = 0;          // a UTF-16 unit when unicode, else a one- or two-byte code
    bool unicode = false;
};

constexpr size_t kMaxRtfCharacterText = 511;

// The character of text (cut at its first zero byte); nothing when the text is empty or
// longer than kMaxRtfCharacterText, lacks the font entry or the character, or holds a \u
// value no UTF-16 unit has.
std::optional<CRtfCharacter> ScanRtfCharacter(std::string_view text);

// The character as a Unicode scalar value, through its character set; nothing when the set
// does not map it. A symbol-set byte stays the byte (symbol fonts may map it at U+F000 up).
std::optional<char32_t> RtfCharacterCodePoint(const CRtfCharacter &character);
// The face name as UTF-8; nothing when its bytes are not text of its character set.
std::optional<std::string> RtfCharacterFaceName(const CRtfCharacter &character);
