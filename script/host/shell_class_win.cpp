// Shell: used through the class value (Shell.run(...)); `new Shell()` gives
// another object that behaves the same. Its property operation takes every
// name and keeps nothing. No member raises: arguments of the wrong type are
// treated as missing, and failures give null (or nothing at all for the
// documents' verbs).
#include "script/host/shell_win.h"

#include "base/ansi_text.h"
#include "framework/handle_win.h"
#include "script/builtins/class_util.h"
#include "script/host/host_application_win.h"
#include "script/host/special_folders.h"
#include "script/host/window_object_win.h"
#include "script/vm/error.h"

#include <windows.h>
#include <shlobj.h>
#include <shellapi.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zelph {
namespace {

enum class Method { kToString, kRun, kOpen, kExplore, kPrint, kGetSpecialFolder };

struct MethodEntry {
    const char* name;
    Method method;
};

const MethodEntry kMethods[] = {
    {"toString", Method::kToString},
    {"run", Method::kRun},
    {"open", Method::kOpen},
    {"explore", Method::kExplore},
    {"print", Method::kPrint},
    {"getSpecialFolder", Method::kGetSpecialFolder},
};

constexpr DWORD kInputIdleWaitMs = 10000;
// How long a program that turned idle still gets to make its main window,
// and how often to look.
constexpr ULONGLONG kLateWindowMs = 2000;
constexpr DWORD kWindowPollMs = 50;
// Folder paths, as the system's fixed-size path buffers hold them.
constexpr DWORD kMaxPathChars = MAX_PATH - 1;

struct ItemListDeleter {
    void operator()(ITEMIDLIST* list) const { CoTaskMemFree(list); }
};
using ItemList = std::unique_ptr<ITEMIDLIST, ItemListDeleter>;

std::optional<std::u16string> TextArg(const Value* args, std::int64_t i)
{
    if (ArgCount(args) <= i || Arg(args, i).tag != kString)
        return std::nullopt;
    return std::u16string(Arg(args, i).s->View());
}

const wchar_t* Wide(const std::u16string& text)
{
    return reinterpret_cast<const wchar_t*>(text.c_str());
}

const wchar_t* WideOrNone(const std::optional<std::u16string>& text)
{
    return text ? Wide(*text) : nullptr;
}

Value PathValue(Context* ctx, const wchar_t* path, std::size_t length)
{
    return NewString(ctx,
                     WithoutTrailingBackslash(std::u16string_view(reinterpret_cast<const char16_t*>(path), length)));
}

// The system's text for an error code, in the message buffer.
void SetSystemMessage(Context* ctx, DWORD error)
{
    wchar_t* text = nullptr;
    const DWORD n = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                       FORMAT_MESSAGE_IGNORE_INSERTS,
                                   nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    LocalMemory owned(text);
    SetMessage(ctx, n ? WideToAnsi(std::u16string_view(reinterpret_cast<const char16_t*>(text), n)) : "");
}

BOOL CALLBACK FindMainWindow(HWND window, LPARAM found)
{
    if (IsWindow(window) && !GetParent(window) && !(GetWindowLongW(window, GWL_STYLE) & WS_POPUP)) {
        *reinterpret_cast<HWND*>(found) = window;
        return FALSE;
    }
    return TRUE;
}

// run(commandLine, show, x, y, width, height)
Value Run(Context* ctx, const Value* args)
{
    std::optional<std::u16string> commandLine = TextArg(args, 0);
    if (!commandLine)
        return Value::Null();
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    if (std::optional<std::int64_t> show = IntegerArg(args, 1)) {
        startup.wShowWindow = static_cast<WORD>(*show & 0xFFFF);
        startup.dwFlags |= STARTF_USESHOWWINDOW;
    }
    std::optional<std::int64_t> x = IntegerArg(args, 2), y = IntegerArg(args, 3);
    if (x && y) {
        startup.dwX = static_cast<DWORD>(*x);
        startup.dwY = static_cast<DWORD>(*y);
        startup.dwFlags |= STARTF_USEPOSITION;
    }
    std::optional<std::int64_t> width = IntegerArg(args, 4), height = IntegerArg(args, 5);
    if (width && height) {
        startup.dwXSize = static_cast<DWORD>(*width);
        startup.dwYSize = static_cast<DWORD>(*height);
        startup.dwFlags |= STARTF_USESIZE;
    }
    // CreateProcessW may write into the command line.
    std::vector<wchar_t> line(commandLine->begin(), commandLine->end());
    line.push_back(L'\0');
    PROCESS_INFORMATION started{};
    if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, NORMAL_PRIORITY_CLASS, nullptr, nullptr,
                        &startup, &started)) {
        SetSystemMessage(ctx, GetLastError());
        return Value::Null();
    }
    KernelHandle process(started.hProcess), thread(started.hThread);
    // A program may turn idle before it has made its main window (its first
    // message loop can be a library's): then look again for a short while as
    // long as it runs. A console program never turns idle: no second look.
    const bool idle = WaitForInputIdle(process.Get(), kInputIdleWaitMs) == 0;
    const ULONGLONG idleAt = GetTickCount64();
    HWND main = nullptr;
    for (;;) {
        EnumThreadWindows(started.dwThreadId, FindMainWindow, reinterpret_cast<LPARAM>(&main));
        if (main || !idle || GetTickCount64() - idleAt >= kLateWindowMs ||
            WaitForSingleObject(process.Get(), kWindowPollMs) != WAIT_TIMEOUT)
            break;
    }
    if (!main)
        return Value::Null();
    Value window = MakeWindowObject(ctx, main);
    return window.tag == kNative ? window : Value::Null();
}

