#include "script/IntegerCode.h"

#include <optional>

#include "script/Ast.h"

namespace kalmio::script {

namespace {

using Op = IntegerStep::Op;

// The step of a binary operator, if it has one.
std::optional<Op> stepFor(BinaryOp op)
{
    switch (op) {
    case BinaryOp::Add: return Op::Add;
    case BinaryOp::Subtract: return Op::Subtract;
    case BinaryOp::Multiply: return Op::Multiply;
    case BinaryOp::Mod: return Op::Mod;
    case BinaryOp::IntDivide: return Op::IntDivide;
    case BinaryOp::Equal: return Op::Equal;
    case BinaryOp::NotEqual: return Op::NotEqual;
    case BinaryOp::Less: return Op::Less;
    case BinaryOp::LessEqual: return Op::LessEqual;
    case BinaryOp::Greater: return Op::Greater;
    case BinaryOp::GreaterEqual: return Op::GreaterEqual;
    default: return std::nullopt;
    }
}

bool isComparison(Op op)
{
    return op >= Op::Equal;
}

// An Integer or Long literal's value in `step`.
bool constant(const Expr& expr, IntegerStep& step)
{
    const VarType type = expr.value.type();
    if (expr.kind != ExprKind::Literal || (type != VarType::Integer && type != VarType::Long))
        return false;
    step.isLong = type == VarType::Long;
    step.value = step.isLong ? expr.value.longValueOf() : expr.value.integerValue();
    return true;
}

bool emit(const Expr& expr, std::vector<IntegerStep>& steps, int& depth);

// Emits a binary operator and its operands. A constant on the right, as in "i * 3 + 7",
// goes into the operator's own step.
bool emitOperator(Op op, const Expr& expr, std::vector<IntegerStep>& steps, int& depth)
{
    if (!emit(*expr.left, steps, depth))
        return false;
    IntegerStep step;
    step.op = op;
    step.withConstant = constant(*expr.right, step);
    if (!step.withConstant) {
        if (!emit(*expr.right, steps, depth))
            return false;
        --depth;
    }
    steps.push_back(step);
    return true;
}

// Emits the arithmetic of `expr` (no comparison); false when it has another form or needs
// more stack than the runner has. `depth` is the stack's height before, then after.
bool emit(const Expr& expr, std::vector<IntegerStep>& steps, int& depth)
{
    switch (expr.kind) {
    case ExprKind::Literal: {
        IntegerStep step;
        if (!constant(expr, step))
            return false;
        steps.push_back(step);
        return ++depth <= IntegerCode::kMaxStack;
    }
    case ExprKind::Name: {
        IntegerStep step;
        step.op = Op::Variable;
        step.name = &expr;
        steps.push_back(step);
        return ++depth <= IntegerCode::kMaxStack;
    }
    case ExprKind::Unary:
        if (expr.unary == UnaryOp::Not || !emit(*expr.left, steps, depth))
            return false;
        if (expr.unary == UnaryOp::Negate)
            steps.push_back({Op::Negate});
        return true;
    case ExprKind::Binary: {
        const std::optional<Op> op = stepFor(expr.binary);
        if (!op || isComparison(*op))
            return false;
        return emitOperator(*op, expr, steps, depth);
    }
    default: return false;
    }
}

}  // namespace

std::unique_ptr<const IntegerCode> compileInteger(const Expr& expr)
{
    auto code = std::make_unique<IntegerCode>();
    int depth = 0;
    if (const std::optional<Op> op = expr.kind == ExprKind::Binary ? stepFor(expr.binary) : std::nullopt;
        op && isComparison(*op)) {
        if (!emitOperator(*op, expr, code->steps, depth))
            return nullptr;
    } else if (!emit(expr, code->steps, depth)) {
        return nullptr;
    }
    return code;
}

}  // namespace kalmio::script
