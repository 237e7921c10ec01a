#pragma once

#include <string>

namespace kalmio::script {

// How FormatNumber, FormatCurrency and FormatPercent write a number, with the Japanese
// locale's (1041) symbols: "," groups, "." decimals, "¥" before an amount, "-" before a
// negative number (or parentheses around it).
struct NumberStyle {
    int decimals = 2;
    bool leadingZero = true;    // "0.5" rather than ".5"
    bool parentheses = false;   // "(1,234)" rather than "-1,234"
    bool grouping = true;
    std::u16string prefix;      // "¥"
    std::u16string suffix;      // "%"
};

// Rounds half away from zero at the last decimal shown, on the value's shortest decimal
// form (15 digits, as CStr writes it), so 1.005 shows as 1.01.
std::u16string formatNumber(double value, const NumberStyle& style);

}  // namespace kalmio::script
