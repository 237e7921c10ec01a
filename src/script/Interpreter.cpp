#include "script/Interpreter.h"

#include <pthread.h>

#include <algorithm>
#include <cmath>
#include <new>

#include "script/Builtins.h"
#include "script/Parser.h"
#include "script/Utf16.h"

namespace kalmio::script {

namespace {

std::u16string quoted(std::u16string description, const std::u16string& name)
{
    return description + u": '" + name + u"'";
}

// The real stack's frame: with sanitizers a local variable may live elsewhere.
uintptr_t stackPosition()
{
    return reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
}

// How far the stack of the calling thread can still grow below `position`.
uintptr_t stackLeft(uintptr_t position)
{
    pthread_attr_t attributes;
    if (pthread_getattr_np(pthread_self(), &attributes) != 0)
        return 0;
    void* low = nullptr;
    size_t size = 0;
    const int failed = pthread_attr_getstack(&attributes, &low, &size);
    pthread_attr_destroy(&attributes);
    const auto bottom = reinterpret_cast<uintptr_t>(low);
    return failed || position <= bottom ? 0 : position - bottom;
}

// What a call of an object's default member names: no name.
const Expr& defaultMember()
{
    static const Expr none;
    return none;
}

// The arguments of a call written without any: one list for all, not one made per call.
const std::vector<ExprPtr> kNoArguments;

}  // namespace

inline Interpreter::Arguments::Arguments(size_t count)
    : values_(reinterpret_cast<Variant*>(inlineValues_)), refs_(inlineRefs_)
{
    if (count > kInline) {
        // operator new[] of bytes is aligned for any standard type.
        static_assert(sizeof(Variant) % alignof(Variant*) == 0);
        more_ = std::make_unique_for_overwrite<std::byte[]>(count * sizeof(Variant) + (count + 1) * sizeof(Variant*));
        values_ = reinterpret_cast<Variant*>(more_.get());
        refs_ = reinterpret_cast<Variant**>(more_.get() + count * sizeof(Variant));
    }
}

[[gnu::always_inline]] inline Interpreter::Arguments::~Arguments()
{
    for (auto& array : pinned)
        --array->locks;
    std::destroy_n(values_, temporaries_);
}

inline void Interpreter::Arguments::pushTemporary(Variant value)
{
    Variant* temporary = std::construct_at(values_ + temporaries_, std::move(value));
    ++temporaries_;
    push(temporary);
}

// Every statement and every pass of a loop comes here: a stop ends the run, and the host
// is told now and then that the run is alive.
inline void Interpreter::tick(int line)
{
    if (stopFlag_ ? *stopFlag_ : host_.stopRequested())
        throw StopRequest{line};
    if ((++statements_ & 4095) == 0)
        host_.keepAlive();
}

[[gnu::always_inline]] inline bool Interpreter::isConstant(const Expr& name) const
{
    switch (name.binding.kind) {
    case NameBinding::Kind::Local: return frame_->procedure->constant[name.binding.index];
    case NameBinding::Kind::Global: return globalConstant_[name.binding.index];
    case NameBinding::Kind::Builtin: return true;
    default: return false;
    }
}

Interpreter::Interpreter(ScriptHost& host, ScriptLimits limits)
    : host_(host), stopFlag_(host.stopFlag()), limits_(limits), budget_(std::make_shared<MemoryBudget>(limits.maxTotalBytes)),
      err_(std::make_shared<ErrObject>())
{
}

Interpreter::~Interpreter()
{
    // As a script ends, its variables go one by one, and the objects that end with them
    // run their Class_Terminate (the host is still there: it outlives the engine). Not
    // from inside a run that is still going.
    if (!frame_) {
        guarded([&] {
            Frame frame;
            frame_ = &frame;
            struct Restore {
                Frame*& frame;
                ~Restore() { frame = nullptr; }
            } restore{frame_};
            for (size_t i = 0; i < globals_.size(); ++i) {
                globals_[i] = Variant();
                releaseObjects();
            }
        });
    }
    // Objects that refer to each other would never be freed: empty them all first. No
    // Class_Terminate runs after this.
    std::vector<Variant> contents;
    for (OwnedObject* object : keeper_->live)
        object->dropContents(contents);
    keeper_->closing = true;
    contents.clear();
    globals_.clear();
    for (OwnedObject* object : keeper_->released)
        keeper_->free(object);
    keeper_->released.clear();
}

void Interpreter::addObject(std::u16string_view name, std::shared_ptr<DispatchObject> object)
{
    const std::string key = foldName(name);
    auto found = objectIndex_.find(key);
    if (found != objectIndex_.end()) {
        // A call may be using the old object in place: it stays until the engine goes.
        replacedObjects_.push_back(std::move(objects_[found->second]));
        objects_[found->second] = Variant::object(std::move(object));
        return;
    }
    objectIndex_.emplace(key, static_cast<int>(objects_.size()));
    objects_.push_back(Variant::object(std::move(object)));
    ++namesGeneration_;
}

template <class Body>
ScriptError Interpreter::guarded(Body body)
{
    ScriptError result;
    // A host that runs the engine again from inside a call (a message loop) nests runs:
    // the outer run's stack base and limits stay.
    const uintptr_t outerBase = stackBase_;
    const uintptr_t outerStackBudget = stackBudget_;
    if (!stackBase_) {
        stackBase_ = stackPosition();
        const uintptr_t left = stackLeft(stackBase_);
        stackBudget_ = left > 2 * kStackReserve ? std::min(left - kStackReserve, kMaxStackBudget) : left / 2;
    }
    const ScriptLimits outerLimits = currentLimits();
    const std::shared_ptr<MemoryBudget> outerBudget = currentBudget();
    setCurrentLimits(limits_, budget_);
    try {
        body();
        releaseObjects();
    } catch (const ScriptException& e) {
        result.kind = ScriptErrorKind::Runtime;
        result.number = e.number;
        result.line = e.line;
        result.description = e.description;
        result.source = e.source;
    } catch (const StopRequest& stop) {
        result.kind = ScriptErrorKind::Runtime;
        result.number = error::StoppedByUser;
        result.line = stop.line;
        result.description = standardErrorDescription(error::StoppedByUser);
    } catch (const std::bad_alloc&) {
        result.kind = ScriptErrorKind::Runtime;
        result.number = error::OutOfMemory;
        result.description = standardErrorDescription(error::OutOfMemory);
    } catch (const std::exception&) {
        // A host object that fails in its own way must not take the program down.
        result.kind = ScriptErrorKind::Runtime;
        result.number = error::InternalError;
        result.description = standardErrorDescription(error::InternalError);
    }
    stackBase_ = outerBase;
    stackBudget_ = outerStackBudget;
    setCurrentLimits(outerLimits, outerBudget);
    return result;
}

ScriptError Interpreter::addCode(const std::u16string& code)
{
    std::unique_ptr<Program> program;
    try {
        program = parseProgram(code);
    } catch (const ScriptException& e) {
        ScriptError result;
        result.kind = ScriptErrorKind::Compile;
        result.number = e.number;
        result.line = e.line;
        result.description = e.description;
        result.source = e.source;
        return result;
    }
    const Program& added = install(std::move(program));
    return guarded([&] { runTopLevel(added); });
}

const Program& Interpreter::install(std::unique_ptr<Program> program)
{
    optionExplicit_ = optionExplicit_ || program->optionExplicit;
    for (const auto& procedure : program->procedures)
        procedures_[procedure->key] = procedure.get();
    for (const auto& definition : program->classes)
        classes_[definition->key] = definition.get();
    ++namesGeneration_;
    programs_.push_back(std::move(program));
    return *programs_.back();
}

void Interpreter::runTopLevel(const Program& program)
{
    Frame frame;
    Frame* const outer = frame_;
    frame_ = &frame;
    struct Restore {
        Interpreter& self;
        Frame* outer;
        ~Restore() { self.frame_ = outer; }
    } restore{*this, outer};
    for (const DimStmt* dim : program.dims)
        for (const DimItem& item : dim->items)
            globalSlot(item.name->key);
    initDims(program.dims);
    execBlock(program.body);
}

Variant Interpreter::evaluate(const std::u16string& text)
{
    // Parsed once per text; a text being evaluated further up (a recursive Eval) is
    // parsed again, as its names are bound to that evaluation's scope.
    constexpr size_t kCachedTexts = 256;
    EvalEntry* entry = nullptr;
    if (auto found = evalCache_.find(text); found != evalCache_.end())
        entry = &found->second;
    else if (evalCache_.size() < kCachedTexts)
        entry = &evalCache_[text];
    std::shared_ptr<const Expr> expr = entry && !entry->busy ? entry->expr : nullptr;
    if (!expr) {
        try {
            expr = parseExpressionText(text);
        } catch (ScriptException& e) {
            e.line = 0;  // the line of the statement that called Eval
            throw;
        }
        if (entry && !entry->busy)
            entry->expr = expr;
    }
    const bool cached = entry && entry->expr == expr;
    if (cached)
        entry->busy = true;
    struct Release {
        EvalEntry* entry;
        ~Release()
        {
            if (entry)
                entry->busy = false;
        }
    } release{cached ? entry : nullptr};
    rebind(*expr);
    return eval(*expr);
}

// Binds the names of a parsed Eval text to the scope running now, as the parser binds a
// procedure's names to it.
void Interpreter::rebind(const Expr& expr)
{
    if (expr.kind == ExprKind::Name && expr.binding.kind != NameBinding::Kind::Me) {
        expr.binding = NameBinding{};
        expr.binding.index = -1;  // no local slot: an unknown name is a global
        if (const Procedure* procedure = frame_->procedure) {
            auto found = procedure->locals.find(expr.key);
            const bool declared = found != procedure->locals.end() && procedure->declared[found->second];
            if (!declared && procedure->owner && bindToClass(*procedure->owner, expr))
                return;
            if (found != procedure->locals.end()) {
                expr.binding.index = found->second;
                if (declared)
                    expr.binding.kind = NameBinding::Kind::Local;
            }
        }
        return;
    }
    for (const Expr* child : {expr.left.get(), expr.right.get()})
        if (child)
            rebind(*child);
    // f(x) inside Function f calls it again.
    const Procedure* procedure = frame_->procedure;
    if (expr.kind == ExprKind::Call && expr.left->kind == ExprKind::Name && procedure && procedure->isFunction &&
        expr.left->key == procedure->key && !expr.args.empty()) {
        if (procedure->owner) {
            expr.left->binding.kind = NameBinding::Kind::Member;
            expr.left->binding.index = procedure->owner->memberIndex.at(procedure->key);
        } else {
            expr.left->binding.kind = NameBinding::Kind::Procedure;
            expr.left->binding.procedure = procedure;
        }
    }
    for (const ExprPtr& arg : expr.args)
        rebind(*arg);
}

void Interpreter::execute(const std::u16string& code, bool local)
{
    std::unique_ptr<Program> program;
    try {
        program = parseProgram(code);
    } catch (ScriptException& e) {
        e.line = 0;
        throw;
    }
    // Code that defines nothing is not kept: a loop of Execute calls must not pile up.
    const bool keep = !program->procedures.empty() || !program->classes.empty();
    optionExplicit_ = optionExplicit_ || program->optionExplicit;
    try {
        const Program& code = keep ? install(std::move(program)) : *program;
        if (local && frame_->procedure) {
            // In the calling procedure's scope: its locals, fields and Me; new names are
            // globals, as a procedure's slots are fixed when it is parsed.
            forEachExpression(code.body, [this](const Expr* e) {
                if (e)
                    rebind(*e);
            });
            initDims(code.dims);
            execBlock(code.body);
        } else {
            runTopLevel(code);
        }
    } catch (ScriptException& e) {
        e.line = 0;  // an error is one of the Execute statement, on its line
        throw;
    }
}

namespace {

// What GetRef gives: an object whose default member calls the procedure.
class ProcedureRef final : public DispatchObject {
public:
    ProcedureRef(Interpreter& interpreter, std::weak_ptr<ObjectKeeper> keeper, const Procedure& procedure)
        : interpreter_(interpreter), keeper_(std::move(keeper)), procedure_(procedure)
    {
    }
    int findMember(std::string_view name) const override { return name.empty() ? 0 : -1; }
    Variant invoke(int, InvokeKind kind, std::span<Variant* const> args) override
    {
        const std::shared_ptr<ObjectKeeper> keeper = keeper_.lock();
        if (!keeper || keeper->closing || kind != InvokeKind::Get)
            raiseError(error::ObjectRequired);
        return interpreter_.invokeProcedure(procedure_, args);
    }

private:
    Interpreter& interpreter_;
    std::weak_ptr<ObjectKeeper> keeper_;
    const Procedure& procedure_;
};

}  // namespace

Variant Interpreter::procedureRef(const std::u16string& name)
{
    auto found = procedures_.find(foldName(name));
    if (found == procedures_.end())
        raiseError(error::InvalidProcedureCall);
    return Variant::object(std::make_shared<ProcedureRef>(*this, keeper_, *found->second));
}

Variant Interpreter::invokeProcedure(const Procedure& procedure, std::span<Variant* const> args)
{
    return callWithRefs(procedure, nullptr, args);
}

ScriptError Interpreter::run(std::u16string_view name, std::span<const Variant> args, Variant* result)
{
    auto found = procedures_.find(foldName(name));
    if (found == procedures_.end()) {
        ScriptError unknown;
        unknown.kind = ScriptErrorKind::UnknownProcedure;
        unknown.number = error::ProcedureNotDefined;
        unknown.description = quoted(standardErrorDescription(error::ProcedureNotDefined), std::u16string(name));
        return unknown;
    }
    const Procedure& procedure = *found->second;
    return guarded([&] {
        if (args.size() != procedure.params.size())
            raiseError(error::WrongArgumentCount);
        Frame frame;
        frame.procedure = &procedure;
        frame.storage.resize(procedure.declared.size());
        frame.slots.resize(procedure.declared.size());
        for (size_t i = 0; i < frame.slots.size(); ++i)
            frame.slots[i] = &frame.storage[i];
        for (size_t i = 0; i < args.size(); ++i)
            store(frame.storage[i], args[i]);
        Variant value = runFrame(frame);
        if (result)
            *result = std::move(value);
    });
}

// --- statements -------------------------------------------------------------------------

// The storage of a name already bound to a variable, found without binding anything:
// null for any other name.
[[gnu::always_inline]] inline Variant* Interpreter::boundVariable(const Expr& name)
{
    const NameBinding& binding = name.binding;
    switch (binding.kind) {
    case NameBinding::Kind::Local: return frame_->slots[binding.index];
    case NameBinding::Kind::Global: return binding.storage;
    case NameBinding::Kind::Unresolved:
        // An implicit local that no global name has hidden since its last use.
        if (binding.generation == namesGeneration_ && !optionExplicit_ && frame_->procedure && binding.index >= 0)
            return frame_->slots[binding.index];
        return nullptr;
    default: return nullptr;
    }
}

// The value of a constant or of a variable already bound, read without running code;
// null for any other expression.
inline const Variant* Interpreter::valueInPlace(const Expr& expr)
{
    if (expr.kind == ExprKind::Literal)
        return &expr.value;
    return expr.kind == ExprKind::Name ? boundVariable(expr) : nullptr;
}

Interpreter::Flow Interpreter::execBlock(const Block& block)
{
    for (const StmtPtr& stmt : block) {
        tick(stmt->line);
        Flow flow;
        try {
            flow = exec(*stmt);
        } catch (ScriptException& e) {
            if (e.line == 0)
                e.line = stmt->line;
            if (!frame_->resumeNext)
                throw;
            err_->set(e);
            continue;
        }
        if (!keeper_->released.empty())
            releaseObjects();
        if (flow != Flow::Normal)
            return flow;
    }
    return Flow::Normal;
}

Interpreter::Flow Interpreter::exec(const Stmt& stmt)
{
    switch (stmt.kind) {
    case StmtKind::Assign: {
        const auto& s = static_cast<const AssignStmt&>(stmt);
        if (appendsToItself(s) && appendInPlace(s))
            return Flow::Normal;
        Variant value;
        if (const Expr& e = *s.value; !e.integerCode || !runInteger(*e.integerCode, value))
            value = eval(e);
        if (s.isSet) {
            if (!value.isObject())
                raiseError(error::ObjectRequired);
        } else if (value.isObject()) {
            value = value.resolved();
        }
        // A variable bound already, the usual target, is stored without a call.
        const Expr& target = *s.target;
        if (Variant* slot = target.kind == ExprKind::Name ? boundVariable(target) : nullptr; slot && !isConstant(target))
            store(*slot, std::move(value));
        else
            assign(target, std::move(value));
        return Flow::Normal;
    }
    case StmtKind::Call: execCall(*static_cast<const CallStmt&>(stmt).call); return Flow::Normal;
    case StmtKind::Dim: return Flow::Normal;  // done when the scope started
    case StmtKind::ReDim: redim(static_cast<const DimStmt&>(stmt)); return Flow::Normal;
    case StmtKind::Erase: erase(static_cast<const DimStmt&>(stmt)); return Flow::Normal;
    case StmtKind::Const: declareConst(static_cast<const ConstStmt&>(stmt)); return Flow::Normal;
    case StmtKind::If: return execIf(static_cast<const IfStmt&>(stmt));
    case StmtKind::Select: return execSelect(static_cast<const SelectStmt&>(stmt));
    case StmtKind::For: return execFor(static_cast<const ForStmt&>(stmt));
    case StmtKind::ForEach: return execForEach(static_cast<const ForEachStmt&>(stmt));
    case StmtKind::Do: return execDo(static_cast<const DoStmt&>(stmt));
    case StmtKind::Exit:
        switch (static_cast<const ExitStmt&>(stmt).target) {
        case ExitStmt::Target::For: return Flow::ExitFor;
        case ExitStmt::Target::Do: return Flow::ExitDo;
        default: return Flow::ExitProcedure;
        }
    case StmtKind::OnError:
        frame_->resumeNext = static_cast<const OnErrorStmt&>(stmt).resumeNext;
        err_->clear();
        return Flow::Normal;
    case StmtKind::With: return execWith(static_cast<const WithStmt&>(stmt));
    }
    return Flow::Normal;
}

namespace {

// The pieces of "s = s & a & b" (which is "(s & a) & b") into `stmt`, if it has that form.
void findPiecesAppended(const AssignStmt& stmt)
{
    if (stmt.isSet || stmt.target->kind != ExprKind::Name)
        return;
    const Expr* e = stmt.value.get();
    std::vector<const Expr*> pieces;
    for (; e->kind == ExprKind::Binary && e->binary == BinaryOp::Concat; e = e->left.get())
        pieces.push_back(e->right.get());
    if (pieces.empty() || e->kind != ExprKind::Name || e->key != stmt.target->key)
        return;
    stmt.appended.assign(pieces.rbegin(), pieces.rend());
    stmt.appendedTo = e;
}

}  // namespace

inline bool Interpreter::appendsToItself(const AssignStmt& stmt)
{
    if (!stmt.analysed) {
        findPiecesAppended(stmt);
        stmt.analysed = true;
    }
    return stmt.appendedTo;
}

// "s = s & a & b" on a string variable: the pieces go onto the end of the text that s alone
// holds, instead of copying it. Macros build long texts this way, which would otherwise
// take time in the square of the length. False, with nothing run, where the general path
// must do it (s is no string, or no variable bound yet).
bool Interpreter::appendInPlace(const AssignStmt& stmt)
{
    const Expr& target = *stmt.target;
    Variant* slot = boundVariable(target);
    if (!slot || !slot->isString() || isConstant(target) || boundVariable(*stmt.appendedTo) != slot)
        return false;
    // Read first, as the general path does: a piece that changes s does not change this.
    Variant old = *slot;
    const size_t length = old.stringValue().size();
    std::u16string tail;
    for (const Expr* piece : stmt.appended) {
        const Variant text = applyBinary(BinaryOp::Concat, Variant(), eval(*piece));
        checkStringLength(length + tail.size() + text.stringValue().size());
        tail += text.stringValue();
    }
    // The pieces may have run code that rebound or changed s.
    if (Variant* now = boundVariable(target); now == slot && slot->sameReference(old)) {
        old = Variant();
        if (slot->appendInPlace(tail))
            return true;
        old = *slot;
    }
    Variant value = applyBinary(BinaryOp::Concat, old, Variant::string(std::move(tail)));
    old = Variant();
    assign(target, std::move(value));
    return true;
}

// A statement that is only a name calls it: an object's default member (what GetRef
// gives is one), while a plain value (an undefined Sub is one) is VBScript's Type
// mismatch, named.
void Interpreter::execCall(const Expr& call)
{
    if (call.kind == ExprKind::Name) {
        if (call.binding.kind == NameBinding::Kind::Unresolved)
            bind(call);
        if (const Variant* value = variable(call)) {
            if (!value->isObject())
                raiseError(error::TypeMismatch, quoted(standardErrorDescription(error::TypeMismatch), call.spelled));
            Variant holder = *value;
            invokeMember(objectOf(nullptr, holder), defaultMember(), InvokeKind::Get, kNoArguments);
            return;
        }
    }
    eval(call);
}

Interpreter::Flow Interpreter::execSelect(const SelectStmt& s)
{
    const Variant subject = eval(*s.subject).resolved();
    for (const auto& [values, body] : s.cases)
        for (const ExprPtr& value : values) {
            const Variant equal = applyBinary(BinaryOp::Equal, subject, eval(*value), false,
                                              value->kind == ExprKind::Literal);
            if (equal.type() == VarType::Boolean && equal.booleanValue())
                return execBlock(body);
        }
    return execBlock(s.elseBody);
}

Interpreter::Flow Interpreter::execWith(const WithStmt& s)
{
    frame_->with.push_back(eval(*s.object));
    struct Pop {
        std::vector<Variant>& with;
        ~Pop() { with.pop_back(); }
    } pop{frame_->with};
    return execBlock(s.body);
}

bool Interpreter::condition(const Expr& expr)
{
    try {
        const Variant value = eval(expr).resolved();
        return !value.isNull() && value.toBool();
    } catch (ScriptException& e) {
        // An ElseIf or a Loop Until fails on its own line, not on the block's first.
        if (e.line == 0)
            e.line = expr.line;
        throw;
    }
}

Interpreter::Flow Interpreter::execIf(const IfStmt& stmt)
{
    for (const auto& [test, body] : stmt.branches) {
        bool taken;
        try {
            taken = condition(*test);
        } catch (ScriptException& e) {
            // VBScript resumes at the next statement, which is the first of the Then part.
            if (!frame_->resumeNext)
                throw;
            err_->set(e);
            taken = true;
        }
        if (taken)
            return execBlock(body);
    }
    return execBlock(stmt.elseBody);
}

Interpreter::Flow Interpreter::execFor(const ForStmt& stmt)
{
    const Variant from = eval(*stmt.from).resolved();
    const Variant to = eval(*stmt.to).resolved();
    const Variant step = stmt.step ? eval(*stmt.step).resolved() : Variant::integer(1);
    for (const Variant* bound : {&from, &to, &step})
        if (!bound->isNumeric() && !bound->isString())
            raiseError(error::TypeMismatch);
    const double limit = to.toDouble();
    const bool upwards = step.toDouble() >= 0;
    Variant* counter = variable(*stmt.counter);
    store(*counter, from.isString() ? Variant::doubleValue(from.toDouble()) : from);
    for (;;) {
        // Integer counters, the usual kind, step and compare without conversions.
        const VarType type = counter->type();
        const double current = type == VarType::Integer ? counter->integerValue()
                               : type == VarType::Long  ? counter->longValueOf()
                                                        : counter->toDouble();
        if (upwards ? current > limit : current < limit)
            return Flow::Normal;
        if (Flow result; !loopPass(stmt.body, Flow::ExitFor, stmt.line, result))
            return result;
        // The body may have rebound the name (a global of that name added since).
        counter = boundVariable(*stmt.counter);
        if (!counter)
            counter = variable(*stmt.counter);
        if (takesIntegerPath(BinaryOp::Add, *counter, step))
            *counter = integerBinary(BinaryOp::Add, *counter, step);
        else
            *counter = applyBinary(BinaryOp::Add, *counter, step);
    }
}

Interpreter::Flow Interpreter::execForEach(const ForEachStmt& stmt)
{
    Variant collection = eval(*stmt.collection);
    if (collection.isObject() && collection.objectValue()) {
        // A collection object: its elements as they are when the loop starts.
        auto elements = std::make_shared<ScriptArray>();
        if (!collection.objectValue()->enumerate(elements->items))
            raiseError(error::NotACollection);
        collection = Variant::array(std::move(elements));
    }
    collection = collection.resolved();
    if (!collection.isArray())
        raiseError(error::NotACollection);
    std::shared_ptr<ScriptArray> array = collection.arrayValue();
    ++array->locks;
    struct Unlock {
        ScriptArray& array;
        ~Unlock() { --array.locks; }
    } unlock{*array};
    for (size_t i = 0; i < array->items.size(); ++i) {
        store(*variable(*stmt.element), array->items[i]);
        if (Flow result; !loopPass(stmt.body, Flow::ExitFor, stmt.line, result))
            return result;
    }
    return Flow::Normal;
}

Interpreter::Flow Interpreter::execDo(const DoStmt& stmt)
{
    for (;;) {
        if (stmt.testFirst && stmt.condition && condition(*stmt.condition) == stmt.until)
            return Flow::Normal;
        if (Flow result; !loopPass(stmt.body, Flow::ExitDo, stmt.line, result))
            return result;
        if (!stmt.testFirst && stmt.condition && condition(*stmt.condition) == stmt.until)
            return Flow::Normal;
    }
}

// One pass of a loop's body; false when the loop ends there, with what it returns. The
// stop check after each pass ends even a loop whose body is empty.
inline bool Interpreter::loopPass(const Block& body, Flow exit, int line, Flow& result)
{
    const Flow flow = execBlock(body);
    if (flow != Flow::Normal) {
        result = flow == exit ? Flow::Normal : flow;
        return false;
    }
    tick(line);
    return true;
}

void Interpreter::initDims(const std::vector<const DimStmt*>& dims)
{
    for (const DimStmt* dim : dims) {
        try {
            for (const DimItem& item : dim->items) {
                if (!item.isArray)
                    continue;
                std::vector<int32_t> bounds;
                for (const ExprPtr& bound : item.bounds)
                    bounds.push_back(eval(*bound).toLong());
                store(*variable(*item.name),
                      Variant::array(std::make_shared<ScriptArray>(std::move(bounds), !item.bounds.empty())));
            }
        } catch (ScriptException& e) {
            if (e.line == 0)
                e.line = dim->line;
            throw;
        }
    }
}

void Interpreter::redim(const DimStmt& stmt)
{
    for (const DimItem& item : stmt.items) {
        std::vector<int32_t> bounds;
        for (const ExprPtr& bound : item.bounds)
            bounds.push_back(eval(*bound).toLong());
        Variant* target = variable(*item.name);
        if (target->isArray())
            target->arrayValue()->redim(std::move(bounds), stmt.preserve);
        else
            store(*target, Variant::array(std::make_shared<ScriptArray>(std::move(bounds))));
    }
}

void Interpreter::erase(const DimStmt& stmt)
{
    Variant* target = variable(*stmt.items.front().name);
    if (!target->isArray())
        raiseError(error::TypeMismatch);
    ScriptArray& array = *target->arrayValue();
    if (array.locks > 0)
        raiseError(error::ArrayLocked);
    if (array.fixed) {
        for (Variant& item : array.items)
            item = Variant();
    } else {
        array.upper.clear();
        array.items = {};
        array.track();
    }
}

void Interpreter::declareConst(const ConstStmt& stmt)
{
    for (const auto& [name, value] : stmt.items) {
        Variant v = eval(*value).resolved();
        if (frame_->procedure) {
            store(*variable(*name), std::move(v));
        } else {
            const int slot = globalSlot(name->key);
            store(globals_[slot], std::move(v));
            globalConstant_[slot] = true;
        }
    }
}

void Interpreter::assign(const Expr& target, Variant&& value)
{
    switch (target.kind) {
    case ExprKind::Name: {
        if (target.binding.kind == NameBinding::Kind::Unresolved)
            bind(target);
        if (target.binding.kind == NameBinding::Kind::Member) {
            Variant* const put[] = {&value};
            invokeInstance(*frame_->me, static_cast<int>(frame_->me->fields.size()) + target.binding.index,
                           InvokeKind::Put, put);
            return;
        }
        if (isConstant(target))
            raiseError(error::IllegalAssignment, quoted(standardErrorDescription(error::IllegalAssignment), target.spelled));
        Variant* slot = variable(target);
        if (!slot)
            raiseError(error::IllegalAssignment, quoted(standardErrorDescription(error::IllegalAssignment), target.spelled));
        store(*slot, std::move(value));
        return;
    }
    case ExprKind::Member: {
        Variant holder;
        invokeMember(objectOf(target.left.get(), holder), target, InvokeKind::Put, kNoArguments, &value);
        return;
    }
    case ExprKind::Call: {
        const Expr& callee = *target.left;
        if (callee.kind == ExprKind::Member) {
            Variant holder;
            invokeMember(objectOf(callee.left.get(), holder), callee, InvokeKind::Put, target.args, &value);
            return;
        }
        if (callee.kind == ExprKind::Name && callee.binding.kind == NameBinding::Kind::Member) {
            Arguments arguments(target.args.size());
            collect(target.args, arguments);
            arguments.push(&value);
            invokeInstance(*frame_->me, static_cast<int>(frame_->me->fields.size()) + callee.binding.index,
                           InvokeKind::Put, arguments.refs());
            return;
        }
        Variant* slot = callee.kind == ExprKind::Name ? variable(callee) : nullptr;
        if (slot && slot->isArray()) {
            const std::vector<int32_t> at = indices(target.args);
            // The indices may have changed the array (a function that ReDims it).
            slot = variable(callee);
            if (!slot->isArray())
                raiseError(error::TypeMismatch);
            store(slot->arrayValue()->at(at), std::move(value));
            return;
        }
        if (slot && slot->isObject() && slot->objectValue()) {
            Variant holder = *slot;
            invokeMember(holder, defaultMember(), InvokeKind::Put, target.args, &value);
            return;
        }
        raiseError(error::TypeMismatch, quoted(standardErrorDescription(error::TypeMismatch), callee.spelled));
    }
    default:
        raiseError(error::IllegalAssignment);
    }
}

// --- expressions ------------------------------------------------------------------------

void Interpreter::checkStack() const
{
    if (stackBase_ - stackPosition() > stackBudget_)
        raiseError(error::OutOfStackSpace);
}

Variant Interpreter::eval(const Expr& expr)
{
    if (expr.depth > 1)
        checkStack();
    switch (expr.kind) {
    case ExprKind::Literal: return expr.value;
    case ExprKind::Name: return evalName(expr);
    case ExprKind::Member: return evalMember(expr);
    case ExprKind::Call: return evalCall(expr);
    case ExprKind::Unary:
    case ExprKind::Binary: {
        if (!expr.compiled) {
            expr.integerCode = compileInteger(expr);
            expr.compiled = true;
        }
        if (Variant value; expr.integerCode && runInteger(*expr.integerCode, value))
            return value;
        if (expr.kind == ExprKind::Unary)
            return applyUnary(expr.unary, eval(*expr.left));
        return evalBinary(expr);
    }
    case ExprKind::New: return evalNew(expr);
    }
    return {};
}

// The value of integer steps, applyBinary's value and subtype for those operands; false
// when the general path must take over. A result is a Long when any operand below it is
// one or needed one, so a single flag gives the subtype.
bool Interpreter::runInteger(const IntegerCode& code, Variant& result)
{
    using Op = IntegerStep::Op;
    int64_t values[IntegerCode::kMaxStack];
    int top = -1;
    bool isLong = false;
    for (const IntegerStep& step : code.steps) {
        int64_t value;
        switch (step.op) {
        case Op::Constant:
            values[++top] = step.value;
            isLong |= step.isLong;
            continue;
        case Op::Variable: {
            const Variant* variable = boundVariable(*step.name);
            if (!variable)
                return false;
            if (variable->type() == VarType::Integer)
                values[++top] = variable->integerValue();
            else if (variable->type() == VarType::Long)
                values[++top] = variable->longValueOf(), isLong = true;
            else
                return false;
            continue;
        }
        case Op::Negate: value = -values[top]; break;
        default: {
            int64_t y = step.value;
            if (step.withConstant)
                isLong |= step.isLong;
            else
                y = values[top--];
            const int64_t x = values[top];
            switch (step.op) {
            case Op::Add: value = x + y; break;
            case Op::Subtract: value = x - y; break;
            case Op::Multiply: value = x * y; break;
            case Op::Mod:
            case Op::IntDivide:
                // Division by zero raises, and the one overflowing quotient widens.
                if (y == 0 || (y == -1 && x == INT32_MIN))
                    return false;
                value = step.op == Op::Mod ? x % y : x / y;
                break;
            case Op::Equal: result = Variant::boolean(x == y); return true;
            case Op::NotEqual: result = Variant::boolean(x != y); return true;
            case Op::Less: result = Variant::boolean(x < y); return true;
            case Op::LessEqual: result = Variant::boolean(x <= y); return true;
            case Op::Greater: result = Variant::boolean(x > y); return true;
            default: result = Variant::boolean(x >= y); return true;
            }
        }
        }
        if (value < INT32_MIN || value > INT32_MAX)
            return false;  // a Double
        values[top] = value;
        isLong |= value < INT16_MIN || value > INT16_MAX;
    }
    result = narrowestInteger(values[0], isLong);
    return true;
}

Variant Interpreter::evalBinary(const Expr& expr)
{
    const auto apply = [&expr](const Variant& left, const Variant& right) {
        if (takesIntegerPath(expr.binary, left, right))
            return integerBinary(expr.binary, left, right);
        return applyBinary(expr.binary, left, right, expr.left->kind == ExprKind::Literal,
                           expr.right->kind == ExprKind::Literal);
    };
    // An operand read without running code is used in place when nothing can change it
    // before the operator runs: the right one always (it is read last), the left one
    // when the right one is such an operand too. Not when an object's default member,
    // which may change the other, is to be run.
    if (valueInPlace(*expr.right)) {
        if (const Variant* left = valueInPlace(*expr.left)) {
            const Variant* right = valueInPlace(*expr.right);
            if (!left->isObject() && !right->isObject())
                return apply(*left, *right);
        } else {
            const Variant leftValue = eval(*expr.left);
            // Read after the left one ran, as its evaluation would be.
            const Variant* right = valueInPlace(*expr.right);
            if (right && !leftValue.isObject() && !right->isObject())
                return apply(leftValue, *right);
            return apply(leftValue, eval(*expr.right));
        }
    }
    const Variant leftValue = eval(*expr.left);
    return apply(leftValue, eval(*expr.right));
}

Variant Interpreter::evalMember(const Expr& expr)
{
    Variant holder;
    return invokeMember(objectOf(expr.left.get(), holder), expr, InvokeKind::Get, kNoArguments);
}

Variant Interpreter::evalName(const Expr& expr)
{
    if (expr.binding.kind == NameBinding::Kind::Unresolved)
        bind(expr);
    switch (expr.binding.kind) {
    case NameBinding::Kind::Local: return *frame_->slots[expr.binding.index];
    case NameBinding::Kind::Global: return *expr.binding.storage;
    case NameBinding::Kind::Procedure: return callProcedure(*expr.binding.procedure, kNoArguments);
    case NameBinding::Kind::Object: return *expr.binding.storage;
    case NameBinding::Kind::Builtin: return callBuiltin(expr.binding.index, kNoArguments);
    case NameBinding::Kind::Field: return frame_->me->fields[expr.binding.index];
    case NameBinding::Kind::Member: return callMember(expr.binding.index, kNoArguments);
    case NameBinding::Kind::Me:
        if (!frame_->me)
            raiseError(error::ObjectRequired, quoted(standardErrorDescription(error::ObjectRequired), expr.spelled));
        return Variant::object(frame_->me->self());
    case NameBinding::Kind::Unresolved: return *variable(expr);
    }
    return {};
}

Variant Interpreter::evalCall(const Expr& expr)
{
    const Expr& callee = *expr.left;
    if (callee.kind == ExprKind::Member) {
        Variant holder;
        return invokeMember(objectOf(callee.left.get(), holder), callee, InvokeKind::Get, expr.args);
    }
    if (callee.kind == ExprKind::Name) {
        if (callee.binding.kind == NameBinding::Kind::Unresolved)
            bind(callee);
        switch (callee.binding.kind) {
        case NameBinding::Kind::Procedure: return callProcedure(*callee.binding.procedure, expr.args);
        case NameBinding::Kind::Builtin: return callBuiltin(callee.binding.index, expr.args);
        case NameBinding::Kind::Member: return callMember(callee.binding.index, expr.args);
        default: {
            Variant* slot = variable(callee);
            if (!slot) {
                Variant value = evalName(callee);
                return index(value, expr);
            }
            if (slot->isArray()) {
                const std::vector<int32_t> at = indices(expr.args);
                slot = variable(callee);
                if (!slot->isArray())
                    raiseError(error::TypeMismatch);
                return slot->arrayValue()->at(at);
            }
            if (!slot->isObject())
                raiseError(error::TypeMismatch, quoted(standardErrorDescription(error::TypeMismatch), callee.spelled));
            Variant value = *slot;
            return index(value, expr);
        }
        }
    }
    Variant value = eval(callee);
    return index(value, expr);
}

// target(args) where target is a value: an array element or the object's default member.
Variant Interpreter::index(Variant& target, const Expr& call)
{
    if (target.isArray()) {
        const std::vector<int32_t> at = indices(call.args);
        return target.arrayValue()->at(at);
    }
    if (target.isObject())
        return invokeMember(objectOf(nullptr, target), defaultMember(), InvokeKind::Get, call.args);
    if (call.args.empty())
        return target;
    raiseError(error::TypeMismatch);
}

std::vector<int32_t> Interpreter::indices(const std::vector<ExprPtr>& args)
{
    std::vector<int32_t> at;
    at.reserve(args.size());
    for (const ExprPtr& arg : args)
        at.push_back(eval(*arg).toLong());
    return at;
}

// The value holding the object that `expr` gives (the With object when it is null):
// `holder`, which keeps it alive, or a host object added by name, used in place.
inline const Variant& Interpreter::objectOf(const Expr* expr, Variant& holder)
{
    if (expr && expr->kind == ExprKind::Name && expr->binding.kind == NameBinding::Kind::Object &&
        expr->binding.storage->objectPointer())
        return *expr->binding.storage;
    return evalObject(expr, holder);
}

const Variant& Interpreter::evalObject(const Expr* expr, Variant& holder)
{
    const Variant* object = &holder;
    if (expr && expr->kind == ExprKind::Name && expr->binding.kind == NameBinding::Kind::Object) {
        object = expr->binding.storage;
    } else if (expr) {
        holder = eval(*expr);
    } else if (holder.isEmpty()) {
        if (frame_->with.empty())
            raiseError(error::UnqualifiedReference);
        holder = frame_->with.back();
    }
    if (!object->objectPointer())
        raiseError(error::ObjectRequired);
    return *object;
}

Variant Interpreter::invokeMember(const Variant& target, const Expr& member, InvokeKind kind,
                                  const std::vector<ExprPtr>& args, Variant* putValue)
{
    Arguments arguments(args.size());
    collect(args, arguments);
    if (putValue)
        arguments.push(putValue);
    // The arguments ran first: the object is taken as it is now.
    DispatchObject& object = *target.objectPointer();
    int id;
    if (member.key.empty()) {
        id = object.findMember({});
    } else {
        DispatchCache& cache = member.dispatch;
        if (!target.holds(cache.object)) {
            cache.id = object.findMember(member.key);
            cache.object = target.weakReference();
        }
        id = cache.id;
    }
    if (id < 0)
        raiseError(error::MemberNotSupported,
                   quoted(standardErrorDescription(error::MemberNotSupported), member.spelled));
    return invokeHost(object, id, kind, arguments.refs());
}

void Interpreter::collect(const std::vector<ExprPtr>& args, Arguments& out)
{
    for (const ExprPtr& arg : args) {
        // A variable bound already, the usual argument, goes by reference straight away.
        if (Variant* slot = arg->kind == ExprKind::Name && !arg->parenthesized ? boundVariable(*arg) : nullptr;
            slot && !isConstant(*arg))
            out.push(slot);
        else if (Variant* ref = argumentRef(*arg, out.pinned))
            out.push(ref);
        else
            out.pushTemporary(eval(*arg));
    }
}

// The storage an argument names when it can be passed by reference: a variable or an
// array element (whose array is then locked until the call returns), else null.
Variant* Interpreter::argumentRef(const Expr& arg, std::vector<std::shared_ptr<ScriptArray>>& pinned)
{
    if (arg.parenthesized)
        return nullptr;
    if (arg.kind == ExprKind::Name) {
        if (arg.binding.kind == NameBinding::Kind::Unresolved)
            bind(arg);
        if (isConstant(arg))
            return nullptr;
        return variable(arg);
    }
    if (arg.kind == ExprKind::Call && arg.left->kind == ExprKind::Name && !arg.args.empty()) {
        const Expr& name = *arg.left;
        if (name.binding.kind == NameBinding::Kind::Unresolved)
            bind(name);
        Variant* slot = variable(name);
        if (!slot || !slot->isArray())
            return nullptr;
        const std::vector<int32_t> at = indices(arg.args);
        slot = variable(name);
        if (!slot->isArray())
            raiseError(error::TypeMismatch);
        std::shared_ptr<ScriptArray> array = slot->arrayValue();
        Variant* element = &array->at(at);
        ++array->locks;
        pinned.push_back(std::move(array));
        return element;
    }
    return nullptr;
}

Variant Interpreter::callProcedure(const Procedure& procedure, const std::vector<ExprPtr>& args)
{
    if (args.size() != procedure.params.size())
        raiseError(error::WrongArgumentCount,
                   quoted(standardErrorDescription(error::WrongArgumentCount), procedure.name));
    Frame frame;
    frame.procedure = &procedure;
    frame.storage.resize(procedure.declared.size());
    frame.slots.resize(procedure.declared.size());
    std::vector<std::shared_ptr<ScriptArray>> pinned;
    struct Unpin {
        std::vector<std::shared_ptr<ScriptArray>>& pinned;
        ~Unpin()
        {
            for (auto& array : pinned)
                --array->locks;
        }
    } unpin{pinned};
    for (size_t i = 0; i < frame.slots.size(); ++i) {
        frame.slots[i] = &frame.storage[i];
        if (i >= args.size())
            continue;
        Variant* ref = procedure.params[i].byRef ? argumentRef(*args[i], pinned) : nullptr;
        if (ref)
            frame.slots[i] = ref;
        else
            store(frame.storage[i], eval(*args[i]));
    }
    return runFrame(frame);
}

Variant Interpreter::callWithRefs(const Procedure& procedure, ClassInstance* me, std::span<Variant* const> args)
{
    if (args.size() != procedure.params.size())
        raiseError(error::WrongArgumentCount,
                   quoted(standardErrorDescription(error::WrongArgumentCount), procedure.name));
    Frame frame;
    frame.procedure = &procedure;
    if (me)
        frame.me = me->self();
    frame.storage.resize(procedure.declared.size());
    frame.slots.resize(procedure.declared.size());
    for (size_t i = 0; i < frame.slots.size(); ++i) {
        frame.slots[i] = &frame.storage[i];
        if (i >= args.size())
            continue;
        if (procedure.params[i].byRef)
            frame.slots[i] = args[i];
        else
            store(frame.storage[i], *args[i]);
    }
    return runFrame(frame);
}

// A member of Me called by its bare name inside the class.
Variant Interpreter::callMember(int member, const std::vector<ExprPtr>& args)
{
    Arguments arguments(args.size());
    collect(args, arguments);
    return invokeInstance(*frame_->me, static_cast<int>(frame_->me->fields.size()) + member, InvokeKind::Get,
                          arguments.refs());
}

Variant Interpreter::invokeInstance(ClassInstance& instance, int dispatchId, InvokeKind kind,
                                    std::span<Variant* const> args)
{
    const ClassDef& definition = instance.definition();
    const size_t fieldCount = definition.fields.size();
    if (dispatchId < 0 || static_cast<size_t>(dispatchId) >= fieldCount + definition.members.size())
        raiseError(error::MemberNotSupported);
    if (static_cast<size_t>(dispatchId) < fieldCount) {
        Variant& field = instance.fields[static_cast<size_t>(dispatchId)];
        const std::span<Variant* const> at = kind == InvokeKind::Put ? args.first(args.size() - 1) : args;
        if (at.empty()) {
            if (kind == InvokeKind::Get)
                return field;
            store(field, *args.back());
            return {};
        }
        if (field.isObject() && kind == InvokeKind::Get) {
            Variant holder = field;
            DispatchObject& object = *objectOf(nullptr, holder).objectPointer();
            const int id = object.findMember("");
            if (id < 0)
                raiseError(error::MemberNotSupported);
            return invokeHost(object, id, kind, at);
        }
        if (!field.isArray())
            raiseError(error::TypeMismatch);
        std::vector<int32_t> indices;
        for (Variant* index : at)
            indices.push_back(index->toLong());
        Variant& element = field.arrayValue()->at(indices);
        if (kind == InvokeKind::Get)
            return element;
        store(element, *args.back());
        return {};
    }
    const ClassDef::Member& member = definition.members[static_cast<size_t>(dispatchId) - fieldCount];
    const Procedure* procedure = member.get;
    if (kind == InvokeKind::Put) {
        if (args.empty())
            raiseError(error::WrongArgumentCount);
        // An object can only come from Set: it goes to Property Set, anything else to Let.
        procedure = args.back()->isObject() ? member.set : member.let;
    }
    if (!procedure)
        raiseError(error::WrongArgumentCount);
    return callWithRefs(*procedure, &instance, args);
}

Variant Interpreter::evalNew(const Expr& expr)
{
    auto found = classes_.find(expr.key);
    if (found == classes_.end())
        raiseError(error::ClassNotDefined, quoted(standardErrorDescription(error::ClassNotDefined), expr.spelled));
    const ClassDef& definition = *found->second;
    std::shared_ptr<ClassInstance> instance =
        ObjectKeeper::adopt(keeper_, new ClassInstance(*this, keeper_, definition));
    for (size_t i = 0; i < definition.fields.size(); ++i) {
        const ClassDef::Field& field = definition.fields[i];
        if (!field.isArray)
            continue;
        std::vector<int32_t> bounds;
        for (const ExprPtr& bound : field.bounds)
            bounds.push_back(eval(*bound).toLong());
        instance->fields[i] = Variant::array(std::make_shared<ScriptArray>(std::move(bounds), !field.bounds.empty()));
    }
    if (definition.initialize)
        callWithRefs(*definition.initialize, instance.get(), {});
    instance->initialized = true;
    return Variant::object(std::move(instance));
}

// Frees the objects whose last reference went, running their Class_Terminate first (an
// error there ends only the Terminate, as nobody could handle it).
void Interpreter::releaseObjects()
{
    if (releasing_)
        return;
    releasing_ = true;
    struct Restore {
        bool& flag;
        ~Restore() { flag = false; }
    } restore{releasing_};
    while (!keeper_->released.empty()) {
        OwnedObject* object = keeper_->released.back();
        keeper_->released.pop_back();
        auto* instance = dynamic_cast<ClassInstance*>(object);
        if (!instance || !instance->initialized || instance->terminated || !instance->definition().terminate) {
            keeper_->free(object);
            continue;
        }
        instance->terminated = true;
        // Alive again while Terminate runs; when this reference goes it comes back here.
        const std::shared_ptr<ClassInstance> alive(instance, ObjectKeeper::Release{keeper_});
        try {
            callWithRefs(*instance->definition().terminate, instance, {});
        } catch (const ScriptException&) {
        }
    }
}

Variant Interpreter::runFrame(Frame& frame)
{
    checkStack();
    Frame* const caller = frame_;
    frame_ = &frame;
    struct Restore {
        Interpreter& self;
        Frame* caller;
        ~Restore() { self.frame_ = caller; }
    } restore{*this, caller};
    const Procedure& procedure = *frame.procedure;
    initDims(procedure.dims);
    execBlock(procedure.body);
    if (procedure.resultSlot < 0)
        return {};
    return std::move(*frame.slots[procedure.resultSlot]);
}

Variant Interpreter::callBuiltin(int index, const std::vector<ExprPtr>& args)
{
    std::vector<Variant> values;
    values.reserve(args.size());
    for (const ExprPtr& arg : args)
        values.push_back(eval(*arg));
    BuiltinContext context{host_, err_, randomSeed_, keeper_, *this};
    return kalmio::script::callBuiltin(index, context, values);
}

// --- names ------------------------------------------------------------------------------

// Finds what a name stands for: a global variable, a procedure, a host object or a
// built-in. A name that is none of these stays unresolved: it is an implicit variable.
void Interpreter::bind(const Expr& name)
{
    NameBinding& binding = name.binding;
    if (binding.generation == namesGeneration_)
        return;  // an implicit local, and no name has come since
    if (auto found = globalIndex_.find(name.key); found != globalIndex_.end()) {
        binding.kind = NameBinding::Kind::Global;
        binding.index = found->second;
        binding.storage = &globals_[found->second];
    } else if (auto procedure = procedures_.find(name.key); procedure != procedures_.end()) {
        binding.kind = NameBinding::Kind::Procedure;
        binding.procedure = procedure->second;
    } else if (auto object = objectIndex_.find(name.key); object != objectIndex_.end()) {
        binding.kind = NameBinding::Kind::Object;
        binding.index = object->second;
        binding.storage = &objects_[object->second];
    } else if (const int builtin = findBuiltin(name.key); builtin >= 0) {
        binding.kind = NameBinding::Kind::Builtin;
        binding.index = builtin;
    }
}

// The storage of a variable name, or null when the name is not a variable. An unknown
// name becomes a variable (a local inside a procedure) unless Option Explicit is on.
Variant* Interpreter::variable(const Expr& name)
{
    if (name.binding.kind == NameBinding::Kind::Unresolved)
        bind(name);
    switch (name.binding.kind) {
    case NameBinding::Kind::Local: return frame_->slots[name.binding.index];
    case NameBinding::Kind::Global: return name.binding.storage;
    case NameBinding::Kind::Field: return &frame_->me->fields[name.binding.index];
    case NameBinding::Kind::Unresolved: break;
    default: return nullptr;
    }
    if (optionExplicit_)
        raiseError(error::VariableUndefined, quoted(standardErrorDescription(error::VariableUndefined), name.spelled));
    if (frame_->procedure && name.binding.index >= 0) {
        name.binding.generation = namesGeneration_;
        return frame_->slots[name.binding.index];
    }
    name.binding.kind = NameBinding::Kind::Global;
    name.binding.index = globalSlot(name.key);
    name.binding.storage = &globals_[name.binding.index];
    return name.binding.storage;
}

int Interpreter::globalSlot(const std::string& key)
{
    auto found = globalIndex_.find(key);
    if (found != globalIndex_.end())
        return found->second;
    const int slot = static_cast<int>(globals_.size());
    globals_.emplace_back();
    ++namesGeneration_;
    globalConstant_.push_back(false);
    globalIndex_.emplace(key, slot);
    return slot;
}


}  // namespace kalmio::script
