#pragma once

#include <cstdint>

// A guide line of the outline view: where it crosses the other axis and how far it turns
// counter-clockwise from its own axis. Guides are made with angles in -45..45; a steeper
// line is a guide of the other kind.
class CGuideLine {
public:
    CGuideLine() = default;
    CGuideLine(int16_t offset, double angle) : m_nOffset(offset), m_dAngle(angle) {}
    virtual ~CGuideLine() = default;
    CGuideLine(const CGuideLine &) = default;
    CGuideLine &operator=(const CGuideLine &) = default;

    int16_t m_nOffset = 0;  // font units: x of a vertical guide, y of a horizontal one
    double m_dAngle = 0.0;  // degrees
};
