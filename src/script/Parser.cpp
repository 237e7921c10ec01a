/*
 * Turns script text into a syntax tree, or throws a ScriptException at the first error. The source
 * becomes a token list, which a recursive-descent parser walks with one position that rarely goes
 * back. Statement methods fill nested blocks and call the expression methods, which build nodes
 * bottom-up and keep their depth bounded. Names are stored unresolved while a body is read; a
 * second pass then binds them to locals, class members or the function being called again. That
 * pass needs the complete body, and for a method the complete class, so it runs after the closing
 * words have been read.
 */
#include "script/Parser.h"

#include <algorithm>
#include <unordered_set>

#include "script/Lexer.h"
#include "script/ScriptError.h"
#include "script/Utf16.h"

namespace kalmio::script {

namespace {

// Words that cannot name a variable or a procedure.
const std::unordered_set<std::string>& reservedWords()
{
    // Spellings are in lower case because they are compared with a token's key. Words such as
    // "me", "property", "default", "get" and "goto" are absent, so they can still be names and get
    // their special meaning from the place where they stand.
    static const std::unordered_set<std::string> words = {
        "and", "byref", "byval", "call", "case", "class", "const", "dim", "do", "each", "else",
        "elseif", "empty", "end", "eqv", "erase", "error", "exit", "false", "for", "function",
        "if", "imp", "in", "is", "loop", "mod", "new", "next", "not", "nothing", "null", "on",
        "option", "or", "preserve", "private", "public", "redim", "resume", "select", "set",
        "step", "sub", "then", "to", "true", "until", "wend", "while", "with", "xor",
    };
    return words;
}

// Good for one parse: run() and expressionOnly() both move through the tokens from the current
// position and do not rewind. Methods that return a token hand out references into t_, which hold
// because t_ is not changed after construction.
class Parser {
public:
    // The list must hold at least one token, since peek() and next() work with size() - 1. Its
    // last token has to be the End token, because the loops stop on that kind.
    explicit Parser(std::vector<Token> tokens) : t_(std::move(tokens)) {}

    std::unique_ptr<Program> run()
    {
        program_ = std::make_unique<Program>();
        skipNewlines();
        if (isWord("option")) {
            next();
            expectWord("explicit", 1002);
            program_->optionExplicit = true;
            endStatement();
        }
        // The stop test is constant false, so the top-level block runs to the End token. It also
        // raises blockDepth_ to 1, the value that parseStatement() takes as "not nested".
        parseBlock(program_->body, [] { return false; });
        if (peek().kind != TokenKind::End)
            fail(1024);
        // Procedures of classes are not in this list; parseClass() has bound those already.
        for (auto& procedure : program_->procedures)
            bindLocals(*procedure);
        return std::move(program_);
    }

    // Reads one expression with optional line ends or colons around it; anything left over is an
    // error. No binding pass runs here, so names other than Me stay unresolved in the result.
    ExprPtr expressionOnly()
    {
        program_ = std::make_unique<Program>();
        skipNewlines();
        ExprPtr expression = parseExpression();
        skipNewlines();
        if (!is(TokenKind::End))
            fail(1025);
        return expression;
    }

private:
    // --- tokens -------------------------------------------------------------------------

    const Token& peek(size_t ahead = 0) const { return t_[std::min(pos_ + ahead, t_.size() - 1)]; }
    // Returns the current token and steps on, but stays on the last token once it gets there.
    // Reading past the end thus yields End again instead of leaving the vector.
    const Token& next() { return t_[pos_ < t_.size() - 1 ? pos_++ : pos_]; }
    bool is(TokenKind kind) const { return peek().kind == kind; }
    // The kind is checked as well as the key, so that a token of another kind, such as a string,
    // is not taken for a keyword.
    bool isWord(const char* key, size_t ahead = 0) const
    {
        return peek(ahead).kind == TokenKind::Identifier && peek(ahead).key == key;
    }
    bool accept(TokenKind kind)
    {
        if (!is(kind))
            return false;
        next();
        return true;
    }
    bool acceptWord(const char* key)
    {
        if (!isWord(key))
            return false;
        next();
        return true;
    }

    // Reports the line of the token about to be read. Callers that have already gone past the
    // faulty token pass its line themselves.
    [[noreturn]] void fail(int number) const { fail(number, peek().line); }
    [[noreturn]] void fail(int number, int line) const
    {
        throw ScriptException{number, standardErrorDescription(number),
                              u"Microsoft VBScript compilation error", line};
    }

    void expect(TokenKind kind, int number)
    {
        if (!accept(kind))
            fail(number);
    }
    void expectWord(const char* key, int number)
    {
        if (!acceptWord(key))
            fail(number);
    }

    // Else counts as an end because of the one-line If: in "If c Then Foo Else Bar" the call Foo
    // is complete when Else comes next.
    bool atStatementEnd() const
    {
        return is(TokenKind::Newline) || is(TokenKind::Colon) || is(TokenKind::End) ||
               isWord("else");
    }

    // Takes a single separator and leaves further ones to skipNewlines(). The End token is
    // accepted but not consumed, so a last statement needs no line end after it.
    void endStatement()
    {
        if (is(TokenKind::Colon) || is(TokenKind::Newline)) {
            next();
            return;
        }
        if (!is(TokenKind::End))
            fail(1025);
    }

    void skipNewlines()
    {
        while (is(TokenKind::Newline) || is(TokenKind::Colon))
            next();
    }

    // For places where the script names something. Member names go through memberName() instead,
    // which lets reserved words through.
    const Token& identifier()
    {
        if (!is(TokenKind::Identifier) || reservedWords().count(peek().key))
            fail(1010);
        return next();
    }

    // --- statements ---------------------------------------------------------------------

    struct DepthGuard {
        // Bounds the parser's own recursion, so that deeply nested source ends in a script error
        // and not in an exhausted stack. The count goes down again when the guard's scope is left,
        // by return or by exception.
        DepthGuard(int& depth, int limit, const Parser& parser) : depth_(depth)
        {
            if (++depth_ > limit)
                parser.fail(28);
        }
        ~DepthGuard() { --depth_; }
        int& depth_;
    };

