/*
 * Checks the bytecode interpreter one instruction family at a time: each test assembles a text
 * listing, runs it in the fixture's context and compares the shown result, globals or the warnings
 * read back through TakeTrace. A listing holds .function sections with .main as the entry, and
 * reaching the end of .main halts with the last value left on the stack. Calls use one layout
 * throughout: the arguments are pushed last first, then their count, then the callee or receiver.
 * After the call, STOREDROP with that number of slots moves the result down and drops the rest.
 * Within a test, globals set by one run are seen by the runs after it.
 */
#include "tests/script/vm/interp_test_util.h"

#include "script/vm/array.h"
#include "script/vm/native_class.h"
#include "script/vm/object.h"

namespace zelph::test {
namespace {

class Interp : public InterpTest {};

// One table row; the listing is only the body of .main, and RunTable adds the header.
struct Program {
    const char* what;
    const char* listing;  // the body of .main
    const char* result;
};

// Runs each row separately and labels a mismatch with the row's what text.
void RunTable(Interp& t, std::initializer_list<Program> table)
{
    for (const Program& p : table)
        EXPECT_EQ(t.Result(std::string(".function .main\n") + p.listing), p.result) << p.what;
}

// The header is made of the 4 magic bytes, four 12-byte section entries (kind, offset, size) and a
// 0xFFFFFFFF end word: 56 bytes. The 16 bytes after it are the sections in order, 2 + 0 + 14 + 0,
// for 72 bytes in all.
TEST_F(Interp, TheInitializationModule)
{
    // 56-byte header; PUSHTRUE RET; empty constants; count 1, ".main", offset 0;
    // empty debug section.
    std::vector<std::uint8_t> bytes = {'Z', 'P', '1', 'b'};
    // Appends v as four bytes, lowest first.
    auto le = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    };
    // The section sizes by kind are code, constants, function table and debug. Each offset is the
    // previous one plus its size: 56, 58, 58, 72.
    const std::uint32_t sizes[4] = {2, 0, 14, 0};
    std::uint32_t offset = 56;
    for (std::uint32_t kind = 0; kind < 4; ++kind) {
        le(0x5a5a00u + (kind << 0) + (0x77u << 8) * kind);  // random upper bits
        // Only the entry's low byte is set to the kind; the other three bytes keep arbitrary
        // values, and the module still runs.
        bytes[bytes.size() - 4] = static_cast<std::uint8_t>(kind);
        le(offset);
        le(sizes[kind]);
        offset += sizes[kind];
    }
    le(0xFFFFFFFFu);
    // The function table's 14 bytes: 0, 0, 0, 1 is the count, ".main" with its 0 terminator takes
    // 6, and the last four are the code offset 0.
    bytes.insert(bytes.end(), {0x60, 0x33, 0, 0, 0, 1, '.', 'm', 'a', 'i', 'n', 0, 0, 0, 0, 0});
    ASSERT_EQ(bytes.size(), 72u);
    ASSERT_TRUE(RunBytes(bytes));
    EXPECT_EQ(Show(ctx->result), "true");

    // Prefixed with a "#!z" line that ends in a line feed, the same bytes still load.
    std::vector<std::uint8_t> commented = {'#', '!', 'z', '\n'};
    commented.insert(commented.end(), bytes.begin(), bytes.end());
    ctx->result = Value();
    ASSERT_TRUE(RunBytes(commented));
    EXPECT_EQ(Show(ctx->result), "true");
    EXPECT_FALSE(ReadModuleFromMemory(std::vector<std::uint8_t>{'#', 'x'})) << "a comment without a line feed";
}

// Each module numbers its anonymous function @F_0 in its own text, but loading numbers them across
// the context. The second @F_0 becomes @F_1, so neither replaces the other.
TEST_F(Interp, AnonymousFunctionsOfTwoModulesStaySeparate)
{
    const char* module = R"(
.function .main
    PUSHCONST atom:@F_0
    RET
.function @F_0
    PUSHINT %d
    RET
)";
    char first[200], second[200];
    // %d sets the value each module's function pushes, 1 or 2.
    std::snprintf(first, sizeof first, module, 1);
    std::snprintf(second, sizeof second, module, 2);
    ASSERT_TRUE(Run(first));
    std::string firstName = Show(ToString(ctx, ctx->result));
    ASSERT_TRUE(Run(second));
    std::string secondName = Show(ToString(ctx, ctx->result));
    EXPECT_EQ(firstName, "\"@F_0\"");
    EXPECT_EQ(secondName, "\"@F_1\"");
    EXPECT_EQ(ctx->anonymousFunctions, 2u);
    Value f0 = Global("@F_0"), f1 = Global("@F_1");
    ASSERT_EQ(f0.tag, kFunction);
    ASSERT_EQ(f1.tag, kFunction);
    EXPECT_NE(f0.c->code, f1.c->code);
}

