#pragma once

#include <deque>
#include <memory>
#include <unordered_map>
#include <vector>

#include "script/Ast.h"
#include "script/Builtins.h"
#include "script/ClassInstance.h"
#include "script/ErrObject.h"
#include "script/OwnedObject.h"
#include "script/ScriptEngine.h"

namespace kalmio::script {

// Runs parsed programs: the state behind ScriptEngine.
class Interpreter final : public CodeRunner {
public:
    Interpreter(ScriptHost& host, ScriptLimits limits);
    ~Interpreter();

    void addObject(std::u16string_view name, std::shared_ptr<DispatchObject> object);
    ScriptError addCode(const std::u16string& code);
    ScriptError run(std::u16string_view procedure, std::span<const Variant> args, Variant* result);
    // Runs a field or member of an instance of one of the script's classes (ClassInstance's
    // dispatch ids), as a script's call or assignment does.
    Variant invokeInstance(ClassInstance& instance, int dispatchId, InvokeKind kind, std::span<Variant* const> args);
    // Calls a procedure of the script's own, as a reference from GetRef does.
    Variant invokeProcedure(const Procedure& procedure, std::span<Variant* const> args);

    // Eval and Execute work in the scope of the statement that calls them, ExecuteGlobal
    // at the top level.
    Variant evaluate(const std::u16string& expression) override;
    void execute(const std::u16string& code, bool local) override;
    Variant procedureRef(const std::u16string& name) override;

    // A run may use the stack left to its thread, less a reserve for what runs without
    // checks below the engine (host calls, dialogs, the C library), before it fails with
    // Out of stack space.
    static constexpr uintptr_t kStackReserve = 1u << 20;
    static constexpr uintptr_t kMaxStackBudget = 64u << 20;

private:
    enum class Flow { Normal, ExitFor, ExitDo, ExitProcedure };

    struct Frame {
        const Procedure* procedure = nullptr;  // null for top-level code
        std::vector<Variant> storage;
        std::vector<Variant*> slots;           // by-reference parameters point at the caller's
        bool resumeNext = false;
        std::vector<Variant> with;
        std::shared_ptr<ClassInstance> me;     // in a class's procedure
    };

    // Arguments passed to a member: variables by reference, the rest as temporaries, and
    // the value of a Put last. Most calls pass a few: those stay here, off the heap.
    class Arguments {
    public:
        explicit Arguments(size_t count);  // at most `count` arguments and a Put value
        ~Arguments();
        Arguments(const Arguments&) = delete;
        Arguments& operator=(const Arguments&) = delete;
        void push(Variant* ref) { refs_[size_++] = ref; }
        void pushTemporary(Variant value);
        std::span<Variant* const> refs() const { return {refs_, size_}; }
        std::vector<std::shared_ptr<ScriptArray>> pinned;

    private:
        static constexpr size_t kInline = 4;
        // Raw room: only the temporaries a call passes are made.
        alignas(Variant) std::byte inlineValues_[kInline * sizeof(Variant)];
        Variant* inlineRefs_[kInline + 1];
        std::unique_ptr<std::byte[]> more_;  // values, then references, beyond kInline
        Variant* values_;
        Variant** refs_;
        size_t size_ = 0;
        size_t temporaries_ = 0;
    };

    struct StopRequest {
        int line;
    };

    template <class Body>
    ScriptError guarded(Body body);

    // statements
    Flow execBlock(const Block& block);
    Flow exec(const Stmt& stmt);
    void tick(int line);
    void assign(const Expr& target, Variant&& value);
    void initDims(const std::vector<const DimStmt*>& dims);
    void redim(const DimStmt& stmt);
    void erase(const DimStmt& stmt);
    void declareConst(const ConstStmt& stmt);
    bool appendsToItself(const AssignStmt& stmt);
    bool appendInPlace(const AssignStmt& stmt);
    void execCall(const Expr& call);
    Flow execIf(const IfStmt& stmt);
    Flow execSelect(const SelectStmt& stmt);
    Flow execWith(const WithStmt& stmt);
    Flow execFor(const ForStmt& stmt);
    Flow execForEach(const ForEachStmt& stmt);
    Flow execDo(const DoStmt& stmt);
    bool loopPass(const Block& body, Flow exit, int line, Flow& result);
    bool condition(const Expr& expr);

    // expressions
    Variant eval(const Expr& expr);
    Variant evalName(const Expr& expr);
    Variant evalMember(const Expr& expr);
    Variant evalBinary(const Expr& expr);
    bool runInteger(const IntegerCode& code, Variant& result);
    Variant evalCall(const Expr& expr);
    Variant index(Variant& target, const Expr& call);
    std::vector<int32_t> indices(const std::vector<ExprPtr>& args);
    const Variant& objectOf(const Expr* expr, Variant& holder);
    const Variant& evalObject(const Expr* expr, Variant& holder);
    Variant invokeMember(const Variant& object, const Expr& member, InvokeKind kind,
                         const std::vector<ExprPtr>& args, Variant* putValue = nullptr);
    void collect(const std::vector<ExprPtr>& args, Arguments& out);
    Variant* argumentRef(const Expr& arg, std::vector<std::shared_ptr<ScriptArray>>& pinned);
    Variant callProcedure(const Procedure& procedure, const std::vector<ExprPtr>& args);
    Variant callWithRefs(const Procedure& procedure, ClassInstance* me, std::span<Variant* const> args);
    Variant callMember(int member, const std::vector<ExprPtr>& args);
    Variant evalNew(const Expr& expr);
    void releaseObjects();
    const Program& install(std::unique_ptr<Program> program);
    void runTopLevel(const Program& program);
    void rebind(const Expr& expr);
    Variant runFrame(Frame& frame);
    Variant callBuiltin(int index, const std::vector<ExprPtr>& args);

    // names
    void bind(const Expr& name);
    Variant* variable(const Expr& name);
    Variant* boundVariable(const Expr& name);
    const Variant* valueInPlace(const Expr& expr);
    int globalSlot(const std::string& key);
    bool isConstant(const Expr& name) const;
    void checkStack() const;

    ScriptHost& host_;
    const bool* stopFlag_;
    ScriptLimits limits_;
    std::shared_ptr<MemoryBudget> budget_;
    std::vector<std::unique_ptr<Program>> programs_;
    std::deque<Variant> globals_;
    std::vector<bool> globalConstant_;
    std::unordered_map<std::string, int> globalIndex_;
    std::unordered_map<std::string, const Procedure*> procedures_;
    std::unordered_map<std::string, const ClassDef*> classes_;
    std::shared_ptr<ObjectKeeper> keeper_ = std::make_shared<ObjectKeeper>();
    bool releasing_ = false;
    struct EvalEntry {
        std::shared_ptr<const Expr> expr;
        bool busy = false;  // being evaluated further up the stack, bound to that scope
    };
    std::unordered_map<std::u16string, EvalEntry> evalCache_;
    std::deque<Variant> objects_;          // stay for the engine's life: calls use them in place
    std::vector<Variant> replacedObjects_;
    std::unordered_map<std::string, int> objectIndex_;
    std::shared_ptr<ErrObject> err_;
    bool optionExplicit_ = false;
    Frame* frame_ = nullptr;
    uint64_t statements_ = 0;
    uint64_t namesGeneration_ = 1;  // counts additions of global names
    uintptr_t stackBase_ = 0;
    uintptr_t stackBudget_ = 0;
    uint32_t randomSeed_ = kRandomSeed;
};

}  // namespace kalmio::script