    // Parses statements until `stop` says the block's closing word is next.
    template <class Stop>
    void parseBlock(Block& block, Stop stop)
    {
        // The closing word is left for the caller to check. That is why a stop test can be as
        // loose as "the next word is end": an inner block consumes its own End words before
        // control returns here, and the caller then demands the right second word.
        DepthGuard guard(blockDepth_, kMaxBlockDepth, *this);
        for (;;) {
            skipNewlines();
            if (is(TokenKind::End) || stop())
                return;
            parseStatement(block, true);
        }
    }

    void add(Block& block, StmtPtr stmt, int line)
    {
        // The line is that of the statement's first token, taken by the caller before parsing,
        // because by now the parser may be many lines further on.
        stmt->line = line;
        block.push_back(std::move(stmt));
    }

    // One statement; `multiLine` is false inside a one-line If.
    void parseStatement(Block& block, bool multiLine)
    {
        const Token& first = peek();
        const int line = first.line;
        // A leading dot is allowed because ".Name = 1" inside With is a statement of its own.
        if (first.kind != TokenKind::Identifier && first.kind != TokenKind::Dot)
            fail(1024);
        // This refers to the token in t_, so it keeps naming the statement's first word while the
        // branches below move on.
        const std::string& key = first.key;
        if (key == "sub" || key == "function" || ((key == "public" || key == "private") &&
                                                   (isWord("sub", 1) || isWord("function", 1)))) {
            // Procedures may stand only at the top level. The top-level block itself counts as
            // depth 1, so a depth of 2 means being inside an If, a loop or another block.
            if (!multiLine || procedure_ || blockDepth_ > 1)
                fail(1024);
            if (isWord("public") || isWord("private"))
                next();
            const bool isFunction = next().key == "function";
            std::unique_ptr<Procedure> procedure = parseProcedure(isFunction ? Kind::Function : Kind::Sub);
            // Checked after the body has been read, so the line has to come from the procedure and
            // not from the current token.
            checkNewGlobalName(procedure->key, procedure->line);
            program_->procedures.push_back(std::move(procedure));
            return;
        }
        if (key == "class") {
            if (!multiLine || procedure_ || blockDepth_ > 1)
                fail(1024);
            parseClass();
            return;
        }
        // The modifier has no effect on a Const: it is skipped and the statement is read again
        // from the word "const".
        if ((key == "public" || key == "private") && isWord("const", 1)) {
            next();
            parseStatement(block, multiLine);
            return;
        }
        if (key == "dim" || key == "public" || key == "private") {
            next();
            auto stmt = std::make_unique<DimStmt>(StmtKind::Dim);
            do {
                DimItem item;
                item.name = nameExpr(identifier());
                // "Dim a()" gives an array with no bounds, "Dim a(3, 4)" one with two bound
                // expressions, and "Dim a" leaves isArray unset.
                if (accept(TokenKind::LeftParen)) {
                    item.isArray = true;
                    if (!is(TokenKind::RightParen))
                        parseList(item.bounds);
                    expect(TokenKind::RightParen, 1006);
                }
                declare(*item.name);
                stmt->items.push_back(std::move(item));
            } while (accept(TokenKind::Comma));
            (procedure_ ? procedure_->dims : program_->dims).push_back(stmt.get());
            // The dims list has just taken a plain pointer to this statement. Moving the
            // unique_ptr into the block does not move the statement itself, so the pointer holds
            // as long as the block keeps it.
            add(block, std::move(stmt), line);
        } else if (key == "redim") {
            next();
            // ReDim does not call declare(). A name it mentions therefore becomes a declared local
            // only if a Dim, a parameter or the like makes it one. Unlike Dim, it insists on at
            // least one bound.
            auto stmt = std::make_unique<DimStmt>(StmtKind::ReDim);
            stmt->preserve = acceptWord("preserve");
            do {
                DimItem item;
                item.name = nameExpr(identifier());
                item.isArray = true;
                expect(TokenKind::LeftParen, 1005);
                parseList(item.bounds);
                expect(TokenKind::RightParen, 1006);
                stmt->items.push_back(std::move(item));
            } while (accept(TokenKind::Comma));
            add(block, std::move(stmt), line);
        } else if (key == "erase") {
            next();
            auto stmt = std::make_unique<DimStmt>(StmtKind::Erase);
            DimItem item;
            item.name = nameExpr(identifier());
            stmt->items.push_back(std::move(item));
            add(block, std::move(stmt), line);
        } else if (key == "const") {
            next();
            auto stmt = std::make_unique<ConstStmt>();
            do {
                ExprPtr name = nameExpr(identifier());
                expect(TokenKind::Equal, 1011);
                // Declared before its value is read; the flag records the slot as constant. At the
                // top level declare() does nothing, and the statement alone carries the name.
                declare(*name, true);
                stmt->items.emplace_back(std::move(name), parseExpression());
            } while (accept(TokenKind::Comma));
            add(block, std::move(stmt), line);
        } else if (key == "if") {
            parseIf(block, line);
            return;  // ends its own statement
        } else if (key == "select") {
            next();
            expectWord("case", 1021);
            auto stmt = std::make_unique<SelectStmt>();
            stmt->subject = parseExpression();
            endStatement();
            skipNewlines();
            // Each Case takes a list of values and a body that ends before the next Case or End.
            // Case Else leaves the loop, so a Case after it makes the check for "end" fail.
            while (acceptWord("case")) {
                if (acceptWord("else")) {
                    stmt->hasElse = true;
                    parseBlock(stmt->elseBody, [this] { return isWord("end"); });
                    break;
                }
                std::vector<ExprPtr> values;
                parseList(values);
                Block body;
                parseBlock(body, [this] { return isWord("case") || isWord("end"); });
                stmt->cases.emplace_back(std::move(values), std::move(body));
            }
            expectWord("end", 1014);
            expectWord("select", 1022);
            add(block, std::move(stmt), line);
        } else if (key == "for") {
            next();
            if (acceptWord("each")) {
                auto stmt = std::make_unique<ForEachStmt>();
                stmt->element = nameExpr(identifier());
                expectWord("in", 1046);
                stmt->collection = parseExpression();
                parseLoopBody(stmt->body, loopFor_);
                add(block, std::move(stmt), line);
            } else {
                auto stmt = std::make_unique<ForStmt>();
                // This check gives a token that is not a word its own error number; a reserved
                // word gets as far as identifier() and fails with a different one.
                if (!is(TokenKind::Identifier))
                    fail(1040);
                stmt->counter = nameExpr(identifier());
                expect(TokenKind::Equal, 1011);
                stmt->from = parseExpression();
                expectWord("to", 1013);
                stmt->to = parseExpression();
                if (acceptWord("step"))
                    stmt->step = parseExpression();
                parseLoopBody(stmt->body, loopFor_);
                add(block, std::move(stmt), line);
            }
        } else if (key == "next") {
            // A For body stops in front of its Next without parsing it as a statement, so a Next
            // that arrives here closes nothing in the current block.
            fail(1055);
        } else if (key == "do") {
            next();
            // The condition may stand after Do or after Loop. With neither it stays null, which is
            // the endless form left by Exit Do.
            auto stmt = std::make_unique<DoStmt>();
            if (isWord("while") || isWord("until")) {
                stmt->until = next().key == "until";
                stmt->condition = parseExpression();
            }
            endStatement();
            // Raised just for the body, so that Exit Do is accepted there and refused after the
            // loop.
            ++loopDo_;
            parseBlock(stmt->body, [this] { return isWord("loop"); });
            --loopDo_;
            expectWord("loop", 1019);
            if (isWord("while") || isWord("until")) {
                // A condition after Do has been read already, so a second one after Loop is an
                // error.
                if (stmt->condition)
                    fail(1025);
                stmt->until = next().key == "until";
                stmt->condition = parseExpression();
                // Cleared only for a condition after Loop, so that the body runs once before the
                // first test.
                stmt->testFirst = false;
            }
            add(block, std::move(stmt), line);
        } else if (key == "loop") {
            fail(1038);
        } else if (key == "while") {
            next();
            // While...Wend shares the node type of Do, with the test first. It does not raise
            // loopDo_, so Exit Do inside it is accepted only if a real Do loop surrounds it.
            auto stmt = std::make_unique<DoStmt>();
            stmt->condition = parseExpression();
            endStatement();
            parseBlock(stmt->body, [this] { return isWord("wend"); });
            expectWord("wend", 1018);
            add(block, std::move(stmt), line);
        } else if (key == "exit") {
            next();
            auto stmt = std::make_unique<ExitStmt>();
            const Token& what = next();
            // The counters tell whether such a loop is open at any distance: Exit For inside a Do
            // that stands in a For is accepted. For procedures the word must match the kind, with
            // isProperty tested first because a Property Get also has isFunction set.
            if (what.key == "for" && loopFor_ > 0)
                stmt->target = ExitStmt::Target::For;
            else if (what.key == "do" && loopDo_ > 0)
                stmt->target = ExitStmt::Target::Do;
            else if (procedure_ && (procedure_->isProperty ? what.key == "property"
                                                           : what.key == (procedure_->isFunction ? "function" : "sub")))
                stmt->target = ExitStmt::Target::Procedure;
            else
                fail(1039, what.line);
            add(block, std::move(stmt), line);
        } else if (key == "on") {
            next();
            expectWord("error", 1002);
            auto stmt = std::make_unique<OnErrorStmt>();
            if (acceptWord("resume")) {
                expectWord("next", 1002);
                stmt->resumeNext = true;
            } else {
                expectWord("goto", 1002);
                // Only two forms exist: "On Error Resume Next" and "On Error GoTo 0". Any other
                // target of GoTo is refused.
                if (!is(TokenKind::Number) || peek().number != 0)
                    fail(1002);
                next();
            }
            add(block, std::move(stmt), line);
        } else if (key == "with") {
            next();
            auto stmt = std::make_unique<WithStmt>();
            stmt->object = parseExpression();
            endStatement();
            parseBlock(stmt->body, [this] { return isWord("end"); });
            expectWord("end", 1014);
            expectWord("with", 1029);
            add(block, std::move(stmt), line);
        } else if (key == "set") {
            next();
            auto stmt = std::make_unique<AssignStmt>();
            stmt->isSet = true;
            stmt->target = parseTarget();
            expect(TokenKind::Equal, 1011);
            stmt->value = parseExpression();
            add(block, std::move(stmt), line);
        } else if (key == "call") {
            next();
            auto stmt = std::make_unique<CallStmt>();
            // parseTarget() reads the argument list as part of the callee expression. Here several
            // arguments are allowed, and a single one is not marked as parenthesized, unlike in
            // "Foo (x)" without Call.
            stmt->call = parseTarget();
            add(block, std::move(stmt), line);
        } else if (key == "option" || key == "end" || key == "else" ||
                   key == "elseif" || key == "wend" || key == "case") {
            // These words belong to a construct that is open elsewhere or has to come first. Met
            // as the start of a statement, they have nothing to attach to.
            fail(1024);
        } else {
            parseAssignOrCall(block, line);
        }
        // In a one-line If the separator must stay unread, because parseInlineStatements() uses it
        // to decide whether the line goes on.
        if (multiLine)
            endStatement();
    }

