/*
 * Converts text between code page 932 and Unicode through two lookup tables. The first lookup
 * builds them by putting each code and each UTF-16 unit through iconv; after that iconv is not
 * used again. Strings are split into characters, and each one goes through ToUnicode or
 * FromUnicode. The strict functions return nullopt for the whole string when one character fails,
 * while the lossy ones put U+FFFD in its place.
 */
#include "platform/Cp932.h"

#include <array>
#include <cerrno>
#include <iconv.h>
#include <memory>
#include <stdexcept>

namespace cp932 {
namespace {

constexpr char16_t kUnmapped = 0xFFFF;  // not a character, so never a mapping target
constexpr uint16_t kNoCode = 0;         // no code; 0 can mean that, as FromUnicode treats U+0000 on its own

// Both directions of the code page, built once from iconv with the round-trip check.
struct Tables {
    // Indexed by code, so 0x8140 is the entry for the bytes 81 40; fromUnicode is indexed by
    // UTF-16 unit.
    std::array<char16_t, 0x10000> toUnicode;
    std::array<uint16_t, 0x10000> fromUnicode;
};

class Iconv {
public:
    Iconv(const char *to, const char *from) : m_cd(iconv_open(to, from))
    {
        // iconv_open reports failure as -1, not null. Throwing here means the destructor does not
        // run, so iconv_close never gets that value.
        if (m_cd == reinterpret_cast<iconv_t>(-1))
            throw std::runtime_error(std::string("iconv cannot convert ") + from + " to " + to);
    }
    ~Iconv() { iconv_close(m_cd); }
    Iconv(const Iconv &) = delete;
    Iconv &operator=(const Iconv &) = delete;

