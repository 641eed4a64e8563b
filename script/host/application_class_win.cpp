// Application: the running screensaver as scripts see it, through the class
// value (Application.setInterval(f, 100)). Calling or constructing the class
// gives another object of it without instance data; all act on the one
// application state (application_state_win.h). Wrong argument types make a
// method do nothing and give its default; no error is raised.
//
// The timers of a context end when its global Application value is collected
// (the context's end, or a script that replaced the global and dropped every
// copy) or when the class goes; a dropped `new Application()` ends nothing.
#include "script/host/application_win.h"

#include "base/ansi_text.h"
#include "base/ascii_case.h"
#include "control/moviectl_h.h"
#include "framework/com_win.h"
#include "framework/handle_win.h"
#include "script/builtins/class_util.h"
#include "script/host/application_paths.h"
#include "script/host/application_state_win.h"
#include "script/host/command_items.h"
#include "script/host/host_application_win.h"
#include "script/vm/array.h"
#include "script/vm/conversions.h"

#include <windows.h>

#include <optional>
#include <string>

namespace zelph {
namespace {

// Methods come first and kAssociate is the last of them. IsMethod compares against it, so a new
// method must go before it and a new property after it.
enum class Member {
    // methods
    kToString,
    kGetBasePath,
    kSetBasePath,
    kSetInterval,
    kClearInterval,
    kTraceToFile,
    kSendMessage,
    kAssociate,
    // properties
    kCmdLine,
    kCmdItems,
    kCursor,
    kCaptureMouse,
    kSetFocus,
    kTraceWnd,
    kIsScr,
    kIsPreview,
    kPreferences,
    kOnGetMovie,
    kOnGetFlashPlayer,
    kOnMovieLoaded,
};

struct MemberEntry {
    const char* name;
    Member member;
};

// The member table is built from this array, and Find turns a table index i back into
// kMembers[i].member, so each name here must sit beside its own member.
const MemberEntry kMembers[] = {
    {"toString", Member::kToString},
    {"getBasePath", Member::kGetBasePath},
    {"setBasePath", Member::kSetBasePath},
    {"setInterval", Member::kSetInterval},
    {"clearInterval", Member::kClearInterval},
    {"traceToFile", Member::kTraceToFile},
    {"sendMessage", Member::kSendMessage},
    {"associate", Member::kAssociate},
    {"cmdLine", Member::kCmdLine},
    {"cmdItems", Member::kCmdItems},
    {"cursor", Member::kCursor},
    {"captureMouse", Member::kCaptureMouse},
    {"setFocus", Member::kSetFocus},
    {"traceWnd", Member::kTraceWnd},
    {"isScr", Member::kIsScr},
    {"isPreview", Member::kIsPreview},
    {"Preferences", Member::kPreferences},
    {"onGetMovie", Member::kOnGetMovie},
    {"onGetFlashPlayer", Member::kOnGetFlashPlayer},
    {"onMovieLoaded", Member::kOnMovieLoaded},
};

bool IsMethod(Member m)
{
    return m <= Member::kAssociate;
}

// The class's private record. The class goes with its context (or when no
// Application value is left): the context's timers and handlers go with it.
struct ApplicationClass {
    // Each class builds its member table once, in its context, from kMembers.
    explicit ApplicationClass(Context* ctx) : members(ctx, kMembers), ctx(ctx) {}
    ~ApplicationClass() { DetachApplication(ctx); }
    ApplicationClass(const ApplicationClass&) = delete;
    ApplicationClass& operator=(const ApplicationClass&) = delete;

