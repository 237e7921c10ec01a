/*
 * Converts between calendar parts, written text and the day number that scripts hold as a date.
 * Calendar arithmetic runs in days from 1970-01-01, and kOleEpoch shifts it to the 1899-12-30
 * base. makeOleDate and splitDate are the two directions of that conversion, and the text
 * functions build on them. Parsing first sorts the text into time parts and date tokens, and only
 * then decides which number is the year, month or day.
 */
#include "script/DateTime.h"

#include <cmath>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include "script/ScriptError.h"
#include "script/Utf16.h"

namespace kalmio::script {

namespace {

// Days from 1970-01-01 to a civil date (proleptic Gregorian).
long long daysFromCivil(long long y, unsigned m, unsigned d)
{
    // Years are counted from March, so January and February belong to the year before and a leap
    // day comes last. 2024-02-29 becomes year 2023 with doy 365.
    y -= m <= 2;
    // Division truncates toward zero, so negative years are shifted first to round down: -1 gives
    // era -1 and yoe 399, never a negative yoe.
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 146097 is the number of days in 400 Gregorian years; 719468 is the distance from 0000-03-01
    // to 1970-01-01.
    return era * 146097 + static_cast<long long>(doe) - 719468;
}

// The inverse of daysFromCivil, using the same March-based years and 400-year eras.
void civilFromDays(long long z, int& y, int& m, int& d)
{
    z += 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    // Leap days are taken out before dividing by 365. Without that the last day of an era, doe
    // 146096, would give year 400 instead of 399.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // mp counts months from March, so 0 is March and 11 is February.
    const unsigned mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y = static_cast<int>(static_cast<long long>(yoe) + era * 400 + (m <= 2));
}

const long long kOleEpoch = daysFromCivil(1899, 12, 30);

}  // namespace

// NaN fails both comparisons in inDateRange, so it raises the error too.
double checkedDate(double oleDate, int error)
{
    if (!inDateRange(oleDate))
        raiseError(error);
    return oleDate;
}

// The month must be at least 1, because 0 would index before the table.
int daysInMonth(int year, int month)
{
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : days[(month - 1) % 12];
}

DateParts splitDate(double oleDate)
{
    DateParts parts;
    checkedDate(oleDate);
    // Negative dates count the time of day away from zero, as OLE dates do.
    double dayPart = std::trunc(oleDate);
    // The fraction's size alone gives the time: -1.25 is day -1 at 6:00, not a quarter day before
    // it.
    long long seconds = std::llround(std::fabs(oleDate - dayPart) * 86400.0);
    if (seconds >= 86400) {
        seconds -= 86400;
        dayPart += oleDate < 0 ? -1 : 1;
    }
    const long long days = static_cast<long long>(dayPart) + kOleEpoch;
    civilFromDays(days, parts.year, parts.month, parts.day);
    parts.hour = static_cast<int>(seconds / 3600);
    parts.minute = static_cast<int>(seconds / 60 % 60);
    parts.second = static_cast<int>(seconds % 60);
    // The added 7 keeps the remainder positive for days before 1970. Day 0 gives 5, Thursday, and
    // day -1 gives 4.
    parts.weekday = static_cast<int>(((days % 7) + 7 + 4) % 7) + 1;  // 1970-01-01 was a Thursday
    return parts;
}

double makeOleDate(long long year, long long month, long long day, int hour, int minute, int second)
{
    // Months outside 1..12 roll into neighbouring years, as DateSerial does.
    long long y = year + (month - 1) / 12;
    long long m = (month - 1) % 12;
    // The remainder keeps the sign of month - 1. Month 0 leaves -1, which becomes December of the
    // year before.
    if (m < 0) {
        m += 12;
        --y;
    }
    // The day is added as an offset from the first of the month, so day 0 of March 2024 is
    // February 29.
    const double days = static_cast<double>(daysFromCivil(y, static_cast<unsigned>(m + 1), 1) - kOleEpoch + day - 1);
    const double time = (hour * 3600.0 + minute * 60.0 + second) / 86400.0;
    // Before day 0 the time is subtracted, matching how splitDate reads it: 1899-12-29 6:00 is
    // -1.25.
    return days >= 0 ? days + time : days - time;
}

double currentOleDate()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return makeOleDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                       local.tm_min, local.tm_sec);
}

