/*
 * Reads and writes the outline and rich text formats on a caller's QMimeData, asking hasFormat
 * before each fetch so that a format nobody offered is told apart from one offered with no bytes.
 */
#include "platform/ClipboardFormats.h"

#include <QMimeData>

namespace clipboard_formats {

bool OffersOutline(const QMimeData &data) { return data.hasFormat(QLatin1String(kOutline)); }

bool OffersRichText(const QMimeData &data)
{
    for (const char *format : kRichText)
        if (data.hasFormat(QLatin1String(format)))
            return true;
    return false;
}

std::optional<std::vector<uint8_t>> Bytes(const QMimeData &data, const char *format)
{
    if (!data.hasFormat(QLatin1String(format)))
        return std::nullopt;
    const QByteArray bytes = data.data(QLatin1String(format));
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

std::optional<std::string> RichText(const QMimeData &data)
{
    // The order of kRichText is the preference: with application/rtf and text/richtext both
    // offered, the application/rtf text is returned, even if it is empty.
    for (const char *format : kRichText)
        if (data.hasFormat(QLatin1String(format)))
            return data.data(QLatin1String(format)).toStdString();
    return std::nullopt;
}

void SetBytes(QMimeData &data, const char *format, const std::vector<uint8_t> &bytes)
{
    data.setData(QLatin1String(format),
                 QByteArray(reinterpret_cast<const char *>(bytes.data()), qsizetype(bytes.size())));
}

} // namespace clipboard_formats
