#include "script/NumberFormat.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace kalmio::script {

std::u16string formatNumber(double value, const NumberStyle& style)
{
    // The 15 significant digits and where the decimal point falls among them.
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%.14e", std::fabs(value));
    std::string digits;
    for (const char* c = buffer; *c && *c != 'e'; ++c)
        if (*c != '.')
            digits.push_back(*c);
    int point = std::atoi(std::strchr(buffer, 'e') + 1) + 1;  // digits before the point
    if (value == 0) {
        digits = "0";
        point = 1;
    }
    // Round to `decimals` places, half away from zero.
    const int keep = point + style.decimals;
    if (keep < 0) {
        digits = "0";
        point = 1;
    } else if (keep < static_cast<int>(digits.size())) {
        const bool up = digits[static_cast<size_t>(keep)] >= '5';
        digits.resize(static_cast<size_t>(keep));
        if (up) {
            int i = keep - 1;
            while (i >= 0 && digits[static_cast<size_t>(i)] == '9')
                digits[static_cast<size_t>(i--)] = '0';
            if (i >= 0)
                ++digits[static_cast<size_t>(i)];
            else {
                digits.insert(digits.begin(), '1');
                ++point;
            }
        }
    }
    // Pad so that there is one digit before the point and all the decimals after it.
    if (point <= 0) {
        digits.insert(0, static_cast<size_t>(1 - point), '0');
        point = 1;
    }
    if (static_cast<int>(digits.size()) < point + style.decimals)
        digits.append(static_cast<size_t>(point + style.decimals) - digits.size(), '0');
    std::string whole = digits.substr(0, static_cast<size_t>(point));
    const std::string fraction = digits.substr(static_cast<size_t>(point), static_cast<size_t>(style.decimals));
    whole.erase(0, std::min(whole.find_first_not_of('0'), whole.size() - 1));
    const bool zero = whole == "0" && fraction.find_first_not_of('0') == std::string::npos;
    if (whole == "0" && !style.leadingZero && !fraction.empty())
        whole.clear();
    if (style.grouping)
        for (int i = static_cast<int>(whole.size()) - 3; i > 0; i -= 3)
            whole.insert(static_cast<size_t>(i), 1, ',');
    std::u16string out = style.prefix;
    for (char c : whole)
        out.push_back(static_cast<char16_t>(c));
    if (!fraction.empty()) {
        out.push_back(u'.');
        for (char c : fraction)
            out.push_back(static_cast<char16_t>(c));
    }
    out += style.suffix;
    // A value that rounds to zero shows no sign.
    if (value < 0 && !zero)
        out = style.parentheses ? u"(" + out + u")" : u"-" + out;
    return out;
}

}  // namespace kalmio::script