    // Shared by For and For Each. The counter is raised while the body is read, which is what
    // makes Exit For valid inside it.
    void parseLoopBody(Block& body, int& counter)
    {
        endStatement();
        ++counter;
        parseBlock(body, [this] { return isWord("next"); });
        --counter;
        expectWord("next", 1020);
        // Else is not taken as the loop variable, so that "If c Then For i = 1 To 2: f i: Next
        // Else g" still finds its Else.
        if (is(TokenKind::Identifier) && !isWord("else"))
            next();  // "Next i"
    }

    // What follows Then picks the form: a line end means a block If closed by End If, anything
    // else a one-line If. Both end their own statement, so the caller must not do it again.
    void parseIf(Block& block, int line)
    {
        next();
        auto stmt = std::make_unique<IfStmt>();
        ExprPtr condition = parseExpression();
        expectWord("then", 1017);
        if (!is(TokenKind::Newline) && !is(TokenKind::End)) {
            // One line: If c Then a: b Else c: d
            Block body;
            parseInlineStatements(body);
            stmt->branches.emplace_back(std::move(condition), std::move(body));
            if (acceptWord("else"))
                parseInlineStatements(stmt->elseBody);
            // A one-line If may also be closed with End If on the same line, but does not need it.
            if (acceptWord("end"))
                expectWord("if", 1012);
            add(block, std::move(stmt), line);
            endStatement();
            return;
        }
        Block body;
        // The three words that can follow a branch all stop it. The loop below then collects
        // ElseIf branches in source order, and what is left is an optional Else and the End If.
        parseBlock(body, [this] { return isWord("elseif") || isWord("else") || isWord("end"); });
        stmt->branches.emplace_back(std::move(condition), std::move(body));
        while (acceptWord("elseif")) {
            ExprPtr next = parseExpression();
            expectWord("then", 1017);
            Block elseIfBody;
            parseBlock(elseIfBody, [this] { return isWord("elseif") || isWord("else") || isWord("end"); });
            stmt->branches.emplace_back(std::move(next), std::move(elseIfBody));
        }
        if (acceptWord("else"))
            parseBlock(stmt->elseBody, [this] { return isWord("end"); });
        expectWord("end", 1014);
        expectWord("if", 1012);
        add(block, std::move(stmt), line);
        endStatement();
    }

