#pragma once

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
Variant applyUnary(UnaryOp op, const Variant& operand);
// A Double result of arithmetic or of a math function: an infinity raises Overflow, a NaN
// Invalid procedure call.
Variant checkedDouble(double value);

// -1, 0 or 1; `textCompare` ignores letter case.
int compareStrings(const std::u16string& a, const std::u16string& b, bool textCompare);

}  // namespace kalmio::script
