#pragma once

#include <string>

namespace kalmio::script {

// VBScript dates are days since 1899-12-30, the time of day as the fraction.
struct DateParts {
    int year = 1899, month = 12, day = 30;
    int hour = 0, minute = 0, second = 0;
    int weekday = 7;  // 1 = Sunday
};

DateParts splitDate(double oleDate);
double makeOleDate(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);
double currentOleDate();
// As the Japanese locale shows dates: "2026/12/19 0:18:24", the date or the time alone
// when the other part is zero.
std::u16string formatDate(double oleDate);

}  // namespace kalmio::script