    // Reads statements joined by colons. It returns without an error when no colon follows; the
    // caller then decides whether Else, End If or the end of the line is valid there.
    void parseInlineStatements(Block& body)
    {
        DepthGuard guard(blockDepth_, kMaxBlockDepth, *this);
        for (;;) {
            // A nested If takes the rest of the line, its own Else included. In "If a Then If b
            // Then x Else y Else z" the first Else goes to the inner If and the second to the
            // outer one.
            if (isWord("if")) {
                parseIfInline(body);
                return;
            }
            parseStatement(body, false);
            if (!accept(TokenKind::Colon))
                return;
            // A colon may close the list, as in "a: Else b", without another statement after it.
            if (is(TokenKind::Newline) || is(TokenKind::End) || isWord("else"))
                return;
        }
    }

    // A one-line If nested inside another one-line If: ends where the line ends.
    void parseIfInline(Block& body)
    {
        const int line = peek().line;
        next();
        auto stmt = std::make_unique<IfStmt>();
        ExprPtr condition = parseExpression();
        expectWord("then", 1017);
        Block inner;
        parseInlineStatements(inner);
        stmt->branches.emplace_back(std::move(condition), std::move(inner));
        if (acceptWord("else"))
            parseInlineStatements(stmt->elseBody);
        add(body, std::move(stmt), line);
    }

    enum class Kind { Sub, Function, PropertyGet, PropertyLet, PropertySet };

    // A procedure's name, parameters and body, after its opening words.
    std::unique_ptr<Procedure> parseProcedure(Kind kind)
    {
        auto procedure = std::make_unique<Procedure>();
        const Token& name = identifier();
        procedure->name = name.text;
        procedure->key = name.key;
        procedure->isFunction = kind == Kind::Function || kind == Kind::PropertyGet;
        procedure->isProperty = kind != Kind::Sub && kind != Kind::Function;
        procedure->owner = class_;
        procedure->line = name.line;
        procedure_ = procedure.get();
        if (accept(TokenKind::LeftParen)) {
            if (!is(TokenKind::RightParen)) {
                do {
                    Procedure::Param param;
                    // ByVal clears the flag. ByRef is merely skipped, which leaves the parameter
                    // at its default, just as with no word at all.
                    if (acceptWord("byval"))
                        param.byRef = false;
                    else
                        acceptWord("byref");
                    const Token& paramName = identifier();
                    // "a()" is accepted as a parameter name; the empty parentheses are not
                    // recorded.
                    if (accept(TokenKind::LeftParen))
                        expect(TokenKind::RightParen, 1006);
                    param.key = paramName.key;
                    if (procedure->locals.count(param.key))
                        fail(1041, paramName.line);
                    // Parameters are added before anything else, so the first has slot 0, the
                    // second slot 1, and so on in the order of params.
                    addLocal(*procedure, param.key, true);
                    procedure->params.push_back(param);
                } while (accept(TokenKind::Comma));
            }
            expect(TokenKind::RightParen, 1006);
        }
        // A Property Let or Set receives the assigned value as a parameter, so it needs at least
        // one.
        if ((kind == Kind::PropertyLet || kind == Kind::PropertySet) && procedure->params.empty())
            fail(1054, name.line);
        if (procedure->isFunction) {
            // The result is a local with the function's own name. In "Function Add(a, b)" a is
            // slot 0, b is slot 1 and Add is slot 2. As it counts as declared, "Dim Add" in the
            // body is a duplicate.
            procedure->resultSlot = static_cast<int>(procedure->declared.size());
            addLocal(*procedure, procedure->key, true);
        }
        endStatement();
        parseBlock(procedure->body, [this] { return isWord("end"); });
        expectWord("end", 1014);
        if (procedure->isProperty)
            expectWord("property", 1050);
        else
            expectWord(procedure->isFunction ? "function" : "sub", procedure->isFunction ? 1015 : 1016);
        // Code after the procedure is top-level again; with the pointer still set, its Dim
        // statements would be recorded as locals of this procedure.
        procedure_ = nullptr;
        return procedure;
    }

    // Procedures and classes share one set of names, so a class cannot have the name of a Sub.
    // Keys are compared, not the spelling in the source.
    void checkNewGlobalName(const std::string& key, int line) const
    {
        for (const auto& existing : program_->procedures)
            if (existing->key == key)
                fail(1041, line);
        for (const auto& existing : program_->classes)
            if (existing->key == key)
                fail(1041, line);
    }

