#pragma once

#include <cstdint>

// One long entry of hmtx or vmtx: an advance (width or height) and a side bearing (left
// or top).
struct LONG_METRIC {
    uint16_t advance = 0;
    int16_t sideBearing = 0;
};