TEST_F(Interp, ConstantsAndStackShuffling)
{
    // STOREDROP n stores the top value into the slot n below it and drops n values: (1 2 3) leaves
    // 3, and (0 1 2 3) keeps the 0 under the 3. ROLL 3 turns (1 2 3) into (3 1 2), read back as 3
    // + 10 * (1 + 10 * 2) = 213, and ROLL -3 undoes it. Floats print with an f suffix.
    RunTable(*this, {
        {"PUSHINT", "PUSHINT -7\nRET", "-7"},
        {"PUSH0..3", "PUSH3\nPUSH2\nADD\nPUSH1\nADD\nPUSH0\nADD\nRET", "6"},
        {"PUSHUNDEF", "PUSHUNDEF\nRET", "undefined"},
        {"PUSHFALSE", "PUSHFALSE\nRET", "false"},
        {"PUSHNULL", "PUSHNULL\nRET", "null"},
        {"PUSHCONST string", "PUSHCONST \"h\\u00e9\"\nRET", "\"h\\u00E9\""},
        {"PUSHCONST float", "PUSHCONST 2.5\nRET", "2.5f"},
        {"PUSHCONST integer", "PUSHCONST 9000000000\nRET", "9000000000"},
        {"PUSHCONST nan", "PUSHCONST nan\nRET", "NaN"},
        {"PUSHCONST boolean", "PUSHCONST true\nRET", "true"},
        {"DUP", "PUSH2\nDUP\nMUL\nRET", "4"},
        {"POP", "PUSH1\nPUSH2\nPOP\nRET", "1"},
        {"SWAP", "PUSH1\nPUSH2\nSWAP\nSUB\nRET", "1"},
        {"DROP", "PUSH1\nPUSH2\nPUSH3\nDROP 2\nRET", "1"},
        {"STOREDROP", "PUSH1\nPUSH2\nPUSH3\nSTOREDROP 2\nRET", "3"},
        {"STOREDROP keeps deeper values", "PUSH0\nPUSH1\nPUSH2\nPUSH3\nSTOREDROP 2\nPOP\nRET", "0"},
        // Read back as digits from the bottom: (x y z) gives x + 10 * (y + 10 * z).
        {"ROLL 3: (1 2 3) to (3 1 2)", "PUSH1\nPUSH2\nPUSH3\nROLL 3\nPUSHINT 10\nMUL\nADD\nPUSHINT 10\nMUL\nADD\nRET", "213"},
        {"ROLL -3: (1 2 3) to (2 3 1)", "PUSH1\nPUSH2\nPUSH3\nROLL -3\nPUSHINT 10\nMUL\nADD\nPUSHINT 10\nMUL\nADD\nRET", "132"},
        {"ROLL 1 is nothing", "PUSH1\nPUSH2\nROLL 1\nRET", "2"},
        {"ADD2 and INC", "PUSHINT 5\nADD2\nINC\nRET", "8"},
        {"NOP", "NOP\nPUSH1\nRET", "1"},
        {"HALT leaves the last value", "PUSHINT 42", "42"},
        {"HALT with nothing left", "NOP", "undefined"},
    });
}