// open, explore and print: the shell's verb on a document; whatever the
// shell answers, the script learns nothing of it.
void Execute(const wchar_t* verb, const Value* args)
{
    std::optional<std::u16string> file = TextArg(args, 0);
    if (!file)
        return;
    std::optional<std::u16string> directory = TextArg(args, 1), parameters = TextArg(args, 2);
    HostApplication* app = CurrentHostApplication();
    ShellExecuteW(app ? app->MainWindow() : nullptr, verb, Wide(*file), WideOrNone(parameters),
                  WideOrNone(directory), SW_SHOWNORMAL);
}

Value ShellFolder(Context* ctx, int csidl)
{
    ITEMIDLIST* list = nullptr;
    if (FAILED(SHGetSpecialFolderLocation(nullptr, csidl, &list)))
        return Value::Null();
    ItemList owned(list);
    wchar_t path[MAX_PATH] = {};
    if (!SHGetPathFromIDListW(list, path))
        return Value::Null();
    return PathValue(ctx, path, wcsnlen(path, MAX_PATH));
}

// An environment variable's value; nothing when it is unset, empty or longer
// than a path may be.
std::optional<std::wstring> Environment(const wchar_t* name)
{
    wchar_t value[MAX_PATH];
    const DWORD n = GetEnvironmentVariableW(name, value, MAX_PATH);
    if (n == 0 || n > kMaxPathChars)
        return std::nullopt;
    return std::wstring(value, n);
}

Value DirectoryValue(Context* ctx, UINT (*get)(wchar_t*, UINT))
{
    wchar_t path[MAX_PATH];
    const UINT n = get(path, MAX_PATH);
    if (n == 0 || n > kMaxPathChars)
        return Value::Null();
    return PathValue(ctx, path, n);
}

UINT WindowsDirectory(wchar_t* path, UINT size)
{
    return GetWindowsDirectoryW(path, size);
}

UINT SystemDirectory(wchar_t* path, UINT size)
{
    return GetSystemDirectoryW(path, size);
}

Value ProgramFiles(Context* ctx)
{
    if (std::optional<std::wstring> value = Environment(L"ProgramFiles"))
        return PathValue(ctx, value->c_str(), value->size());
    RegKey key;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"software\\microsoft\\windows\\currentversion", 0, KEY_QUERY_VALUE,
                      key.Put()) != ERROR_SUCCESS)
        return Value::Null();
    wchar_t path[MAX_PATH] = {};
    DWORD type = 0, bytes = sizeof path - sizeof path[0];  // room for the terminator the value may lack
    if (RegQueryValueExW(key.Get(), L"ProgramFilesDir", nullptr, &type, reinterpret_cast<BYTE*>(path), &bytes) !=
            ERROR_SUCCESS ||
        (type != REG_SZ && type != REG_EXPAND_SZ))
        return Value::Null();
    const std::size_t length = wcsnlen(path, bytes / sizeof path[0]);
    return length ? PathValue(ctx, path, length) : Value::Null();
}

Value GetSpecialFolder(Context* ctx, const Value* args)
{
    if (ArgCount(args) < 1 || Arg(args, 0).tag != kString)
        return Value::Null();
    std::optional<SpecialFolder> folder = FindSpecialFolder(Arg(args, 0).s->View());
    if (!folder)
        return Value::Null();
    switch (folder->source) {
    case FolderSource::kShell: return ShellFolder(ctx, folder->csidl);
    case FolderSource::kWindowsDirectory: return DirectoryValue(ctx, WindowsDirectory);
    case FolderSource::kSystemDirectory: return DirectoryValue(ctx, SystemDirectory);
    case FolderSource::kTemp:
        for (const wchar_t* variable : {L"TMP", L"TEMP"})
            if (std::optional<std::wstring> value = Environment(variable))
                return PathValue(ctx, value->c_str(), value->size());
        return DirectoryValue(ctx, WindowsDirectory);
    case FolderSource::kProgramFiles: return ProgramFiles(ctx);
    case FolderSource::kNotServed: break;
    }
    return Value::Null();
}

int ShellMethodOp(Context* ctx, NativeClass* cls, void*, Atom name, Value* out, const Value* args)
{
    const int i = ClassData<MemberTable>(cls).Find(name);
    if (i == MemberTable::kNoMember)
        return 0;
    switch (kMethods[i].method) {
    case Method::kToString: *out = StaticString(ctx, u"[object Shell]"); break;
    case Method::kRun: *out = Run(ctx, args); break;
    case Method::kOpen: Execute(L"open", args); *out = Value::Undefined(); break;
    case Method::kExplore: Execute(L"explore", args); *out = Value::Undefined(); break;
    case Method::kPrint: Execute(L"print", args); *out = Value::Undefined(); break;
    case Method::kGetSpecialFolder: *out = GetSpecialFolder(ctx, args); break;
    }
    return 1;
}

// Every name is taken: reads give undefined, writes are dropped.
int ShellProperty(Context*, NativeClass*, void*, Atom, PropertyAccess access, Value* value)
{
    if (access == PropertyAccess::kGet)
        *value = Value::Undefined();
    return 1;
}

} // namespace

void RegisterShell(Context* ctx)
{
    auto members = std::make_unique<MemberTable>(ctx, kMethods);
    NativeClass* cls = NewMethodClass(ctx, "Shell", ShellMethodOp);
    AttachClassData(cls, std::move(members));
    cls->property = ShellProperty;
    cls->construct = ConstructStatelessObject;
}

} // namespace zelph
