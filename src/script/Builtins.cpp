/*
 * Implements the built-in functions and constants of VBScript as a table of plain functions that
 * take a span of Variants and return one. A caller turns a folded name into an index with
 * findBuiltin and passes that index to callBuiltin, which checks the argument count first, so the
 * functions read their required arguments without testing that they exist. Bad arguments leave
 * through raiseError instead of a result. State that outlives a call, such as the random seed, the
 * Err object and the host, comes in through BuiltinContext; the table is built on first use and
 * does not change afterwards.
 */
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
#include "script/NumberFormat.h"
#include "script/Operators.h"
#include "script/ScriptError.h"
#include "script/Utf16.h"

namespace kalmio::script {

namespace {

using Args = std::span<const Variant>;

// An optional argument counts as absent when it lies past the end of the call or holds Empty, and
// the caller then takes its default. Null counts as given and goes on to the conversion that
// follows.
bool given(Args args, size_t i)
{
    return i < args.size() && !args[i].isEmpty();
}

// Looks at the first `count` arguments, or at fewer if the call has fewer, so a Null in an
// optional argument behind them does not make the whole result Null.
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
    // Null is tested before the conversion, so that it is reported as an invalid use of Null.
    if (v.isNull())
        raiseError(error::InvalidUseOfNull);
    const int32_t value = v.toLong();
    if (value < minimum)
        raiseError(error::InvalidProcedureCall);
    // Returned in 64 bits, so that callers can compare it with the size of a string and subtract
    // from it without overflow.
    return value;
}

// The value 1 (vbTextCompare) asks for a comparison that ignores case; a missing argument, 0 or
// another number compares exactly.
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
    // Without a buttons argument 0 is passed, which is vbOKOnly. The table admits up to five
    // arguments, and the two after the title are ignored.
    const int buttons = given(args, 1) ? args[1].toLong() : 0;
    const std::u16string title = given(args, 2) ? args[2].toString() : std::u16string();
    return Variant::integer(static_cast<int16_t>(c.host.msgBox(args[0].toString(), buttons, title)));
}

// The table admits up to seven arguments; the four after the initial text are ignored.
Variant inputBox(BuiltinContext& c, Args args)
{
    const std::u16string title = given(args, 1) ? args[1].toString() : std::u16string();
    const std::u16string initial = given(args, 2) ? args[2].toString() : std::u16string();
    return str(c.host.inputBox(args[0].toString(), title, initial));
}

Variant createObject(BuiltinContext& c, Args args)
{
    const std::u16string progId = args[0].toString();
    // The name is folded first, so its case does not matter. The dictionary is the one class that
    // can be created here, and another name raises an error that quotes it as the script wrote it.
    // A second argument is admitted and ignored.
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

Variant eval(BuiltinContext& c, Args a) { return c.runner.evaluate(a[0].toString()); }

// Runs the text through the same runner call as ExecuteGlobal, and the flag alone tells the two
// apart. Statements have no value, so the result is Empty.
Variant execute(BuiltinContext& c, Args a)
{
    c.runner.execute(a[0].toString(), true);
    return {};
}

Variant executeGlobal(BuiltinContext& c, Args a)
{
    c.runner.execute(a[0].toString(), false);
    return {};
}

Variant getRef(BuiltinContext& c, Args a) { return c.runner.procedureRef(a[0].toString()); }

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
// Goes through Double and the range 0 to 255, so that the narrowing cast sees values a Byte can
// hold.
Variant cByte(BuiltinContext&, Args a) { return Variant::byte(static_cast<uint8_t>(roundToRange(a[0].toDouble(), 0, 255))); }
Variant cCur(BuiltinContext&, Args a) { return Variant::currency(toCurrency(a[0].resolved())); }

// Shared by Hex and Oct: the subtype of the value picks the width, and the bits are then printed
// as an unsigned number. Hex(255) gives "FF" and Oct(8) gives "10", while Null stays Null.
Variant radix(Args a, int base)
{
    const Variant v = a[0].resolved();
    if (v.isNull())
        return Variant::null();
    // An Integer prints in 16 bits (Hex(-1) = "FFFF"), anything wider in 32.
    const bool narrow = v.type() == VarType::Integer || v.type() == VarType::Byte || v.type() == VarType::Boolean ||
                        v.isEmpty();
    // The cast to the unsigned type of the same width keeps a negative Integer from being
    // sign-extended: an Integer -1 becomes 0xFFFF, a Long -1 becomes 0xFFFFFFFF.
    const uint32_t bits = narrow ? static_cast<uint16_t>(v.toInteger()) : static_cast<uint32_t>(v.toLong());
    // The longest text is 32 bits in octal, eleven digits and the terminator, which fits.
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
    // The length counts UTF-16 units, so a character kept as a surrogate pair counts as two.
    return Variant::longValue(static_cast<int32_t>(a[0].toString().size()));
}

Variant left(BuiltinContext&, Args a)
{
    if (a[0].isNull())
        return Variant::null();
    const std::u16string s = a[0].toString();
    // The count is cut to the size of the text, so Left("abc", 10) is "abc"; a negative count has
    // already raised in countArg.
    return str(s.substr(0, static_cast<size_t>(std::min<int64_t>(countArg(a[1], 0), s.size()))));
}

Variant right(BuiltinContext&, Args a)
{
    if (a[0].isNull())
        return Variant::null();
    const std::u16string s = a[0].toString();
    // The count is cut to the size first, since the subtraction below would otherwise wrap around.
    // Right("abcd", 2) takes the text from index 2, "cd".
    const size_t n = static_cast<size_t>(std::min<int64_t>(countArg(a[1], 0), s.size()));
    return str(s.substr(s.size() - n));
}

Variant mid(BuiltinContext&, Args a)
{
    if (a[0].isNull())
        return Variant::null();
    const std::u16string s = a[0].toString();
    const int64_t start = countArg(a[1], 1);
    // Without a length the size of the whole text is used, and substr stops at the end; a length
    // that is too long is cut in the same way.
    const int64_t length = given(a, 2) ? countArg(a[2], 0) : static_cast<int64_t>(s.size());
    // A start behind the end gives an empty text. The test has to come before substr, which throws
    // when the position lies beyond the size.
    if (start > static_cast<int64_t>(s.size()))
        return str({});
    // Scripts count positions from 1: Mid("abcdef", 3, 2) reads two units from index 2, "cd".
    return str(s.substr(static_cast<size_t>(start - 1), static_cast<size_t>(length)));
}

// Returns the zero-based index of the first match at or after `from`, or npos. To ignore case both
// texts are copied and lowered unit by unit, so an index in the copy is valid in the original too.
// An empty needle matches at `from` itself, so callers that loop must rule it out first.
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
    // The number of arguments alone decides the form: from three on, the first is the start.
    // InStr(2, "abab", "a") searches from index 1, finds index 2 and returns 3.
    if (a.size() >= 3) {
        start = countArg(a[0], 1);
        first = 1;
    }
    // This looks at the two texts; a Null start has already raised in countArg.
    if (anyNull(a.subspan(first), 2))
        return Variant::null();
    const std::u16string s1 = a[first].toString(), s2 = a[first + 1].toString();
    // The order of these two tests matters: a start behind the end gives 0 even for an empty
    // search text, so InStr("", "") is 0, while InStr("abc", "") is 1.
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
    // -1 stands for the end of the text, whether written or left out. Other numbers below 1 raise
    // an error.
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
    // A match has to end at or before `start`, so the searched text must fit into the first
    // `start` units. Without this test the subtraction below would wrap around.
    if (static_cast<int64_t>(s2.size()) > start)
        return Variant::longValue(0);
    // rfind takes the last index at which a match may begin. In InStrRev("abcabc", "bc", 5) that
    // is 5 - 2 = 3, so the match at index 4 is passed over and the one at index 1 gives 2.
    const size_t at = s1.rfind(s2, static_cast<size_t>(start) - s2.size());
    return Variant::longValue(at == std::u16string::npos ? 0 : static_cast<int32_t>(at + 1));
}

