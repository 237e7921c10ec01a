#pragma once

#include <string>
#include <string_view>

namespace kalmio::script {

// Invalid sequences become U+FFFD.
std::u16string utf8ToUtf16(std::string_view text);
std::string utf16ToUtf8(std::u16string_view text);
bool isValidUtf8(std::string_view text);

// VBScript names and keywords compare without regard to case; non-ASCII letters stay as
// they are. The folded form is the key of every name table.
std::string foldName(std::u16string_view name);
std::string foldName(std::string_view name);
// Whether two member names are the same to VBScript (ASCII letters without regard to case).
bool sameName(std::string_view a, std::string_view b);
char16_t upperChar(char16_t c);
char16_t lowerChar(char16_t c);

}  // namespace kalmio::script
