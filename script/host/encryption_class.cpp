// Encryption: MD5 digests and password encryption of text for scripts, used
// through the class value (Encryption.md5("abc")). Strings are taken as their
// ANSI code page bytes up to the first zero byte; arguments that are missing or
// not strings give null.
#include "script/host/encryption.h"

#include "base/crypto_error.h"
#include "script/builtins/class_util.h"
#include "script/host/crypto.h"
#include "script/vm/error.h"

#include <optional>
#include <string>

namespace zelph {
namespace {

enum class Op { kToString, kMd5, kMd5File, kBlowfishEncode, kBlowfishDecode, kDesEncode, kDesDecode };

struct EncryptionMethod {
    const char* name;
    Op op;
};

const EncryptionMethod kMethods[] = {
    {"toString", Op::kToString},
    {"md5", Op::kMd5},
    {"md5File", Op::kMd5File},
    {"blowfishEncode", Op::kBlowfishEncode},
    {"blowfishDecode", Op::kBlowfishDecode},
    {"desEncode", Op::kDesEncode},
    {"desDecode", Op::kDesDecode},
};

// A string argument's bytes up to the first zero byte; nothing when the
// argument is missing or not a string.
std::optional<std::string> TextArg(const Value* args, std::int64_t i)
{
    if (ArgCount(args) <= i || Arg(args, i).tag != kString)
        return std::nullopt;
    std::string bytes = StringToAnsi(Arg(args, i).s);
    std::size_t zero = bytes.find('\0');
    if (zero != std::string::npos)
        bytes.resize(zero);
    return bytes;
}

Value RunMethod(Context* ctx, Op op, const Value* args)
{
    if (op == Op::kToString)
        return StaticString(ctx, u"[object Encrpytion]");

    std::optional<std::string> first = TextArg(args, 0);
    if (!first)
        return Value::Null();
    switch (op) {
    case Op::kMd5: return StringFromAnsi(ctx, Md5Hex(*first));
    case Op::kMd5File: {
        std::optional<std::string> hex = Md5FileHex(*first);
        return hex ? StringFromAnsi(ctx, *hex) : Value::Null();
    }
    default: break;
    }

    std::optional<std::string> second = TextArg(args, 1);
    if (!second)
        return Value::Null();
    switch (op) {
    case Op::kBlowfishEncode: return StringFromAnsi(ctx, BlowfishEncode(*first, *second));
    case Op::kBlowfishDecode: return StringFromAnsi(ctx, BlowfishDecode(*first, *second));
    case Op::kDesEncode: return StringFromAnsi(ctx, TripleDesEncode(*first, *second));
    case Op::kDesDecode: return StringFromAnsi(ctx, TripleDesDecode(*first, *second));
    default: break;
    }
    return Value::Null();
}

int EncryptionMethodOp(Context* ctx, NativeClass* cls, void*, Atom name, Value* out, const Value* args)
{
    const int i = ClassData<MemberTable>(cls).Find(name);
    if (i == MemberTable::kNoMember)
        return 0;
    // Not a bad argument but a broken library: the script learns it as an
    // error of its own.
    try {
        *out = RunMethod(ctx, kMethods[i].op, args);
    } catch (const CryptoError& e) {
        RaiseError(ctx, "Encryption: %s", e.what());
    }
    return 1;
}

// No name of its own: what scripts set is kept by the virtual machine.
int EncryptionProperty(Context*, NativeClass*, void*, Atom, PropertyAccess, Value*)
{
    return 0;
}

// Encryption() and new Encryption(): another object of the class.

} // namespace

void RegisterEncryption(Context* ctx)
{
    NativeClass* cls = NewMethodClass(ctx, "Encryption", EncryptionMethodOp);
    AttachClassData(cls, std::make_unique<MemberTable>(ctx, kMethods));
    cls->property = EncryptionProperty;
    cls->call = NewStatelessObject;
    cls->construct = ConstructStatelessObject;
}

} // namespace zelph
