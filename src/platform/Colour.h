#pragma once

#include <cstdint>

// True when the red, green and blue of an 0xAARRGGBB colour (Qt's QRgb) each lie within
// 9 of the grey level, inclusive.
constexpr bool IsNearGrey(uint32_t argb, int level)
{
    auto near = [level](uint32_t channel) {
        int c = int(channel & 0xFF);
        return c >= level - 9 && c <= level + 9;
    };
    return near(argb >> 16) && near(argb >> 8) && near(argb);
}
