#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

// Conversions between Shift-JIS (code page 932), JIS X 0208 and Unicode that do not
// depend on a font. Codes are 16-bit: a one-byte code is below 0x100, a two-byte code
// has its first byte high. Every conversion is exact; 0 means "no such character".

// The UTF-16 value of a Shift-JIS code; 0 when the code is invalid or unmapped.
uint16_t SjisToUnicode(uint16_t sjis);
// JIS row and cell arithmetic; 0 unless both JIS bytes lie in 0x21..0x7E (and, from
// Shift-JIS, the lead and trail bytes are valid).
uint16_t JisToSjis(uint16_t jis);
uint16_t SjisToJis(uint16_t sjis);
uint16_t JisToUnicode(uint16_t jis);
// The Shift-JIS code of a UTF-16 value in code: returns its bytes (1 or 2), 0 (code 0)
// when the character has no exact form.
int UnicodeToSjis(uint16_t character, uint16_t &code);

// A big-endian UTF-16 string as Shift-JIS bytes; units without a form are dropped.
std::string Utf16BeToSjis(std::span<const uint8_t> utf16be);
// Shift-JIS bytes as big-endian UTF-16, one character per lead and trail byte pair and
// one per other byte (bytes from 0x80 minus 0x140, so 0xA1..0xDF become U+FF61..U+FF9F).
std::vector<uint8_t> SjisToUtf16Be(std::string_view sjis);

// The one-byte code page of one-byte fonts (code page 1252 without 0x8E and 0x9E, with
// 0xB7 as U+2219); 0 when the byte or the value is not in it.
uint16_t Cp1252ToUnicode(uint8_t byte);
uint8_t UnicodeToCp1252(uint16_t value);

// The 112 characters that have a vertical-writing form, ascending, as Unicode values
// and as Shift-JIS codes (each list sorted on its own).
std::span<const uint16_t> VerticalFormUnicodes();
std::span<const uint16_t> VerticalFormSjisCodes();