Variant replace(BuiltinContext&, Args a)
{
    // Unlike Left or InStr, which hand Null back, a Null among the first three arguments is an
    // error here.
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
    // An empty search text would match without moving `from` forward, so it is turned away before
    // the loop.
    if (find.empty() || count == 0)
        return str(source);
    std::u16string out;
    size_t from = 0;
    // The loop lowers positive counts only, so -1 never reaches zero and replaces all matches.
    while (count != 0) {
        const size_t at = findText(source, find, from, text);
        if (at == std::u16string::npos)
            break;
        // The length is tested before the pieces are added, so that the output does not first grow
        // past the limit.
        checkStringLength(out.size() + (at - from) + with.size());
        out.append(source, from, at - from);
        out += with;
        // The search goes on behind the match in the source, not in the output, so replacement
        // text is not searched again: Replace("aa", "a", "aa") gives "aaaa" and ends.
        from = at + find.size();
        if (count > 0)
            --count;
    }
    out.append(source, from, std::u16string::npos);
    return str(std::move(out));
}

// ScriptArray is built from its highest index, one less than the number of parts. No parts give
// -1, which is what UBound then reports for the empty array.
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
    // Empty selects the blank, but an empty string is kept as the delimiter and later yields the
    // whole text as a single item.
    const std::u16string delimiter = a.size() > 1 && !a[1].isEmpty() ? a[1].toString() : u" ";
    int64_t count = given(a, 2) ? a[2].toLong() : -1;
    if (count < -1)
        raiseError(error::InvalidProcedureCall);
    const bool text = textCompareArg(a, 3);
    std::vector<std::u16string> parts;
    // An empty text gives an array without items, not an array holding one empty text.
    if (s.empty() || count == 0)
        return stringArray({});
    if (delimiter.empty())
        return stringArray({s});
    size_t from = 0;
    // With a positive count the last part is held back for the remainder: Split("a,b,c", ",", 2)
    // leaves the loop after "a", and the second item is "b,c".
    while (count < 0 || static_cast<int64_t>(parts.size()) < count - 1) {
        const size_t at = findText(s, delimiter, from, text);
        if (at == std::u16string::npos)
            break;
        parts.push_back(s.substr(from, at - from));
        from = at + delimiter.size();
    }
    // The rest is added even when it is empty, so "a," splits into "a" and an empty text.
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
        // A Null item adds no text but keeps its delimiters: Join(Array("a", Null, "b"), "-")
        // gives "a--b".
        if (!array.items[i].isNull())
            out += array.items[i].toString();
        checkStringLength(out.size());
    }
    return str(std::move(out));
}

// The mapping is a template argument, so that each instance has the plain signature the table
// stores; UCase and LCase are both made from this. One unit maps to one unit, so the length stays
// the same.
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

// Removes U+0020 alone; tabs, line breaks and full-width blanks stay. Both loops stop where
// `begin` meets `end`, so a text of blanks ends as an empty range.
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
    // The size is tested before the string is built, so that a huge count does not allocate its
    // memory first.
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
    // Text gives its first UTF-16 unit. Anything else is read as a number of which the low byte
    // counts, so String(3, 321) repeats 321 - 256 = 65 and gives "AAA".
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
    // The range admits a 16-bit code in its signed and in its unsigned form.
    int32_t code = a[0].toLong();
    if (code < -32768 || code > 0xFFFF)
        raiseError(error::InvalidProcedureCall);
    code &= 0xFFFF;  // Chr(&H82A0): the Integer literal is negative
    // These codes are taken as they are; the rest, of one or two bytes, go through the code page
    // table, and a code without a character raises an error.
    if (code < 0x80)
        return str(std::u16string(1, static_cast<char16_t>(code)));
    const std::optional<char16_t> unit = cp932::ToUnicode(static_cast<uint16_t>(code));
    if (!unit)
        raiseError(error::InvalidProcedureCall);
    return str(std::u16string(1, *unit));
}

Variant chrW(BuiltinContext&, Args a)
{
    // Takes one UTF-16 unit, signed or unsigned, so ChrW(-1) and ChrW(65535) give the same text. A
    // character beyond U+FFFF needs two calls, one for each surrogate.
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
    // An Integer has 16 bits, so codes from 0x8000 on come out negative: 0x82A0 is returned as
    // -32096, which Chr masks back to the same code.
    return Variant::integer(static_cast<int16_t>(code));
}

Variant ascW(BuiltinContext&, Args a)
{
    const std::u16string s = a[0].toString();
    if (s.empty())
        raiseError(error::InvalidProcedureCall);
    // Units from 0x8000 on come out negative, as with Asc: 0xFF21 gives -223, and ChrW(-223) gives
    // the character back.
    return Variant::integer(static_cast<int16_t>(s[0]));
}

