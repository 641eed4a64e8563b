// Writes seed inputs for the parse and compile fuzz targets that the fuzzers'
// slowly growing inputs rarely reach: long chains of operators, calls and
// members, long else-if chains, counts at the operand limits and one past
// them, and nesting at the parser's limits and one past them.
//
//   fuzz_long_inputs DIR    writes the files into DIR (made when missing)
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

constexpr int kChain = 50000;  // far beyond a recursive walk's host stack, small enough to replay fast

// Concatenates count copies of s, reserving the full size first so that a long repeat grows the
// string once; a count of 0 gives an empty string.
std::string Repeat(const std::string& s, int count)
{
    std::string out;
    out.reserve(s.size() * static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        out += s;
    return out;
}

// first, then `count` times separator and term.
std::string Chain(const std::string& first, const std::string& separator, const std::string& term, int count)
{
    // Gives count + 1 terms: Chain("1", " + ", "1", 2) is "1 + 1 + 1".
    return first + Repeat(separator + term, count);
}

// Joins name with each index from 0 to count - 1, separated by commas, so Names("p", 3) is
// "p0,p1,p2"; an empty name gives the integer list "0,1,2".
std::string Names(const char* name, int count)
{
    std::string s;
    for (int i = 0; i < count; ++i)
        s += (i ? "," : "") + std::string(name) + std::to_string(i);
    return s;
}

// Builds one if, then branches - 1 else-ifs testing x against 1 up to branches - 1, then a final
// else: ElseIf(2) gives "x = 1; if (x == 0) r = 0; else if (x == 1) r = 1; else r = -1;".
std::string ElseIf(int branches)
{
    std::string s = "x = 1; if (x == 0) r = 0;";
    for (int i = 1; i < branches; ++i)
        s += " else if (x == " + std::to_string(i) + ") r = " + std::to_string(i) + ";";
    return s + " else r = -1;\n";
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz_long_inputs DIR\n");
        return 2;
    }
    const std::filesystem::path dir = argv[1];
    std::error_code error;
    // A failure here is not checked on its own; every write into a missing folder then fails and
    // is counted.
    std::filesystem::create_directories(dir, error);
    int failures = 0;
    // Each file is DIR/name.zps. A failed open leaves the stream failed, so the one flush check
    // catches both a failed open and a failed write.
    auto write = [&](const std::string& name, const std::string& text) {
        std::ofstream out(dir / (name + ".zps"), std::ios::binary);
        out << text;
        if (!out.flush()) {
            std::fprintf(stderr, "fuzz_long_inputs: cannot write %s\n", (dir / name).string().c_str());
            ++failures;
        }
    };

    write("chain_add", "x = " + Chain("1", " + ", "1", kChain) + ";\n");
    write("chain_string", "x = " + Chain("'a'", "+", "'a'", kChain) + ";\n");
    // 12500 terms of four operators each; at 16 characters a term, this chain is as long as
    // chain_add's 50000 terms of 4 characters.
    write("chain_mixed", "x = " + Chain("a", " - ", "b * c / d % e", kChain / 4) + ";\n");
    write("chain_and_or", "x = " + Chain("a", " && ", "b || c", kChain / 2) + ";\n");
    write("chain_comma", "x = (" + Chain("1", ",", "2", kChain) + ");\n");
    // f returns itself, so each of the 50000 calls yields something callable for the next one.
    write("chain_calls", "function f() { return f; } f" + Repeat("()", kChain) + ";\n");
    // a.b = a makes every .b in the chain land on a again, so the final store works at any chain
    // length.
    write("chain_members", "a = {}; a.b = a; a" + Repeat(".b", kChain) + " = 1;\n");
    write("chain_indexes", "a = [0]; a" + Repeat("[0]", kChain) + ";\n");
    write("chain_methods", "a = {}; a" + Repeat(".m(1)", kChain / 2) + ";\n");
    // kChain / 10 is 5000 branches, each else-if nested in the else of the one before.
    write("chain_else_if", ElseIf(kChain / 10));

    // At 125 and at 126, parameters declares p0 to p(n - 1) and returns the last one, while
    // arguments and arrays hold the integers 0 to n - 1.
    for (int n : {125, 126}) {
        const std::string count = std::to_string(n);
        write("parameters_" + count, "function f(" + Names("p", n) + ") { return p" + std::to_string(n - 1) + "; }\n");
        write("arguments_" + count, "f(" + Names("", n) + "); x = new F(" + Names("", n) + ");\n");
        write("array_" + count, "x = [" + Names("", n) + "];\n");
    }
    // break L leaves every with and switch level at once, and the innermost try body returns from
    // inside all n levels.
    for (int n : {127, 128}) {
        const std::string count = std::to_string(n);
        write("try_" + count, "function f() { " + Repeat("try { ", n) + "return 1;" + Repeat(" } catch (e) {}", n) + " }\n");
        write("with_" + count, "L: { " + Repeat("with (o) ", n) + "break L; }\n");
        write("switch_" + count, "L: { " + Repeat("switch (1) { default: ", n) + "break L;" + Repeat(" }", n) + " }\n");
    }
    // One var statement with 32768 names, v0 to v32767.
    write("locals_32768", "function f() { var " + Names("v", 32768) + "; }\n");

    // For nested_functions the depth is halved with integer division, so 999 gives 499, and both
    // 1000 and 1001 give 500.
    for (int n : {999, 1000, 1001}) {
        const std::string depth = std::to_string(n);
        write("nested_parens_" + depth, "x = " + Repeat("(", n) + "1" + Repeat(")", n) + ";\n");
        write("nested_blocks_" + depth, Repeat("{", n) + Repeat("}", n) + "\n");
        write("nested_ifs_" + depth, Repeat("if (1) ", n) + "x = 1;\n");
        write("nested_unary_" + depth, "x = " + Repeat("-", n) + "1;\n");
        write("nested_arrays_" + depth, "x = " + Repeat("[", n) + Repeat("]", n) + ";\n");
        write("nested_objects_" + depth, "x = " + Repeat("{a: ", n) + "1" + Repeat("}", n) + ";\n");
        write("nested_functions_" + depth,
              Repeat("x = function() { ", n / 2) + "return 1;" + Repeat(" };", n / 2) + "\n");
    }
    // Every file is attempted first; an exit status of 1 then tells that at least one could not be
    // written.
    return failures ? 1 : 0;
}