TEST_F(Interp, OperatorsAndTypeof)
{
    // Shift counts past the width are not reduced: 1 << 64 gives 0 and -1 >> 70 stays -1. MOD
    // takes the sign of the dividend (-7 % 2 is -1), and DIV yields a float. A comparison with NaN
    // gives undefined rather than false, so TYPEOF reports "undefined". STRICTEQ counts 1 and 1.0
    // as equal.
    RunTable(*this, {
        {"ADD strings", "PUSHCONST \"a\"\nPUSH1\nADD\nRET", "\"a1\""},
        {"SUB", "PUSH1\nPUSH3\nSUB\nRET", "-2"},
        {"MUL float", "PUSHCONST 1.5\nPUSH2\nMUL\nRET", "3f"},
        {"DIV", "PUSHINT 7\nPUSH2\nDIV\nRET", "3.5f"},
        {"MOD", "PUSHINT -7\nPUSH2\nMOD\nRET", "-1"},
        {"NEG", "PUSH3\nNEG\nRET", "-3"},
        {"NOT", "PUSH0\nNOT\nRET", "true"},
        {"BITAND", "PUSHINT 12\nPUSHINT 10\nBITAND\nRET", "8"},
        {"BITOR", "PUSHINT 12\nPUSHINT 3\nBITOR\nRET", "15"},
        {"BITXOR", "PUSHINT 12\nPUSHINT 10\nBITXOR\nRET", "6"},
        {"SHL", "PUSH1\nPUSHINT 64\nSHL\nRET", "0"},
        {"SHR", "PUSHINT -1\nPUSHINT 70\nSHR\nRET", "-1"},
        {"USHR", "PUSHINT -1\nPUSHINT 60\nUSHR\nRET", "15"},
        {"LT", "PUSH1\nPUSH2\nLT\nRET", "true"},
        {"LE", "PUSH2\nPUSH2\nLE\nRET", "true"},
        {"GT NaN", "PUSHCONST nan\nPUSH1\nGT\nRET", "undefined"},
        {"GE strings", "PUSHCONST \"b\"\nPUSHCONST \"a\"\nGE\nRET", "true"},
        {"EQ", "PUSHCONST \"1\"\nPUSH1\nEQ\nRET", "true"},
        {"NE", "PUSHNULL\nPUSHUNDEF\nNE\nRET", "false"},
        {"STRICTEQ", "PUSH1\nPUSHCONST 1.0\nSTRICTEQ\nRET", "true"},
        {"STRICTNE", "PUSHCONST \"1\"\nPUSH1\nSTRICTNE\nRET", "true"},
        {"TYPEOF", "PUSHCONST nan\nPUSH1\nLT\nTYPEOF\nRET", "\"undefined\""},
        {"TYPEOF null", "PUSHNULL\nTYPEOF\nRET", "\"object\""},
    });
}

TEST_F(Interp, Jumps)
{
    // JT and JF test truthiness: "x" is true, while "" and null are false. JNZ looks only at the
    // low bits, so 4294967296 (2^32) counts as zero and falls through to 0. The loop increments
    // from 0 and exits once the value is no longer below 10.
    RunTable(*this, {
        {"JMP", "JMP over\nPUSH1\nRET\nover:\nPUSH2\nRET", "2"},
        {"JT taken", "PUSHCONST \"x\"\nJT yes\nPUSH0\nRET\nyes:\nPUSH1\nRET", "1"},
        {"JT not taken", "PUSHCONST \"\"\nJT yes\nPUSH0\nRET\nyes:\nPUSH1\nRET", "0"},
        {"JF", "PUSHNULL\nJF yes\nPUSH0\nRET\nyes:\nPUSH1\nRET", "1"},
        {"JNZ low bits", "PUSHCONST 4294967296\nJNZ yes\nPUSH0\nRET\nyes:\nPUSH1\nRET", "0"},
        {"JZ", "PUSHFALSE\nJZ yes\nPUSH0\nRET\nyes:\nPUSH1\nRET", "1"},
        {"jump to the very end lands on HALT", "PUSHINT 5\nJMP end\nPUSH1\nend:", "5"},
        {"a loop", "PUSH0\nloop:\nINC\nDUP\nPUSHINT 10\nLT\nJT loop\nRET", "10"},
    });
}