// --- numbers --------------------------------------------------------------------------------

// Int and Fix keep the subtype of their argument.
Variant integral(Args a, double (*round)(double))
{
    // `round` is std::floor for Int and std::trunc for Fix, which differ for negative fractions:
    // Int(-2.5) is -3 and Fix(-2.5) is -2.
    const Variant v = a[0].resolved();
    switch (v.type()) {
    case VarType::Null: return Variant::null();
    case VarType::Empty: return Variant::integer(0);
    case VarType::Boolean: return Variant::integer(v.booleanValue() ? -1 : 0);
    case VarType::Byte:
    case VarType::Integer:
    case VarType::Long: return v;
    // Currency is kept in ten-thousandths: 12.5 is stored as 125000, is divided back to 12.5,
    // rounds to 12 and is stored again as 120000.
    case VarType::Currency: return Variant::currency(static_cast<int64_t>(round(v.currencyValue() / 10000.0)) * 10000);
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
        // Worked out in 32 bits, since the absolute value of -32768 does not fit an Integer: 32768
        // is returned as a Long. True converts to -1, so Abs(True) is 1.
        const int32_t x = std::abs(static_cast<int32_t>(v.toInteger()));
        return x > INT16_MAX ? Variant::longValue(x) : Variant::integer(static_cast<int16_t>(x));
    }
    case VarType::Long: {
        // The same step one size up: -2147483648 has no positive Long and comes back as a Double.
        const int64_t x = std::llabs(v.longValueOf());
        return x > INT32_MAX ? Variant::doubleValue(static_cast<double>(x)) : Variant::longValue(static_cast<int32_t>(x));
    }
    case VarType::Byte: return v;
    case VarType::Currency:
        // The smallest 64-bit number has no positive counterpart, and llabs is undefined for it.
        if (v.currencyValue() == INT64_MIN)
            raiseError(error::Overflow);
        return Variant::currency(std::llabs(v.currencyValue()));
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
    if (v.type() == VarType::Integer || v.type() == VarType::Long || v.type() == VarType::Byte)
        return v;
    // Subtypes without a fraction of their own become an Integer: True gives -1 and Empty gives 0.
    if (v.type() == VarType::Boolean || v.isEmpty())
        return Variant::integer(v.toInteger());
    if (v.type() == VarType::Currency) {
        // Exact, half to even, in the ten-thousandths it is kept in.
        if (places >= 4)
            return v;
        // `unit` is the step to round to, in ten-thousandths: two places give 100, no places give
        // 10000.
        int64_t unit = 1;
        for (int64_t k = places; k < 4; ++k)
            unit *= 10;
        const int64_t c = v.currencyValue();
        // 1.235 to two places: 12350 / 100 leaves q = 123 and a remainder of 50. Twice 50 equals
        // the unit and 123 is odd, so q becomes 124 and the result 12400, or 1.24. Division cuts
        // toward zero, so for a negative amount the correction is -1.
        int64_t q = c / unit;
        const int64_t twice = (c % unit < 0 ? -(c % unit) : c % unit) * 2;
        if (twice > unit || (twice == unit && q % 2 != 0))
            q += c < 0 ? -1 : 1;
        int64_t result;
        // Rounding away from zero close to the limit can leave the 64-bit range, so the product is
        // checked.
        if (__builtin_mul_overflow(q, unit, &result))
            raiseError(error::Overflow);
        return Variant::currency(result);
    }
    const double x = v.toDouble();
    double rounded;
    if (places == 0) {
        // nearbyint rounds halves to the even neighbour in the default rounding mode: 2.5 gives 2
        // and 3.5 gives 4.
        rounded = std::nearbyint(x);
    } else {
        // The power stops at 22 because 10^22 is the largest power of ten a double holds exactly.
        const double scale = std::pow(10.0, static_cast<double>(std::min<int64_t>(places, 22)));
        rounded = std::nearbyint(x * scale) / scale;
        // For a huge number the scaling can overflow to infinity. Such a number has no decimals to
        // round, so it is returned unchanged.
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

// The function is a template argument, so that the standard functions fit the table's signature.
// The result passes through checkedDouble, which is where an overflow such as the infinity of
// Exp(1000) arrives.
template <double (*F)(double)>
Variant math(BuiltinContext&, Args a)
{
    if (a[0].isNull())
        return Variant::null();
    return checkedDouble(F(a[0].toDouble()));
}

// Tests the argument before std::log, which would give minus infinity for 0 and NaN below it, and
// has the shape the math template takes.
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
    // A reference into the context, so that the 24-bit state carries over to the next call.
    uint32_t& x = c.randomSeed;
    // The sign of the argument picks the behaviour: a negative number sets the state from its own
    // bits and so gives the same result each time, 0 repeats the last number, and a positive or
    // missing one steps on.
    const double n = given(a, 0) ? a[0].toDouble() : 1;
    if (n < 0) {
        const float f = static_cast<float>(n);
        uint32_t bits;
        std::memcpy(&bits, &f, sizeof bits);
        // The mask would drop the top eight bits, the sign and most of the exponent, so they are
        // first added to the low end.
        x = (bits + (bits >> 24)) & 0xFFFFFF;
    }
    // The unsigned product wraps at 32 bits, which leaves the low 24 bits that the mask keeps
    // unchanged.
    if (n != 0)
        x = (x * 16598013u + 12820163u) & 0xFFFFFF;
    // A float holds 24 bits exactly, so dividing by 2^24 loses nothing and the result is at least
    // 0 and below 1.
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
        // Without an argument the seed is the time of day, in seconds since midnight UTC with
        // their fraction.
        seed = static_cast<double>(ts.tv_sec % 86400) + ts.tv_nsec / 1e9;
    }
    uint64_t bits;
    std::memcpy(&bits, &seed, sizeof bits);
    // The upper half of the double holds its sign, exponent and leading digits; the lower digits
    // are not used.
    const uint32_t mixed = static_cast<uint32_t>(bits >> 32);
    // The 32 bits are folded into 16, which replace the upper part of the state, while its low
    // byte stays. The same number can therefore start different sequences, unless a call such as
    // Rnd(-1) has fixed the state before it.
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
    // These types are ruled out before any conversion. Text is numeric when parseNumber can read
    // it, and what is left, including Empty and Boolean, counts as a number.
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
    // Numbers are not dates here, although dateArg accepts them where a date is needed.
    return Variant::boolean(a[0].type() == VarType::Date ||
                            (a[0].isString() && parseDateText(a[0].stringValue(), false, ignored)));
}