    // Class Name ... End Class: fields (Dim, Public, Private) and members.
    void parseClass()
    {
        next();
        const Token& name = identifier();
        checkNewGlobalName(name.key, name.line);
        auto def = std::make_unique<ClassDef>();
        def->name = name.text;
        def->key = name.key;
        // parseProcedure() copies this pointer into the owner of each member. It stays good when
        // the unique_ptr is later moved into the program, because the ClassDef itself does not
        // move.
        class_ = def.get();
        endStatement();
        for (;;) {
            skipNewlines();
            if (isWord("end") || is(TokenKind::End))
                break;
            const int line = peek().line;
            // Members are public unless Private is written. Default is read only after Public; in
            // other places it is an error.
            bool isPublic = true, isDefault = false;
            if (acceptWord("public")) {
                isDefault = acceptWord("default");
            } else if (acceptWord("private")) {
                isPublic = false;
                if (isWord("default"))
                    fail(1057);
            } else if (!acceptWord("dim")) {
                // Without a modifier or Dim, a line in a class must start a member. Plain
                // statements are not allowed here.
                if (!isWord("sub") && !isWord("function") && !isWord("property"))
                    fail(isWord("default") ? 1057 : 1024);
            }
            if (isWord("sub") || isWord("function") || isWord("property")) {
                parseMember(*def, isPublic, isDefault, line);
                continue;
            }
            if (isDefault)
                fail(1057);
            do {
                const Token& fieldName = identifier();
                // Fields and members share one set of names. This catches a field that comes after
                // its namesake; parseMember() catches the opposite order.
                if (def->fieldIndex.count(fieldName.key) || def->memberIndex.count(fieldName.key))
                    fail(1041, fieldName.line);
                ClassDef::Field field;
                field.key = fieldName.key;
                field.isPublic = isPublic;
                if (accept(TokenKind::LeftParen)) {
                    field.isArray = true;
                    if (!is(TokenKind::RightParen))
                        parseList(field.bounds);
                    expect(TokenKind::RightParen, 1006);
                }
                // The index is the position the field is about to take, so the entry has to be
                // made before the push_back.
                def->fieldIndex.emplace(field.key, static_cast<int>(def->fields.size()));
                def->fields.push_back(std::move(field));
            } while (accept(TokenKind::Comma));
            endStatement();
        }
        expectWord("end", 1014);
        expectWord("class", 1047);
        class_ = nullptr;
        // Binding waits until End Class, when the indexes of fields and members are complete. A
        // method can thus use a field or another method that is written further down.
        for (auto& procedure : def->procedures)
            bindLocals(*procedure);
        program_->classes.push_back(std::move(def));
        endStatement();
    }

    // Reads one Sub, Function or Property of a class and files it under its name. The Get, Let and
    // Set of one property end up in a single Member entry.
    void parseMember(ClassDef& def, bool isPublic, bool isDefault, int line)
    {
        Kind kind = Kind::Sub;
        if (acceptWord("function")) {
            kind = Kind::Function;
        } else if (acceptWord("property")) {
            if (acceptWord("get"))
                kind = Kind::PropertyGet;
            else if (acceptWord("let"))
                kind = Kind::PropertyLet;
            else if (acceptWord("set"))
                kind = Kind::PropertySet;
            else
                fail(1049);
        } else {
            next();  // Sub
        }
        std::unique_ptr<Procedure> procedure = parseProcedure(kind);
        if (def.fieldIndex.count(procedure->key))
            fail(1041, procedure->line);
        // When the name is already known, emplace() changes nothing and returns the existing
        // entry, so found->second is the right member index in both cases.
        auto [found, added] = def.memberIndex.emplace(procedure->key, static_cast<int>(def.members.size()));
        if (added) {
            def.members.emplace_back();
            def.members.back().key = procedure->key;
            def.members.back().isPublic = isPublic;
        }
        ClassDef::Member& member = def.members[static_cast<size_t>(found->second)];
        // Sub, Function and Property Get share the get slot, while Let and Set have their own.
        const Procedure*& slot = kind == Kind::PropertyLet ? member.let : kind == Kind::PropertySet ? member.set : member.get;
        // A property's Get, Let and Set share a name; anything else is a second definition.
        const bool clash = slot || (!added && (!procedure->isProperty || (member.get && !member.get->isProperty)));
        // Property Get X followed by Property Let X passes: the let slot is free and get holds a
        // property. Sub X followed by Property Let X clashes because get holds a Sub, and Property
        // Let X followed by Sub X clashes because the newcomer is not a property.
        if (clash)
            fail(1041, procedure->line);
        // The member keeps a plain pointer; ownership goes to def.procedures at the end of this
        // method, and that move leaves the Procedure at the same address.
        slot = procedure.get();
        if (isDefault) {
            // A class has one default member. Marking another procedure of the same property as
            // Default is accepted, since it gives the same index.
            if (def.defaultMember >= 0 && def.defaultMember != found->second)
                fail(1052, line);
            def.defaultMember = found->second;
        }
        if (procedure->key == "class_initialize" || procedure->key == "class_terminate") {
            // These two names are reserved for Subs without parameters, whose pointers are kept
            // apart from the member table so that they can be found directly.
            if (kind != Kind::Sub || !procedure->params.empty())
                fail(1053, procedure->line);
            (procedure->key == "class_initialize" ? def.initialize : def.terminate) = procedure.get();
        }
        def.procedures.push_back(std::move(procedure));
    }

    // The new slot is the number of slots so far, so declared and constant must grow together and
    // stay indexed by slot.
    static int addLocal(Procedure& procedure, const std::string& key, bool declared, bool constant = false)
    {
        const int slot = static_cast<int>(procedure.declared.size());
        procedure.locals.emplace(key, slot);
        procedure.declared.push_back(declared);
        procedure.constant.push_back(constant);
        return slot;
    }

    // Dim and Const inside a procedure make locals; at the top they make globals when run.
    void declare(Expr& name, bool constant = false)
    {
        if (!procedure_)
            return;
        auto found = procedure_->locals.find(name.key);
        if (found != procedure_->locals.end()) {
            // A name already declared is a duplicate. That covers parameters and the function's
            // own result name as well as an earlier Dim or Const.
            if (procedure_->declared[found->second])
                fail(1041, name.line);
            procedure_->declared[found->second] = true;
            procedure_->constant[found->second] = constant;
        } else {
            addLocal(*procedure_, name.key, true, constant);
        }
    }

    // After the whole body is read: every name that is not a declared local gets a slot of
    // its own, used when it names nothing global when it runs (VBScript's implicit locals).
    void bindLocals(Procedure& procedure)
    {
        // As the body has been read completely, a use that comes before its Dim is bound to the
        // declared local too.
        forEachExpression(procedure.body, [&](Expr* e) { bindExpr(procedure, e); });
    }