std::u16string formatDate(double oleDate)
{
    const DateParts p = splitDate(oleDate);
    char buffer[64];
    // Day 0 carries no date of its own, so 0.5 prints as "12:00:00".
    const bool hasDate = std::trunc(oleDate) != 0;
    const bool hasTime = oleDate != std::trunc(oleDate);
    if (hasDate && hasTime)
        std::snprintf(buffer, sizeof buffer, "%04d/%02d/%02d %d:%02d:%02d", p.year, p.month, p.day,
                      p.hour, p.minute, p.second);
    else if (hasTime)
        std::snprintf(buffer, sizeof buffer, "%d:%02d:%02d", p.hour, p.minute, p.second);
    else
        std::snprintf(buffer, sizeof buffer, "%04d/%02d/%02d", p.year, p.month, p.day);
    return utf8ToUtf16(buffer);
}

namespace {

// The pieces of a written date: numbers (with their digit counts) and words.
struct DateToken {
    bool number = false;
    // For a word this holds the month number, 1 to 12.
    long long value = 0;
    // Kept because the value loses leading zeros, and fullYear and isYear treat "24" and "0024"
    // differently.
    int digits = 0;
    std::string word;
};

// An English month name or its first three letters or more ("feb", "february").
int monthOfWord(const std::string& word)
{
    static const char* names[] = {"january", "february", "march",     "april",   "may",      "june",
                                  "july",    "august",   "september", "october", "november", "december"};
    // Shorter prefixes could fit several months, as "ma" fits March and May.
    if (word.size() < 3)
        return 0;
    for (int m = 1; m <= 12; ++m)
        if (std::string_view(names[m - 1]).substr(0, word.size()) == word)
            return m;
    return 0;
}

long long fullYear(const DateToken& year)
{
    // Two digits are 1930-2029, as VBScript reads them.
    if (year.digits <= 2)
        return year.value < 30 ? 2000 + year.value : 1900 + year.value;
    return year.value;
}

}  // namespace