Variant typeName(BuiltinContext&, Args a)
{
    const Variant& v = a[0];
    switch (v.type()) {
    case VarType::Empty: return str(u"Empty");
    case VarType::Null: return str(u"Null");
    case VarType::Byte: return str(u"Byte");
    case VarType::Integer: return str(u"Integer");
    case VarType::Long: return str(u"Long");
    case VarType::Currency: return str(u"Currency");
    case VarType::Single: return str(u"Single");
    case VarType::Double: return str(u"Double");
    case VarType::Date: return str(u"Date");
    case VarType::String: return str(u"String");
    case VarType::Boolean: return str(u"Boolean");
    case VarType::Array: return str(u"Variant()");
    // An object supplies its own type name; an object value that points at nothing is called
    // Nothing.
    case VarType::Object: return str(v.objectValue() ? v.objectValue()->typeName() : u"Nothing");
    }
    return str(u"Unknown");
}

Variant varType(BuiltinContext&, Args a)
{
    // The number of the enumerator is itself the answer, so the values of VarType are visible to
    // scripts and have to agree with constants such as vbLong and vbString in the table.
    return Variant::integer(static_cast<int16_t>(a[0].type()));
}

// --- arrays ---------------------------------------------------------------------------------

Variant bound(Args a, bool upper)
{
    if (!a[0].isArray())
        raiseError(error::TypeMismatch);
    const ScriptArray& array = *a[0].arrayValue();
    // Scripts count dimensions from 1, while `upper` is indexed from 0.
    const int64_t dimension = given(a, 1) ? a[1].toLong() : 1;
    if (dimension < 1 || dimension > static_cast<int64_t>(array.upper.size()))
        raiseError(error::SubscriptOutOfRange);
    // The lower bound is 0 in all dimensions, but LBound has passed the same dimension check as
    // UBound by now.
    return Variant::longValue(upper ? array.upper[static_cast<size_t>(dimension - 1)] : 0);
}

Variant uBound(BuiltinContext&, Args a) { return bound(a, true); }
Variant lBound(BuiltinContext&, Args a) { return bound(a, false); }

Variant arrayFn(BuiltinContext&, Args a)
{
    // Array() without arguments gets the highest index -1, that is, no items.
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
    // The clock is read once, so that the day and the fraction belong to the same moment.
    const double now = currentOleDate();
    return Variant::date(now - std::trunc(now));
}

Variant timer(BuiltinContext&, Args)
{
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    // Uses the local wall clock, whereas the seed in Randomize is taken from UTC.
    std::tm local{};
    localtime_r(&ts.tv_sec, &local);
    // A Single has 24 significant bits, so from 65536 seconds on, in the evening, the fraction
    // moves in steps of 1/128 second.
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

// A pointer to a member picks the field, so one body serves Year, Month, Day, Hour, Minute and
// Second.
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
    // Parts beyond their usual range carry over: TimeSerial(1, 90, 0) is 3600 + 5400 = 9000
    // seconds, or 02:30. The sum is done in double, so it cannot overflow.
    const double seconds = a[0].toInteger() * 3600.0 + a[1].toInteger() * 60.0 + a[2].toInteger();
    return Variant::date(seconds / 86400.0);
}

// A date as a continuous count of days: before 1899-12-30 the OLE form counts the time
// of day away from zero (-1.25 is 1899-12-29 06:00), which arithmetic must not.
double linearDate(double oleDate)
{
    if (oleDate >= 0)
        return oleDate;
    // For -1.25 the day is -1 and the time 0.25, which gives -0.75, a quarter of the way into the
    // day that starts at -1.
    const double day = std::trunc(oleDate);
    return day + (day - oleDate);
}

double oleFromLinear(double linear)
{
    // Reverses linearDate. An infinite or NaN sum is passed on as it is, for checkedDate to deal
    // with.
    if (linear >= 0 || !std::isfinite(linear))
        return linear;
    // floor finds the start of the day: -0.75 has day -1 and time 0.25, and the OLE form is -1 -
    // 0.25 = -1.25.
    const double day = std::floor(linear);
    const double time = linear - day;
    return time == 0 ? day : day - time;
}

// Rounds down where the division of C++ cuts toward zero, by taking off one when there is a
// remainder and the signs differ. Second -1 is thus on day -1 and not on day 0.
long long floorDiv(long long a, long long b)
{
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}

long long linearSeconds(double oleDate)
{
    // Rounded to whole seconds, so that a time the double holds slightly short, such as
    // 11:59:59.9999999, counts as noon and not as the hour before.
    return std::llround(linearDate(oleDate) * 86400.0);
}

// 1 = Sunday, for a linear day count (day 0, 1899-12-30, was a Saturday).
int weekdayOfDay(long long day)
{
    // The remainder is negative for days before day 0, so 7 is added, and 6 shifts the scale to
    // the Saturday: day 0 gives 13 % 7 + 1 = 7, day 1 gives 14 % 7 + 1 = 1.
    return static_cast<int>(((day % 7) + 7 + 6) % 7) + 1;
}

enum class Interval { Year, Quarter, Month, DayOfYear, Day, Weekday, Week, Hour, Minute, Second };

Interval intervalArg(const Variant& v)
{
    static const std::unordered_map<std::string, Interval> intervals = {
        {"yyyy", Interval::Year}, {"q", Interval::Quarter},  {"m", Interval::Month},
        {"y", Interval::DayOfYear}, {"d", Interval::Day},    {"w", Interval::Weekday},
        {"ww", Interval::Week},   {"h", Interval::Hour},     {"n", Interval::Minute},
        {"s", Interval::Second},
    };
    // The name is folded, so "YYYY" works too. Minutes are "n", because "m" stands for months.
    auto found = intervals.find(foldName(v.toString()));
    if (found == intervals.end())
        raiseError(error::InvalidProcedureCall);
    return found->second;
}

// vbSunday (1) .. vbSaturday (7); 0 is the system's, Sunday in Japan.
int firstDayArg(Args a, size_t i)
{
    if (!given(a, i))
        return 1;
    const int32_t day = a[i].toLong();
    if (day < 0 || day > 7)
        raiseError(error::InvalidProcedureCall);
    return day == 0 ? 1 : day;
}

