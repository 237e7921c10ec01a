#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The character sets a one-character rich text names its face with.
enum RtfCharset : int { RTF_CHARSET_ANSI = 0, RTF_CHARSET_SYMBOL = 2, RTF_CHARSET_SHIFTJIS = 128 };

// The rich text (ASCII) that gives one character in one face, as the character list and
// the gaiji code picker put it on the clipboard:
//   {\rtf1\ansi{\fonttbl{\f0\fcharset128 FACE;}}\f0\'82\'a0}   a Shift-JIS or one-byte code
//   {\rtf1\ansi{\fonttbl{\f0\fcharset128 FACE;}}\f0\u57344?}    a Unicode character
// face is bytes in the character set's code page; its ';', '{', '}', '\', control bytes
// and bytes from 0x80 are written as \'hh, so that any name reads back whole. A code of
// 256 or more is two bytes, lead byte first.
std::string MakeOneCharRtf(int charset, std::string_view face, uint16_t code, bool unicode);