// `out` is written only on success.
bool parseDateText(std::u16string_view text, bool literal, double& out)
{
    std::vector<DateToken> dateTokens;
    // An hour of -1 means that no time has been read.
    int hour = -1, minute = 0, second = 0, timeParts = 0;
    int meridiem = 0;  // 1 = AM, 2 = PM
    bool inTime = false;
    size_t i = 0;
    const auto isDigit = [](char16_t c) { return c >= u'0' && c <= u'9'; };
    while (i < text.size()) {
        const char16_t c = text[i];
        if (isDigit(c)) {
            DateToken token;
            token.number = true;
            while (i < text.size() && isDigit(text[i])) {
                // Nine digits at most keep the value within int for the time parts.
                if (++token.digits > 9)
                    return false;
                token.value = token.value * 10 + (text[i++] - u'0');
            }
            // A number belongs to the time when a colon or 時 follows it, or when the part before
            // left inTime set. In "13:05" the colon claims 13 and inTime claims 05.
            const bool timeFollows = i < text.size() && (text[i] == u':' || text[i] == u'時');
            if (timeFollows || inTime) {
                int* const parts[] = {&hour, &minute, &second};
                if (timeParts >= 3)
                    return false;
                *parts[timeParts++] = static_cast<int>(token.value);
                inTime = timeFollows || (i < text.size() && (text[i] == u'分' || text[i] == u'秒'));
                if (i < text.size() && text[i] != u' ')
                    ++i;
                continue;
            }
            dateTokens.push_back(token);
            continue;
        }
        if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z')) {
            std::string word;
            while (i < text.size() && ((text[i] >= u'a' && text[i] <= u'z') || (text[i] >= u'A' && text[i] <= u'Z')))
                word.push_back(static_cast<char>(text[i++] | 0x20));
            if (word == "am" || word == "pm") {
                meridiem = word == "am" ? 1 : 2;
                continue;
            }
            DateToken token;
            token.word = word;
            token.value = monthOfWord(word);
            if (token.value == 0)
                return false;
            dateTokens.push_back(token);
            continue;
        }
        if (text.substr(i, 2) == u"午前" || text.substr(i, 2) == u"午後") {
            meridiem = text[i + 1] == u'前' ? 1 : 2;
            i += 2;
            continue;
        }
        if (c == u'/' || c == u'-' || c == u'.' || c == u',' || c == u' ' || c == u'\t' || c == u'年' ||
            c == u'月' || c == u'日') {
            // A date separator ends the time, so the next number is a date part unless its own
            // colon or 時 follows.
            inTime = false;
            ++i;
            continue;
        }
        return false;
    }
    if (timeParts == 1 && !meridiem)
        return false;  // "12" alone is no time
    if (hour >= 0) {
        if (meridiem ? hour < 1 || hour > 12 : hour > 23)
            return false;
        // 12 AM becomes 0, 12 PM stays 12 and 1 PM becomes 13.
        if (meridiem)
            hour = hour % 12 + (meridiem == 2 ? 12 : 0);
        if (minute > 59 || second > 59)
            return false;
    } else if (meridiem) {
        return false;
    }
    long long year = 0, month = 0, day = 0;
    std::vector<DateToken> numbers;
    int namedMonth = 0;
    for (const DateToken& token : dateTokens) {
        if (token.number)
            numbers.push_back(token);
        else if (namedMonth)
            return false;
        else
            namedMonth = static_cast<int>(token.value);
    }
    // A number that cannot be a day: "99" and "0024" count as years, "24" does not.
    const auto isYear = [](const DateToken& t) { return t.digits >= 3 || t.value > 31; };
    if (dateTokens.empty()) {
        if (hour < 0)
            return false;
        // Day 0 leaves only the fraction, so "1:30 PM" gives 0.5625.
        out = makeOleDate(1899, 12, 30, hour, minute, second);
        return true;
    }
    const long long thisYear = splitDate(currentOleDate()).year;
    if (namedMonth) {
        month = namedMonth;
        if (numbers.size() == 2) {
            // The day comes first unless the first number must be a year, so "1 Feb 24" is
            // 2024-02-01.
            const bool firstIsYear = isYear(numbers[0]);
            day = numbers[firstIsYear ? 1 : 0].value;
            year = fullYear(numbers[firstIsYear ? 0 : 1]);
        } else if (numbers.size() == 1) {
            day = numbers[0].value;
            year = thisYear;
        } else {
            return false;
        }
    } else if (numbers.size() == 3) {
        // "1/2/03" is 2001-02-03 as text, but 2003-01-02 as a literal.
        if (isYear(numbers[0]) || !literal) {
            year = fullYear(numbers[0]);
            month = numbers[1].value;
            day = numbers[2].value;
        } else {
            month = numbers[0].value;
            day = numbers[1].value;
            year = fullYear(numbers[2]);
            if (month > 12 && day <= 12)
                std::swap(month, day);  // day/month/year
        }
    } else if (numbers.size() == 2) {
        // A year and a month mean the first of that month, in either order: "2024/2" and "2/2024"
        // agree.
        if (isYear(numbers[0]) || isYear(numbers[1])) {
            const bool firstIsYear = isYear(numbers[0]);
            year = fullYear(numbers[firstIsYear ? 0 : 1]);
            month = numbers[firstIsYear ? 1 : 0].value;
            day = 1;
        } else {
            year = thisYear;
            month = numbers[0].value;
            day = numbers[1].value;
        }
    } else {
        return false;
    }
    // The month is tested before daysInMonth is called, which keeps its table index valid.
    if (year < 100 || year > 9999 || month < 1 || month > 12 || day < 1 ||
        day > daysInMonth(static_cast<int>(year), static_cast<int>(month)))
        return false;
    // A date without a time still has hour -1 here, which becomes midnight.
    out = makeOleDate(year, month, day, std::max(hour, 0), minute, second);
    return true;
}

}  // namespace kalmio::script
