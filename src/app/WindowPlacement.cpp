/*
 * Turns a window placement into one line of ten comma-separated numbers and back; both directions
 * rely on the same field order, so they have to change together.
 */
#include "app/WindowPlacement.h"

#include <QStringList>

#include <limits>

void WindowPlacement::SetNormalRect(const QRect &rect)
{
    // QRect::right() is the last pixel inside, so the exclusive edge comes from the width: left 10
    // and width 100 give 110, where right() says 109.
    left = rect.left();
    top = rect.top();
    right = rect.left() + rect.width();
    bottom = rect.top() + rect.height();
}

QString WindowPlacement::Format() const
{
    return QStringLiteral("%1,%2,%3,%4,%5,%6,%7,%8,%9,%10")
        .arg(flags).arg(showCmd).arg(minX).arg(minY).arg(maxX).arg(maxY)
        .arg(left).arg(top).arg(right).arg(bottom);
}

std::optional<WindowPlacement> WindowPlacement::Parse(const QString &text)
{
    const QStringList fields = text.split(u',');
    if (fields.size() != 10)
        return std::nullopt;
    long long values[10];
    for (int i = 0; i < 10; ++i)
    {
        bool ok = false;
        values[i] = fields[i].trimmed().toLongLong(&ok);
        // long long holds both ranges, so a value is checked before the narrowing casts below; -1
        // passes as a position but not as flags.
        const long long low = i < 2 ? 0 : std::numeric_limits<int>::min();
        const long long high = i < 2 ? std::numeric_limits<uint32_t>::max() : std::numeric_limits<int>::max();
        if (!ok || values[i] < low || values[i] > high)
            return std::nullopt;
    }
    WindowPlacement p;
    p.flags = uint32_t(values[0]);
    p.showCmd = uint32_t(values[1]);
    p.minX = int(values[2]);
    p.minY = int(values[3]);
    p.maxX = int(values[4]);
    p.maxY = int(values[5]);
    p.left = int(values[6]);
    p.top = int(values[7]);
    p.right = int(values[8]);
    p.bottom = int(values[9]);
    return p;
}