// Goes back zero to six days to the nearest `firstDay` at or before `day`. Day 0 is a Saturday
// (7), so with weeks from Sunday (1) it goes back 13 % 7 = 6 days, to day -6.
long long weekStart(long long day, int firstDay)
{
    return day - (weekdayOfDay(day) - firstDay + 7) % 7;
}

// The first day of week 1: the week of 1 January (vbFirstJan1), the first with four days
// of the year (vbFirstFourDays) or the first whole week (vbFirstFullWeek).
long long firstWeekStart(long long year, int firstDay, int firstWeek)
{
    const auto jan1 = static_cast<long long>(makeOleDate(year, 1, 1));
    const long long start = weekStart(jan1, firstDay);
    switch (firstWeek) {
    // start + 7 - jan1 is the number of days this week has in the new year. With weeks from
    // Monday, 1 January on a Thursday leaves four, so the week is week 1; on a Friday it leaves
    // three, and week 1 starts seven days later.
    case 2: return start + 7 - jan1 >= 4 ? start : start + 7;
    case 3: return start == jan1 ? start : start + 7;
    default: return start;
    }
}

int weekOfYear(double oleDate, int firstDay, int firstWeek)
{
    // Works with the day count rounded to seconds, on the same scale that firstWeekStart returns.
    const long long day = floorDiv(linearSeconds(oleDate), 86400);
    long long year = splitDate(oleDate).year;
    long long start = firstWeekStart(year, firstDay, firstWeek);
    if (day < start)  // the days before week 1 end the last week of the year before
        start = firstWeekStart(year - 1, firstDay, firstWeek);
    // Days 0 to 6 after the start are week 1, day 7 begins week 2.
    return static_cast<int>((day - start) / 7 + 1);
}

Variant dateAdd(BuiltinContext&, Args a)
{
    const Interval interval = intervalArg(a[0]);
    if (a[1].isNull() || a[2].isNull())
        raiseError(error::InvalidUseOfNull);
    // A fraction of an interval is dropped toward zero, so adding 1.9 days adds one.
    const double count = std::trunc(a[1].toDouble());
    const double date = dateArg(a[2]);
    double result;
    if (interval == Interval::Year || interval == Interval::Quarter || interval == Interval::Month) {
        const DateParts p = splitDate(date);
        const double months = count * (interval == Interval::Year ? 12 : interval == Interval::Quarter ? 3 : 1);
        // The limit keeps the cast below within range. It refuses no useful count, as the years
        // 100 to 9999 span fewer than 120000 months.
        if (std::fabs(months) > 200000)
            raiseError(error::InvalidProcedureCall);
        // Months are counted through from year 0 with January as 0. January 2024 less one month is
        // 24287, which floorDiv splits into year 2023 and remainder 11, December.
        const long long total = p.year * 12LL + (p.month - 1) + static_cast<long long>(months);
        const long long year = floorDiv(total, 12);
        const int month = static_cast<int>(total - year * 12) + 1;
        // The year is checked before it is used to find the length of the month and to build the
        // date.
        if (year < 100 || year > 9999)
            raiseError(error::InvalidProcedureCall);
        // The 31st plus a month is the last day of the shorter month.
        const int day = std::min(p.day, daysInMonth(static_cast<int>(year), month));
        result = makeOleDate(year, month, day, p.hour, p.minute, p.second);
    } else {
        // One day is the default, which serves Day, Weekday and DayOfYear alike: all three add
        // calendar days.
        double seconds = 86400;
        switch (interval) {
        case Interval::Week: seconds = 7 * 86400.0; break;
        case Interval::Hour: seconds = 3600; break;
        case Interval::Minute: seconds = 60; break;
        case Interval::Second: seconds = 1; break;
        default: break;
        }
        // The sum is made on the linear count and turned back. Twelve hours after -1.75, 18:00 on
        // 1899-12-29, is -0.25 + 0.5 = 0.25, which is 06:00 on the 30th.
        result = oleFromLinear(linearDate(date) + count * seconds / 86400.0);
    }
    return Variant::date(checkedDate(result, error::InvalidProcedureCall));
}

Variant dateDiff(BuiltinContext&, Args a)
{
    const Interval interval = intervalArg(a[0]);
    if (a[1].isNull() || a[2].isNull())
        return Variant::null();
    const double from = dateArg(a[1]), to = dateArg(a[2]);
    // Read for all intervals, so a bad first day raises even where Week is not asked for. The
    // table also admits a fifth argument, which is ignored.
    const int firstDay = firstDayArg(a, 3);
    const DateParts p = splitDate(from), q = splitDate(to);
    const long long s = linearSeconds(from), t = linearSeconds(to);
    long long result = 0;
    switch (interval) {
    // Differences count the boundaries crossed, not the time passed: from 31 December to 1 January
    // is one year, one quarter and one month as well as one day.
    case Interval::Year: result = q.year - p.year; break;
    case Interval::Quarter: result = (q.year * 4LL + (q.month - 1) / 3) - (p.year * 4LL + (p.month - 1) / 3); break;
    case Interval::Month: result = (q.year * 12LL + q.month) - (p.year * 12LL + p.month); break;
    case Interval::DayOfYear:
    // floorDiv puts moments before day 0 on the right day, so the count stays even across that
    // point.
    case Interval::Day: result = floorDiv(t, 86400) - floorDiv(s, 86400); break;
    // Whole spans of seven days between the two dates, wherever they begin; Week below counts
    // calendar weeks instead.
    case Interval::Weekday: result = (floorDiv(t, 86400) - floorDiv(s, 86400)) / 7; break;
    case Interval::Week:
        // Calendar weeks: how many first days of the week lie after `from`, up to `to`.
        result = (weekStart(floorDiv(t, 86400), firstDay) - weekStart(floorDiv(s, 86400), firstDay)) / 7;
        break;
    // From 10:59 to 11:01 is one hour, since each moment is first brought down to the start of its
    // hour.
    case Interval::Hour: result = floorDiv(t, 3600) - floorDiv(s, 3600); break;
    case Interval::Minute: result = floorDiv(t, 60) - floorDiv(s, 60); break;
    case Interval::Second: result = t - s; break;
    }
    // Seconds over more than about 68 years do not fit a Long, so the result goes through its
    // range before the cast.
    return Variant::longValue(static_cast<int32_t>(roundToRange(static_cast<double>(result), INT32_MIN, INT32_MAX)));
}

