#include "script/Builtins.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <unordered_map>

#include "platform/Cp932.h"
#include "script/DateTime.h"
#include "script/Dictionary.h"
#include "script/Operators.h"
#include "script/ScriptError.h"
#include "script/Utf16.h"

namespace kalmio::script {

namespace {

using Args = std::span<const Variant>;

bool given(Args args, size_t i)
{
    return i < args.size() && !args[i].isEmpty();
}

bool anyNull(Args args, size_t count)
{
    for (size_t i = 0; i < std::min(count, args.size()); ++i)
        if (args[i].isNull())
            return true;
    return false;
}

// A count or position argument: a Long, banker's-rounded, at least `minimum`.
int64_t countArg(const Variant& v, int64_t minimum)
{
    if (v.isNull())
        raiseError(error::InvalidUseOfNull);
    const int32_t value = v.toLong();
    if (value < minimum)
        raiseError(error::InvalidProcedureCall);
    return value;
}

bool textCompareArg(Args args, size_t i)
{
    return given(args, i) && args[i].toLong() == 1;
}

Variant str(std::u16string s)
{
    return Variant::string(std::move(s));
}

// --- interaction ----------------------------------------------------------------------------

Variant msgBox(BuiltinContext& c, Args args)
{
    const int buttons = given(args, 1) ? args[1].toLong() : 0;
    const std::u16string title = given(args, 2) ? args[2].toString() : std::u16string();
    return Variant::integer(static_cast<int16_t>(c.host.msgBox(args[0].toString(), buttons, title)));
}

Variant inputBox(BuiltinContext& c, Args args)
{
    const std::u16string title = given(args, 1) ? args[1].toString() : std::u16string();
    const std::u16string initial = given(args, 2) ? args[2].toString() : std::u16string();
    return str(c.host.inputBox(args[0].toString(), title, initial));
}

Variant createObject(BuiltinContext& c, Args args)
{
    const std::u16string progId = args[0].toString();
    if (foldName(progId) == "scripting.dictionary")
        return Variant::object(ObjectKeeper::adopt(c.keeper, new Dictionary));
    raiseError(error::CannotCreateObject, standardErrorDescription(error::CannotCreateObject) + u": '" + progId + u"'");
}

// GetObject reaches running objects and files, of which the engine has none.
Variant getObject(BuiltinContext&, Args args)
{
    raiseError(error::CannotCreateObject,
               standardErrorDescription(error::CannotCreateObject) + u": '" + args[0].toString() + u"'");
}

Variant errObject(BuiltinContext& c, Args)
{
    return Variant::object(c.err);
}

// --- conversions ----------------------------------------------------------------------------

Variant cInt(BuiltinContext&, Args a) { return Variant::integer(a[0].toInteger()); }
Variant cLng(BuiltinContext&, Args a) { return Variant::longValue(a[0].toLong()); }
Variant cDbl(BuiltinContext&, Args a) { return Variant::doubleValue(a[0].toDouble()); }
Variant cSng(BuiltinContext&, Args a) { return Variant::single(a[0].toSingle()); }
Variant cStr(BuiltinContext&, Args a) { return str(a[0].toString()); }
Variant cBool(BuiltinContext&, Args a) { return Variant::boolean(a[0].toBool()); }

Variant radix(Args a, int base)
{
    const Variant v = a[0].resolved();
    if (v.isNull())
        return Variant::null();
    // An Integer prints in 16 bits (Hex(-1) = "FFFF"), anything wider in 32.
    const bool narrow = v.type() == VarType::Integer || v.type() == VarType::Boolean || v.isEmpty();
    const uint32_t bits = narrow ? static_cast<uint16_t>(v.toInteger()) : static_cast<uint32_t>(v.toLong());
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, base == 16 ? "%X" : "%o", bits);
    return str(utf8ToUtf16(buffer));
}

Variant hex(BuiltinContext&, Args a) { return radix(a, 16); }
Variant oct(BuiltinContext&, Args a) { return radix(a, 8); }

// --- strings --------------------------------------------------------------------------------

Variant len(BuiltinContext&, Args a)
{
    if (a[0].isNull())
        return Variant::null();
    return Variant::longValue(static_cast<int32_t>(a[0].toString().size()));
}

Variant left(BuiltinContext&, Args a)
{
    if (a[0].isNull())
        return Variant::null();
    const std::u16string s = a[0].toString();
    return str(s.substr(0, static_cast<size_t>(std::min<int64_t>(countArg(a[1], 0), s.size()))));
}

Variant right(BuiltinContext&, Args a)
{
    if (a[0].isNull())
        return Variant::null();
    const std::u16string s = a[0].toString();
    const size_t n = static_cast<size_t>(std::min<int64_t>(countArg(a[1], 0), s.size()));
    return str(s.substr(s.size() - n));
}

Variant mid(BuiltinContext&, Args a)
{
    if (a[0].isNull())
        return Variant::null();
    const std::u16string s = a[0].toString();
    const int64_t start = countArg(a[1], 1);
    const int64_t length = given(a, 2) ? countArg(a[2], 0) : static_cast<int64_t>(s.size());
    if (start > static_cast<int64_t>(s.size()))
        return str({});
    return str(s.substr(static_cast<size_t>(start - 1), static_cast<size_t>(length)));
}

size_t findText(const std::u16string& haystack, const std::u16string& needle, size_t from, bool text)
{
    if (!text)
        return haystack.find(needle, from);
    std::u16string h = haystack, n = needle;
    for (char16_t& ch : h)
        ch = lowerChar(ch);
    for (char16_t& ch : n)
        ch = lowerChar(ch);
    return h.find(n, from);
}

Variant inStr(BuiltinContext&, Args a)
{
    // InStr(s1, s2) or InStr(start, s1, s2[, compare])
    size_t first = 0;
    int64_t start = 1;
    if (a.size() >= 3) {
        start = countArg(a[0], 1);
        first = 1;
    }
    if (anyNull(a.subspan(first), 2))
        return Variant::null();
    const std::u16string s1 = a[first].toString(), s2 = a[first + 1].toString();
    if (start > static_cast<int64_t>(s1.size()))
        return Variant::longValue(0);
    if (s2.empty())
        return Variant::longValue(static_cast<int32_t>(start));
    const size_t at = findText(s1, s2, static_cast<size_t>(start - 1), a.size() >= 4 && textCompareArg(a, 3));
    return Variant::longValue(at == std::u16string::npos ? 0 : static_cast<int32_t>(at + 1));
}

Variant inStrRev(BuiltinContext&, Args a)
{
    if (anyNull(a, 2))
        return Variant::null();
    std::u16string s1 = a[0].toString(), s2 = a[1].toString();
    int64_t start = given(a, 2) ? a[2].toLong() : -1;
    if (start == 0 || start < -1)
        raiseError(error::InvalidProcedureCall);
    if (start == -1)
        start = static_cast<int64_t>(s1.size());
    if (start > static_cast<int64_t>(s1.size()))
        return Variant::longValue(0);
    if (s2.empty())
        return Variant::longValue(static_cast<int32_t>(start));
    if (textCompareArg(a, 3)) {
        for (char16_t& ch : s1)
            ch = lowerChar(ch);
        for (char16_t& ch : s2)
            ch = lowerChar(ch);
    }
    if (static_cast<int64_t>(s2.size()) > start)
        return Variant::longValue(0);
    const size_t at = s1.rfind(s2, static_cast<size_t>(start) - s2.size());
    return Variant::longValue(at == std::u16string::npos ? 0 : static_cast<int32_t>(at + 1));
}

Variant replace(BuiltinContext&, Args a)
{
    if (anyNull(a, 3))
        raiseError(error::InvalidUseOfNull);
    const std::u16string s = a[0].toString(), find = a[1].toString(), with = a[2].toString();
    const int64_t start = given(a, 3) ? countArg(a[3], 1) : 1;
    int64_t count = given(a, 4) ? a[4].toLong() : -1;
    if (count < -1)
        raiseError(error::InvalidProcedureCall);
    const bool text = textCompareArg(a, 5);
    if (start > static_cast<int64_t>(s.size()))
        return str({});
    // The result starts at `start`, as VBScript's Replace returns it.
    const std::u16string source = s.substr(static_cast<size_t>(start - 1));
    if (find.empty() || count == 0)
        return str(source);
    std::u16string out;
    size_t from = 0;
    while (count != 0) {
        const size_t at = findText(source, find, from, text);
        if (at == std::u16string::npos)
            break;
        checkStringLength(out.size() + (at - from) + with.size());
        out.append(source, from, at - from);
        out += with;
        from = at + find.size();
        if (count > 0)
            --count;
    }
    out.append(source, from, std::u16string::npos);
    return str(std::move(out));
}

Variant stringArray(std::vector<std::u16string> parts)
{
    auto array = std::make_shared<ScriptArray>(std::vector<int32_t>{static_cast<int32_t>(parts.size()) - 1});
    for (size_t i = 0; i < parts.size(); ++i)
        array->items[i] = str(std::move(parts[i]));
    return Variant::array(std::move(array));
}

Variant split(BuiltinContext&, Args a)
{
    if (a[0].isNull())
        return Variant::null();
    const std::u16string s = a[0].toString();
    const std::u16string delimiter = a.size() > 1 && !a[1].isEmpty() ? a[1].toString() : u" ";
    int64_t count = given(a, 2) ? a[2].toLong() : -1;
    if (count < -1)
        raiseError(error::InvalidProcedureCall);
    const bool text = textCompareArg(a, 3);
    std::vector<std::u16string> parts;
    if (s.empty() || count == 0)
        return stringArray({});
    if (delimiter.empty())
        return stringArray({s});
    size_t from = 0;
    while (count < 0 || static_cast<int64_t>(parts.size()) < count - 1) {
        const size_t at = findText(s, delimiter, from, text);
        if (at == std::u16string::npos)
            break;
        parts.push_back(s.substr(from, at - from));
        from = at + delimiter.size();
    }
    parts.push_back(s.substr(from));
    return stringArray(std::move(parts));
}

Variant join(BuiltinContext&, Args a)
{
    if (!a[0].isArray())
        raiseError(error::TypeMismatch);
    const ScriptArray& array = *a[0].arrayValue();
    if (array.upper.size() > 1)
        raiseError(error::SubscriptOutOfRange);
    const std::u16string delimiter = a.size() > 1 && !a[1].isEmpty() ? a[1].toString() : u" ";
    std::u16string out;
    for (size_t i = 0; i < array.items.size(); ++i) {
        if (i > 0)
            out += delimiter;
        if (!array.items[i].isNull())
            out += array.items[i].toString();
        checkStringLength(out.size());
    }
    return str(std::move(out));
}

template <char16_t (*Map)(char16_t)>
Variant mapChars(BuiltinContext&, Args a)
{
    if (a[0].isNull())
        return Variant::null();
    std::u16string s = a[0].toString();
    for (char16_t& ch : s)
        ch = Map(ch);
    return str(std::move(s));
}

Variant trimmed(Args a, bool leading, bool trailing)
{
    if (a[0].isNull())
        return Variant::null();
    const std::u16string s = a[0].toString();
    size_t begin = 0, end = s.size();
    while (leading && begin < end && s[begin] == u' ')
        ++begin;
    while (trailing && end > begin && s[end - 1] == u' ')
        --end;
    return str(s.substr(begin, end - begin));
}

Variant trim(BuiltinContext&, Args a) { return trimmed(a, true, true); }
Variant lTrim(BuiltinContext&, Args a) { return trimmed(a, true, false); }
Variant rTrim(BuiltinContext&, Args a) { return trimmed(a, false, true); }

Variant space(BuiltinContext&, Args a)
{
    const size_t count = static_cast<size_t>(countArg(a[0], 0));
    checkStringLength(count);
    return str(std::u16string(count, u' '));
}

Variant stringFn(BuiltinContext&, Args a)
{
    const size_t count = static_cast<size_t>(countArg(a[0], 0));
    checkStringLength(count);
    if (a[1].isNull())
        return Variant::null();
    char16_t unit;
    if (a[1].isString()) {
        if (a[1].stringValue().empty())
            raiseError(error::InvalidProcedureCall);
        unit = a[1].stringValue()[0];
    } else {
        unit = static_cast<char16_t>(a[1].toLong() & 0xFF);
    }
    return str(std::u16string(count, unit));
}

Variant strComp(BuiltinContext&, Args a)
{
    if (anyNull(a, 2))
        return Variant::null();
    return Variant::integer(static_cast<int16_t>(
        compareStrings(a[0].toString(), a[1].toString(), textCompareArg(a, 2))));
}

Variant strReverse(BuiltinContext&, Args a)
{
    std::u16string s = a[0].toString();
    std::reverse(s.begin(), s.end());
    return str(std::move(s));
}

// Chr and Asc work in code page 932, as the system's ANSI code page; ChrW and AscW in UTF-16.
Variant chr(BuiltinContext&, Args a)
{
    int32_t code = a[0].toLong();
    if (code < -32768 || code > 0xFFFF)
        raiseError(error::InvalidProcedureCall);
    code &= 0xFFFF;  // Chr(&H82A0): the Integer literal is negative
    if (code < 0x80)
        return str(std::u16string(1, static_cast<char16_t>(code)));
    const std::optional<char16_t> unit = cp932::ToUnicode(static_cast<uint16_t>(code));
    if (!unit)
        raiseError(error::InvalidProcedureCall);
    return str(std::u16string(1, *unit));
}

Variant chrW(BuiltinContext&, Args a)
{
    const int32_t code = a[0].toLong();
    if (code < -32768 || code > 0xFFFF)
        raiseError(error::InvalidProcedureCall);
    return str(std::u16string(1, static_cast<char16_t>(code & 0xFFFF)));
}

Variant asc(BuiltinContext&, Args a)
{
    const std::u16string s = a[0].toString();
    if (s.empty())
        raiseError(error::InvalidProcedureCall);
    // A character without a code page 932 form is "?", as the system converts it.
    const uint16_t code = s[0] < 0x80 ? s[0] : cp932::FromUnicode(s[0]).value_or(u'?');
    return Variant::integer(static_cast<int16_t>(code));
}

Variant ascW(BuiltinContext&, Args a)
{
    const std::u16string s = a[0].toString();
    if (s.empty())
        raiseError(error::InvalidProcedureCall);
    return Variant::integer(static_cast<int16_t>(s[0]));
}

// --- numbers --------------------------------------------------------------------------------

// Int and Fix keep the subtype of their argument.
Variant integral(Args a, double (*round)(double))
{
    const Variant v = a[0].resolved();
    switch (v.type()) {
    case VarType::Null: return Variant::null();
    case VarType::Empty: return Variant::integer(0);
    case VarType::Boolean: return Variant::integer(v.booleanValue() ? -1 : 0);
    case VarType::Integer:
    case VarType::Long: return v;
    case VarType::Single: return Variant::single(static_cast<float>(round(v.singleValue())));
    case VarType::Date: return Variant::date(round(v.doubleValueOf()));
    default: return Variant::doubleValue(round(v.toDouble()));
    }
}

Variant intFn(BuiltinContext&, Args a) { return integral(a, std::floor); }
Variant fix(BuiltinContext&, Args a) { return integral(a, std::trunc); }

Variant absFn(BuiltinContext&, Args a)
{
    const Variant v = a[0].resolved();
    switch (v.type()) {
    case VarType::Null: return Variant::null();
    case VarType::Empty: return Variant::integer(0);
    case VarType::Boolean:
    case VarType::Integer: {
        const int32_t x = std::abs(static_cast<int32_t>(v.toInteger()));
        return x > INT16_MAX ? Variant::longValue(x) : Variant::integer(static_cast<int16_t>(x));
    }
    case VarType::Long: {
        const int64_t x = std::llabs(v.longValueOf());
        return x > INT32_MAX ? Variant::doubleValue(static_cast<double>(x)) : Variant::longValue(static_cast<int32_t>(x));
    }
    case VarType::Single: return Variant::single(std::fabs(v.singleValue()));
    default: return Variant::doubleValue(std::fabs(v.toDouble()));
    }
}

Variant roundFn(BuiltinContext&, Args a)
{
    const Variant v = a[0].resolved();
    if (v.isNull())
        return Variant::null();
    const int64_t places = given(a, 1) ? countArg(a[1], 0) : 0;
    if (v.type() == VarType::Integer || v.type() == VarType::Long)
        return v;
    if (v.type() == VarType::Boolean || v.isEmpty())
        return Variant::integer(v.toInteger());
    const double x = v.toDouble();
    double rounded;
    if (places == 0) {
        rounded = std::nearbyint(x);
    } else {
        const double scale = std::pow(10.0, static_cast<double>(std::min<int64_t>(places, 22)));
        rounded = std::nearbyint(x * scale) / scale;
        if (!std::isfinite(rounded))
            rounded = x;
    }
    return v.type() == VarType::Single ? Variant::single(static_cast<float>(rounded)) : Variant::doubleValue(rounded);
}

Variant sqr(BuiltinContext&, Args a)
{
    if (a[0].isNull())
        return Variant::null();
    const double x = a[0].toDouble();
    if (x < 0)
        raiseError(error::InvalidProcedureCall);
    return Variant::doubleValue(std::sqrt(x));
}

template <double (*F)(double)>
Variant math(BuiltinContext&, Args a)
{
    if (a[0].isNull())
        return Variant::null();
    return checkedDouble(F(a[0].toDouble()));
}

double logChecked(double x)
{
    if (x <= 0)
        raiseError(error::InvalidProcedureCall);
    return std::log(x);
}

Variant sgn(BuiltinContext&, Args a)
{
    if (a[0].isNull())
        return Variant::null();
    const double x = a[0].toDouble();
    return Variant::integer(static_cast<int16_t>(x > 0 ? 1 : (x < 0 ? -1 : 0)));
}

// Rnd is VBScript's 24-bit linear congruential generator, so that a seeded sequence
// repeats as it does there.
Variant rnd(BuiltinContext& c, Args a)
{
    uint32_t& x = c.randomSeed;
    const double n = given(a, 0) ? a[0].toDouble() : 1;
    if (n < 0) {
        const float f = static_cast<float>(n);
        uint32_t bits;
        std::memcpy(&bits, &f, sizeof bits);
        x = (bits + (bits >> 24)) & 0xFFFFFF;
    }
    if (n != 0)
        x = (x * 16598013u + 12820163u) & 0xFFFFFF;
    return Variant::single(static_cast<float>(x) / 16777216.0f);
}

Variant randomize(BuiltinContext& c, Args a)
{
    double seed;
    if (given(a, 0)) {
        seed = a[0].toDouble();
    } else {
        timespec ts{};
        clock_gettime(CLOCK_REALTIME, &ts);
        seed = static_cast<double>(ts.tv_sec % 86400) + ts.tv_nsec / 1e9;
    }
    uint64_t bits;
    std::memcpy(&bits, &seed, sizeof bits);
    const uint32_t mixed = static_cast<uint32_t>(bits >> 32);
    c.randomSeed = (c.randomSeed & 0xFF) | (((mixed & 0xFFFF) ^ (mixed >> 16)) << 8);
    c.randomSeed &= 0xFFFFFF;
    return {};
}

// --- tests and types ------------------------------------------------------------------------

Variant isArray(BuiltinContext&, Args a) { return Variant::boolean(a[0].isArray()); }
Variant isEmpty(BuiltinContext&, Args a) { return Variant::boolean(a[0].isEmpty()); }
Variant isNull(BuiltinContext&, Args a) { return Variant::boolean(a[0].isNull()); }
Variant isObject(BuiltinContext&, Args a) { return Variant::boolean(a[0].isObject()); }

Variant isNumeric(BuiltinContext&, Args a)
{
    const Variant& v = a[0];
    if (v.type() == VarType::Date || v.isArray() || v.isObject() || v.isNull())
        return Variant::boolean(false);
    if (v.isString()) {
        double ignored;
        return Variant::boolean(parseNumber(v.stringValue(), ignored));
    }
    return Variant::boolean(true);
}

Variant isDate(BuiltinContext&, Args a)
{
    double ignored;
    return Variant::boolean(a[0].type() == VarType::Date ||
                            (a[0].isString() && parseDateText(a[0].stringValue(), false, ignored)));
}

Variant typeName(BuiltinContext&, Args a)
{
    const Variant& v = a[0];
    switch (v.type()) {
    case VarType::Empty: return str(u"Empty");
    case VarType::Null: return str(u"Null");
    case VarType::Integer: return str(u"Integer");
    case VarType::Long: return str(u"Long");
    case VarType::Single: return str(u"Single");
    case VarType::Double: return str(u"Double");
    case VarType::Date: return str(u"Date");
    case VarType::String: return str(u"String");
    case VarType::Boolean: return str(u"Boolean");
    case VarType::Array: return str(u"Variant()");
    case VarType::Object: return str(v.objectValue() ? v.objectValue()->typeName() : u"Nothing");
    }
    return str(u"Unknown");
}

Variant varType(BuiltinContext&, Args a)
{
    return Variant::integer(static_cast<int16_t>(a[0].type()));
}

// --- arrays ---------------------------------------------------------------------------------

Variant bound(Args a, bool upper)
{
    if (!a[0].isArray())
        raiseError(error::TypeMismatch);
    const ScriptArray& array = *a[0].arrayValue();
    const int64_t dimension = given(a, 1) ? a[1].toLong() : 1;
    if (dimension < 1 || dimension > static_cast<int64_t>(array.upper.size()))
        raiseError(error::SubscriptOutOfRange);
    return Variant::longValue(upper ? array.upper[static_cast<size_t>(dimension - 1)] : 0);
}

Variant uBound(BuiltinContext&, Args a) { return bound(a, true); }
Variant lBound(BuiltinContext&, Args a) { return bound(a, false); }

Variant arrayFn(BuiltinContext&, Args a)
{
    auto array = std::make_shared<ScriptArray>(std::vector<int32_t>{static_cast<int32_t>(a.size()) - 1});
    for (size_t i = 0; i < a.size(); ++i)
        store(array->items[i], a[i]);
    return Variant::array(std::move(array));
}

// --- dates ----------------------------------------------------------------------------------

Variant now(BuiltinContext&, Args) { return Variant::date(currentOleDate()); }
Variant date(BuiltinContext&, Args) { return Variant::date(std::trunc(currentOleDate())); }
Variant timeFn(BuiltinContext&, Args)
{
    const double now = currentOleDate();
    return Variant::date(now - std::trunc(now));
}

Variant timer(BuiltinContext&, Args)
{
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    std::tm local{};
    localtime_r(&ts.tv_sec, &local);
    return Variant::single(static_cast<float>(local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec +
                                              ts.tv_nsec / 1e9));
}

// A date argument: a date, a number in the date range or a date written as text.
double dateArg(const Variant& v)
{
    if (v.isString()) {
        double value;
        if (parseDateText(v.stringValue(), false, value))
            return value;
    }
    return checkedDate(v.toDouble());
}

template <int DateParts::*Field>
Variant datePart(BuiltinContext&, Args a)
{
    if (a[0].isNull())
        return Variant::null();
    return Variant::integer(static_cast<int16_t>(splitDate(dateArg(a[0])).*Field));
}

Variant dateSerial(BuiltinContext&, Args a)
{
    // Years 0-29 are 2000-2029 and 30-99 the 1900s, as two-digit years read.
    int year = a[0].toInteger();
    if (year >= 0 && year < 100)
        year += year < 30 ? 2000 : 1900;
    return Variant::date(checkedDate(makeOleDate(year, a[1].toInteger(), a[2].toInteger()), error::InvalidProcedureCall));
}

Variant timeSerial(BuiltinContext&, Args a)
{
    const double seconds = a[0].toInteger() * 3600.0 + a[1].toInteger() * 60.0 + a[2].toInteger();
    return Variant::date(seconds / 86400.0);
}

// --- the table ------------------------------------------------------------------------------

using Function = Variant (*)(BuiltinContext&, Args);

struct Entry {
    Function function = nullptr;
    int minArgs = 0, maxArgs = 0;
    Variant constant;
};

struct Table {
    std::vector<Entry> entries;
    std::unordered_map<std::string, int> index;