TEST_F(Interp, GlobalsAndTheUndefinedWarning)
{
    // Reading an unset global yields undefined and, while kOptionWarnUndefined is on, writes a
    // warning to the trace.
    EXPECT_EQ(Result(".function .main\nPUSHINT 4\nSETGLOBAL x\nGETGLOBAL x\nRET"), "4");
    EXPECT_EQ(TakeTrace(), "");
    EXPECT_EQ(Result(".function .main\nGETGLOBAL nothingHere\nRET"), "undefined");
    EXPECT_EQ(TakeTrace(), "Warning: using undefined variable \"nothingHere\"\r\n");
    // An assigned undefined is no longer an unset variable (but still warns).
    ASSERT_TRUE(Run(".function .main\nPUSHUNDEF\nSETGLOBAL y\nPUSH0\nRET"));
    EXPECT_EQ(UnsetGlobalAtom(Global("y")), -1);
    ctx->options &= ~kOptionWarnUndefined;
    // Discards the trace so the last check sees only the output of the next run.
    TakeTrace();
    EXPECT_EQ(Result(".function .main\nGETGLOBAL nothingHere\nRET"), "undefined");
    EXPECT_EQ(TakeTrace(), "");
}

// f(a, b, c) adds its parameters as numbers, with undefined as NaN.
const char* kThreeParameters = R"(
.function f
    GETARG 1
    ADD2
    ENTER 5
    GETARG 2
    GETARG 3
    ADD
    GETARG 4
    ADD
    RET
)";

// STOREDROP after each CALL covers the arguments, the count and the callee: 3 + 1 + 1 = 5, then 4
// with c missing and 6 with the extra argument. The missing c reads as undefined, so the sum is
// NaN. The extra 40 is passed but never read, giving 10 + 20 + 30 = 60.
TEST_F(Interp, FramesWithFewerAndMoreArguments)
{
    // Calls lay out the arguments last first, then the count, then the callee.
    std::string listing = std::string(kThreeParameters) + R"(
.function .main
    PUSH3
    PUSH2
    PUSH1
    PUSH3        ; count
    GETGLOBAL f
    CALL
    STOREDROP 5
    SETGLOBAL all
    PUSH2
    PUSH1
    PUSH2        ; count: c is missing
    GETGLOBAL f
    CALL
    STOREDROP 4
    SETGLOBAL missing
    PUSHINT 40
    PUSHINT 30
    PUSHINT 20
    PUSHINT 10
    PUSHINT 4    ; count: one extra argument
    GETGLOBAL f
    CALL
    STOREDROP 6
    SETGLOBAL extra
    PUSHINT 99   ; the caller's stack is intact afterwards
)";
    // The streamed Message explains a failed run.
    ASSERT_TRUE(Run(listing)) << Message(ctx);
    EXPECT_EQ(Show(Global("all")), "6");
    EXPECT_EQ(Show(Global("missing")), "NaN");
    EXPECT_EQ(Show(Global("extra")), "60");
    EXPECT_EQ(Show(ctx->result), "99");
}

TEST_F(Interp, ArgumentsThroughArgnAndLocals)
{
    std::string listing = R"(
.function g
    GETARG 1
    ADD2
    ENTER 2
    LOCALS 1
    PUSHINT 2
    ARGN          ; the first argument, though g declares none
    PUSHINT 3
    ARGN
    ADD
    SETLOCAL 0
    GETLOCAL 0
    GETARG 1      ; the count
    MUL
    RET
.function .main
    PUSHINT 5
    PUSHINT 4
    PUSH2
    GETGLOBAL g
    CALL
    STOREDROP 4
)";
    // g is called with 4 and 5 and a count of 2. ARGN 2 and ARGN 3 read 4 and 5, local 0 gets 9,
    // and 9 times the count 2 is 18.
    EXPECT_EQ(Result(listing), "18");
}

TEST_F(Interp, CallsOfEverything)
{
    NativeClass* cls = NewNativeClass(ctx);
    // The class's call writes its result through out, and ArgCount and Arg read the pushed count
    // and arguments: one argument 7 gives 1 * 100 + 7 = 107.
    cls->call = [](Context*, NativeClass*, void*, Value* out, const Value* args) {
        *out = Value::Integer(ArgCount(args) * 100 + Arg(args, 0).i);
    };
    Global("native") = DefineNativeValue(ctx, cls, nullptr);
    RunTable(*this, {
        {"native call", "PUSHINT 7\nPUSH1\nGETGLOBAL native\nCALL\nSTOREDROP 3\nRET", "107"},
        {"not callable", "PUSH0\nPUSHINT 5\nCALL\nSTOREDROP 2\nRET", "undefined"},
    });
    // Only the call of the number 5 warned.
    EXPECT_EQ(TakeTrace(), "Warning: call a undefined function\r\n");
}

