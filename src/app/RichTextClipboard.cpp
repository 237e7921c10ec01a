/*
 * Offers one byte string under two MIME names, so programs that look for either can paste it.
 */
#include "app/RichTextClipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

void SetRichTextClipboard(const std::string &rtf)
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (!clipboard)
        return;
    auto *data = new QMimeData;
    const QByteArray bytes(rtf.data(), qsizetype(rtf.size()));
    data->setData(QStringLiteral("text/rtf"), bytes);
    data->setData(QStringLiteral("application/rtf"), bytes);
    // The clipboard takes ownership of data.
    clipboard->setMimeData(data);
}