    void bindExpr(Procedure& p, Expr* e)
    {
        // Null children are normal: ".Name" inside With has no left side, and nodes without a
        // second operand have no right one.
        if (!e)
            return;
        if (e->kind == ExprKind::Name) {
            if (e->binding.kind != NameBinding::Kind::Unresolved)
                return;  // Me
            auto found = p.locals.find(e->key);
            // The order decides what a name means in a method: a declared local hides a class
            // member of the same name, and the member comes before an implicit local.
            const bool declared = found != p.locals.end() && p.declared[found->second];
            if (!declared && p.owner && bindToClass(*p.owner, *e))
                return;
            if (found == p.locals.end()) {
                // The first use of an undeclared name makes its slot, and later uses find it and
                // share the index. The binding kind stays Unresolved in both cases, which leaves
                // the choice between a global and this slot until the name is evaluated.
                e->binding.index = addLocal(p, e->key, false);
            } else if (p.declared[found->second]) {
                e->binding.kind = NameBinding::Kind::Local;
                e->binding.index = found->second;
            } else {
                e->binding.index = found->second;
            }
            return;
        }
        // f(x) inside Function f calls it again; a bare f is its result.
        if (e->kind == ExprKind::Call && e->left && e->left->kind == ExprKind::Name &&
            p.isFunction && e->left->key == p.key && !e->args.empty()) {
            // In a method the call goes through the member index. The lookup with at() finds the
            // name because parseMember() has entered it before binding starts.
            if (p.owner) {
                e->left->binding.kind = NameBinding::Kind::Member;
                e->left->binding.index = p.owner->memberIndex.at(p.key);
            } else {
                e->left->binding.kind = NameBinding::Kind::Procedure;
                e->left->binding.procedure = &p;
            }
        } else {
            bindExpr(p, e->left.get());
        }
        bindExpr(p, e->right.get());
        // Arguments are bound in the recursive case too, so in f(n - 1) the n gets its local slot.
        for (ExprPtr& arg : e->args)
            bindExpr(p, arg.get());
    }

    // --- assignment and call statements ---------------------------------------------------

    // A name followed by members and argument lists: the left side of an assignment or
    // the callee of a call.
    ExprPtr parseTarget()
    {
        ExprPtr target;
        if (is(TokenKind::Dot)) {
            const int line = next().line;
            target = memberExpr(nullptr, memberName(), line);
        } else {
            target = nameExpr(identifier());
        }
        return parsePostfix(std::move(target));
    }

    std::u16string memberName()
    {
        if (!is(TokenKind::Identifier))
            fail(1010);
        return next().text;
    }

    // The form of the statement shows only after its first name has been read, so the target is
    // read first and the next token decides. "x = a = b" assigns the result of the comparison a =
    // b, since just the first equals sign is taken here.
    void parseAssignOrCall(Block& block, int line)
    {
        // Going back to this position is harmless: reading a target records nothing in the
        // program, and the nodes of the first reading are dropped.
        const size_t start = pos_;
        ExprPtr target = parseTarget();
        if (accept(TokenKind::Equal)) {
            auto stmt = std::make_unique<AssignStmt>();
            stmt->target = std::move(target);
            stmt->value = parseExpression();
            add(block, std::move(stmt), line);
            return;
        }
        auto stmt = std::make_unique<CallStmt>();
        if (atStatementEnd()) {
            // "Foo (x)" passes x by value; "Foo (a, b)" is an error without Call.
            if (target->kind == ExprKind::Call && target->args.size() > 1 && lastGroupIsCall_)
                fail(1044, line);
            if (target->kind == ExprKind::Call && target->args.size() == 1 && lastGroupIsCall_)
                target->args[0]->parenthesized = true;
            stmt->call = std::move(target);
            add(block, std::move(stmt), line);
            return;
        }
        // Arguments without parentheses: the last "(...)" group read above was the start
        // of the first argument, so read again from before it.
        pos_ = start;
        // For "Foo (1), 2" the first reading gave Foo(1) and stopped at the comma. Now the callee
        // is just Foo, and the arguments are (1) and 2.
        target = parseCalleeWithoutLastGroup();
        auto call = std::make_unique<Expr>();
        call->kind = ExprKind::Call;
        call->line = line;
        call->left = std::move(target);
        parseArguments(call->args);
        // Needed here because this Call is put together by hand and not by parseCallGroup(); the
        // depth limit must hold for it too.
        depthOf(*call);
        stmt->call = std::move(call);
        add(block, std::move(stmt), line);
    }

    ExprPtr parseCalleeWithoutLastGroup()
    {
        ExprPtr target;
        if (is(TokenKind::Dot)) {
            const int line = next().line;
            target = memberExpr(nullptr, memberName(), line);
        } else {
            target = nameExpr(identifier());
        }
        for (;;) {
            // The space matters: "Foo.Bar" names a member, while "Foo .Bar" passes the With
            // object's Bar as an argument.
            if (is(TokenKind::Dot) && !peek().spaceBefore) {
                const int line = next().line;
                target = memberExpr(std::move(target), memberName(), line);
            } else if (is(TokenKind::LeftParen) && groupIsFollowedByMore()) {
                target = parseCallGroup(std::move(target));
            } else {
                return target;
            }
        }
    }

    // Whether the "(...)" group at the current position is followed by a member or
    // another group, so that it belongs to the callee.
    bool groupIsFollowedByMore() const
    {
        // Looks ahead without moving pos_. The depth counts nested parentheses, so in "(f(1))" the
        // inner closing one does not end the scan.
        int depth = 0;
        size_t k = pos_;
        for (; k < t_.size(); ++k) {
            if (t_[k].kind == TokenKind::LeftParen)
                ++depth;
            else if (t_[k].kind == TokenKind::RightParen && --depth == 0)
                break;
            else if (t_[k].kind == TokenKind::Newline || t_[k].kind == TokenKind::End)
                return false;
        }
        if (k + 1 >= t_.size())
            return false;
        const Token& after = t_[k + 1];
        return (after.kind == TokenKind::Dot && !after.spaceBefore) || after.kind == TokenKind::LeftParen;
    }