TEST_F(Interp, MethodCalls)
{
    // The receiver takes the callee's slot, so each call block is argument, count, object:
    // STOREDROP 3. Inside method, GETARG 0 is o, so base 40 plus the argument 2 gives 42. 255 with
    // toString(16) reaches the number's native method and gives "ff".
    std::string listing = R"(
.function method
    GETARG 1
    ADD2
    ENTER 2
    GETARG 0      ; this
    GETPROP base
    GETARG 2
    ADD
    RET
.function .main
    PUSHINT 40
    GETGLOBAL o
    SETPROP base
    GETGLOBAL method
    GETGLOBAL o
    SETPROP m
    PUSH2
    PUSH1
    GETGLOBAL o
    CALLMETH m
    STOREDROP 3
    SETGLOBAL viaScript
    PUSHINT 16
    PUSH1
    PUSHINT 255
    CALLMETH toString
    STOREDROP 3
    SETGLOBAL viaNative
    TRY caught      ; a method nobody has only warns: null.x() throws nothing
    PUSH0
    PUSHNULL
    CALLMETH x
    STOREDROP 2
    ENDTRY 1
    PUSH0
    GETGLOBAL o
    CALLMETH nothing
    STOREDROP 2
    RET
caught:
    PUSHCONST "caught"
)";
    Global("o") = Value::Object(NewObject(ctx));
    ASSERT_TRUE(Run(listing)) << Message(ctx);
    EXPECT_EQ(Show(Global("viaScript")), "42");
    EXPECT_EQ(Show(Global("viaNative")), "\"ff\"");
    // Neither missing method threw, so caught is never reached, and the run returns the last
    // call's undefined.
    EXPECT_EQ(Show(ctx->result), "undefined");
    EXPECT_EQ(TakeTrace(), "Warning: unknown method \"x\"\r\nWarning: unknown method \"nothing\"\r\n");
}

TEST_F(Interp, NewMakesAnObjectWhateverTheConstructorReturns)
{
    // F stores 7 on this (GETARG 0) and returns other, yet NEW yields the object it made: made is
    // 7 there, and shared, set on F, is read through it.
    std::string listing = R"(
.function F
    GETARG 1
    ADD2
    ENTER 2
    PUSHINT 7
    GETARG 0
    SETPROP made
    GETGLOBAL other
    RET            ; returns some other object
.function .main
    PUSH3
    GETGLOBAL F
    SETPROP shared  ; inherited by every object F constructs
    PUSH0
    GETGLOBAL F
    NEW
    SWAP
    STOREDROP 2
    DUP
    GETPROP made
    SETGLOBAL made
    DUP
    GETPROP shared
    SETGLOBAL shared
    RET
)";
    Value other = Global("other") = Value::Object(NewObject(ctx));
    ASSERT_TRUE(Run(listing)) << Message(ctx);
    ASSERT_EQ(ctx->result.tag, kObject);
    EXPECT_NE(ctx->result.o, other.o);
    EXPECT_EQ(Show(Global("made")), "7");
    EXPECT_EQ(Show(Global("shared")), "3");
}

