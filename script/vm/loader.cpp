/*
 * Loads a compiled module into a context: it appends the module's constants to the shared constant
 * table, links each function in the function table into a code object, binds those to globals, and
 * can run `.main`. LoadModule is the entry point: inside Protected it requires code and function
 * sections, appends constants only on the first load and records their base, count and
 * anonymous-function base on the module. It then reads the table and hands it to ExecuteModule. A
 * reload reuses those recorded values, so constant indices and anonymous names stay the same. Atom
 * constants and function names both pass through GlobalName with the same base.
 */
#include "script/vm/loader.h"

#include "script/vm/atoms.h"
#include "script/vm/code_object.h"
#include "script/vm/context.h"
#include "script/vm/error.h"
#include "script/vm/function.h"
#include "script/vm/interp.h"
#include "script/vm/string_record.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <string>

namespace zelph {
namespace {

constexpr std::string_view kAnonymousPrefix = "@F_";

// "@F_n" renumbered by the base: "@F_(n + base)"; other names unchanged.
std::string GlobalName(std::string_view name, std::uint32_t anonymousBase, bool* anonymous)
{
    *anonymous = false;
    // Returns the name unchanged, with *anonymous false, for "@F_" alone, digits followed by other
    // text, or a number too large for 32 bits; "@F_2" with base 7 becomes "@F_9".
    if (name.substr(0, kAnonymousPrefix.size()) != kAnonymousPrefix)
        return std::string(name);
    std::uint32_t n = 0;
    const char* first = name.data() + kAnonymousPrefix.size();
    const char* last = name.data() + name.size();
    auto r = std::from_chars(first, last, n);
    if (r.ec != std::errc() || r.ptr != last || first == last)
        return std::string(name);
    *anonymous = true;
    return std::string(kAnonymousPrefix) + std::to_string(n + anonymousBase);
}

// Reads the constants section, appending every constant to the context's
// table. Returns the number of constants.
std::uint32_t AppendConstants(Context* ctx, const std::vector<std::uint8_t>& data, std::uint32_t anonymousBase)
{
    std::uint32_t count = 0;
    std::size_t pos = 0;
    const std::size_t n = data.size();
    // Raises bad bytecode unless k bytes remain after pos.
    auto need = [&](std::size_t k) {
        if (n - pos < k)
            BadBytecode(ctx);
    };
    auto append = [&](const Value& v) {
        // When the table is full, capacity grows by the larger of kConstantGrowth and the current
        // capacity before the push.
        if (ctx->constants.size() == ctx->constants.capacity())
            ctx->constants.reserve(ctx->constants.capacity() + std::max(kConstantGrowth, ctx->constants.capacity()));
        ctx->constants.push_back(v);
        ++count;
    };
    // Reads the bytes as little-endian UTF-16 code units; an odd final byte is passed over by pos
    // but not copied. The owning array moves into ctx->constantTexts, so the returned view keeps
    // pointing at live memory; empty text still gets a one-unit array.
    auto text = [&](std::uint32_t bytes) {
        need(bytes);
        std::uint32_t units = bytes / 2;
        auto copy = std::make_unique<char16_t[]>(units ? units : 1);
        for (std::uint32_t i = 0; i < units; ++i)
            copy[i] = static_cast<char16_t>(data[pos + 2 * i] | data[pos + 2 * i + 1] << 8);
        pos += bytes;
        std::u16string_view view(copy.get(), units);
        ctx->constantTexts.push_back(std::move(copy));
        return view;
    };
    while (pos < n) {
        std::uint8_t type = data[pos++];
        switch (type) {
        case kConstNull:
            append(Value::Null());
            break;
        case kConstBoolean:
            need(1);
            append(Value::Boolean(data[pos++] != 0));
            break;
        case kConstInteger: {
            need(8);
            // Integers are eight big-endian bytes, high word first.
            std::uint64_t bits = std::uint64_t(ReadU32BE(&data[pos])) << 32 | ReadU32BE(&data[pos + 4]);
            pos += 8;
            append(Value::Integer(static_cast<std::int64_t>(bits)));
            break;
        }
        case kConstString: {
            need(4);
            std::uint32_t bytes = ReadU32BE(&data[pos]);
            pos += 4;
            append(StaticString(ctx, text(bytes)));
            break;
        }
        case kConstFloat: {
            need(8);
            std::uint64_t bits = 0;
            // Floats, unlike integers, are little-endian: byte 7 ends up most significant.
            for (int i = 7; i >= 0; --i)
                bits = bits << 8 | data[pos + static_cast<std::size_t>(i)];
            pos += 8;
            double d;
            std::memcpy(&d, &bits, sizeof d);
            append(Value::Float(d));
            break;
        }
        case kConstAtom: {
            // An atom is its name up to a NUL byte, which must exist in the rest of the section;
            // the NUL is consumed too.
            const std::uint8_t* start = &data[pos];
            const void* nul = std::memchr(start, 0, n - pos);
            if (!nul)
                BadBytecode(ctx);
            std::string_view name(reinterpret_cast<const char*>(start),
                                  static_cast<std::size_t>(static_cast<const std::uint8_t*>(nul) - start));
            pos += name.size() + 1;
            bool anonymous;
            append(Value::AtomValue(InternAtom(ctx, GlobalName(name, anonymousBase, &anonymous))));
            break;
        }
        case kConstRegExp: {
            need(5);
            std::uint8_t flags = data[pos];
            std::uint32_t bytes = ReadU32BE(&data[pos + 1]);
            pos += 5;
            std::u16string_view pattern = text(bytes);
            // Without a makeRegExp hook the pattern is still read, and a null constant holds its
            // place, so later indices do not shift.
            append(ctx->makeRegExp ? ctx->makeRegExp(ctx, pattern, flags) : Value::Null());
            break;
        }
        case kConstNaN:
            append(Value::NaN());
            break;
        default:
            // An unknown constant ends the load with an empty error text.
            Warn(ctx, "Unimplemented Zelph Script bytecode");
            SetMessage(ctx, "");
            RaiseRuntimeError(ctx);
        }
    }
    return count;
}

// Name and byte offset into the code section of one function.
struct FunctionEntry {
    std::string name;
    std::uint32_t offset;
};

// The function table, with offsets that increase and stay inside the code.
std::vector<FunctionEntry> ReadFunctions(Context* ctx, const std::vector<std::uint8_t>& data, std::size_t codeSize)
{
    std::size_t n = data.size();
    if (n < 4)
        BadBytecode(ctx);
    // Layout: a 32-bit count, then for each entry a NUL-terminated name and a 32-bit big-endian
    // offset.
    std::uint32_t count = ReadU32BE(data.data());
    std::size_t pos = 4;
    std::vector<FunctionEntry> functions;
    for (std::uint32_t i = 0; i < count; ++i) {
        // The pos < n check keeps &data[pos] inside the vector once the names run to the end.
        const void* nul = pos < n ? std::memchr(&data[pos], 0, n - pos) : nullptr;
        if (!nul)
            BadBytecode(ctx);
        std::size_t len = static_cast<std::size_t>(static_cast<const std::uint8_t*>(nul) - &data[pos]);
        std::string name(reinterpret_cast<const char*>(&data[pos]), len);
        pos += len + 1;
        if (n - pos < 4)
            BadBytecode(ctx);
        std::uint32_t offset = ReadU32BE(&data[pos]);
        pos += 4;
        // Offsets may repeat, which gives an empty function, but they must not decrease or pass
        // the end of the code.
        if (offset > codeSize || (!functions.empty() && offset < functions.back().offset))
            BadBytecode(ctx);
        functions.push_back({std::move(name), offset});
    }
    return functions;
}

// Links and binds every function, then runs `.main` (the executor's module form).
void ExecuteModule(Context* ctx, const Module& module, const std::vector<FunctionEntry>& functions, LinkBase base,
                   std::uint32_t anonymousBase, bool firstLoad, bool run)
{
    // code is non-null here because LoadModule checked it.
    const Module::Section* code = module.Find(kCodeSection);
    const Module::Section* debugSection = module.Find(kDebugSection);
    // An empty debug section (what the compiler writes without the option)
    // holds no debug information.
    const std::vector<std::uint8_t>* debug =
        debugSection && !debugSection->data.empty() ? &debugSection->data : nullptr;
    CodeObject* main = nullptr;
    // Keeps the function value for .main reachable while later functions are linked and allocated.
    ValueRoot mainRoot(ctx);
    for (std::size_t i = 0; i < functions.size(); ++i) {
        std::uint32_t start = functions[i].offset;
        // Each function runs up to the next entry's offset, and the last one runs to the end of
        // the code section.
        std::uint32_t end = i + 1 < functions.size() ? functions[i + 1].offset
                                                     : static_cast<std::uint32_t>(code->data.size());
        std::span<const std::uint8_t> bytes(code->data.data() + start, end - start);
        // start is passed so LinkDebug can match section-wide debug offsets.
        CodeObject* linked = LinkFunction(ctx, bytes, base, debug, start);
        linked->name = functions[i].name;
        // `.main` is never bound as a global; it is only run, and only when run is set.
        if (functions[i].name == ".main") {
            main = linked;
            mainRoot.value = NewFunction(ctx, linked);
            continue;
        }
        bool anonymous;
        Atom atom = InternAtom(ctx, GlobalName(functions[i].name, anonymousBase, &anonymous));
        // Only the first load advances the counter, so a reload reuses the same anonymous names
        // and the next module's numbering starts past this one's.
        if (anonymous && firstLoad)
            ++ctx->anonymousFunctions;
        Value fn = NewFunction(ctx, linked);
        // An existing global with the same atom is overwritten.
        ctx->globals[atom] = fn;
    }
    if (main && run)
        RunCode(ctx, nullptr, main, nullptr);
}

} // namespace

bool LoadModule(Context* ctx, Module& module, LoadMode mode)
{
    SetMessage(ctx, "");
    ctx->result = Value();
    return Protected(ctx, [&] {
        const Module::Section* code = module.Find(kCodeSection);
        const Module::Section* functionSection = module.Find(kFunctionSection);
        if (!code || !functionSection)
            BadBytecode(ctx);
        // Constants are appended once per module; loaded, constantBase, constantCount and
        // anonymousBase are recorded only after the whole section parses.
        bool firstLoad = !module.loaded;
        if (firstLoad) {
            // The first index this module's constants will take in ctx->constants.
            std::uint32_t base = static_cast<std::uint32_t>(ctx->constants.size());
            std::uint32_t anonymousBase = ctx->anonymousFunctions;
            const Module::Section* constants = module.Find(kConstantSection);
            // A module without a constants section gets count 0, so any constant or atom operand
            // in its code is bad bytecode.
            std::uint32_t count = constants ? AppendConstants(ctx, constants->data, anonymousBase) : 0;
            module.loaded = true;
            module.constantBase = base;
            module.constantCount = count;
            module.anonymousBase = anonymousBase;
        }
        // The function table is read again on every load and checked against this code section's
        // size.
        std::vector<FunctionEntry> functions = ReadFunctions(ctx, functionSection->data, code->data.size());
        ExecuteModule(ctx, module, functions, {module.constantBase, module.constantCount}, module.anonymousBase,
                      firstLoad, mode == LoadMode::kRun);
    });
}

} // namespace zelph
