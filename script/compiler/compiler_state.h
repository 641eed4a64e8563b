// The state of one compilation. Tokens, texts and syntax-tree nodes live in its
// arena until the compilation ends; the instruction and constant records of a
// code unit live in the unit arena until the unit is written.
#pragma once

#include "script/compiler/arena.h"
#include "script/compiler/ast.h"
#include "script/compiler/instructions.h"
#include "script/compiler/stream.h"
#include "script/compiler/tokens.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace zelph {

struct Context;

// Compile option bits. The optimizer passes keep the bits they have always had
// in the option word; they run in the order Optimize gives, not in bit order.
inline constexpr std::uint32_t kCompileDebugInfo = 0x4;
inline constexpr std::uint32_t kCompilePeepholes = 0x20;        // needless copies, constant conditions, STOREDROP + POP
inline constexpr std::uint32_t kCompileThreadJumps = 0x40;      // a jump to a JMP goes to its target
inline constexpr std::uint32_t kCompileRemoveDeadCode = 0x80;   // unreachable records and unused labels
inline constexpr std::uint32_t kCompileStoreLoadLocals = 0x100; // SETLOCAL n; GETLOCAL n of a slot not read later
inline constexpr std::uint32_t kCompileSemicolonWarnings = 0x100000;
inline constexpr std::uint32_t kCompileStrictWarnings = 0x200000;

// Source nesting beyond these depths is a syntax error, not a host stack
// overflow. Statements and expressions are counted apart, so that the error
// names what is nested too deeply. Chains (a + b + c, f()(), a.b.c, else if)
// do not nest: every walk over the tree goes along them without recursion.
inline constexpr int kMaxStatementNesting = 1000;
inline constexpr int kMaxExpressionNesting = 1000;

// Counts that go into the signed 8- and 16-bit operands of instructions; more
// is a compile error.
inline constexpr int kMaxParameters = 125;  // ENTER takes the count + 2
inline constexpr int kMaxLocals = 32767;    // LOCALS and the slot operands

// A list of nodes chained through next, with its count and both ends.
struct NodeList {
    int count = 0;
    Node* first = nullptr;
    Node* last = nullptr;
    void Append(Node* n)
    {
        if (last)
            last->next = n;
        else
            first = n;
        last = n;
        ++count;
    }
};

struct CompilerState {
    CompilerState(Context* context, ScriptStream* sourceStream, std::uint32_t optionBits)
        : ctx(context), source(sourceStream), diagnostics(ScriptStream::OpenSink()), options(optionBits), arena(context),
          unitArena(context)
    {
    }
    CompilerState(const CompilerState&) = delete;
    CompilerState& operator=(const CompilerState&) = delete;

    template <typename T>
    T* New()
    {
        return new (arena.Allocate(sizeof(T), alignof(T))) T();
    }
    template <typename T>
    T* NewInUnit()
    {
        return new (unitArena.Allocate(sizeof(T), alignof(T))) T();
    }
    // A NUL-terminated copy in the arena; equal texts share one copy.
    const char* CopyText(std::string_view text);

    Context* ctx;
    ScriptStream* source;
    std::unique_ptr<ScriptStream> diagnostics;
    std::uint32_t options;
    Arena arena;
    Arena unitArena;
    std::unordered_set<std::string_view> texts;  // the copies CopyText made

    // Lexer and parser.
    std::string lexText;      // characters of the token being scanned
    Token peeked{};
    bool hasPeeked = false;
    int currentLine = 0;
    int argumentsUses = 0;    // "arguments" identifiers consumed so far
    int generatedNames = 0;   // "@F_%d" numbers handed out
    NodeList functions;       // every function definition, in the order parsing finished
    // When set, a finished function definition goes to it instead of to
    // `functions`, with the arena that holds its nodes (those of the functions
    // nested in it excepted): the nodes are valid as long as the arena, which
    // must live until the next call or the end of the parse (the parser still
    // reads the function's node right after the call).
    std::function<void(Node* function, std::unique_ptr<Arena> nodes)> functionParsed;
    std::vector<std::unique_ptr<Arena>> functionArenas;  // of the functions being parsed, innermost last
    NodeList main;            // the top-level statements
    std::vector<const char*> functionNames;  // internal names of the functions being parsed
    int statementNesting = 0;   // current depth of nested statements
    int expressionNesting = 0;  // current depth of nested expressions

    // Code generator: the instruction list of the code unit being built.
    Instr* first = nullptr;
    Instr* last = nullptr;
    int labelCounter = 1;     // jump labels are numbered from 1
    bool strictJumps = true;  // JZ/JNZ for conditions of boolean static type
    std::uint32_t codeSize = 0;  // bytes of code laid out so far
    bool unitStoresLocals = false;  // the unit holds a SETLOCAL
};

Token Scan(CompilerState& state);

// A token handed to the parser: the current line follows it, and uses of
// "arguments" are counted.
inline Token CountedToken(CompilerState& state, const Token& t)
{
    state.currentLine = t.line;
    if (t.kind == TK_NAME && t.text[0] == 'a' && std::string_view(t.text) == "arguments")
        ++state.argumentsUses;
    return t;
}

// The parser's token operations with one token of lookahead. Next hands out the
// held token or scans one; Peek holds one (its reference is valid until the
// next NextToken) and never changes the current line.
inline const Token& PeekToken(CompilerState& state)
{
    if (!state.hasPeeked) {
        state.peeked = Scan(state);
        state.hasPeeked = true;
    }
    return state.peeked;
}

inline Token NextToken(CompilerState& state)
{
    if (state.hasPeeked) {
        state.hasPeeked = false;
        return CountedToken(state, state.peeked);
    }
    return CountedToken(state, Scan(state));
}

} // namespace zelph