    void parseArguments(std::vector<ExprPtr>& args)
    {
        do {
            // The comma is not consumed here: continue jumps to the loop condition, which takes
            // it. "Foo 1, , 3" thus gives three arguments, the middle one an Empty literal. A
            // comma with nothing after it is an error, because an expression is then expected.
            if (is(TokenKind::Comma)) {  // an omitted argument
                args.push_back(literal(Variant(), peek().line));
                continue;
            }
            args.push_back(parseExpression());
        } while (accept(TokenKind::Comma));
    }

    // Unlike parseArguments(), this allows no gaps: each comma must be followed by an expression.
    // It is used for bounds and Case values.
    void parseList(std::vector<ExprPtr>& list)
    {
        do
            list.push_back(parseExpression());
        while (accept(TokenKind::Comma));
    }

    // --- expressions ----------------------------------------------------------------------

    ExprPtr nameExpr(const Token& token)
    {
        auto e = std::make_unique<Expr>();
        e->kind = ExprKind::Name;
        e->line = token.line;
        e->spelled = token.text;
        e->key = token.key;
        // Me is bound at once, which makes bindExpr() leave it alone and keeps it from becoming an
        // implicit local.
        if (e->key == "me")
            e->binding.kind = NameBinding::Kind::Me;
        return e;
    }

    ExprPtr memberExpr(ExprPtr object, std::u16string name, int line)
    {
        auto e = std::make_unique<Expr>();
        e->kind = ExprKind::Member;
        e->line = line;
        // The key must be made before the next line moves the name away.
        e->key = foldName(name);
        e->spelled = std::move(name);
        e->left = std::move(object);
        depthOf(*e);
        return e;
    }

    ExprPtr literal(Variant value, int line)
    {
        auto e = std::make_unique<Expr>();
        e->kind = ExprKind::Literal;
        e->line = line;
        e->value = std::move(value);
        return e;
    }

    // Call this once the children are attached, as it takes their largest depth plus one.
    // DepthGuard does not cover this case: "a + b + c + ..." is read in a loop, with little
    // recursion, yet each operator makes the tree one level deeper on the left.
    void depthOf(Expr& e)
    {
        int depth = 0;
        if (e.left)
            depth = std::max(depth, e.left->depth);
        if (e.right)
            depth = std::max(depth, e.right->depth);
        for (const ExprPtr& arg : e.args)
            depth = std::max(depth, arg->depth);
        e.depth = depth + 1;
        if (e.depth > kMaxExpressionDepth)
            fail(28, e.line);
    }

    ExprPtr parseExpression() { return parseBinary(1); }

    // A higher number binds more tightly; 0 means that the token is not a binary operator, and op
    // is then left unset.
    static int precedence(const Token& token, BinaryOp& op)
    {
        switch (token.kind) {
        case TokenKind::Caret: op = BinaryOp::Power; return 14;
        case TokenKind::Star: op = BinaryOp::Multiply; return 12;
        case TokenKind::Slash: op = BinaryOp::Divide; return 12;
        case TokenKind::Backslash: op = BinaryOp::IntDivide; return 11;
        case TokenKind::Plus: op = BinaryOp::Add; return 9;
        case TokenKind::Minus: op = BinaryOp::Subtract; return 9;
        case TokenKind::Ampersand: op = BinaryOp::Concat; return 8;
        case TokenKind::Equal: op = BinaryOp::Equal; return 7;
        case TokenKind::NotEqual: op = BinaryOp::NotEqual; return 7;
        case TokenKind::Less: op = BinaryOp::Less; return 7;
        case TokenKind::LessEqual: op = BinaryOp::LessEqual; return 7;
        case TokenKind::Greater: op = BinaryOp::Greater; return 7;
        case TokenKind::GreaterEqual: op = BinaryOp::GreaterEqual; return 7;
        case TokenKind::Identifier: break;
        default: return 0;
        }
        static const struct {
            const char* key;
            BinaryOp op;
            int precedence;
        } words[] = {
            {"mod", BinaryOp::Mod, 10}, {"is", BinaryOp::Is, 7},   {"and", BinaryOp::And, 5},
            {"or", BinaryOp::Or, 4},    {"xor", BinaryOp::Xor, 3}, {"eqv", BinaryOp::Eqv, 2},
            {"imp", BinaryOp::Imp, 1},
        };
        for (const auto& word : words)
            if (token.key == word.key) {
                op = word.op;
                return word.precedence;
            }
        return 0;
    }

    // Reads operators of at least minPrecedence. For "2 + 3 * 4" it reads 2 and the plus (9), then
    // calls itself with 10; that call takes 3 * 4 because 12 is enough, so the result is 2 + (3 *
    // 4).
    ExprPtr parseBinary(int minPrecedence)
    {
        DepthGuard guard(expressionDepth_, kMaxExpressionDepth, *this);
        ExprPtr left = parseUnary();
        for (;;) {
            BinaryOp op;
            const int p = precedence(peek(), op);
            if (p == 0 || p < minPrecedence)
                return left;
            const int line = next().line;
            // Asking for p + 1 leaves an operator of equal rank to the loop, which makes operators
            // group to the left: "10 - 4 - 3" is (10 - 4) - 3, and "2 ^ 3 ^ 2" is (2 ^ 3) ^ 2.
            ExprPtr right = parseBinary(p + 1);
            auto e = std::make_unique<Expr>();
            e->kind = ExprKind::Binary;
            e->line = line;
            e->binary = op;
            e->left = std::move(left);
            e->right = std::move(right);
            depthOf(*e);
            left = std::move(e);
        }
    }

    ExprPtr unaryExpr(UnaryOp op, int line, ExprPtr operand)
    {
        auto e = std::make_unique<Expr>();
        e->kind = ExprKind::Unary;
        e->line = line;
        e->unary = op;
        e->left = std::move(operand);
        depthOf(*e);
        return e;
    }

