/*
 * Evaluates the script operators on variants. applyBinary offers a pair of Integer or Long
 * operands to the inline integer path first, handles Is on the operands as given, then resolves
 * both sides, rejects arrays and picks a helper by operator. The arithmetic helper ranks both
 * operands and computes in 64-bit integers, in scaled Currency or in double, according to the
 * common rank. Helpers deal with Null before they rank anything, because rankOf raises a type
 * mismatch for it. There is no shared state, and failures leave through raiseError.
 */
#include "script/Operators.h"

#include <cmath>
#include <limits>

#include "script/DateTime.h"
#include "script/ScriptError.h"
#include "script/Utf16.h"

namespace kalmio::script {

Variant checkedDouble(double value)
{
    if (std::isinf(value))
        raiseError(error::Overflow);
    if (std::isnan(value))
        raiseError(error::InvalidProcedureCall);
    return Variant::doubleValue(value);
}

namespace {

// The numeric ranks of VBScript's arithmetic promotion.
// In the order of precision that decides a result's subtype.
enum class Rank { Byte, Integer, Long, Single, Currency, Double, Date };

// Strings rank as Double, so arithmetic that mixes a string with a number is done in double. Empty
// and Boolean count as Integer. The ranks are ordered by the enum, not by this switch: Single lies
// below Currency.
Rank rankOf(const Variant& v)
{
    switch (v.type()) {
    case VarType::Byte: return Rank::Byte;
    case VarType::Empty:
    case VarType::Boolean:
    case VarType::Integer: return Rank::Integer;
    case VarType::Long: return Rank::Long;
    case VarType::Currency: return Rank::Currency;
    case VarType::Single: return Rank::Single;
    case VarType::Date: return Rank::Date;
    case VarType::String:
    case VarType::Double: return Rank::Double;
    // Null lands here too, so callers have to test for it before asking for a rank.
    default: raiseError(error::TypeMismatch);
    }
}

Rank commonRank(Rank a, Rank b)
{
    if (a == Rank::Date || b == Rank::Date)
        return Rank::Date;
    // Single with Long widens to Double: a Single cannot hold every Long.
    if ((a == Rank::Single && b == Rank::Long) || (a == Rank::Long && b == Rank::Single))
        return Rank::Double;
    // The higher enumerator wins, which makes the declaration order of Rank part of the promotion
    // rules: Byte with Integer gives Integer, Single with Currency gives Currency.
    return static_cast<Rank>(std::max(static_cast<int>(a), static_cast<int>(b)));
}

// An integer result in the narrowest of Byte, Integer, Long and Double that holds it,
// starting from the operands' rank.
Variant integerResult(int64_t value, Rank rank)
{
    // Byte survives only while the result fits: 200 + 100 leaves as Integer 300, and 5 - 10 as
    // Integer -5.
    if (rank == Rank::Byte && value >= 0 && value <= 255)
        return Variant::byte(static_cast<uint8_t>(value));
    // A Long operand sets a floor, so Long 5 minus Long 3 is Long 2 and does not shrink to
    // Integer.
    return narrowestInteger(value, rank > Rank::Integer);
}

// Handles Add, Subtract and Multiply only; any other operator would fall through the switches and
// yield a zero.
Variant arithmetic(BinaryOp op, const Variant& a, const Variant& b)
{
    if (a.isNull() || b.isNull())
        return Variant::null();
    const Rank rank = commonRank(rankOf(a), rankOf(b));
    if (rank <= Rank::Long) {
        // Working in 64 bits means no step can overflow: the largest product of two 32-bit values
        // is 2^62. integerResult then widens whatever no longer fits.
        const int64_t x = a.toLong(), y = b.toLong();
        switch (op) {
        case BinaryOp::Add: return integerResult(x + y, rank);
        case BinaryOp::Subtract: return integerResult(x - y, rank);
        case BinaryOp::Multiply: return integerResult(x * y, rank);
        default: break;
        }
    }
    if (rank == Rank::Currency) {
        // Exact in ten-thousandths; a product is rounded to them, half to even.
        const __int128 x = toCurrency(a), y = toCurrency(b);
        // Both values are scaled by 10000, so sums and differences need no rescaling, while a
        // product carries the scale twice and is divided once below.
        __int128 result = op == BinaryOp::Add ? x + y : op == BinaryOp::Subtract ? x - y : 0;
        if (op == BinaryOp::Multiply) {
            const __int128 product = x * y;
            result = product / 10000;
            const __int128 rest = product % 10000;
            const __int128 twice = (rest < 0 ? -rest : rest) * 2;
            // Comparing twice the remainder with 10000 finds the half without fractions. For 1.5 *
            // 0.0001 the product is 15000, the quotient 1 and the remainder 5000: an exact half on
            // an odd quotient, so it becomes 2, or 0.0002. The direction comes from the product,
            // since a quotient of 0 has lost its sign.
            if (twice > 10000 || (twice == 10000 && result % 2 != 0))
                result += product < 0 ? -1 : 1;
        }
        // The 128-bit intermediate holds even a full 64-bit product, so the range can be tested
        // after the calculation and before narrowing.
        if (result > INT64_MAX || result < INT64_MIN)
            raiseError(error::Overflow);
        return Variant::currency(static_cast<int64_t>(result));
    }
    const double x = a.toDouble(), y = b.toDouble();
    double result = 0;
    switch (op) {
    case BinaryOp::Add: result = x + y; break;
    case BinaryOp::Subtract: result = x - y; break;
    case BinaryOp::Multiply: result = x * y; break;
    default: break;
    }
    // The result was computed in double, where finite Single operands cannot overflow, so it can
    // be compared with the float limit before the cast.
    if (rank == Rank::Single) {
        if (std::isfinite(result) && std::fabs(result) > std::numeric_limits<float>::max())
            raiseError(error::Overflow);
        return Variant::single(static_cast<float>(result));
    }
    if (rank == Rank::Date) {
        // Date minus date is a number of days; otherwise the result stays a date.
        if (op == BinaryOp::Subtract && a.type() == VarType::Date && b.type() == VarType::Date)
            return checkedDouble(result);
        return Variant::date(checkedDate(result));
    }
    return checkedDouble(result);
}

// The quotient is a Double even for two integers, so 6 / 3 gives Double 2; only two Single
// operands give a Single.
Variant divide(const Variant& a, const Variant& b)
{
    if (a.isNull() || b.isNull())
        return Variant::null();
    const double x = a.toDouble(), y = b.toDouble();
    // Zero divided by zero raises Overflow; any other dividend raises DivisionByZero. Testing here
    // keeps the infinity or NaN from reaching checkedDouble, which would choose different errors.
    if (y == 0)
        raiseError(x == 0 ? error::Overflow : error::DivisionByZero);
    const bool single = rankOf(a) == Rank::Single && rankOf(b) == Rank::Single;
    const Variant result = checkedDouble(x / y);
    if (!single)
        return result;
    // A quotient beyond the Single range cannot be converted (undefined in C++).
    if (std::fabs(x / y) > std::numeric_limits<float>::max())
        raiseError(error::Overflow);
    return Variant::single(static_cast<float>(x / y));
}

Variant integerDivide(BinaryOp op, const Variant& a, const Variant& b)
{
    if (a.isNull() || b.isNull())
        return Variant::null();
    const Rank widest = std::max(rankOf(a), rankOf(b));
    // Both operands go through toLong, so every rank above Integer, Double and Date included,
    // collapses to Long. Two Bytes can still give a Byte.
    const Rank rank = widest <= Rank::Integer ? widest : Rank::Long;
    const int64_t x = a.toLong(), y = b.toLong();
    if (y == 0)
        raiseError(error::DivisionByZero);
    const int64_t result = op == BinaryOp::IntDivide ? x / y : x % y;
    if (result > INT32_MAX)
        raiseError(error::Overflow);
    return integerResult(result, rank);
}

// A negative base with a fractional exponent makes pow return NaN, which checkedDouble turns into
// an error, as it does a power too large for a double.
Variant power(const Variant& a, const Variant& b)
{
    if (a.isNull() || b.isNull())
        return Variant::null();
    return checkedDouble(std::pow(a.toDouble(), b.toDouble()));
}

Variant concat(const Variant& a, const Variant& b)
{
    if (a.isNull() && b.isNull())
        return Variant::null();
    // A single Null acts as an empty string; only two Nulls give Null.
    std::u16string text = a.isNull() ? std::u16string() : a.toString();
    if (!b.isNull()) {
        const std::u16string tail = b.toString();
        // The length is checked before appending, so an oversized result is never built.
        checkStringLength(text.size() + tail.size());
        text += tail;
    }
    return Variant::string(std::move(text));
}

// Two strings are joined, so "2" + "3" is "23", while "2" + 3 goes on to arithmetic and gives
// Double 5. Null with a string also goes there and yields Null.
Variant add(const Variant& a, const Variant& b)
{
    if (a.isString() && b.isString()) {
        checkStringLength(a.stringValue().size() + b.stringValue().size());
        return Variant::string(a.stringValue() + b.stringValue());
    }
    // Empty added to a string is the string.
    if (a.isString() && b.isEmpty())
        return a;
    if (b.isString() && a.isEmpty())
        return b;
    return arithmetic(BinaryOp::Add, a, b);
}

// Compares as VBScript does: numbers numerically, strings binary; a number and a string
// compare numerically when one of them was written as a constant, otherwise the number is
// the smaller. Returns -1, 0, 1, or 2 for Null.
int compare(const Variant& a, const Variant& b, bool aLiteral, bool bLiteral)
{
    // 2 is no ordering, so a caller must test for it before looking at the sign.
    if (a.isNull() || b.isNull())
        return 2;
    const bool aString = a.isString(), bString = b.isString();
    if (aString && bString)
        return compareStrings(a.stringValue(), b.stringValue(), false);
    if (aString || bString) {
        const Variant& text = aString ? a : b;
        const Variant& other = aString ? b : a;
        const int sign = aString ? -1 : 1;  // result as seen from the number's side
        if (other.isEmpty())  // Empty compares as ""
            return aString ? compareStrings(text.stringValue(), u"", false)
                           : compareStrings(u"", text.stringValue(), false);
        // With a constant, "5" against 9 compares 5 with 9 and gives -1. Without one the string is
        // greater whatever its digits say, giving 1.
        if (aLiteral || bLiteral) {
            // A string that is no number stays greater than any number.
            double number;
            if (!parseNumber(text.stringValue(), number))
                return -sign;
            const double x = aString ? number : other.toDouble();
            const double y = aString ? other.toDouble() : number;
            return x < y ? -1 : (x > y ? 1 : 0);
        }
        return -sign;
    }
    const Rank rank = commonRank(rankOf(a), rankOf(b));
    // Compares the scaled integers, which avoids the rounding a conversion to double could bring.
    if (rank == Rank::Currency) {
        const int64_t x = toCurrency(a), y = toCurrency(b);
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    if (rank <= Rank::Long) {
        const int32_t x = a.toLong(), y = b.toLong();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    const double x = a.toDouble(), y = b.toDouble();
    return x < y ? -1 : (x > y ? 1 : 0);
}

// And, Or, Xor, Eqv and Imp work bitwise on integers and give a Boolean for two Booleans.
Variant logical(BinaryOp op, const Variant& a, const Variant& b)
{
    // True is passed in as -1, all bits set, so the same bit operations serve Booleans: False Eqv
    // False is ~(0 ^ 0), which is -1 and therefore True.
    const auto combine = [op](int32_t x, int32_t y) -> int32_t {
        switch (op) {
        case BinaryOp::And: return x & y;
        case BinaryOp::Or: return x | y;
        case BinaryOp::Xor: return x ^ y;
        case BinaryOp::Eqv: return ~(x ^ y);
        default: return ~x | y;
        }
    };
    if (a.isNull() || b.isNull()) {
        // Null And False is False, Null Or True is True; otherwise unknown.
        const Variant& other = a.isNull() ? b : a;
        if (!other.isNull()) {
            const int32_t x = other.toLong();
            // A zero operand clears every bit whatever the unknown side holds, so the result is
            // known.
            if (op == BinaryOp::And && x == 0)
                return other.type() == VarType::Boolean ? Variant::boolean(false) : Variant::integer(0);
            // With all bits set the unknown side cannot matter; returning the operand itself keeps
            // its subtype.
            if (op == BinaryOp::Or && x == -1)
                return other;
            if (op == BinaryOp::Imp && a.isNull() && x == -1)
                return other;
        }
        return Variant::null();
    }
    if (a.type() == VarType::Boolean && b.type() == VarType::Boolean)
        return Variant::boolean(combine(a.booleanValue() ? -1 : 0, b.booleanValue() ? -1 : 0) != 0);
    // Bit operations on two sign-extended 16-bit values stay within 16 bits, so the narrowing cast
    // below loses nothing. Two Bytes give an Integer.
    const bool narrow = rankOf(a) <= Rank::Integer && rankOf(b) <= Rank::Integer;
    const int32_t x = a.isString() ? (a.toBool() ? -1 : 0) : a.toLong();
    const int32_t y = b.isString() ? (b.toBool() ? -1 : 0) : b.toLong();
    const int32_t result = combine(x, y);
    return narrow ? Variant::integer(static_cast<int16_t>(result)) : Variant::longValue(result);
}

}  // namespace

// Compares UTF-16 code units one by one, and the first difference decides. When one string is a
// prefix of the other, the shorter comes first: "ab" before "abc".
int compareStrings(const std::u16string& a, const std::u16string& b, bool textCompare)
{
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        char16_t x = a[i], y = b[i];
        if (textCompare) {
            x = lowerChar(x);
            y = lowerChar(y);
        }
        if (x != y)
            return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

Variant applyBinary(BinaryOp op, const Variant& leftValue, const Variant& rightValue,
                    bool leftLiteral, bool rightLiteral)
{
    // A zero divisor is declined by this test and falls through to integerDivide, which raises the
    // error.
    if (takesIntegerPath(op, leftValue, rightValue))
        return integerBinary(op, leftValue, rightValue);
    if (op == BinaryOp::Is) {
        if (!leftValue.isObject() || !rightValue.isObject())
            raiseError(error::ObjectRequired);
        return Variant::boolean(leftValue.objectValue() == rightValue.objectValue());
    }
    const Variant left = leftValue.resolved();
    const Variant right = rightValue.resolved();
    if (left.isArray() || right.isArray())
        raiseError(error::TypeMismatch);
    switch (op) {
    case BinaryOp::Add: return add(left, right);
    case BinaryOp::Subtract:
    case BinaryOp::Multiply: return arithmetic(op, left, right);
    case BinaryOp::Divide: return divide(left, right);
    case BinaryOp::IntDivide:
    case BinaryOp::Mod: return integerDivide(op, left, right);
    case BinaryOp::Power: return power(left, right);
    case BinaryOp::Concat: return concat(left, right);
    case BinaryOp::Equal:
    case BinaryOp::NotEqual:
    case BinaryOp::Less:
    case BinaryOp::LessEqual:
    case BinaryOp::Greater:
    case BinaryOp::GreaterEqual: {
        const int c = compare(left, right, leftLiteral, rightLiteral);
        // Every comparison with Null yields Null, NotEqual included, so this must precede the
        // tests on c.
        if (c == 2)
            return Variant::null();
        switch (op) {
        case BinaryOp::Equal: return Variant::boolean(c == 0);
        case BinaryOp::NotEqual: return Variant::boolean(c != 0);
        case BinaryOp::Less: return Variant::boolean(c < 0);
        case BinaryOp::LessEqual: return Variant::boolean(c <= 0);
        case BinaryOp::Greater: return Variant::boolean(c > 0);
        default: return Variant::boolean(c >= 0);
        }
    }
    // And, Or, Xor, Eqv and Imp arrive here. A new BinaryOp without a case of its own would too,
    // and combine would evaluate it as Imp.
    default: return logical(op, left, right);
    }
}

Variant applyUnary(UnaryOp op, const Variant& operandValue)
{
    const Variant operand = operandValue.resolved();
    if (operand.isNull())
        return Variant::null();
    if (operand.isArray())
        raiseError(error::TypeMismatch);
    if (op == UnaryOp::Plus)
        return operand;
    if (op == UnaryOp::Not) {
        if (operand.type() == VarType::Boolean)
            return Variant::boolean(!operand.booleanValue());
        // The complement is computed as int, and the cast keeps the low eight bits: Not 5 is 250.
        if (operand.type() == VarType::Byte)
            return Variant::byte(static_cast<uint8_t>(~operand.byteValue()));
        if (rankOf(operand) == Rank::Integer)
            return Variant::integer(static_cast<int16_t>(~operand.toInteger()));
        return Variant::longValue(~operand.toLong());
    }
    switch (operand.type()) {
    case VarType::Empty:
    case VarType::Boolean:
    case VarType::Byte:
    // Negating in 64 bits lets the result widen: -(-32768) becomes Long 32768, and Byte 5 becomes
    // Integer -5.
    case VarType::Integer: return integerResult(-static_cast<int64_t>(operand.toInteger()), Rank::Integer);
    case VarType::Currency:
        // The lowest Currency value has no positive counterpart in 64 bits, and negating it would
        // be undefined.
        if (operand.currencyValue() == INT64_MIN)
            raiseError(error::Overflow);
        return Variant::currency(-operand.currencyValue());
    // Negating -2147483648 gives Double 2147483648.
    case VarType::Long: return integerResult(-static_cast<int64_t>(operand.longValueOf()), Rank::Long);
    case VarType::Single: return Variant::single(-operand.singleValue());
    case VarType::Date: return Variant::date(checkedDate(-operand.doubleValueOf()));
    default: return checkedDouble(-operand.toDouble());
    }
}

}  // namespace kalmio::script