TEST_F(Interp, PropertiesAndElements)
{
    // A string element is a code unit (66 for 'B'); a float index such as 1.0 is refused for
    // strings, where arrays truncate it.
    RunTable(*this, {
        {"string element", "PUSHCONST \"AB\"\nPUSH1\nGETELEM\nRET", "66"},
        {"string out of range", "PUSHCONST \"AB\"\nPUSH2\nGETELEM\nRET", "undefined"},
        {"string bad index", "PUSHCONST \"AB\"\nPUSHCONST 1.0\nGETELEM\nRET", "undefined"},
        {"string length", "PUSHCONST \"AB\"\nGETPROP nothing\nRET", "undefined"},
    });
    EXPECT_EQ(TakeTrace(), "Warning: string index out of range\r\nWarning: invalid index for operator []\r\n"
                           "Warning: using undefined property \"nothing\"\r\n");

    // s = 'ab' + ''; s[3] = 67 extends the string in place with a space.
    std::string extend = R"(
.function .main
    PUSHCONST "ab"
    PUSHCONST ""
    ADD
    SETGLOBAL s
    PUSHINT 67
    GETGLOBAL s
    PUSH3
    SETELEM
    PUSH1
    PUSHCONST "ab"
    PUSH0
    SETELEM
    GETGLOBAL s
    RET
)";
    // s comes from a concatenation and can be changed: SETELEM at index 3 fills index 2 with a
    // space. The literal "ab" is static, so the second SETELEM only warns.
    EXPECT_EQ(Result(extend), "\"ab C\"");
    EXPECT_EQ(TakeTrace(), "Warning: can't change a static string\r\n");

    // The rows share this array and run in order, so each sees the changes of the rows before it.
    // Setting index 2 makes the length 3, and DELELEM 0 shifts 10 down to index 1 and leaves a
    // length of 2.
    Value a = Global("a") = Value::Array(NewArray(ctx));
    RunTable(*this, {
        {"array set grows the length", "PUSHINT 10\nGETGLOBAL a\nPUSH2\nSETELEM\nGETGLOBAL a\nPUSH2\nGETELEM\nRET", "10"},
        {"float key truncates", "GETGLOBAL a\nPUSHCONST 2.9\nGETELEM\nRET", "10"},
        {"beyond the length", "GETGLOBAL a\nPUSH3\nGETELEM\nRET", "undefined"},
        {"a hole", "GETGLOBAL a\nPUSH1\nGETELEM\nRET", "undefined"},
        {"negative index", "PUSH1\nGETGLOBAL a\nPUSHINT -1\nSETELEM\nGETGLOBAL a\nPUSHINT -1\nGETELEM\nRET", "undefined"},
        {"delete shifts", "GETGLOBAL a\nPUSH0\nDELELEM\nPOP\nGETGLOBAL a\nPUSH1\nGETELEM\nRET", "10"},
        {"delete a name", "GETGLOBAL a\nPUSHCONST \"x\"\nDELELEM\nRET", "undefined"},
    });
    EXPECT_EQ(a.a->length, 2);
    // All the array rows together write this single warning.
    EXPECT_EQ(TakeTrace(), "Warning: invalid index for operator []\r\n");

    // The string "k" and the atom k reach the same property, so 5 + 5 = 10. After DELPROP the
    // lookup gives undefined, whose typeof is appended.
    std::string objects = R"(
.function .main
    PUSHINT 5
    GETGLOBAL o
    PUSHCONST "k"
    SETELEM
    GETGLOBAL o
    GETPROP k
    GETGLOBAL o
    PUSHCONST atom:k
    GETELEM
    ADD
    GETGLOBAL o
    DELPROP k
    POP
    GETGLOBAL o
    PUSHCONST "k"
    GETELEM
    TYPEOF
    ADD
    RET
)";
    Global("o") = Value::Object(NewObject(ctx));
    EXPECT_EQ(Result(objects), "\"10undefined\"");
}

TEST_F(Interp, ForInVisitsUnitsElementsAndNames)
{
    // The compiler's for-in shape: (container, position) to (item, found).
    const char* loop = R"(
.function .main
    PUSHCONST ""
    SETGLOBAL out
    GETGLOBAL container
    DUP
    PUSH0
    SWAP
    PUSH0
next:
    NEXTELEM
    JZ done
    GETGLOBAL out
    SWAP
    ADD
    PUSHCONST ","
    ADD
    SETGLOBAL out
    PUSH1
    ADD
    DUP
    ROLL -3
    DUP
    ROLL 4
    SWAP
    JMP next
done:
    POP
    DROP 2
    GETGLOBAL out
    RET
)";
    // A string visits its code units, an array every index including holes, an object its property
    // names, and a number nothing.
    Global("container") = Str(u"AB");
    EXPECT_EQ(Result(loop), "\"65,66,\"");
    Value a = Global("container") = Value::Array(NewArray(ctx, 3));
    ArraySet(ctx, a.a, Value::Integer(7), 0);
    ArraySet(ctx, a.a, Value::Integer(8), 2);
    EXPECT_EQ(Result(loop), "\"7,undefined,8,\"");
    Value o = Global("container") = Value::Object(NewObject(ctx));
    ObjectSetOwn(ctx, o.o, InternAtom(ctx, "x"), Value::Integer(1));
    EXPECT_EQ(Result(loop), "\"x,\"");
    Global("container") = Value::Integer(5);
    EXPECT_EQ(Result(loop), "\"\"");
}

