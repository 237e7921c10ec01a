#include "platform/OneCharRtf.h"

#include <cstdio>

namespace {

// "%x" for the character's bytes, which a backslash or a '}' follows; "%02x" inside the
// name, where a hex digit may follow and must not be read into a one-digit escape.
void AppendByteEscape(std::string &out, uint8_t byte, const char *format = "\\'%x")
{
    char hex[8];
    std::snprintf(hex, sizeof hex, format, unsigned(byte));
    out += hex;
}

bool NeedsEscape(uint8_t byte)
{
    return byte < 0x20 || byte >= 0x80 || byte == ';' || byte == '{' || byte == '}' || byte == '\\';
}

} // namespace

std::string MakeOneCharRtf(int charset, std::string_view face, uint16_t code, bool unicode)
{
    std::string out = "{\\rtf1\\ansi{\\fonttbl{\\f0\\fcharset" + std::to_string(charset) + " ";
    for (char c : face) {
        if (NeedsEscape(uint8_t(c)))
            AppendByteEscape(out, uint8_t(c), "\\'%02x");
        else
            out += c;
    }
    out += ";}}\\f0";
    if (unicode) {
        out += "\\u" + std::to_string(unsigned(code)) + "?}";
        return out;
    }
    if (code >= 0x100)
        AppendByteEscape(out, uint8_t(code >> 8));
    AppendByteEscape(out, uint8_t(code & 0xFF));
    out += "}";
    return out;
}
