#pragma once

#include <QRect>
#include <QString>

#include <cstdint>
#include <optional>

// The saved placement of the main window: flags, show command, minimised and maximised
// positions and the normal rectangle (right and bottom exclusive), stored as the text
// "%u,%u,%d,%d,%d,%d,%d,%d,%d,%d".
struct WindowPlacement
{
    static constexpr uint32_t WPF_RESTORETOMAXIMIZED = 2;
    static constexpr uint32_t SW_SHOWNORMAL = 1;
    static constexpr uint32_t SW_SHOWMINIMIZED = 2;
    static constexpr uint32_t SW_SHOWMAXIMIZED = 3;
    static constexpr uint32_t SW_SHOWDEFAULT = 10;

    uint32_t flags = 0;
    uint32_t showCmd = SW_SHOWNORMAL;
    int minX = -1, minY = -1;
    int maxX = -1, maxY = -1;
    int left = 0, top = 0, right = 0, bottom = 0;

    QRect NormalRect() const { return QRect(left, top, right - left, bottom - top); }
    void SetNormalRect(const QRect &rect);

    QString Format() const;
    // Exactly ten numbers, the first two unsigned; anything else gives nothing.
    static std::optional<WindowPlacement> Parse(const QString &text);
};