TEST_F(Interp, WithObjects)
{
    Value o1 = Global("o1") = Value::Object(NewObject(ctx));
    Value o2 = Global("o2") = Value::Object(NewObject(ctx));
    Atom x = InternAtom(ctx, "x");
    ObjectSetOwn(ctx, o1.o, x, Value::Integer(1));
    ObjectSetOwn(ctx, o2.o, x, Value::Integer(2));
    // Name lookups go through the with-objects before the globals, and ENDWITH 2 removes both.
    std::string listing = R"(
.function f1
    PUSHCONST "from o1"
    RET
.function f2
    PUSHCONST "from o2"
    RET
.function .main
    GETGLOBAL f1
    GETGLOBAL o1
    SETPROP f
    GETGLOBAL f2
    GETGLOBAL o2
    SETPROP f
    GETGLOBAL o1
    WITH
    GETGLOBAL o2
    WITH
    GETNAME x
    SETGLOBAL read
    PUSHINT 9
    SETNAME x
    GETNAME x
    SETGLOBAL afterSet
    PUSHINT 3
    SETNAME unknown
    PUSH0
    GETNAME f
    CALLNAME f
    STOREDROP 2
    SETGLOBAL called
    PUSH0
    DELNAME x
    POP
    GETNAME x
    SETGLOBAL afterDelete
    ENDWITH 2
    GETNAME x
    RET
)";
    ASSERT_TRUE(Run(listing)) << Message(ctx);
    EXPECT_EQ(Show(Global("read")), "1") << "the outermost with-object first";
    EXPECT_EQ(Show(Global("afterSet")), "9") << "written where it exists first";
    EXPECT_EQ(Show(Global("afterDelete")), "2") << "deleted from the first that has it";
    EXPECT_EQ(Show(Global("called")), "\"from o1\"");
    EXPECT_EQ(Show(Global("unknown")), "3") << "not found in any: a global";
    Value v;
    EXPECT_FALSE(ObjectGet(ctx, o1.o, x, &v)) << "deleted from the first that has it";
    EXPECT_TRUE(ObjectGet(ctx, o2.o, x, &v));
    EXPECT_EQ(v.i, 2);
    EXPECT_EQ(Show(ctx->result), "undefined") << "after ENDWITH, the (unset) global";
}

TEST_F(Interp, TryCatchAndThrow)
{
    // The TRY label receives the thrown value on the stack, and RET returns it. In the nested row
    // the inner handler catches 6, adds 1 and throws again, so the outer handler returns 7.
    RunTable(*this, {
        {"a caught throw", "TRY catch\nPUSHINT 5\nTHROW\ncatch:\nRET", "5"},
        {"ENDTRY leaves the region", "TRY catch\nENDTRY 1\nPUSHINT 5\nTHROW\ncatch:\nRET", "failed: 5"},
        {"nested tries", "TRY outer\nTRY inner\nPUSHINT 6\nTHROW\ninner:\nPUSH1\nADD\nTHROW\nouter:\nRET", "7"},
    });
    // A runtime error caught by try arrives as the text with its prefix; a
    // native object without a method operation has no primitive form.
    Global("plain") = DefineNativeValue(ctx, NewNativeClass(ctx), nullptr);
    EXPECT_EQ(Result(".function .main\nTRY catch\nGETGLOBAL plain\nPUSH1\nEQ\nRET\ncatch:\nRET"),
              "\"Runtime error: Can't convert to primitive type\"");
    EXPECT_EQ(Result(".function .main\nGETGLOBAL plain\nPUSH1\nEQ\nRET"),
              "failed: Runtime error: Can't convert to primitive type");
    EXPECT_EQ(Result(".function .main\nPUSHINT 5\nTHROW"), "failed: 5") << "no Runtime error prefix";
    EXPECT_EQ(Result(".function .main\nPUSHCONST \"b\"\nPUSHCONST \"a\"\nADD\nTHROW"), "failed: ba");
}