Variant datePartFn(BuiltinContext&, Args a)
{
    const Interval interval = intervalArg(a[0]);
    if (a[1].isNull())
        return Variant::null();
    const double date = dateArg(a[1]);
    const int firstDay = firstDayArg(a, 2);
    // 0 asks for the system's rule, which is taken as vbFirstJan1 where the week is worked out.
    const int firstWeek = given(a, 3) ? a[3].toLong() : 1;
    if (firstWeek < 0 || firstWeek > 3)
        raiseError(error::InvalidProcedureCall);
    const DateParts p = splitDate(date);
    int result = 0;
    switch (interval) {
    case Interval::Year: result = p.year; break;
    case Interval::Quarter: result = (p.month - 1) / 3 + 1; break;
    case Interval::Month: result = p.month; break;
    case Interval::DayOfYear:
        // Days between two midnights plus one, so 1 January is 1 and 1 February is 31 + 1 = 32.
        result = static_cast<int>(std::trunc(makeOleDate(p.year, p.month, p.day)) - std::trunc(makeOleDate(p.year, 1, 1))) + 1;
        break;
    case Interval::Day: result = p.day; break;
    case Interval::Weekday: result = (p.weekday - firstDay + 7) % 7 + 1; break;
    case Interval::Week: result = weekOfYear(date, firstDay, firstWeek == 0 ? 1 : firstWeek); break;
    case Interval::Hour: result = p.hour; break;
    case Interval::Minute: result = p.minute; break;
    case Interval::Second: result = p.second; break;
    }
    return Variant::integer(static_cast<int16_t>(result));
}

Variant weekday(BuiltinContext&, Args a)
{
    if (a[0].isNull())
        return Variant::null();
    const int firstDay = firstDayArg(a, 1);
    // Renumbers the weekday so that `firstDay` becomes 1: with weeks from Monday (2), a Sunday (1)
    // gives (1 - 2 + 7) % 7 + 1 = 7.
    return Variant::integer(static_cast<int16_t>((splitDate(dateArg(a[0])).weekday - firstDay + 7) % 7 + 1));
}

// Japanese names, as the locale (1041) gives them.
Variant monthNameFn(BuiltinContext&, Args a)
{
    // The table admits a second argument, which is ignored, as the name has one form here.
    const int32_t month = a[0].toLong();
    if (month < 1 || month > 12)
        raiseError(error::InvalidProcedureCall);
    return str(utf8ToUtf16(std::to_string(month) + "月"));
}

Variant weekdayName(BuiltinContext&, Args a)
{
    static const char16_t* names[] = {u"日", u"月", u"火", u"水", u"木", u"金", u"土"};
    const int32_t day = a[0].toLong();
    const bool abbreviated = given(a, 1) && a[1].toBool();
    const int firstDay = firstDayArg(a, 2);
    if (day < 1 || day > 7)
        raiseError(error::InvalidProcedureCall);
    // `day` counts from `firstDay`, and the names start at Sunday: WeekdayName(1, False, 2) reads
    // index (0 + 1) % 7 = 1, Monday.
    const std::u16string name = names[(day - 1 + firstDay - 1) % 7];
    return str(abbreviated ? name : name + u"曜日");
}

Variant cDate(BuiltinContext&, Args a)
{
    const Variant v = a[0].resolved();
    if (v.isString()) {
        double value;
        // Stricter than dateArg: text that is no date is a type mismatch and is not tried as a
        // number.
        if (!parseDateText(v.stringValue(), false, value))
            raiseError(error::TypeMismatch);
        return Variant::date(value);
    }
    return Variant::date(checkedDate(v.toDouble()));
}

// DateValue keeps the day, TimeValue the time of day.
Variant dateValue(BuiltinContext& c, Args a)
{
    if (a[0].isNull())
        return Variant::null();
    // Cutting toward zero gives the day in the OLE form on both sides of day 0, since the time
    // always lies away from zero.
    return Variant::date(std::trunc(cDate(c, a).doubleValueOf()));
}

Variant timeValue(BuiltinContext& c, Args a)
{
    if (a[0].isNull())
        return Variant::null();
    const double date = cDate(c, a).doubleValueOf();
    // Before day 0 the fraction is negative, so its sign is dropped: -1.25 gives 0.25, which is
    // 06:00.
    return Variant::date(std::fabs(date - std::trunc(date)));
}

Variant formatDateTime(BuiltinContext&, Args a)
{
    if (a[0].isNull())
        raiseError(error::InvalidUseOfNull);
    const double date = dateArg(a[0]);
    const int32_t format = given(a, 1) ? a[1].toLong() : 0;
    const DateParts p = splitDate(date);
    char buffer[64];
    // The codes are those of vbGeneralDate (0) to vbShortTime (4). Other codes raise, so `buffer`
    // is filled wherever control reaches the end.
    switch (format) {
    case 0: return str(formatDate(date));
    case 1: std::snprintf(buffer, sizeof buffer, "%d年%d月%d日", p.year, p.month, p.day); break;
    case 2: std::snprintf(buffer, sizeof buffer, "%04d/%02d/%02d", p.year, p.month, p.day); break;
    case 3: std::snprintf(buffer, sizeof buffer, "%d:%02d:%02d", p.hour, p.minute, p.second); break;
    case 4: std::snprintf(buffer, sizeof buffer, "%02d:%02d", p.hour, p.minute); break;
    default: raiseError(error::InvalidProcedureCall);
    }
    return str(utf8ToUtf16(buffer));
}

// --- formats and text ---------------------------------------------------------------------

// FormatNumber(x[, decimals[, leading zero[, parentheses[, grouping]]]]): the tristate
// arguments take vbTrue, vbFalse or vbUseDefault (-2).
NumberStyle numberStyle(Args a, int defaultDecimals)
{
    NumberStyle style;
    // A missing argument and -2 (vbUseDefault) take the fallback; other numbers are true unless
    // they are 0.
    const auto tristate = [&](size_t i, bool fallback) {
        if (!given(a, i))
            return fallback;
        const int32_t value = a[i].toLong();
        return value == -2 ? fallback : value != 0;
    };
    style.decimals = given(a, 1) ? a[1].toLong() : -1;
    // -1 asks for the default of the calling function, which is two decimals for numbers and
    // percentages and none for currency.
    if (style.decimals == -1)
        style.decimals = defaultDecimals;
    if (style.decimals < -1 || style.decimals > 255)
        raiseError(error::InvalidProcedureCall);
    style.leadingZero = tristate(2, true);
    style.parentheses = tristate(3, false);
    style.grouping = tristate(4, true);
    return style;
}