    ExprPtr parseUnary()
    {
        if (isWord("not")) {
            const int line = next().line;
            // Level 7 takes in comparisons but not And or Or, so "Not a = b And c" is (Not (a =
            // b)) And c.
            return unaryExpr(UnaryOp::Not, line, parseBinary(7));
        }
        if (is(TokenKind::Minus) || is(TokenKind::Plus)) {
            const bool minus = next().kind == TokenKind::Minus;
            const int line = peek().line;
            // Level 14 takes in just the power operator, so "-2 ^ 2" is -(2 ^ 2), while "-a * b"
            // is (-a) * b.
            ExprPtr operand = parseBinary(14);
            // A negative literal stays a literal: -32768 is an Integer, as VBScript has it.
            // A literal whose negation is out of range (-#4000-1-1#) is negated when it runs,
            // so the error comes with its line.
            if (minus && operand->kind == ExprKind::Literal && operand->value.isNumeric() &&
                operand->value.type() != VarType::Boolean) {
                try {
                    return literal(applyUnary(UnaryOp::Negate, operand->value), line);
                } catch (const ScriptException &) {
                }
            }
            return unaryExpr(minus ? UnaryOp::Negate : UnaryOp::Plus, line, std::move(operand));
        }
        return parsePostfix(parsePrimary());
    }

    ExprPtr parsePrimary()
    {
        const Token& token = peek();
        switch (token.kind) {
        case TokenKind::Number: {
            next();
            return literal(numberValue(token), token.line);
        }
        case TokenKind::String:
            next();
            return literal(Variant::string(token.text), token.line);
        case TokenKind::Date:
            next();
            return literal(Variant::date(token.number), token.line);
        case TokenKind::LeftParen: {
            next();
            ExprPtr inner = parseExpression();
            expect(TokenKind::RightParen, 1006);
            // The mark keeps the difference between "(x)" and "x", which the tree would otherwise
            // lose, as no node is made for the parentheses.
            inner->parenthesized = true;
            return inner;
        }
        case TokenKind::Dot: {
            next();
            return memberExpr(nullptr, memberName(), token.line);
        }
        case TokenKind::Identifier: {
            const std::string& key = token.key;
            if (key == "true" || key == "false") {
                next();
                return literal(Variant::boolean(key == "true"), token.line);
            }
            if (key == "empty") {
                next();
                return literal(Variant(), token.line);
            }
            if (key == "null") {
                next();
                return literal(Variant::null(), token.line);
            }
            if (key == "nothing") {
                next();
                return literal(Variant::object(nullptr), token.line);
            }
            if (key == "new") {
                next();
                // Just the class name is read. It is not looked up here, so the class may be
                // declared further down in the script.
                const Token& name = identifier();
                auto e = std::make_unique<Expr>();
                e->kind = ExprKind::New;
                e->line = token.line;
                e->spelled = name.text;
                e->key = name.key;
                return e;
            }
            // A reserved word without a meaning in an expression is refused by identifier().
            return nameExpr(identifier());
        }
        default:
            fail(1023);
        }
    }

    static Variant numberValue(const Token& token)
    {
        if (!token.integerLiteral)
            return Variant::doubleValue(token.number);
        // Hexadecimal literals become an Integer or a Long, not a Double. The lower bound is
        // checked as well, since their value may be negative.
        if (token.hexLiteral)
            return token.longSuffix ? Variant::longValue(static_cast<int32_t>(token.number))
                                    : (token.number >= INT16_MIN && token.number <= INT16_MAX
                                           ? Variant::integer(static_cast<int16_t>(token.number))
                                           : Variant::longValue(static_cast<int32_t>(token.number)));
        // A decimal literal has no sign of its own, so upper bounds are enough: 32767 is an
        // Integer, 32768 a Long and 2147483648 a Double. The long suffix turns a small value such
        // as 5 into a Long.
        if (token.number <= INT16_MAX && !token.longSuffix)
            return Variant::integer(static_cast<int16_t>(token.number));
        if (token.number <= INT32_MAX)
            return Variant::longValue(static_cast<int32_t>(token.number));
        return Variant::doubleValue(token.number);
    }

    // The current token must be "(". Empty parentheses still make a Call node, with no arguments.
    ExprPtr parseCallGroup(ExprPtr callee)
    {
        const int line = next().line;  // "("
        auto e = std::make_unique<Expr>();
        e->kind = ExprKind::Call;
        e->line = line;
        e->left = std::move(callee);
        if (!is(TokenKind::RightParen))
            parseArguments(e->args);
        expect(TokenKind::RightParen, 1006);
        depthOf(*e);
        return e;
    }

    // Adds member accesses and argument lists to an expression from left to right, so "a.b(1).c"
    // becomes member c of the call of member b of a.
    ExprPtr parsePostfix(ExprPtr e)
    {
        lastGroupIsCall_ = false;
        for (;;) {
            if (is(TokenKind::Dot) && !peek().spaceBefore) {
                const int line = next().line;
                e = memberExpr(std::move(e), memberName(), line);
                lastGroupIsCall_ = false;
            } else if (is(TokenKind::LeftParen) && e->kind != ExprKind::Literal) {
                e = parseCallGroup(std::move(e));
                // Set after the group has been read, because its arguments pass through this
                // method too and change the flag.
                lastGroupIsCall_ = true;
            } else {
                return e;
            }
        }
    }

    std::vector<Token> t_;
    size_t pos_ = 0;
    std::unique_ptr<Program> program_;
    // Null at the top level, so it also tells whether a procedure is being read.
    Procedure* procedure_ = nullptr;
    ClassDef* class_ = nullptr;  // while its body is read
    int blockDepth_ = 0;
    int expressionDepth_ = 0;
    // Counts rather than flags, so that leaving an inner loop does not make the outer one look
    // closed.
    int loopFor_ = 0;
    int loopDo_ = 0;
    bool lastGroupIsCall_ = false;
};

}  // namespace

// Syntax errors reach the caller as ScriptException; there is no partial result.
std::unique_ptr<Program> parseProgram(const std::u16string& source)
{
    return Parser(tokenize(source)).run();
}

// For a single expression without statements around it, with names left for the evaluator to
// resolve.
ExprPtr parseExpressionText(const std::u16string& source)
{
    return Parser(tokenize(source)).expressionOnly();
}

}  // namespace kalmio::script