    void add(const char* name, Function f, int minArgs, int maxArgs)
    {
        index.emplace(foldName(std::string_view(name)), static_cast<int>(entries.size()));
        entries.push_back(Entry{f, minArgs, maxArgs, {}});
    }
    void constant(const char* name, Variant value)
    {
        index.emplace(foldName(std::string_view(name)), static_cast<int>(entries.size()));
        entries.push_back(Entry{nullptr, 0, 0, std::move(value)});
    }
    void constant(const char* name, int32_t value)
    {
        constant(name, value >= INT16_MIN && value <= INT16_MAX ? Variant::integer(static_cast<int16_t>(value))
                                                                : Variant::longValue(value));
    }
};

const Table& table()
{
    static const Table t = [] {
        Table t;
        t.add("MsgBox", msgBox, 1, 5);
        t.add("InputBox", inputBox, 1, 7);
        t.add("CreateObject", createObject, 1, 2);
        t.add("GetObject", getObject, 1, 2);
        t.add("Err", errObject, 0, 0);
        t.add("CInt", cInt, 1, 1);
        t.add("CLng", cLng, 1, 1);
        t.add("CDbl", cDbl, 1, 1);
        t.add("CSng", cSng, 1, 1);
        t.add("CStr", cStr, 1, 1);
        t.add("CBool", cBool, 1, 1);
        t.add("Hex", hex, 1, 1);
        t.add("Oct", oct, 1, 1);
        t.add("Len", len, 1, 1);
        t.add("Left", left, 2, 2);
        t.add("Right", right, 2, 2);
        t.add("Mid", mid, 2, 3);
        t.add("InStr", inStr, 2, 4);
        t.add("InStrRev", inStrRev, 2, 4);
        t.add("Replace", replace, 3, 6);
        t.add("Split", split, 1, 4);
        t.add("Join", join, 1, 2);
        t.add("UCase", mapChars<upperChar>, 1, 1);
        t.add("LCase", mapChars<lowerChar>, 1, 1);
        t.add("Trim", trim, 1, 1);
        t.add("LTrim", lTrim, 1, 1);
        t.add("RTrim", rTrim, 1, 1);
        t.add("Space", space, 1, 1);
        t.add("StrComp", strComp, 2, 3);
        t.add("String", stringFn, 2, 2);
        t.add("StrReverse", strReverse, 1, 1);
        t.add("Chr", chr, 1, 1);
        t.add("ChrW", chrW, 1, 1);
        t.add("Asc", asc, 1, 1);
        t.add("AscW", ascW, 1, 1);
        t.add("Int", intFn, 1, 1);
        t.add("Fix", fix, 1, 1);
        t.add("Abs", absFn, 1, 1);
        t.add("Round", roundFn, 1, 2);
        t.add("Sqr", sqr, 1, 1);
        t.add("Sgn", sgn, 1, 1);
        t.add("Rnd", rnd, 0, 1);
        t.add("Randomize", randomize, 0, 1);
        t.add("Exp", math<std::exp>, 1, 1);
        t.add("Log", math<logChecked>, 1, 1);
        t.add("Sin", math<std::sin>, 1, 1);
        t.add("Cos", math<std::cos>, 1, 1);
        t.add("Tan", math<std::tan>, 1, 1);
        t.add("Atn", math<std::atan>, 1, 1);
        t.add("IsArray", isArray, 1, 1);
        t.add("IsDate", isDate, 1, 1);
        t.add("IsEmpty", isEmpty, 1, 1);
        t.add("IsNull", isNull, 1, 1);
        t.add("IsNumeric", isNumeric, 1, 1);
        t.add("IsObject", isObject, 1, 1);
        t.add("TypeName", typeName, 1, 1);
        t.add("VarType", varType, 1, 1);
        t.add("UBound", uBound, 1, 2);
        t.add("LBound", lBound, 1, 2);
        t.add("Array", arrayFn, 0, 1 << 20);
        t.add("Now", now, 0, 0);
        t.add("Date", date, 0, 0);
        t.add("Time", timeFn, 0, 0);
        t.add("Timer", timer, 0, 0);
        t.add("Year", datePart<&DateParts::year>, 1, 1);
        t.add("Month", datePart<&DateParts::month>, 1, 1);
        t.add("Day", datePart<&DateParts::day>, 1, 1);
        t.add("Hour", datePart<&DateParts::hour>, 1, 1);
        t.add("Minute", datePart<&DateParts::minute>, 1, 1);
        t.add("Second", datePart<&DateParts::second>, 1, 1);
        t.add("Weekday", datePart<&DateParts::weekday>, 1, 1);
        t.add("DateSerial", dateSerial, 3, 3);
        t.add("TimeSerial", timeSerial, 3, 3);

        static const struct {
            const char* name;
            int32_t value;
        } numbers[] = {
            {"vbOKOnly", 0}, {"vbOKCancel", 1}, {"vbAbortRetryIgnore", 2}, {"vbYesNoCancel", 3},
            {"vbYesNo", 4}, {"vbRetryCancel", 5}, {"vbCritical", 16}, {"vbQuestion", 32},
            {"vbExclamation", 48}, {"vbInformation", 64}, {"vbDefaultButton1", 0},
            {"vbDefaultButton2", 256}, {"vbDefaultButton3", 512}, {"vbDefaultButton4", 768},
            {"vbApplicationModal", 0}, {"vbSystemModal", 4096}, {"vbMsgBoxHelpButton", 16384},
            {"vbMsgBoxSetForeground", 65536}, {"vbMsgBoxRight", 524288},
            {"vbMsgBoxRtlReading", 1048576}, {"vbOK", 1}, {"vbCancel", 2}, {"vbAbort", 3},
            {"vbRetry", 4}, {"vbIgnore", 5}, {"vbYes", 6}, {"vbNo", 7},
            {"vbBinaryCompare", 0}, {"vbTextCompare", 1}, {"vbUseDefault", -2}, {"vbTrue", -1},
            {"vbFalse", 0}, {"vbEmpty", 0}, {"vbNull", 1}, {"vbInteger", 2}, {"vbLong", 3},
            {"vbSingle", 4}, {"vbDouble", 5}, {"vbCurrency", 6}, {"vbDate", 7}, {"vbString", 8},
            {"vbObject", 9}, {"vbError", 10}, {"vbBoolean", 11}, {"vbVariant", 12},
            {"vbDataObject", 13}, {"vbByte", 17}, {"vbArray", 8192},
            {"vbObjectError", -2147221504}, {"vbSunday", 1}, {"vbMonday", 2}, {"vbTuesday", 3},
            {"vbWednesday", 4}, {"vbThursday", 5}, {"vbFriday", 6}, {"vbSaturday", 7},
        };
        for (const auto& n : numbers)
            t.constant(n.name, n.value);
        t.constant("vbCr", str(u"\r"));
        t.constant("vbLf", str(u"\n"));
        t.constant("vbCrLf", str(u"\r\n"));
        t.constant("vbNewLine", str(u"\r\n"));
        t.constant("vbTab", str(u"\t"));
        t.constant("vbFormFeed", str(u"\f"));
        t.constant("vbVerticalTab", str(u"\v"));
        t.constant("vbNullString", str(u""));
        t.constant("vbNullChar", str(std::u16string(1, u'\0')));
        return t;
    }();
    return t;
}

}  // namespace

int findBuiltin(std::string_view key)
{
    const auto& index = table().index;
    auto found = index.find(std::string(key));
    return found == index.end() ? -1 : found->second;
}

Variant callBuiltin(int index, BuiltinContext& context, std::span<const Variant> args)
{
    const Entry& entry = table().entries[static_cast<size_t>(index)];
    if (!entry.function) {
        if (!args.empty())
            raiseError(error::TypeMismatch);
        return entry.constant;
    }
    if (static_cast<int>(args.size()) < entry.minArgs || static_cast<int>(args.size()) > entry.maxArgs)
        raiseError(error::WrongArgumentCount);
    return entry.function(context, args);
}

}  // namespace kalmio::script
