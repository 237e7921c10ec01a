#pragma once

#include <string>

namespace kalmio::script {

// VBScript dates are days since 1899-12-30, the time of day as the fraction.
struct DateParts {
    int year = 1899, month = 12, day = 30;
    int hour = 0, minute = 0, second = 0;
    int weekday = 7;  // 1 = Sunday
};

// The dates VBScript has: 100-01-01 to 9999-12-31 23:59:59.
inline constexpr double kMinOleDate = -657434;
inline constexpr double kMaxOleDate = 2958466;  // exclusive
inline bool inDateRange(double oleDate) { return oleDate > kMinOleDate - 1 && oleDate < kMaxOleDate; }
// The value as a date; outside the range (or not a number) it raises `error` (Overflow).
double checkedDate(double oleDate, int error = 6);

// Raises Overflow for a value outside the range.
DateParts splitDate(double oleDate);
// Months and days outside their ranges roll into the next ones, as DateSerial does; the
// result may be outside the range (checkedDate).
double makeOleDate(long long year, long long month, long long day, int hour = 0, int minute = 0, int second = 0);
int daysInMonth(int year, int month);
// A date written as text: "2024/02/29", "2024-2-29 13:05:00", "2024年2月29日", "1:30 PM",
// "Feb 29, 2024". Three numbers are year/month/day when the first is a year; otherwise a
// date literal (`literal`) reads month/day/year, as VBScript's #...# always does, and
// text reads year/month/day, the Japanese order. False when it is no valid date.
bool parseDateText(std::u16string_view text, bool literal, double& out);
double currentOleDate();
// As the Japanese locale shows dates: "2026/12/19 0:18:24", the date or the time alone
// when the other part is zero.
std::u16string formatDate(double oleDate);

}  // namespace kalmio::script