    MemberTable members;
    Context* ctx;
};

std::optional<Member> Find(NativeClass* cls, Atom name)
{
    // Names that are not members give nothing, so both hooks return 0 for them.
    const int i = ClassData<ApplicationClass>(cls).members.Find(name);
    if (i == MemberTable::kNoMember)
        return std::nullopt;
    return kMembers[i].member;
}

// ---- Helpers ----

const wchar_t* Wide(const std::u16string& text)
{
    // This works because wchar_t is 16 bits on Windows; the pointer is valid only while text
    // lives.
    return reinterpret_cast<const wchar_t*>(text.c_str());
}

std::u16string FromWide(std::wstring_view text)
{
    return {reinterpret_cast<const char16_t*>(text.data()), text.size()};
}

// A string argument's text up to its first zero unit (the part the system
// sees of a path); nothing when it is missing or not a string.
std::optional<std::u16string> TextArg(const Value* args, std::int64_t i)
{
    if (ArgCount(args) <= i || Arg(args, i).tag != kString)
        return std::nullopt;
    std::u16string_view text = Arg(args, i).s->View();
    // A string with a zero unit after C:\a gives just C:\a. A string with no zero unit is kept
    // whole, because find gives npos and substr then takes the rest.
    return std::u16string(text.substr(0, text.find(u'\0')));
}

std::optional<std::int64_t> FullIntegerArg(const Value* args, std::int64_t i)
{
    // Only a value tagged as an integer counts; a double or a numeric string gives nothing, with
    // no conversion.
    if (ArgCount(args) <= i || Arg(args, i).tag != kInteger)
        return std::nullopt;
    return Arg(args, i).i;
}

HWND ControlWindow()
{
    HostApplication* app = CurrentHostApplication();
    return app ? app->MovieControlWindow() : nullptr;
}

IMovieControl* Control()
{
    HostApplication* app = CurrentHostApplication();
    return app ? app->MovieControl() : nullptr;
}

bool IsFolder(const std::u16string& path)
{
    const DWORD attributes = GetFileAttributesW(Wide(path));
    // Returns false for a path whose attributes cannot be read, as well as for a file.
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::optional<std::u16string> ExecutableFolder()
{
    // Gives nothing when the executable's path yields no folder; otherwise gives that folder
    // widened from the ANSI code page.
    std::optional<std::string> folder = FolderOfPath(ExecutablePath());
    if (!folder)
        return std::nullopt;
    return AnsiToWide(*folder);
}

// ---- Methods ----

Value GetBasePath(Context* ctx)
{
    IMovieControl* control = Control();
    Bstr base;
    // Returns null, not an empty string, when there is no control or get_Base fails.
    if (!control || FAILED(control->get_Base(base.Put())))
        return Value::Null();
    return NewString(ctx, FromWide(base.View()));
}

// The folder setBasePath names: none for an argument that is not a string or
// a string that names no folder.
std::optional<std::u16string> BaseFolder(const Value* args)
{
    // setBasePath() with no argument picks the executable's folder.
    if (ArgCount(args) == 0)
        return ExecutableFolder();
    std::optional<std::u16string> name = TextArg(args, 0);
    if (!name)
        return std::nullopt;
    HostApplication* app = CurrentHostApplication();
    // "movies" in any ASCII case picks the folder of the first movie path. It gives nothing when
    // there is no host or no movie.
    if (EqualsIgnoringAsciiCase(*name, u"movies")) {
        if (!app)
            return std::nullopt;
        std::vector<std::string> movies = app->MoviePaths();
        if (movies.empty())
            return std::nullopt;
        std::optional<std::string> folder = FolderOfPath(movies.front());
        return folder ? std::optional(AnsiToWide(*folder)) : std::nullopt;
    }
    if (EqualsIgnoringAsciiCase(*name, u"attachments")) {
        // Without attachments, the executable's folder is used for "attachments".
        if (!app || !app->HasAttachments())
            return ExecutableFolder();
        std::u16string extra = AnsiToWide(app->WorkingFolder() + "_extra\\");
        CreateDirectoryW(Wide(extra), nullptr);  // already there is fine
        return extra;
    }
    // Any other string is used only when it names an existing folder.
    if (IsFolder(*name))
        return name;
    return std::nullopt;
}

void SetBasePath(const Value* args)
{
    IMovieControl* control = Control();
    if (!control)
        return;
    std::optional<std::u16string> folder = BaseFolder(args);
    if (!folder)
        return;
    // FolderBaseUrl turns the folder into the URL text that put_Base receives.
    std::u16string url = FolderBaseUrl(*folder);
    control->put_Base(Bstr(std::wstring_view(Wide(url), url.size())).Get());
}

// The period of a timer: the system caps periods at USER_TIMER_MAXIMUM, and a
// negative period is read as one far beyond it.
UINT TimerPeriod(std::int64_t ms)
{
    // For example, 100 stays 100, while -1 and any value above USER_TIMER_MAXIMUM both become
    // USER_TIMER_MAXIMUM.
    return ms < 0 || ms > USER_TIMER_MAXIMUM ? USER_TIMER_MAXIMUM : static_cast<UINT>(ms);
}

// There are two forms: setInterval(f, ms, ...) where f is a function, and setInterval(obj, "name",
// ms, ...) where a method is named by a string that is converted to ANSI and interned. The
// function form is tried first; when neither matches, 0 is returned and no timer starts.
Value SetInterval(Context* ctx, const Value* args)
{
    const std::int64_t count = ArgCount(args);
    std::int64_t first;  // the first argument passed on to the target
    std::optional<Atom> method;
    std::int64_t period;
    if (count >= 2 && Arg(args, 0).tag == kFunction && Arg(args, 1).tag == kInteger) {
        period = Arg(args, 1).i;
        first = 2;
    } else if (count >= 3 && Arg(args, 1).tag == kString && Arg(args, 2).tag == kInteger) {
        method = InternAtom(ctx, StringToAnsi(Arg(args, 1).s));
        period = Arg(args, 2).i;
        first = 3;
    } else {
        return Value::Integer(0);
    }
    std::vector<Value> passed;
    passed.reserve(static_cast<std::size_t>(count - first + 1));
    // The passed list starts with the number of extra arguments. setInterval(f, 100, "a", 2) has
    // count 4 and first 2, so passed is [2, "a", 2].
    passed.push_back(Value::Integer(count - first));
    for (std::int64_t i = first; i < count; ++i)
        passed.push_back(Arg(args, i));
    // Argument 0, the function or the object, becomes the target. The returned timer id is what
    // clearInterval takes.
    const UINT_PTR id = StartInterval(ctx, TimerPeriod(period), Arg(args, 0), method, std::move(passed));
    return Value::Integer(static_cast<std::int64_t>(id));
}

void ClearIntervalArg(const Value* args)
{
    // Only an integer id clears a timer; anything else is ignored.
    if (std::optional<std::int64_t> id = FullIntegerArg(args, 0))
        ClearInterval(static_cast<UINT_PTR>(*id));
}

void TraceToFile(Context* ctx, const Value* args)
{
    // A missing or non-string argument is passed on as std::nullopt.
    ReplaceTraceOutput(ctx, TextArg(args, 0));
}

Value SendMessageArg(const Value* args)
{
    std::optional<std::int64_t> window = FullIntegerArg(args, 0);
    std::optional<std::int64_t> message = FullIntegerArg(args, 1);
    // Both the window and the message must be integers; otherwise undefined is returned and
    // nothing is sent.
    if (!window || !message)
        return Value();
    // wParam and lParam default to 0 when they are missing or not integers.
    const WPARAM wParam = static_cast<WPARAM>(FullIntegerArg(args, 2).value_or(0));
    const LPARAM lParam = static_cast<LPARAM>(FullIntegerArg(args, 3).value_or(0));
    // SendMessageW waits until the target window has handled the message; its result is returned
    // as an integer.
    const LRESULT result = SendMessageW(reinterpret_cast<HWND>(static_cast<std::uintptr_t>(*window)),
                                        static_cast<UINT>(*message), wParam, lParam);
    return Value::Integer(static_cast<std::int64_t>(result));
}

// ---- File associations ----
// Written for the current user (HKCU\Software\Classes): a process without
// administrator rights cannot write the machine's classes.

constexpr const wchar_t* kClasses = L"Software\\Classes\\";

bool SetDefaultText(const std::wstring& key, const std::wstring& text)
{
    RegKey k;
    // Creates the key, and any missing parents, below HKCU\Software\Classes, opened only for
    // setting values.
    if (RegCreateKeyExW(HKEY_CURRENT_USER, (kClasses + key).c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr,
                        k.Put(), nullptr) != ERROR_SUCCESS)
        return false;
    // A null value name writes the key's default value. The size includes the terminating zero, as
    // REG_SZ data needs.
    return RegSetValueExW(k.Get(), nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                          static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t))) == ERROR_SUCCESS;
}

std::wstring DefaultText(HKEY root, const std::wstring& key)
{
    DWORD bytes = 0;
    // The first call asks only for the size in bytes, terminator included. A missing key or value
    // gives empty text, the same as an empty value.
    if (RegGetValueW(root, key.c_str(), nullptr, RRF_RT_REG_SZ, nullptr, nullptr, &bytes) != ERROR_SUCCESS)
        return {};
    // Allocates one unit beyond the reported size, and resets bytes to the whole buffer's size for
    // the second call.
    std::wstring text(bytes / sizeof(wchar_t) + 1, L'\0');
    bytes = static_cast<DWORD>(text.size() * sizeof(wchar_t));
    if (RegGetValueW(root, key.c_str(), nullptr, RRF_RT_REG_SZ, nullptr, text.data(), &bytes) != ERROR_SUCCESS)
        return {};
    // The reported size includes the terminator, so the text is cut at its first zero unit.
    text.resize(wcsnlen(text.c_str(), text.size()));
    return text;
}

// The type an extension is bound to as the shell sees it: the user's binding,
// else the machine's.
std::wstring ExtensionType(const std::wstring& extension)
{
    std::wstring type = DefaultText(HKEY_CURRENT_USER, kClasses + extension);
    if (type.empty())
        type = DefaultText(HKEY_LOCAL_MACHINE, kClasses + extension);
    return type;
}

void Associate(const Value* args)
{
    // For example, associate(".abc", "Abc.File") writes the icon and open command for Abc.File
    // under the user's classes, then binds .abc to Abc.File.
    std::optional<std::u16string> extensionText = TextArg(args, 0);
    std::optional<std::u16string> typeText = TextArg(args, 1);
    // Empty names would write into the classes key itself.
    if (!extensionText || !typeText || extensionText->empty() || typeText->empty())
        return;
    const std::wstring extension(Wide(*extensionText));
    const std::wstring type(Wide(*typeText));
    const std::u16string exe16 = AnsiToWide(ExecutablePath());
    const std::wstring exe(Wide(exe16));
    // The icon is the one at index 1 in the executable. A failed write stops here, and the later
    // keys are not written.
    if (!SetDefaultText(type + L"\\DefaultIcon", exe + L",1"))
        return;
    // Quoted: a path with blanks must not name another program.
    if (!SetDefaultText(type + L"\\shell\\open\\command", L"\"" + exe + L"\" \"%1\""))
        return;
    // An extension already bound to some other type keeps that binding; only an unbound extension,
    // or one whose type names itself, is bound to the new type.
    const std::wstring bound = ExtensionType(extension);
    if (bound.empty() || bound == extension)
        SetDefaultText(extension, type);
}

// The unnamed instance pointer is unused: every Application object reaches the same shared state,
// so all of them behave alike.
int ApplicationMethod(Context* ctx, NativeClass* cls, void*, Atom name, Value* out, const Value* args)
{
    // Property names and unknown names give 0, so only the eight methods are handled here.
    std::optional<Member> m = Find(cls, name);
    if (!m || !IsMethod(*m))
        return 0;
    // Methods that return nothing leave result as a default-constructed Value.
    Value result;
    switch (*m) {
    case Member::kToString: result = StaticString(ctx, u"[object Application]"); break;
    case Member::kGetBasePath: result = GetBasePath(ctx); break;
    case Member::kSetBasePath: SetBasePath(args); break;
    case Member::kSetInterval: result = SetInterval(ctx, args); break;
    case Member::kClearInterval: ClearIntervalArg(args); break;
    case Member::kTraceToFile: TraceToFile(ctx, args); break;
    case Member::kSendMessage: result = SendMessageArg(args); break;
    case Member::kAssociate: Associate(args); break;
    default: break;
    }
    *out = result;
    return 1;
}

// ---- Properties ----

Value CommandItemsArray(Context* ctx)
{
    // Builds one script string for each item that CommandItems finds in the process's command
    // line, stored at indices 0 upward.
    std::vector<std::u16string> items = CommandItems(FromWide(GetCommandLineW()));
    ArrayRecord* array = NewArray(ctx, static_cast<std::int64_t>(items.size()));
    Value result = Value::Array(array);  // allocation never collects: no root needed
    for (std::size_t i = 0; i < items.size(); ++i)
        ArraySet(ctx, array, NewString(ctx, items[i]), static_cast<std::int64_t>(i));
    return result;
}

void SetCursorFrom(const Value& value)
{
    // null passes a null cursor to SetApplicationCursor; other values that are not strings are
    // ignored.
    if (value.tag == kNull) {
        SetApplicationCursor(nullptr);
        return;
    }
    if (value.tag != kString)
        return;
    std::u16string_view whole = value.s->View();
    std::u16string name(whole.substr(0, whole.find(u'\0')));
    // "hide" in any ASCII case hides the cursor. ShowCursor keeps a display count and each call
    // moves it by one, so repeated writes add up.
    if (EqualsIgnoringAsciiCase(name, u"hide")) {
        ShowCursor(FALSE);
        return;
    }
    // Any other name shows the cursor first, even if no cursor then loads from it.
    ShowCursor(TRUE);
    HCURSOR cursor = LoadCursorFromFileW(Wide(name));
    if (!cursor) {
        HostApplication* app = CurrentHostApplication();
        // A name that does not load as a file is tried as an attachment that the host extracts to
        // a file. If that fails too, the current cursor stays.
        std::optional<std::string> extracted = app ? app->ExtractAttachment(WideToAnsi(name)) : std::nullopt;
        if (extracted)
            cursor = LoadCursorFromFileW(Wide(AnsiToWide(*extracted)));
    }
    if (cursor)
        SetApplicationCursor(cursor);
}

std::optional<ApplicationEvent> EventOf(Member m)
{
    switch (m) {
    case Member::kOnGetMovie: return ApplicationEvent::kGetMovie;
    case Member::kOnGetFlashPlayer: return ApplicationEvent::kGetFlashPlayer;
    case Member::kOnMovieLoaded: return ApplicationEvent::kMovieLoaded;
    default: return std::nullopt;
    }
}

// cursor reads back as undefined and traceWnd as null; isScr and isPreview are fixed values.
Value ReadProperty(Context* ctx, Member m)
{
    switch (m) {
    case Member::kCmdLine: return NewString(ctx, FromWide(GetCommandLineW()));
    case Member::kCmdItems: return CommandItemsArray(ctx);
    case Member::kCursor: return Value();
    case Member::kCaptureMouse: {
        HWND window = ControlWindow();
        return Value::Boolean(window && GetCapture() == window);
    }
    case Member::kSetFocus: {
        HWND window = ControlWindow();
        return Value::Boolean(window && GetFocus() == window);
    }
    case Member::kTraceWnd: return Value::Null();
    case Member::kIsScr: return Value::Boolean(true);
    case Member::kIsPreview: return Value::Boolean(false);
    // Preferences is whatever the global _Preferences_ holds at the moment it is read.
    case Member::kPreferences: return GlobalNamed(ctx, "_Preferences_");
    // Only the three event members reach this case, because methods are filtered out earlier and
    // every other property has its own case. A new property needs its own case, or EventOf gives
    // nothing here.
    default: return EventHandler(ctx, *EventOf(m));
    }
}

void WriteProperty(Context* ctx, Member m, const Value& value)
{
    switch (m) {
    case Member::kCursor: SetCursorFrom(value); break;
    case Member::kCaptureMouse:
        if (HWND window = ControlWindow()) {
            // true captures the mouse to the control window and false releases any capture; with
            // no control window, nothing happens.
            if (ToBoolean(value))
                SetCapture(window);
            else
                ReleaseCapture();
        }
        break;
    case Member::kSetFocus:
        // Writing false does not take focus away; only true sets it.
        if (HWND window = ControlWindow(); window && ToBoolean(value))
            SetFocus(window);
        break;
    case Member::kOnGetMovie:
    case Member::kOnGetFlashPlayer:
    case Member::kOnMovieLoaded: SetEventHandler(ctx, *EventOf(m), value); break;
    default: break;  // read-only: ignored
    }
}

int ApplicationProperty(Context* ctx, NativeClass* cls, void*, Atom name, PropertyAccess access, Value* value)
{
    std::optional<Member> m = Find(cls, name);
    // Method names and unknown names give 0, as ApplicationMethod does for properties.
    if (!m || IsMethod(*m))
        return 0;
    if (access == PropertyAccess::kGet)
        *value = ReadProperty(ctx, *m);
    else
        WriteProperty(ctx, *m, *value);
    return 1;
}

// ---- The class ----

void ApplicationTrace(Context* ctx, NativeClass*, void*)
{
    // Runs when the collector traces the class, marking the values the shared application state
    // holds for this context.
    MarkApplicationValues(ctx);
}

// The block finalizer of the global Application value only (the objects
// scripts make get the class's, which has nothing to do).
void DestroyClassValue(void* self)
{
    // The instance's class leads to the class data and its context, and that context's timers are
    // ended.
    EndIntervals(ClassData<ApplicationClass>(static_cast<NativeInstance*>(self)->cls).ctx);
}

} // namespace

void RegisterApplication(Context* ctx)
{
    // The class data owns the member table that Find reads, so it is attached before any hook can
    // run.
    auto data = std::make_unique<ApplicationClass>(ctx);
    NativeClass* cls = NewNativeClass(ctx);
    AttachClassData(cls, std::move(data));
    cls->method = ApplicationMethod;
    cls->property = ApplicationProperty;
    // Calling or constructing Application gives an object without instance data.
    cls->call = NewStatelessObject;
    cls->construct = ConstructStatelessObject;
    cls->trace = ApplicationTrace;
    const Atom atom = InternAtom(ctx, "Application");
    Value classValue = DefineNativeValue(ctx, cls, nullptr);
    // The finalizer is set on this value alone, so only its collection ends the context's
    // intervals.
    classValue.n->destroy = DestroyClassValue;
    ctx->globals[atom] = classValue;
    AttachApplication(ctx);
}

} // namespace zelph
