#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace kalmio::script {

struct Expr;

// Integer arithmetic over literals and variables, or a comparison of two such, as postfix
// steps over a small stack: macro loops spend much of their time in such expressions, and
// a flat list worked in machine integers is far quicker than the tree with a variant at
// every node. The steps only read, so when a value is no Integer or Long, or a result
// would be none (a division by zero, an overflow into Double), the expression goes to the
// general path, which then does everything as if the steps had never run.
struct IntegerStep {
    enum class Op : uint8_t {
        Constant, Variable, Negate, Add, Subtract, Multiply, Mod, IntDivide,
        Equal, NotEqual, Less, LessEqual, Greater, GreaterEqual,  // only last
    };
    Op op = Op::Constant;
    bool withConstant = false;   // an operator whose right operand is the step's constant
    bool isLong = false;         // the constant's subtype: Long, else Integer
    int32_t value = 0;           // the constant
    const Expr* name = nullptr;  // a Variable's name
};

struct IntegerCode {
    static constexpr int kMaxStack = 16;
    std::vector<IntegerStep> steps;
};

// The steps of an operator expression of that form, or null.
std::unique_ptr<const IntegerCode> compileInteger(const Expr& expr);

}  // namespace kalmio::script
