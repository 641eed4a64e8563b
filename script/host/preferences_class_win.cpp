// _Preferences_: the wake-up and input options of the settings record, read
// and changed through the application (without one, they read as the
// defaults and writes are dropped). Registering it defines the $WU constants
// of the wake-up bit mask.
#include "script/host/application_win.h"

#include "base/ansi_text.h"
#include "base/hot_key_text.h"
#include "script/builtins/class_util.h"
#include "script/host/host_application_win.h"
#include "script/vm/conversions.h"

#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>

namespace zelph {
namespace {

enum class Member { kToString, kWakeupMethod, kHotKey, kDisableCursor, kDisableCdAutorun };

struct MemberEntry {
    const char* name;
    Member member;
};

// MemberTable is built from this array in RegisterPreferences, and Find indexes this array with
// the row number the table returns, so both must see the same order.
const MemberEntry kMembers[] = {
    {"toString", Member::kToString},
    {"wakeupMethod", Member::kWakeupMethod},
    {"hotKey", Member::kHotKey},
    {"disableCursor", Member::kDisableCursor},
    {"disableCDAutoRun", Member::kDisableCdAutorun},
};

struct WakeUpConstant {
    const char* name;
    std::int64_t value;
};

// Each constant is a distinct bit, so scripts can combine them: $WULEFTBUTTON | $WUESC is 17.
const WakeUpConstant kWakeUpConstants[] = {
    {"$WULEFTBUTTON", 1}, {"$WURIGHTBUTTON", 2}, {"$WUMOUSEMOVE", 4},
    {"$WUKEYSTROKE", 8},  {"$WUESC", 16},        {"$WUHOTKEY", 32},
};

// The key's name as the keyboard layout gives it for its scan code (at most
// 128 characters).
std::string KeyName(HotKey key)
{
    // GetKeyNameTextW takes the scan code in bits 16 to 23. When the modifiers have bit 0x08, bit
    // 24, its extended-key flag, is also set.
    LONG code = static_cast<LONG>(MapVirtualKeyW(key.key, MAPVK_VK_TO_VSC)) << 16;
    if (key.modifiers & 0x08)
        code |= 1 << 24;
    wchar_t name[129];
    // A failed call returns 0, which gives an empty name.
    const int n = GetKeyNameTextW(code, name, 129);
    return WideToAnsi(std::u16string_view(reinterpret_cast<const char16_t*>(name), n > 0 ? n : 0));
}

std::optional<Member> Find(NativeClass* cls, Atom name)
{
    const int i = ClassData<MemberTable>(cls).Find(name);
    if (i == MemberTable::kNoMember)
        return std::nullopt;
    return kMembers[i].member;
}

HostPreferences Current()
{
    HostApplication* app = CurrentHostApplication();
    // Without an application, a default-constructed HostPreferences is read.
    return app ? app->Preferences() : HostPreferences{};
}

int PreferencesMethod(Context* ctx, NativeClass* cls, void*, Atom name, Value* out, const Value*)
{
    // toString is the only method; the other members are properties and answer 0 here.
    if (Find(cls, name) != Member::kToString)
        return 0;
    *out = StaticString(ctx, u"[object Preferences]");
    return 1;
}

Value Read(Context* ctx, Member m)
{
    const HostPreferences p = Current();
    switch (m) {
    // A 32-bit mask, read back as the signed number a script wrote (-1 stays -1).
    case Member::kWakeupMethod: return Value::Integer(static_cast<std::int32_t>(p.wakeUpMethod));
    case Member::kHotKey: return StringFromAnsi(ctx, HotKeyText({p.hotKeyKey, p.hotKeyModifiers}, KeyName));
    case Member::kDisableCursor: return Value::Boolean(p.disableCursor);
    // Only kDisableCdAutorun reaches here, because PreferencesProperty turns away kToString before
    // calling Read.
    default: return Value::Boolean(p.disableCdAutorun);
    }
}

void Write(Member m, const Value& value)
{
    HostApplication* app = CurrentHostApplication();
    if (!app)
        return;
    HostPreferences p = app->Preferences();
    switch (m) {
    case Member::kWakeupMethod:
        // A value that is not an integer leaves the preferences unchanged; no conversion is tried.
        if (value.tag != kInteger)
            return;
        // A negative integer keeps its low 32 bits, so -1 is stored as 0xFFFFFFFF and reads back
        // as -1.
        p.wakeUpMethod = static_cast<std::uint32_t>(value.i);
        break;
    case Member::kHotKey: {
        if (value.tag != kString)
            return;
        const HotKey key = ParseHotKeyText(StringToAnsi(value.s));
        p.hotKeyKey = key.key;
        p.hotKeyModifiers = key.modifiers;
        break;
    }
    // ToBoolean accepts a value of any type here, unlike the two typed members above.
    case Member::kDisableCursor: p.disableCursor = ToBoolean(value); break;
    default:
        // Only the CD-autorun option is also applied to the system at once, and only after it has
        // been stored.
        p.disableCdAutorun = ToBoolean(value);
        app->SetPreferences(p);
        app->ApplyCdAutorun(p.disableCdAutorun);
        return;
    }
    app->SetPreferences(p);
}

int PreferencesProperty(Context* ctx, NativeClass* cls, void*, Atom name, PropertyAccess access, Value* value)
{
    std::optional<Member> m = Find(cls, name);
    // toString and unknown names answer 0, so the property operation does not claim them.
    if (!m || *m == Member::kToString)
        return 0;
    if (access == PropertyAccess::kGet)
        *value = Read(ctx, *m);
    else
        Write(*m, *value);
    return 1;
}

} // namespace

void RegisterPreferences(Context* ctx)
{
    auto members = std::make_unique<MemberTable>(ctx, kMembers);
    NativeClass* cls = NewMethodClass(ctx, "_Preferences_", PreferencesMethod);
    AttachClassData(cls, std::move(members));
    cls->property = PreferencesProperty;
    for (const WakeUpConstant& c : kWakeUpConstants) {
        const Atom atom = InternAtom(ctx, c.name);
        // The constants are ordinary globals, so a script can overwrite them.
        ctx->globals[atom] = Value::Integer(c.value);
    }
}

} // namespace zelph