TEST_F(Interp, StackOverflowIsCaughtByTry)
{
    // recurse calls itself without end, until the stack runs out inside the try region.
    std::string listing = R"(
.function recurse
    GETARG 1
    ADD2
    ENTER 2
    PUSH0
    GETGLOBAL recurse
    CALL
    STOREDROP 2
    RET
.function .main
    TRY catch
    PUSH0
    GETGLOBAL recurse
    CALL
    STOREDROP 2
    RET
catch:
    RET
)";
    EXPECT_EQ(Result(listing), "\"Runtime error: stack overflow\"");
    // Without try the run fails with the text; the context goes on working.
    EXPECT_EQ(Result(".function .main\nPUSH0\nGETGLOBAL recurse\nCALL\nRET"), "failed: Runtime error: stack overflow");
    EXPECT_EQ(Result(".function .main\nPUSHINT 3\nRET"), "3");
    // After the failed run no frames or handlers are left, and sp is back at the last slot of the
    // stack.
    EXPECT_EQ(ctx->frames.size(), 0u);
    EXPECT_EQ(ctx->handlers.size(), 0u);
    EXPECT_EQ(ctx->sp, ctx->stack.get() + ctx->stackSize - 1);
    // Reserving too many locals at once overflows as well.
    EXPECT_EQ(Result(".function .main\nLOCALS 30000\nPUSH1\nRET"), "failed: Runtime error: stack overflow");
}

TEST_F(Interp, FreeReleasesNativeObjects)
{
    // finalize takes a plain function, so the lambda can't capture; the counter and the data live
    // in statics, which also gives the data a stable address.
    static int finalized;
    finalized = 0;
    NativeClass* cls = NewNativeClass(ctx);
    cls->finalize = [](NativeClass*, void* data) {
        if (data)
            ++finalized;
    };
    static int data;
    Value v = Global("res") = DefineNativeValue(ctx, cls, &data);
    // FREEGLOBAL finalizes the native value at once, unsets the global and clears the object's
    // data pointer, so the later collection has nothing more to count.
    EXPECT_EQ(Result(".function .main\nPUSH0\nFREEGLOBAL res\nRET"), "undefined");
    EXPECT_EQ(finalized, 1);
    EXPECT_EQ(Global("res").tag, kUndefined);
    EXPECT_EQ(v.n->data, nullptr);
    Collect(ctx);
    EXPECT_EQ(finalized, 1) << "finalize takes null data afterwards and ignores it";
}

// A running function stays alive when its global is reassigned and a
// collection runs while it executes.
TEST_F(Interp, RunningCodeSurvivesItsGlobal)
{
    ctx->gcStress = true;  // collect at every safe point
    // f overwrites its own global with 0 while it runs and then reaches a collection. The run
    // still finishing shows that the executing code is not freed along with its global.
    std::string listing = R"(
.function f
    GETARG 1
    ADD2
    ENTER 2
    PUSH0
    SETGLOBAL f
    PUSHNULL
    TYPEOF        ; a safe point: collects
    PUSHCONST "-still running"
    ADD
    RET
.function .main
    PUSH0
    GETGLOBAL f
    CALL
    STOREDROP 2
)";
    EXPECT_EQ(Result(listing), "\"object-still running\"");
}

// Adds each event to the counter at data and answers 7, which ends the run as "hook break 7".
int HookAnswer(int event, void* data)
{
    *static_cast<int*>(data) += event;
    return 7;
}

TEST_F(Interp, SafePointsCallTheHookAfterACollection)
{
    int calls = 0;
    ctx->hook = HookAnswer;
    ctx->hookData = &calls;
    // Makes the first safe point collect, after which the hook is called.
    ctx->heap.allocatedSinceCollect = ctx->heap.threshold;
    EXPECT_EQ(Result(".function .main\nPUSHNULL\nTYPEOF\nRET"), "failed: Runtime error: hook break 7");
    // The events passed in add up to 2.
    EXPECT_EQ(calls, 2);
}

} // namespace
} // namespace zelph::test