double formatArg(const Variant& v)
{
    if (v.isNull())
        raiseError(error::InvalidUseOfNull);
    return v.toDouble();
}

Variant formatNumberFn(BuiltinContext&, Args a)
{
    return str(formatNumber(formatArg(a[0]), numberStyle(a, 2)));
}

Variant formatCurrency(BuiltinContext&, Args a)
{
    NumberStyle style = numberStyle(a, 0);  // yen have no decimals
    style.prefix = u"\u00A5";
    return str(formatNumber(formatArg(a[0]), style));
}

Variant formatPercent(BuiltinContext&, Args a)
{
    NumberStyle style = numberStyle(a, 2);
    style.suffix = u"%";
    // The multiplication comes before the formatting, so the decimals are those of the percentage:
    // 0.1234 gives 12.34 and the sign. The product is checked, as it may leave the range of a
    // double.
    return str(formatNumber(checkedDouble(formatArg(a[0]) * 100).doubleValueOf(), style));
}

Variant filter(BuiltinContext&, Args a)
{
    if (!a[0].isArray() || a[0].arrayValue()->upper.size() != 1)
        raiseError(error::TypeMismatch);
    if (a[1].isNull())
        raiseError(error::InvalidUseOfNull);
    const std::u16string value = a[1].toString();
    // Matching items are kept by default; False keeps those that do not match.
    const bool include = !given(a, 2) || a[2].toBool();
    const bool text = textCompareArg(a, 3);
    std::vector<std::u16string> kept;
    for (const Variant& item : a[0].arrayValue()->items) {
        if (item.isNull())
            raiseError(error::InvalidUseOfNull);
        std::u16string s = item.toString();
        // Comparing the outcome with `include` covers both modes in one test. Kept items stay in
        // their order, and if there are none the result is an array whose UBound is -1.
        if ((findText(s, value, 0, text) != std::u16string::npos) == include)
            kept.push_back(std::move(s));
    }
    return stringArray(std::move(kept));
}

Variant rgb(BuiltinContext&, Args a)
{
    int32_t color = 0;
    // Runs from blue to red, so that red ends in the lowest byte: RGB(1, 2, 3) is 3 * 65536 + 2 *
    // 256 + 1 = 197121. Parts above 255 count as 255, so the result fits a Long.
    for (int i = 2; i >= 0; --i) {
        const int32_t part = a[static_cast<size_t>(i)].toLong();
        if (part < 0)
            raiseError(error::InvalidProcedureCall);
        color = color * 256 + std::min(part, 255);
    }
    return Variant::longValue(color);
}

// escape() as the web has it: %XX below 256, %uXXXX above; letters, digits and @*_+-./
// stay as they are.
Variant escape(BuiltinContext&, Args a)
{
    if (a[0].isNull())
        return Variant::null();
    const std::u16string s = a[0].toString();
    std::u16string out;
    // The longest escape is a percent sign, "u" and four digits, which leaves room for the
    // terminator.
    char buffer[8];
    for (const char16_t c : s) {
        const bool plain = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
                           std::u16string_view(u"@*_+-./").find(c) != std::u16string_view::npos;
        if (plain) {
            out.push_back(c);
            continue;
        }
        // Each UTF-16 unit is escaped by itself, so a surrogate pair becomes two groups. "%%"
        // prints a single percent sign.
        std::snprintf(buffer, sizeof buffer, c < 256 ? "%%%02X" : "%%u%04X", static_cast<unsigned>(c));
        for (const char* p = buffer; *p; ++p)
            out.push_back(static_cast<char16_t>(*p));
        checkStringLength(out.size());
    }
    return str(std::move(out));
}

// Reads exactly `count` hexadecimal digits. Too few units or another character give -1, which no
// valid value can be, so the caller can try a different form.
int hexDigits(const std::u16string& s, size_t at, size_t count)
{
    if (at + count > s.size())
        return -1;
    int value = 0;
    for (size_t i = at; i < at + count; ++i) {
        const char16_t c = s[i];
        const int digit = c >= u'0' && c <= u'9' ? c - u'0'
                          : c >= u'a' && c <= u'f' ? c - u'a' + 10
                          : c >= u'A' && c <= u'F' ? c - u'A' + 10
                                                   : -1;
        if (digit < 0)
            return -1;
        value = value * 16 + digit;
    }
    return value;
}

Variant unescape(BuiltinContext&, Args a)
{
    if (a[0].isNull())
        return Variant::null();
    const std::u16string s = a[0].toString();
    std::u16string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == u'%') {
            // The wide form is tried first, then the two-digit one. If neither fits, the percent
            // sign is copied as plain text, so "%u12" and "100%" come through unchanged.
            if (const int wide = i + 1 < s.size() && s[i + 1] == u'u' ? hexDigits(s, i + 2, 4) : -1; wide >= 0) {
                out.push_back(static_cast<char16_t>(wide));
                // Five units are skipped here and the loop adds one, which makes the six of the
                // wide form.
                i += 5;
                continue;
            }
            if (const int narrow = hexDigits(s, i + 1, 2); narrow >= 0) {
                out.push_back(static_cast<char16_t>(narrow));
                i += 2;
                continue;
            }
        }
        out.push_back(s[i]);
    }
    return str(std::move(out));
}

Variant scriptEngine(BuiltinContext&, Args) { return str(u"VBScript"); }
Variant scriptEngineMajor(BuiltinContext&, Args) { return Variant::longValue(5); }
Variant scriptEngineMinor(BuiltinContext&, Args) { return Variant::longValue(8); }
Variant scriptEngineBuild(BuiltinContext&, Args) { return Variant::longValue(16384); }

// The engine speaks the Japanese locale only, as the program's texts are Japanese: it
// reports 1041 and accepts it (or the system default, 0) in SetLocale.
constexpr int32_t kJapaneseLocale = 1041;

Variant getLocale(BuiltinContext&, Args) { return Variant::longValue(kJapaneseLocale); }

