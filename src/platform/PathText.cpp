/*
 * Converts file names between raw bytes and QString without losing bytes that are not UTF-8.
 * PathToQString decodes sequence by sequence and turns each byte that starts no valid one into a
 * lone low surrogate; PathFromQString turns those back into the same bytes. The round trip depends
 * on the strict check in Utf8SequenceAt.
 */
#include "platform/PathText.h"

#include <QUrl>

namespace {

constexpr char16_t kEscapeBase = 0xDC00;    // + the byte, for bytes 0x80..0xFF

// The length of the valid UTF-8 sequence at the start of bytes (its code point in code),
// or 0 when it is not one: overlong forms, surrogates and code points beyond U+10FFFF
// are not valid.
size_t Utf8SequenceAt(std::string_view bytes, char32_t &code)
{
    const unsigned char lead = static_cast<unsigned char>(bytes[0]);
    size_t length = lead < 0x80 ? 1 : (lead & 0xE0) == 0xC0 ? 2 : (lead & 0xF0) == 0xE0 ? 3 : (lead & 0xF8) == 0xF0 ? 4 : 0;
    if (length == 0 || length > bytes.size())
        return 0;
    // The mask strips the length bits from the lead byte: for two bytes 0x7F >> 2 is 0x1F, which
    // leaves five bits.
    code = length == 1 ? lead : lead & (0x7F >> length);
    for (size_t i = 1; i < length; ++i) {
        const unsigned char next = static_cast<unsigned char>(bytes[i]);
        if ((next & 0xC0) != 0x80)
            return 0;
        code = code << 6 | (next & 0x3F);
    }
    // The smallest code point each length may hold, indexed by length. Surrogates must fail as
    // well: ED B2 80 would otherwise decode to U+DC80 and come back as the single byte 0x80.
    static constexpr char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < kLeast[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return 0;
    return length;
}

void AppendUtf8(std::string &out, char32_t code)
{
    if (code < 0x80) {
        out += char(code);
    } else if (code < 0x800) {
        out += char(0xC0 | code >> 6);
        out += char(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += char(0xE0 | code >> 12);
        out += char(0x80 | (code >> 6 & 0x3F));
        out += char(0x80 | (code & 0x3F));
    } else {
        out += char(0xF0 | code >> 18);
        out += char(0x80 | (code >> 12 & 0x3F));
        out += char(0x80 | (code >> 6 & 0x3F));
        out += char(0x80 | (code & 0x3F));
    }
}

}  // namespace

QString PathToQString(std::string_view bytes)
{
    QString text;
    text.reserve(qsizetype(bytes.size()));
    while (!bytes.empty()) {
        char32_t code = 0;
        size_t length = Utf8SequenceAt(bytes, code);
        if (length == 0) {
            // Only one byte is consumed, so decoding resumes at the very next one. ASCII bytes are
            // always valid, hence the byte is 0x80 or above.
            text += QChar(char16_t(kEscapeBase + static_cast<unsigned char>(bytes[0])));
            length = 1;
        } else if (code >= 0x10000) {
            text += QChar(QChar::highSurrogate(code));
            text += QChar(QChar::lowSurrogate(code));
        } else {
            text += QChar(char16_t(code));
        }
        bytes.remove_prefix(length);
    }
    return text;
}

std::string PathFromQString(const QString &text)
{
    std::string bytes;
    bytes.reserve(size_t(text.size()));
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i].unicode();
        // Pairs are tested first, because the escapes lie within the low surrogates and only a
        // lone one stands for a byte.
        if (QChar::isHighSurrogate(unit) && i + 1 < text.size() && QChar::isLowSurrogate(text[i + 1].unicode())) {
            AppendUtf8(bytes, QChar::surrogateToUcs4(unit, text[++i].unicode()));
        } else if (unit >= kEscapeBase + 0x80 && unit <= kEscapeBase + 0xFF) {
            bytes += char(unit - kEscapeBase);
        } else if (QChar::isSurrogate(unit)) {
            AppendUtf8(bytes, 0xFFFD);
        } else {
            AppendUtf8(bytes, unit);
        }
    }
    return bytes;
}

QString LocalPathOfUrl(const QUrl &url)
{
    if (!url.isLocalFile())
        return {};
    // The path is taken still percent-encoded, which makes it plain ASCII, and decoded to bytes
    // here: "%E9" becomes the byte 0xE9 and then U+DCE9.
    return PathToQString(QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1()).toStdString());
}
