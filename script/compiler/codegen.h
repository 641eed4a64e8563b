// The code generator: the function list and the main list of a parsed
// compilation become code units (every function under its entry label, then the
// top-level code under ".main"), one after the other.
#pragma once

#include <functional>
#include <memory>

namespace zelph {

struct CompilerState;
struct Node;
class CodeGen;

// Called when a code unit is complete: it is the state's instruction list, and
// moreUnits tells whether another one follows. After the call the list is
// emptied and its records are released.
using UnitDone = std::function<void(bool moreUnits)>;

void GenerateCode(CompilerState& state, const UnitDone& unitDone);

// The same one unit at a time, for a compilation that generates each function
// as soon as its parse finishes: the functions in that order, then the
// top-level code. unitDone must outlive the generator.
class UnitGenerator {
public:
    UnitGenerator(CompilerState& state, const UnitDone& unitDone);
    ~UnitGenerator();
    void Function(const Node* f, bool moreUnits);
    // afterFunctions: whether any function unit came before.
    void Main(bool afterFunctions);

private:
    std::unique_ptr<CodeGen> gen_;
};

} // namespace zelph
