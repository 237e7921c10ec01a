#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "script/IntegerCode.h"
#include "script/Operators.h"
#include "script/Variant.h"

namespace kalmio::script {

struct Procedure;

// What a name stands for, found on its first use and kept: globals, procedures and
// objects are never removed, so a binding once made stays right, as does the storage it
// points at. A name that is still
// unresolved inside a procedure is an implicit local in slot `index`, which holds while
// no global name has been added since `generation`. Inside a class's procedures a name
// may be a field or a member of the instance (`Me`), fixed when the class is parsed.
struct NameBinding {
    enum class Kind { Unresolved, Local, Global, Procedure, Object, Builtin, Field, Member, Me };
    Kind kind = Kind::Unresolved;
    int index = 0;
    const Procedure* procedure = nullptr;
    Variant* storage = nullptr;  // a global's or a host object's: it never moves
    uint64_t generation = 0;
};

enum class ExprKind {
    Literal,
    Name,
    Member,  // left.name; left is null inside With for ".name"
    Call,    // left(args): a call, an array element or a default member
    Unary,
    Binary,
    New,     // New key: an instance of the class
};

// The dispatch id a member expression found on the object it last ran on. An object's ids
// never change while it lives, and the weak reference keeps another object from taking
// its identity, so a hit skips the lookup by name.
struct DispatchCache {
    std::weak_ptr<void> object;
    int id = -1;
};

struct Expr;
using ExprPtr = std::unique_ptr<Expr>;

struct Expr {
    ExprKind kind = ExprKind::Literal;
    int line = 0;
    int depth = 1;  // height of the tree below, bounded by the parser
    Variant value;
    std::u16string spelled;
    std::string key;
    BinaryOp binary = BinaryOp::Add;
    UnaryOp unary = UnaryOp::Negate;
    ExprPtr left, right;
    std::vector<ExprPtr> args;
    bool parenthesized = false;  // "(x)" as an argument: passed by value
    // An operator's integer steps, compiled on its first evaluation when it has that form.
    mutable bool compiled = false;
    mutable std::unique_ptr<const IntegerCode> integerCode;
    mutable NameBinding binding;
    mutable DispatchCache dispatch;
};

enum class StmtKind {
    Assign, Call, Dim, ReDim, Erase, Const, If, Select, For, ForEach, Do, Exit, OnError, With,
};

struct Stmt {
    StmtKind kind;
    int line = 0;
    explicit Stmt(StmtKind k) : kind(k) {}
    virtual ~Stmt() = default;
};

using StmtPtr = std::unique_ptr<Stmt>;
using Block = std::vector<StmtPtr>;

struct AssignStmt : Stmt {
    AssignStmt() : Stmt(StmtKind::Assign) {}
    ExprPtr target, value;
    bool isSet = false;
    // "s = s & a & b": the pieces appended to the target, in order, found on the first
    // run; empty for any other form.
    mutable bool analysed = false;
    mutable std::vector<const Expr*> appended;
    mutable const Expr* appendedTo = nullptr;  // the s on the right
};

struct CallStmt : Stmt {
    CallStmt() : Stmt(StmtKind::Call) {}
    ExprPtr call;
};

struct DimItem {
    ExprPtr name;  // a Name expression
    std::vector<ExprPtr> bounds;
    bool isArray = false;
};

// Dim, ReDim [Preserve] and Erase; Dim's work is done when its scope starts.
struct DimStmt : Stmt {
    explicit DimStmt(StmtKind k) : Stmt(k) {}
    std::vector<DimItem> items;
    bool preserve = false;
};

struct ConstStmt : Stmt {
    ConstStmt() : Stmt(StmtKind::Const) {}
    std::vector<std::pair<ExprPtr, ExprPtr>> items;  // name, value
};

struct IfStmt : Stmt {
    IfStmt() : Stmt(StmtKind::If) {}
    std::vector<std::pair<ExprPtr, Block>> branches;
    Block elseBody;
};

struct SelectStmt : Stmt {
    SelectStmt() : Stmt(StmtKind::Select) {}
    ExprPtr subject;
    std::vector<std::pair<std::vector<ExprPtr>, Block>> cases;
    bool hasElse = false;
    Block elseBody;
};

struct ForStmt : Stmt {
    ForStmt() : Stmt(StmtKind::For) {}
    ExprPtr counter, from, to, step;
    Block body;
};

struct ForEachStmt : Stmt {
    ForEachStmt() : Stmt(StmtKind::ForEach) {}
    ExprPtr element, collection;
    Block body;
};

// Do/Loop and While/Wend; without a condition the loop runs until Exit Do.
struct DoStmt : Stmt {
    DoStmt() : Stmt(StmtKind::Do) {}
    ExprPtr condition;
    bool until = false;
    bool testFirst = true;
    Block body;
};

struct ExitStmt : Stmt {
    enum class Target { For, Do, Procedure };
    ExitStmt() : Stmt(StmtKind::Exit) {}
    Target target = Target::Procedure;
};

struct OnErrorStmt : Stmt {
    OnErrorStmt() : Stmt(StmtKind::OnError) {}
    bool resumeNext = false;
};

struct WithStmt : Stmt {
    WithStmt() : Stmt(StmtKind::With) {}
    ExprPtr object;
    Block body;
};

struct ClassDef;

struct Procedure {
    std::u16string name;
    std::string key;
    bool isFunction = false;       // a Function or a Property Get: has a result
    bool isProperty = false;
    const ClassDef* owner = nullptr;  // the class whose member it is
    int line = 0;
    struct Param {
        std::string key;
        bool byRef = true;
    };
    std::vector<Param> params;      // slots 0..n-1
    int resultSlot = -1;            // a Function's value
    std::unordered_map<std::string, int> locals;  // every local name, declared or implicit
    std::vector<bool> declared;     // per slot: Dim'd, a parameter or the result
    std::vector<bool> constant;     // per slot
    std::vector<const DimStmt*> dims;  // arrays to create when the procedure starts
    Block body;
};

// A Class ... End Class. Fields and members are numbered in the order written; a member
// is a Sub, a Function or a property with its Get, Let and Set.
struct ClassDef {
    std::u16string name;
    std::string key;
    struct Field {
        std::string key;
        bool isPublic = true;
        bool isArray = false;
        std::vector<ExprPtr> bounds;
    };
    struct Member {
        std::string key;
        bool isPublic = true;
        const Procedure* get = nullptr;  // the Sub, the Function or the Property Get
        const Procedure* let = nullptr;
        const Procedure* set = nullptr;
    };
    std::vector<Field> fields;
    std::vector<Member> members;
    std::unordered_map<std::string, int> fieldIndex, memberIndex;
    int defaultMember = -1;
    const Procedure* initialize = nullptr;
    const Procedure* terminate = nullptr;
    std::vector<std::unique_ptr<Procedure>> procedures;
};

// A name inside a class's procedure that is none of its locals may be a field or a
// member of the instance.
inline bool bindToClass(const ClassDef& owner, const Expr& name)
{
    if (auto field = owner.fieldIndex.find(name.key); field != owner.fieldIndex.end()) {
        name.binding.kind = NameBinding::Kind::Field;
        name.binding.index = field->second;
        return true;
    }
    if (auto member = owner.memberIndex.find(name.key); member != owner.memberIndex.end()) {
        name.binding.kind = NameBinding::Kind::Member;
        name.binding.index = member->second;
        return true;
    }
    return false;
}

// Calls `visit` with every expression the statements of `block` hold (the tops of their
// trees, some of them null), going into nested blocks.
template <class Visit>
void forEachExpression(const Block& block, Visit&& visit)
{
    for (const StmtPtr& stmt : block) {
        switch (stmt->kind) {
        case StmtKind::Assign: {
            const auto& s = static_cast<const AssignStmt&>(*stmt);
            visit(s.target.get());
            visit(s.value.get());
            break;
        }
        case StmtKind::Call: visit(static_cast<const CallStmt&>(*stmt).call.get()); break;
        case StmtKind::Dim:
        case StmtKind::ReDim:
        case StmtKind::Erase:
            for (const DimItem& item : static_cast<const DimStmt&>(*stmt).items) {
                visit(item.name.get());
                for (const ExprPtr& bound : item.bounds)
                    visit(bound.get());
            }
            break;
        case StmtKind::Const:
            for (const auto& [name, value] : static_cast<const ConstStmt&>(*stmt).items) {
                visit(name.get());
                visit(value.get());
            }
            break;
        case StmtKind::If: {
            const auto& s = static_cast<const IfStmt&>(*stmt);
            for (const auto& [condition, body] : s.branches) {
                visit(condition.get());
                forEachExpression(body, visit);
            }
            forEachExpression(s.elseBody, visit);
            break;
        }
        case StmtKind::Select: {
            const auto& s = static_cast<const SelectStmt&>(*stmt);
            visit(s.subject.get());
            for (const auto& [values, body] : s.cases) {
                for (const ExprPtr& value : values)
                    visit(value.get());
                forEachExpression(body, visit);
            }
            forEachExpression(s.elseBody, visit);
            break;
        }
        case StmtKind::For: {
            const auto& s = static_cast<const ForStmt&>(*stmt);
            for (Expr* e : {s.counter.get(), s.from.get(), s.to.get(), s.step.get()})
                visit(e);
            forEachExpression(s.body, visit);
            break;
        }
        case StmtKind::ForEach: {
            const auto& s = static_cast<const ForEachStmt&>(*stmt);
            visit(s.element.get());
            visit(s.collection.get());
            forEachExpression(s.body, visit);
            break;
        }
        case StmtKind::Do: {
            const auto& s = static_cast<const DoStmt&>(*stmt);
            visit(s.condition.get());
            forEachExpression(s.body, visit);
            break;
        }
        case StmtKind::With: {
            const auto& s = static_cast<const WithStmt&>(*stmt);
            visit(s.object.get());
            forEachExpression(s.body, visit);
            break;
        }
        case StmtKind::Exit:
        case StmtKind::OnError: break;
        }
    }
}

// What one piece of added code holds.
struct Program {
    bool optionExplicit = false;
    std::vector<std::unique_ptr<Procedure>> procedures;
    std::vector<std::unique_ptr<ClassDef>> classes;
    std::vector<const DimStmt*> dims;  // global Dims, done before the code runs
    Block body;
};

}  // namespace kalmio::script