Variant setLocale(BuiltinContext&, Args a)
{
    // With one locale there is nothing to switch: an accepted argument changes nothing, and the
    // result is the same number in all cases.
    if (given(a, 0)) {
        const Variant v = a[0].resolved();
        bool japanese;
        // Text is matched as a name and other types as a number, so 1041 is accepted but the text
        // "1041" is not.
        if (v.isString()) {
            const std::string name = foldName(v.stringValue());
            japanese = name.empty() || name == "ja" || name == "ja-jp";
        } else {
            const int32_t id = v.toLong();
            japanese = id == 0 || id == kJapaneseLocale;
        }
        if (!japanese)
            raiseError(error::InvalidProcedureCall);
    }
    return Variant::longValue(kJapaneseLocale);
}

// --- the table ------------------------------------------------------------------------------

using Function = Variant (*)(BuiltinContext&, Args);

// Either a function with its argument limits or, where `function` is null, a constant; callBuiltin
// tells them apart by that pointer.
struct Entry {
    Function function = nullptr;
    int minArgs = 0, maxArgs = 0;
    Variant constant;
};

// `index` maps a folded name to its position in `entries`. Both grow together and nothing is
// removed or moved, so a position stays valid for as long as a caller keeps it.
struct Table {
    std::vector<Entry> entries;
    std::unordered_map<std::string, int> index;

    void add(const char* name, Function f, int minArgs, int maxArgs)
    {
        // The size is read before the entry is added, so it is the position of the new entry.
        // emplace leaves an existing name alone, so a second entry under the same name could not
        // be found.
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
        // Gives the constant the subtype a number of its size has: vbSystemModal (4096) is an
        // Integer, vbMsgBoxSetForeground (65536) a Long. Both branches are Variants, so the call
        // goes to the overload above and not back to this one.
        constant(name, value >= INT16_MIN && value <= INT16_MAX ? Variant::integer(static_cast<int16_t>(value))
                                                                : Variant::longValue(value));
    }
};

const Table& table()
{
    // A local static is built once, on the first call, and C++ makes other threads wait until it
    // is complete. Callers see it as const from then on.
    static const Table t = [] {
        Table t;
        t.add("MsgBox", msgBox, 1, 5);
        t.add("InputBox", inputBox, 1, 7);
        t.add("CreateObject", createObject, 1, 2);
        t.add("GetObject", getObject, 1, 2);
        t.add("Err", errObject, 0, 0);
        t.add("Eval", eval, 1, 1);
        t.add("Execute", execute, 1, 1);
        t.add("ExecuteGlobal", executeGlobal, 1, 1);
        t.add("GetRef", getRef, 1, 1);
        t.add("CInt", cInt, 1, 1);
        t.add("CLng", cLng, 1, 1);
        t.add("CDbl", cDbl, 1, 1);
        t.add("CSng", cSng, 1, 1);
        t.add("CStr", cStr, 1, 1);
        t.add("CBool", cBool, 1, 1);
        t.add("CByte", cByte, 1, 1);
        t.add("CCur", cCur, 1, 1);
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
        // The parameter type of the template selects the double version among the overloads of the
        // standard functions.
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
        // Array has no natural limit, but an entry needs one, so a very large number stands in for
        // it.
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
        t.add("Weekday", weekday, 1, 2);
        t.add("DateSerial", dateSerial, 3, 3);
        t.add("TimeSerial", timeSerial, 3, 3);
        t.add("CDate", cDate, 1, 1);
        t.add("DateValue", dateValue, 1, 1);
        t.add("TimeValue", timeValue, 1, 1);
        t.add("DateAdd", dateAdd, 3, 3);
        t.add("DateDiff", dateDiff, 3, 5);
        t.add("DatePart", datePartFn, 2, 4);
        t.add("MonthName", monthNameFn, 1, 2);
        t.add("WeekdayName", weekdayName, 1, 3);
        t.add("FormatDateTime", formatDateTime, 1, 2);
        t.add("FormatNumber", formatNumberFn, 1, 5);
        t.add("FormatCurrency", formatCurrency, 1, 5);
        t.add("FormatPercent", formatPercent, 1, 5);
        t.add("Filter", filter, 2, 4);
        t.add("RGB", rgb, 3, 3);
        t.add("Escape", escape, 1, 1);
        t.add("Unescape", unescape, 1, 1);
        t.add("ScriptEngine", scriptEngine, 0, 0);
        t.add("ScriptEngineMajorVersion", scriptEngineMajor, 0, 0);
        t.add("ScriptEngineMinorVersion", scriptEngineMinor, 0, 0);
        t.add("ScriptEngineBuildVersion", scriptEngineBuild, 0, 0);
        t.add("GetLocale", getLocale, 0, 0);
        t.add("SetLocale", setLocale, 0, 1);

        // These names share one index with the functions, so a name has to be unique across both.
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
            {"vbUseSystemDayOfWeek", 0}, {"vbUseSystem", 0}, {"vbFirstJan1", 1}, {"vbFirstFourDays", 2},
            {"vbFirstFullWeek", 3}, {"vbGeneralDate", 0}, {"vbLongDate", 1}, {"vbShortDate", 2},
            {"vbLongTime", 3}, {"vbShortTime", 4},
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
        // Built from a count and a character, since a literal holding just the null character
        // would convert to an empty string.
        t.constant("vbNullChar", str(std::u16string(1, u'\0')));
        return t;
    }();
    return t;
}

}  // namespace

// `key` has to be folded already, as the stored names are; it is looked up as it stands. -1 means
// that no function or constant has the name.
int findBuiltin(std::string_view key)
{
    const auto& index = table().index;
    auto found = index.find(std::string(key));
    return found == index.end() ? -1 : found->second;
}

Variant callBuiltin(int index, BuiltinContext& context, std::span<const Variant> args)
{
    // `index` has to come from a successful findBuiltin, because it is used without a range check
    // and -1 would read outside the vector.
    const Entry& entry = table().entries[static_cast<size_t>(index)];
    if (!entry.function) {
        // A constant followed by arguments, as in vbTab(1), is a type mismatch rather than a wrong
        // argument count.
        if (!args.empty())
            raiseError(error::TypeMismatch);
        return entry.constant;
    }
    // Arguments that hold Empty are counted too; whether such a one stands for its default is left
    // to the function.
    if (static_cast<int>(args.size()) < entry.minArgs || static_cast<int>(args.size()) > entry.maxArgs)
        raiseError(error::WrongArgumentCount);
    return entry.function(context, args);
}

}  // namespace kalmio::script