    // Converts the whole input; false when iconv refuses any of it.
    bool Convert(const void *in, size_t inLength, void *out, size_t outSize, size_t &outLength)
    {
        // Puts the descriptor back in its initial state, since one descriptor serves thousands of
        // conversions and a refused one may have left state behind.
        iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
        char *inPtr = const_cast<char *>(static_cast<const char *>(in));
        char *outPtr = static_cast<char *>(out);
        size_t inLeft = inLength, outLeft = outSize;
        size_t result = iconv(m_cd, &inPtr, &inLeft, &outPtr, &outLeft);
        // A positive result counts characters iconv converted irreversibly. They are let through
        // here, and the round-trip check in BuildTables drops them.
        if (result == size_t(-1) || inLeft != 0)
            return false;
        // A call without input makes iconv write out anything it still holds back, which has to
        // happen before the output is measured.
        if (iconv(m_cd, nullptr, nullptr, &outPtr, &outLeft) == size_t(-1))
            return false;
        outLength = outSize - outLeft;
        return true;
    }

private:
    iconv_t m_cd;
};

// UTF-16 little-endian without a byte-order mark on both sides of iconv.
std::optional<char16_t> DecodeWithIconv(Iconv &decoder, uint16_t code)
{
    uint8_t in[2];
    size_t inLength = 0;
    if (code >= 0x100)
        in[inLength++] = uint8_t(code >> 8);
    in[inLength++] = uint8_t(code);
    uint8_t out[8];
    size_t outLength = 0;
    // Two bytes are exactly one UTF-16 unit. A code that decodes to more than one unit does not
    // fit the table and counts as unmapped.
    if (!decoder.Convert(in, inLength, out, sizeof out, outLength) || outLength != 2)
        return std::nullopt;
    return char16_t(out[0] | (out[1] << 8));
}

std::optional<uint16_t> EncodeWithIconv(Iconv &encoder, char16_t unit)
{
    uint8_t in[2] = {uint8_t(unit), uint8_t(unit >> 8)};
    uint8_t out[8];
    size_t outLength = 0;
    if (!encoder.Convert(in, 2, out, sizeof out, outLength))
        return std::nullopt;
    if (outLength == 1)
        return out[0];
    // The pair is packed with the lead byte high, the form ToUnicode and AppendCode expect: bytes
    // 81 40 become 0x8140.
    if (outLength == 2 && IsLeadByte(out[0]))
        return uint16_t(out[0] << 8 | out[1]);
    return std::nullopt;
}

std::unique_ptr<Tables> BuildTables()
{
    auto tables = std::make_unique<Tables>();
    tables->toUnicode.fill(kUnmapped);
    tables->fromUnicode.fill(kNoCode);
    Iconv decoder("UTF-16LE", "CP932");
    Iconv encoder("CP932", "UTF-16LE");
    // This pass must finish before the next one, which checks its results against toUnicode.
    for (unsigned code = 0; code < 0x10000; ++code) {
        bool twoByte = code >= 0x100;
        // Skips values that are not a whole character: 0x81 alone is only a lead byte, and 0x817F
        // has a trail byte that is not allowed. They stay kUnmapped.
        if (twoByte ? !IsLeadByte(uint8_t(code >> 8)) || !IsTrailByte(uint8_t(code))
                    : IsLeadByte(uint8_t(code)))
            continue;
        if (std::optional<char16_t> unit = DecodeWithIconv(decoder, uint16_t(code)))
            tables->toUnicode[code] = *unit;
    }
    for (unsigned unit = 1; unit < 0x10000; ++unit) {
        // A surrogate is half a character and has no code of its own, so its entry stays kNoCode.
        if (unit >= 0xD800 && unit <= 0xDFFF)
            continue;
        // Where several codes decode to the same unit, only the one the encoder picks is stored.
        // Such text can therefore come back from Unicode with different bytes.
        std::optional<uint16_t> code = EncodeWithIconv(encoder, char16_t(unit));
        // iconv best-fits some characters (U+00A5 to 0x5C): keep only exact round trips.
        if (code && tables->toUnicode[*code] == unit)
            tables->fromUnicode[unit] = *code;
    }
    return tables;
}

const Tables &GetTables()
{
    // Initialisation of a local static is thread-safe. If BuildTables throws because iconv lacks
    // the code page, the exception reaches the caller and the next call tries again.
    static const std::unique_ptr<Tables> tables = BuildTables();
    return *tables;
}

// Decodes one UTF-8 sequence at text[pos], advancing pos; nullopt when malformed.
std::optional<char32_t> NextUtf8(std::string_view text, size_t &pos)
{
    // The caller guarantees pos < text.size(). At least one byte is consumed even on failure.
    uint8_t b = uint8_t(text[pos++]);
    if (b < 0x80)
        return b;
    int extra;
    // C0 and C1 could only start overlong forms, and bytes above F4 only values beyond U+10FFFF,
    // so they are refused with the stray continuation bytes.
    if (b >= 0xC2 && b <= 0xDF)
        extra = 1;
    else if (b >= 0xE0 && b <= 0xEF)
        extra = 2;
    else if (b >= 0xF0 && b <= 0xF4)
        extra = 3;
    else
        return std::nullopt;
    if (pos + size_t(extra) > text.size())
        return std::nullopt;
    // The mask keeps the payload bits of the lead byte: 0x1F, 0x0F or 0x07 for one, two or three
    // further bytes. E3 81 82 starts as 3, becomes 0xC1 and ends as 0x3042.
    char32_t cp = b & (0x3F >> extra);
    for (int i = 0; i < extra; ++i) {
        uint8_t c = uint8_t(text[pos++]);
        if ((c & 0xC0) != 0x80)
            return std::nullopt;
        cp = cp << 6 | (c & 0x3F);
    }
    // The smallest value that needs each length, indexed by extra. E0 80 80 decodes to 0, below
    // 0x800, and is refused as overlong.
    static constexpr char32_t kMinimum[] = {0, 0x80, 0x800, 0x10000};
    if (cp < kMinimum[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return std::nullopt;
    return cp;
}

void AppendUtf8(std::string &out, char16_t unit)
{
    if (unit < 0x80) {
        out += char(unit);
    } else if (unit < 0x800) {
        out += char(0xC0 | unit >> 6);
        out += char(0x80 | (unit & 0x3F));
    } else {
        // Splits the 16 bits into 4, 6 and 6: U+3042 gives E3 81 82.
        out += char(0xE0 | unit >> 12);
        out += char(0x80 | (unit >> 6 & 0x3F));
        out += char(0x80 | (unit & 0x3F));
    }
}

// Every unit comes from the code page's table, so none is a surrogate.
std::string Utf16ToUtf8(std::u16string_view utf16)
{
    std::string out;
    for (char16_t unit : utf16)
        AppendUtf8(out, unit);
    return out;
}

void AppendCode(std::string &out, uint16_t code)
{
    if (code >= 0x100)
        out += char(code >> 8);
    out += char(code);
}

// Walks the characters of sjis, calling emit with each one's unit (nullopt if unmapped).
template <typename Emit>
void ForEachChar(std::string_view sjis, Emit emit)
{
    for (size_t pos = 0; pos < sjis.size();) {
        // Never 0 here because pos is inside the text, so the loop always advances. A lead byte
        // without a trail byte has length 1, and its code is unmapped.
        size_t length = CharLength(sjis, pos);
        uint16_t code = uint8_t(sjis[pos]);
        if (length == 2)
            code = uint16_t(code << 8 | uint8_t(sjis[pos + 1]));
        emit(ToUnicode(code));
        pos += length;
    }
}

}  // namespace

std::string BmpToUtf8(std::u16string_view utf16)
{
    return Utf16ToUtf8(utf16);
}

size_t CharLength(std::string_view text, size_t pos)
{
    if (pos >= text.size())
        return 0;
    if (IsLeadByte(uint8_t(text[pos])) && pos + 1 < text.size() && IsTrailByte(uint8_t(text[pos + 1])))
        return 2;
    return 1;
}

std::optional<char16_t> ToUnicode(uint16_t code)
{
    char16_t unit = GetTables().toUnicode[code];
    if (unit == kUnmapped)
        return std::nullopt;
    return unit;
}

std::optional<uint16_t> FromUnicode(char16_t unit)
{
    // The table cannot answer for U+0000, whose entry of 0 would read as kNoCode.
    if (unit == 0)
        return GetTables().toUnicode[0] == 0 ? std::optional<uint16_t>(0) : std::nullopt;
    uint16_t code = GetTables().fromUnicode[unit];
    if (code == kNoCode)
        return std::nullopt;
    return code;
}

std::optional<std::u16string> ToUtf16(std::string_view sjis)
{
    std::u16string out;
    bool ok = true;
    // The walk cannot be stopped from the callback, so a failure is only noted and the partial
    // text is dropped afterwards.
    ForEachChar(sjis, [&](std::optional<char16_t> unit) {
        if (unit)
            out += *unit;
        else
            ok = false;
    });
    if (!ok)
        return std::nullopt;
    return out;
}

std::optional<std::string> ToUtf8(std::string_view sjis)
{
    std::optional<std::u16string> utf16 = ToUtf16(sjis);
    if (!utf16)
        return std::nullopt;
    return Utf16ToUtf8(*utf16);
}

std::u16string ToUtf16Lossy(std::string_view sjis)
{
    std::u16string out;
    // Each character that fails gives one U+FFFD. After a lead byte with a bad trail byte, the
    // second byte is decoded on its own.
    ForEachChar(sjis, [&](std::optional<char16_t> unit) { out += unit.value_or(u'\uFFFD'); });
    return out;
}

std::string ToUtf8Lossy(std::string_view sjis)
{
    return Utf16ToUtf8(ToUtf16Lossy(sjis));
}

std::optional<std::string> FromUtf16(std::u16string_view utf16)
{
    std::string out;
    for (char16_t unit : utf16) {
        std::optional<uint16_t> code = FromUnicode(unit);
        if (!code)
            return std::nullopt;
        AppendCode(out, *code);
    }
    return out;
}

std::optional<std::string> FromUtf8(std::string_view utf8)
{
    std::string out;
    for (size_t pos = 0; pos < utf8.size();) {
        std::optional<char32_t> cp = NextUtf8(utf8, pos);
        // Must come before the cast to char16_t, which would cut U+1F600 down to U+F600 and look
        // up the wrong character.
        if (!cp || *cp > 0xFFFF)
            return std::nullopt;
        std::optional<uint16_t> code = FromUnicode(char16_t(*cp));
        if (!code)
            return std::nullopt;
        AppendCode(out, *code);
    }
    return out;
}

std::optional<size_t> EncodedLength(std::string_view utf8)
{
    std::optional<std::string> bytes = FromUtf8(utf8);
    if (!bytes)
        return std::nullopt;
    return bytes->size();
}

}  // namespace cp932
