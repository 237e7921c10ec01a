#pragma once

#include <cstdint>

#include "script/Variant.h"

namespace kalmio::script {

enum class BinaryOp {
    Add, Subtract, Multiply, Divide, IntDivide, Mod, Power, Concat,
    Equal, NotEqual, Less, LessEqual, Greater, GreaterEqual, Is,
    And, Or, Xor, Eqv, Imp,
};

enum class UnaryOp { Negate, Plus, Not };

// VBScript's operators on variants, with its promotion rules: Integer overflows into Long,
// Long into Double; a Double out of range raises Overflow. `leftLiteral` / `rightLiteral`
// say whether an operand was written as a constant, which decides how a number and a
// string compare.
Variant applyBinary(BinaryOp op, const Variant& left, const Variant& right,
                    bool leftLiteral = false, bool rightLiteral = false);

// An integer result in the narrowest of Integer, Long and Double that holds it, no
// narrower than Long when `atLeastLong`.
inline Variant narrowestInteger(int64_t value, bool atLeastLong)
{
    if (!atLeastLong && value >= INT16_MIN && value <= INT16_MAX)
        return Variant::integer(static_cast<int16_t>(value));
    if (value >= INT32_MIN && value <= INT32_MAX)
        return Variant::longValue(static_cast<int32_t>(value));
    return Variant::doubleValue(static_cast<double>(value));
}

// Two Integer or Long operands, the common case of macro loops, need no conversions for
// most operators: integerBinary gives applyBinary's result for them when this is true.
inline bool takesIntegerPath(BinaryOp op, const Variant& a, const Variant& b)
{
    const auto integral = [](const Variant& v) {
        return v.type() == VarType::Integer || v.type() == VarType::Long;
    };
    if (!integral(a) || !integral(b))
        return false;
    switch (op) {
    case BinaryOp::Add:
    case BinaryOp::Subtract:
    case BinaryOp::Multiply:
    case BinaryOp::Equal:
    case BinaryOp::NotEqual:
    case BinaryOp::Less:
    case BinaryOp::LessEqual:
    case BinaryOp::Greater:
    case BinaryOp::GreaterEqual: return true;
    case BinaryOp::Mod:
    case BinaryOp::IntDivide: {
        // Division by zero raises, and the one overflowing quotient widens.
        const int32_t y = b.toLong();
        return y != 0 && !(y == -1 && a.toLong() == INT32_MIN);
    }
    default: return false;
    }
}

inline Variant integerBinary(BinaryOp op, const Variant& a, const Variant& b)
{
    const bool atLeastLong = a.type() == VarType::Long || b.type() == VarType::Long;
    const int64_t x = a.type() == VarType::Integer ? a.integerValue() : a.longValueOf();
    const int64_t y = b.type() == VarType::Integer ? b.integerValue() : b.longValueOf();
    switch (op) {
    case BinaryOp::Add: return narrowestInteger(x + y, atLeastLong);
    case BinaryOp::Subtract: return narrowestInteger(x - y, atLeastLong);
    case BinaryOp::Multiply: return narrowestInteger(x * y, atLeastLong);
    case BinaryOp::Mod: return narrowestInteger(x % y, atLeastLong);
    case BinaryOp::IntDivide: return narrowestInteger(x / y, atLeastLong);
    case BinaryOp::Equal: return Variant::boolean(x == y);
    case BinaryOp::NotEqual: return Variant::boolean(x != y);
    case BinaryOp::Less: return Variant::boolean(x < y);
    case BinaryOp::LessEqual: return Variant::boolean(x <= y);
    case BinaryOp::Greater: return Variant::boolean(x > y);
    default: return Variant::boolean(x >= y);
    }
}

Variant applyUnary(UnaryOp op, const Variant& operand);
// A Double result of arithmetic or of a math function: an infinity raises Overflow, a NaN
// Invalid procedure call.
Variant checkedDouble(double value);

// -1, 0 or 1; `textCompare` ignores letter case.
int compareStrings(const std::u16string& a, const std::u16string& b, bool textCompare);

}  // namespace kalmio::script
