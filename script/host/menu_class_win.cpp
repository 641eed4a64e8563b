// Menu: script menus. An object holds one menu handle (owned, or borrowed from
// the menu it came from through getSubMenu) and the accelerator table it
// enabled. The command map and the accelerator list belong to the process:
// the player window and the message loop reach them without an engine.
//
// Ownership of handles: a menu made or loaded by an object lives until that
// object lets it go. Appending it as a pop-up of another menu does not give it
// away: the parent, when destroyed, first takes out every pop-up that an object
// still owns; an object that lets go of a menu still inside a parent leaves it
// to that parent.
#include "script/host/menu_class_win.h"

#include "base/ansi_text.h"
#include "base/hot_key_text.h"
#include "script/builtins/class_util.h"
#include "script/host/host_application_win.h"
#include "script/host/menu_command_map.h"
#include "script/host/menu_definition.h"
#include "script/vm/call.h"
#include "script/vm/collector.h"
#include "script/vm/conversions.h"
#include "script/vm/error.h"
#include "script/vm/string_record.h"

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace zelph {
namespace {

// Accelerator entries are gathered in blocks of this many.
constexpr std::size_t kAcceleratorBlock = 16;
constexpr int kIconSize = 16;

// ---- process-wide state

struct MenuRegistry {
    MenuCommandMap commands;
    std::map<int, HICON> icons;
    std::vector<HACCEL> accelerators;  // in the order they were enabled
    std::set<HMENU> owned;             // menus that a live object owns
    std::multimap<HMENU, HMENU> parents;  // pop-up -> menu it was appended to
};

MenuRegistry& Registry()
{
    static MenuRegistry registry;
    return registry;
}

HWND MainWindow()
{
    HostApplication* app = CurrentHostApplication();
    return app ? app->MainWindow() : nullptr;
}

// The application that draws its menus shows the command's icon, until it
// hears of its end (null).
void AnnounceIcon(int id, HICON icon)
{
    if (HostApplication* app = CurrentHostApplication())
        app->SetMenuCommandIcon(static_cast<UINT>(id), icon);
}

void DestroyIcon(int id)
{
    MenuRegistry& r = Registry();
    if (auto it = r.icons.find(id); it != r.icons.end()) {
        AnnounceIcon(id, nullptr);
        ::DestroyIcon(it->second);
        r.icons.erase(it);
    }
}

// The menu bar of the main window was set or changed: it is prepared and
// drawn again.
void BarChanged(HMENU menu)
{
    HostApplication* app = CurrentHostApplication();
    HWND main = app ? app->MainWindow() : nullptr;
    if (menu && main && IsWindow(main) && GetMenu(main) == menu)
        app->MenuBarChanged(main);
}

// A command identifier for the name, with the icon extracted from the
// attachment of that name (when one is named); kNoMenuCommand when none is free.
int RegisterCommand(const std::string& name, const std::string& iconFile)
{
    const int id = Registry().commands.Add(name);
    if (id == kNoMenuCommand || iconFile.empty())
        return id;
    HostApplication* app = CurrentHostApplication();
    if (const auto path = app ? app->ExtractAttachment(iconFile) : std::nullopt) {
        if (HANDLE icon = LoadImageA(nullptr, path->c_str(), IMAGE_ICON, kIconSize, kIconSize, LR_LOADFROMFILE)) {
            Registry().icons[id] = static_cast<HICON>(icon);
            AnnounceIcon(id, static_cast<HICON>(icon));
        }
    }
    return id;
}

void UnregisterCommand(int id)
{
    DestroyIcon(id);
    Registry().commands.Remove(id);
}

void RemoveAccelerator(HACCEL& table)
{
    if (!table)
        return;
    auto& list = Registry().accelerators;
    list.erase(std::remove(list.begin(), list.end(), table), list.end());
    DestroyAcceleratorTable(table);
    table = nullptr;
}

// ---- menu handles

bool HoldsPopup(HMENU parent, HMENU popup)
{
    const int count = GetMenuItemCount(parent);
    for (int i = 0; i < count; ++i) {
        if (GetSubMenu(parent, i) == popup)
            return true;
    }
    return false;
}

// Whether the menu is the target or holds it at any depth.
bool Reaches(HMENU menu, HMENU target, int depth)
{
    if (menu == target)
        return true;
    if (depth > kMaxMenuDepth)
        return false;
    const int count = GetMenuItemCount(menu);
    for (int i = 0; i < count; ++i) {
        if (HMENU popup = GetSubMenu(menu, i); popup && Reaches(popup, target, depth + 1))
            return true;
    }
    return false;
}

// Whether a live menu still holds the pop-up (it will destroy it).
bool InsideParent(HMENU menu)
{
    auto range = Registry().parents.equal_range(menu);
    for (auto it = range.first; it != range.second; ++it) {
        if (IsMenu(it->second) && HoldsPopup(it->second, menu))
            return true;
    }
    return false;
}

void ForgetRelations(HMENU menu)
{
    auto& parents = Registry().parents;
    parents.erase(menu);
    for (auto it = parents.begin(); it != parents.end();)
        it = it->second == menu ? parents.erase(it) : std::next(it);
}

// Before a menu goes with its pop-ups: the command items go from the map, and
// pop-ups that objects own are taken out, so that they outlive it.
void PrepareDestroy(HMENU menu, int depth)
{
    if (depth > kMaxMenuDepth)
        return;
    for (int i = GetMenuItemCount(menu) - 1; i >= 0; --i) {
        if (HMENU popup = GetSubMenu(menu, i)) {
            if (Registry().owned.count(popup)) {
                RemoveMenu(menu, i, MF_BYPOSITION);
            } else {
                PrepareDestroy(popup, depth + 1);
                ForgetRelations(popup);
            }
            continue;
        }
        const UINT id = GetMenuItemID(menu, i);
        if (id != static_cast<UINT>(-1) && id != 0)
            UnregisterCommand(static_cast<int>(id));
    }
}

// A menu of an owning object goes: detached from the main window when it is
// its menu bar (the window then repaints its frame), then destroyed unless a
// live menu still holds it as a pop-up.
void ReleaseOwnedMenu(HMENU menu)
{
    MenuRegistry& r = Registry();
    r.owned.erase(menu);
    if (!IsMenu(menu)) {
        ForgetRelations(menu);
        return;
    }
    if (InsideParent(menu))
        return;
    if (HWND main = MainWindow(); main && IsWindow(main) && GetMenu(main) == menu)
        SetMenu(main, nullptr);
    PrepareDestroy(menu, 1);
    ForgetRelations(menu);
    DestroyMenu(menu);
}

// ---- instance data

struct MenuObject {
    HMENU menu = nullptr;
    HACCEL accelerators = nullptr;
    bool owned = true;  // false for objects of getSubMenu
    // show() is in the menu's loop (where timers and window events may run
    // scripts): the menu stays until it returns.
    bool showing = false;

    MenuObject() = default;
    MenuObject(const MenuObject&) = delete;
    MenuObject& operator=(const MenuObject&) = delete;
    // The finalizer's work is the system's only (window messages it causes
    // run no script while the context collects).
    ~MenuObject() { Release(); }

    void Release()
    {
        if (menu && owned)
            ReleaseOwnedMenu(menu);
        menu = nullptr;
        RemoveAccelerator(accelerators);
    }

    // A new menu made for the object replaces its menu (released as the
    // finalizer would); the object owns it.
    void Replace(HMENU made)
    {
        Release();
        menu = made;
        owned = true;
        Registry().owned.insert(made);
    }
};

// ---- building menus

UINT StateFlags(std::uint32_t flags)
{
    UINT state = 0;
    if (flags & kMenuItemDisabled)
        state |= MF_DISABLED;
    if (flags & kMenuItemChecked)
        state |= MF_CHECKED;
    if (flags & kMenuItemGrayed)
        state |= MF_GRAYED;
    return state;
}

bool AppendDefinedItems(HMENU menu, const std::vector<MenuItemDefinition>& items)
{
    UINT position = 0;
    for (const MenuItemDefinition& item : items) {
        bool appended = false;
        if (item.flags & kMenuItemSeparator) {
            appended = AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
        } else if (item.flags & kMenuItemPopup) {
            HMENU popup = CreatePopupMenu();
            if (!popup)
                return false;
            if (!AppendDefinedItems(popup, item.items) ||
                !AppendMenuA(menu, MF_POPUP | MF_STRING | StateFlags(item.flags),
                             reinterpret_cast<UINT_PTR>(popup), item.caption.c_str())) {
                PrepareDestroy(popup, 1);
                DestroyMenu(popup);
                return false;
            }
            appended = true;
        } else {
            const int id = RegisterCommand(item.name, item.iconFile);
            if (id == kNoMenuCommand)
                continue;  // the map is full: the item is left out
            appended = AppendMenuA(menu, MF_STRING | StateFlags(item.flags), static_cast<UINT_PTR>(id),
                                   item.caption.c_str());
            if (!appended)
                UnregisterCommand(id);
        }
        if (!appended)
            return false;
        if (item.flags & kMenuItemDefault)
            SetMenuDefaultItem(menu, position, TRUE);
        ++position;
    }
    return true;
}

// A menu bar from the packaged definition of that name, or null.
HMENU LoadMenuDefinition(const std::string& name)
{
    HostApplication* app = CurrentHostApplication();
    const auto bytes = app ? app->LoadPackagedResource(name, kMenuResourceType) : std::nullopt;
    const auto definition = bytes ? ReadMenuDefinition(*bytes) : std::nullopt;
    if (!definition)
        return nullptr;
    HMENU menu = CreateMenu();
    if (menu && !AppendDefinedItems(menu, definition->items)) {
        PrepareDestroy(menu, 1);
        DestroyMenu(menu);
        return nullptr;
    }
    return menu;
}

// ---- accelerators

std::string AcceleratorText(HMENU menu, int position)
{
    HostApplication* app = CurrentHostApplication();
    std::wstring caption = app ? app->MenuItemCaption(menu, position) : SystemMenuItemCaption(menu, position);
    std::u16string text(caption.begin(), caption.end());
    const std::size_t tab = text.find(u'\t');
    if (tab == std::u16string::npos)
        return {};
    text.erase(0, tab + 1);
    const auto blank = [](char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; };
    while (!text.empty() && blank(text.back()))
        text.pop_back();
    std::size_t first = 0;
    while (first < text.size() && blank(text[first]))
        ++first;
    return WideToAnsi(std::u16string_view(text).substr(first));
}

void GatherAccelerators(HMENU menu, std::vector<ACCEL>& entries, int depth)
{
    if (depth > kMaxMenuDepth)
        return;
    const int count = GetMenuItemCount(menu);
    for (int i = 0; i < count; ++i) {
        if (HMENU popup = GetSubMenu(menu, i)) {
            GatherAccelerators(popup, entries, depth + 1);
            continue;
        }
        const UINT id = GetMenuItemID(menu, i);
        MENUITEMINFOW info{};
        info.cbSize = sizeof info;
        info.fMask = MIIM_FTYPE;
        if (id == static_cast<UINT>(-1) || !GetMenuItemInfoW(menu, i, TRUE, &info) || (info.fType & MFT_SEPARATOR))
            continue;
        const std::string text = AcceleratorText(menu, i);
        if (text.empty())
            continue;
        const HotKey key = ParseHotKeyText(text);
        if (key.key == 0)
            continue;
        BYTE virt = FVIRTKEY;
        if (key.modifiers & 0x02)
            virt |= FCONTROL;
        if (key.modifiers & 0x04)
            virt |= FALT;
        if (key.modifiers & 0x01)
            virt |= FSHIFT;
        if (entries.size() == entries.capacity())
            entries.reserve(entries.size() + kAcceleratorBlock);
        entries.push_back(ACCEL{virt, key.key, static_cast<WORD>(id)});
    }
}

void EnableAccelerators(MenuObject& m, bool enable)
{
    if (!enable) {
        RemoveAccelerator(m.accelerators);
        return;
    }
    std::vector<ACCEL> entries;
    if (m.menu)
        GatherAccelerators(m.menu, entries, 1);
    HACCEL table = entries.empty() ? nullptr
                                   : CreateAcceleratorTableW(entries.data(), static_cast<int>(entries.size()));
    RemoveAccelerator(m.accelerators);
    if (!table)
        return;
    m.accelerators = table;
    Registry().accelerators.push_back(table);
}

// ---- the class

enum class Member {
    kToString, kLoad, kCreateMenu, kCreatePopupMenu, kSetMenu, kAppendItem, kInsertItem, kRemoveItem,
    kGetSubMenu, kShow, kOnCommand, kOnUpdateItem, kEnableAccel,
};

struct MemberEntry {
    const char* name;
    Member member;
};

const MemberEntry kMembers[] = {
    {"toString", Member::kToString},
    {"load", Member::kLoad},
    {"createMenu", Member::kCreateMenu},
    {"createPopupMenu", Member::kCreatePopupMenu},
    {"setMenu", Member::kSetMenu},
    {"appendItem", Member::kAppendItem},
    {"insertItem", Member::kInsertItem},
    {"removeItem", Member::kRemoveItem},
    {"getSubMenu", Member::kGetSubMenu},
    {"show", Member::kShow},
    {"onCommand", Member::kOnCommand},
    {"onUpdateItem", Member::kOnUpdateItem},
    {"enableAccel", Member::kEnableAccel},
};

int MenuMethodOp(Context* ctx, NativeClass* cls, void* self, Atom name, Value* out, const Value* args);

struct MenuClassData {
    explicit MenuClassData(Context* ctx) : members(ctx, kMembers) {}
    // The class goes with its engine: the command map empties, its icons go.
    ~MenuClassData()
    {
        MenuRegistry& r = Registry();
        for (auto& [id, icon] : r.icons) {
            AnnounceIcon(id, nullptr);
            ::DestroyIcon(icon);
        }
        r.icons.clear();
        r.commands.Clear();
    }
    MemberTable members;
    // Class-wide handlers: undefined or a function; the class's trace marks them.
    Value onCommand, onUpdateItem;
};

NativeClass* MenuClass(Context* ctx)
{
    for (NativeClass* cls : ctx->hostClasses)
        if (cls->method == MenuMethodOp)
            return cls;
    return nullptr;
}

MenuObject* MenuOf(NativeClass* cls, const Value& v)
{
    if (v.tag != kNative || v.n->cls != cls || !v.n->data)
        return nullptr;
    return static_cast<MenuObject*>(v.n->data);
}

std::optional<std::string> StringArg(const Value* args, std::int64_t i)
{
    if (ArgCount(args) <= i || Arg(args, i).tag != kString)
        return std::nullopt;
    return StringToAnsi(Arg(args, i).s);
}

// appendItem's and insertItem's three forms, read from the argument at
// `first` on: appended, or inserted before the item at `position`.
bool AddItem(NativeClass* cls, MenuObject& m, const Value* args, std::int64_t first, UINT position, bool append)
{
    const auto put = [&](UINT flags, UINT_PTR id, const void* text, bool wide) {
        if (append)
            return wide ? AppendMenuW(m.menu, flags, id, static_cast<const wchar_t*>(text))
                        : AppendMenuA(m.menu, flags, id, static_cast<const char*>(text));
        return wide ? InsertMenuW(m.menu, position, flags | MF_BYPOSITION, id, static_cast<const wchar_t*>(text))
                    : InsertMenuA(m.menu, position, flags | MF_BYPOSITION, id, static_cast<const char*>(text));
    };
    const std::int64_t count = ArgCount(args) - first;
    MenuObject* sub = count >= 1 ? MenuOf(cls, Arg(args, first)) : nullptr;
    if (sub && sub->menu && count >= 2 && Arg(args, first + 1).tag == kString) {
        // A menu never becomes a pop-up of itself or of one of its pop-ups.
        if (Reaches(sub->menu, m.menu, 1))
            return false;
        const std::u16string caption(Arg(args, first + 1).s->View());
        if (!put(MF_POPUP | MF_STRING, reinterpret_cast<UINT_PTR>(sub->menu), caption.c_str(), true))
            return false;
        Registry().parents.emplace(sub->menu, m.menu);
        return true;
    }
    const auto name = StringArg(args, first);
    const auto caption = StringArg(args, first + 1);
    if (name && caption) {
        const std::string icon = StringArg(args, first + 2).value_or("");
        const int id = RegisterCommand(*name, icon);
        if (id == kNoMenuCommand)
            return false;
        const std::u16string wide(Arg(args, first + 1).s->View());
        if (put(MF_STRING, static_cast<UINT_PTR>(id), wide.c_str(), true))
            return true;
        UnregisterCommand(id);
        return false;
    }
    return put(MF_SEPARATOR, 0, nullptr, false);
}

// The chosen item's name, or null: the menu as a pop-up of the main window at
// the point (the cursor position where none is given).
Value Show(Context* ctx, MenuObject& m, const Value* args)
{
    POINT at{};
    GetCursorPos(&at);
    if (const auto x = IntegerArg(args, 0))
        at.x = static_cast<LONG>(*x);
    if (const auto y = IntegerArg(args, 1))
        at.y = static_cast<LONG>(*y);
    HWND owner = MainWindow();
    if (!m.menu || !owner || !IsWindow(owner))
        return Value::Null();
    if (m.showing)
        return Value::Null();
    struct Showing {
        bool& flag;
        explicit Showing(bool& f) : flag(f) { flag = true; }
        ~Showing() { flag = false; }
    } showing(m.showing);
    // The owner comes to the foreground so that a click elsewhere or Escape
    // closes the menu.
    SetForegroundWindow(owner);
    const int id = static_cast<int>(
        TrackPopupMenuEx(m.menu, TPM_RETURNCMD | TPM_NONOTIFY | TPM_LEFTALIGN | TPM_TOPALIGN, at.x, at.y, owner,
                         nullptr));
    PostMessageW(owner, WM_NULL, 0, 0);
    const std::string* name = id ? Registry().commands.Find(id) : nullptr;
    return name ? StringFromAnsi(ctx, *name) : Value::Null();
}

Value NewMenuObject(Context* ctx, NativeClass* cls, HMENU borrowed);

Value RunMember(Context* ctx, NativeClass* cls, MenuObject& m, Member member, const Value* args)
{
    switch (member) {
    case Member::kLoad: {
        if (m.showing)
            return Value::Boolean(false);
        const auto name = StringArg(args, 0);
        HMENU menu = name ? LoadMenuDefinition(*name) : nullptr;
        if (!menu)
            return Value::Boolean(false);
        m.Replace(menu);
        return Value::Boolean(true);
    }
    case Member::kCreateMenu:
    case Member::kCreatePopupMenu: {
        if (m.showing)
            return Value::Boolean(false);
        HMENU menu = member == Member::kCreateMenu ? CreateMenu() : CreatePopupMenu();
        if (!menu)
            return Value::Boolean(false);
        m.Replace(menu);
        return Value::Boolean(true);
    }
    case Member::kSetMenu: {
        HWND main = MainWindow();
        if (!m.menu || !main || !IsWindow(main) || !SetMenu(main, m.menu))
            return Value::Boolean(false);
        BarChanged(m.menu);
        return Value::Boolean(true);
    }
    case Member::kAppendItem: {
        const bool added = m.menu && AddItem(cls, m, args, 0, 0, true);
        if (added)
            BarChanged(m.menu);
        return Value::Boolean(added);
    }
    case Member::kInsertItem: {
        const auto position = IntegerArg(args, 0);
        if (!position)
            return Value();
        const bool added = m.menu && AddItem(cls, m, args, 1, static_cast<UINT>(*position), false);
        if (added)
            BarChanged(m.menu);
        return Value::Boolean(added);
    }
    case Member::kRemoveItem: {
        const auto position = IntegerArg(args, 0);
        const bool removed =
            m.menu && position && RemoveMenu(m.menu, static_cast<UINT>(*position), MF_BYPOSITION);
        if (removed)
            BarChanged(m.menu);
        return Value::Boolean(removed);
    }
    case Member::kGetSubMenu: {
        const auto position = IntegerArg(args, 0);
        HMENU popup = m.menu && position ? GetSubMenu(m.menu, static_cast<int>(*position)) : nullptr;
        return popup ? NewMenuObject(ctx, cls, popup) : Value::Null();
    }
    case Member::kShow: return Show(ctx, m, args);
    default: return Value();
    }
}

int MenuMethodOp(Context* ctx, NativeClass* cls, void* self, Atom name, Value* out, const Value* args)
{
    const int i = ClassData<MenuClassData>(cls).members.Find(name);
    if (i == MemberTable::kNoMember)
        return 0;
    const Member member = kMembers[i].member;
    if (member == Member::kToString)
        *out = StaticString(ctx, u"[object Menu]");
    else if (member >= Member::kOnCommand)
        return 0;  // properties
    else
        *out = self ? RunMember(ctx, cls, *static_cast<MenuObject*>(self), member, args) : Value();
    return 1;
}

int MenuPropertyOp(Context*, NativeClass* cls, void* self, Atom name, PropertyAccess access, Value* value)
{
    MenuClassData& data = ClassData<MenuClassData>(cls);
    const int i = data.members.Find(name);
    if (i == MemberTable::kNoMember || kMembers[i].member < Member::kOnCommand)
        return 0;
    const Member member = kMembers[i].member;
    if (member == Member::kEnableAccel) {
        if (access == PropertyAccess::kSet && self)
            EnableAccelerators(*static_cast<MenuObject*>(self), ToBoolean(*value));
        else if (access == PropertyAccess::kGet)
            *value = Value();  // write-only
        return 1;
    }
    Value& handler = member == Member::kOnCommand ? data.onCommand : data.onUpdateItem;
    if (access == PropertyAccess::kGet)
        *value = handler.tag == kFunction ? handler : Value();
    else if (value->tag == kFunction)
        handler = *value;
    return 1;
}

Value NewMenuObject(Context* ctx, NativeClass* cls, HMENU borrowed)
{
    auto object = std::make_unique<MenuObject>();
    if (borrowed) {
        object->menu = borrowed;
        object->owned = false;
    }
    return DefineOwnedValue(ctx, cls, std::move(object));
}

void MenuCall(Context* ctx, NativeClass* cls, void*, Value* out, const Value*)
{
    *out = NewMenuObject(ctx, cls, nullptr);
}

void MenuConstruct(Context* ctx, NativeClass* cls, const Value*, Value* out)
{
    *out = NewMenuObject(ctx, cls, nullptr);
}

void MenuFinalize(NativeClass*, void* data)
{
    std::unique_ptr<MenuObject> owned(static_cast<MenuObject*>(data));
}

void MenuTrace(Context* ctx, NativeClass* cls, void*)
{
    const MenuClassData& data = ClassData<MenuClassData>(cls);
    MarkValue(ctx, data.onCommand);
    MarkValue(ctx, data.onUpdateItem);
}

} // namespace

void RegisterMenu(Context* ctx)
{
    auto data = std::make_unique<MenuClassData>(ctx);
    NativeClass* cls = NewMethodClass(ctx, "Menu", MenuMethodOp);
    AttachClassData(cls, std::move(data));
    cls->property = MenuPropertyOp;
    cls->call = MenuCall;
    cls->construct = MenuConstruct;
    cls->finalize = MenuFinalize;
    cls->trace = MenuTrace;
    ctx->hostClasses.push_back(cls);
}

bool DispatchMenuCommand(Context* ctx, int id)
{
    if (!ctx || ctx->collecting || id < kFirstMenuCommand || id > kLastMenuCommand)
        return false;
    NativeClass* cls = MenuClass(ctx);
    const std::string* name = Registry().commands.Find(id);
    if (!cls || !name || ClassData<MenuClassData>(cls).onCommand.tag != kFunction)
        return false;
    ValueRoot handler(ctx, ClassData<MenuClassData>(cls).onCommand);
    ValueRoot savedResult(ctx, ctx->result);
    ValueRoot self(ctx, GlobalNamed(ctx, "Menu"));
    ValueRoot argument(ctx);
    bool ok = false;
    HostScriptRun run;
    const bool entered = Protected(ctx, [&] {
        NativeDepthGuard depth(ctx);  // a handler that pumps messages may get another command inside
        // `this` is the class value, also when a script reassigned the global.
        if (self.value.tag != kNative || self.value.n->cls != cls || self.value.n->data)
            self.value = DefineNativeValue(ctx, cls, nullptr);
        argument.value = StringFromAnsi(ctx, *name);
        const Value args[2] = {Value::Integer(1), argument.value};
        ok = CallValue(ctx, &self.value, handler.value, args);
    });
    if (!entered || !ok)
        Warn(ctx, Message(ctx));
    ctx->result = savedResult.value;
    return true;
}

bool TranslateMenuAccelerators(MSG& message)
{
    if (message.message < WM_KEYFIRST || message.message > WM_KEYLAST)
        return false;
    HWND target = MainWindow();
    if (!target)
        return false;
    // A copy: a translated command may run a script that changes the list.
    const std::vector<HACCEL> tables = Registry().accelerators;
    for (HACCEL table : tables) {
        if (TranslateAcceleratorW(target, table, &message))
            return true;
    }
    return false;
}

HICON MenuCommandIcon(int id)
{
    const auto& icons = Registry().icons;
    auto it = icons.find(id);
    return it == icons.end() ? nullptr : it->second;
}

} // namespace zelph
