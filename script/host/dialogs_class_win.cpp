// Dialogs through the class value or any object of it (Dialogs.msgBox("Hi")).
// Every dialog is modal and ends before its method returns, so no object
// holds a dialog. The arguments are copied before a dialog shows: while it is
// open, timers and window events run scripts (and collections) that may drop
// them. Wrong arguments give the defaults; no error is raised. A file dialog
// that is cancelled or fails gives false and leaves the system's text for the
// dialog error code in the message buffer.
#include "script/host/dialogs_win.h"

#include "base/ansi_text.h"
#include "script/builtins/class_util.h"
#include "script/host/host_application_win.h"
#include "script/vm/array.h"
#include "script/vm/conversions.h"
#include "script/vm/error.h"

#include <windows.h>

#include <commdlg.h>
#include <shlobj.h>

#include <optional>
#include <string>
#include <vector>

namespace zelph {
namespace {

enum class Op { kToString, kMsgBox, kFileOpen, kFileSave, kBrowse };

struct DialogsMethod {
    const char* name;
    Op op;
};

const DialogsMethod kMethods[] = {
    {"toString", Op::kToString},
    {"msgBox", Op::kMsgBox},
    {"fileOpen", Op::kFileOpen},
    {"fileSave", Op::kFileSave},
    {"browse", Op::kBrowse},
};

// The file name buffers, in characters with the terminating zeros.
constexpr DWORD kSingleFileBuffer = 261;
constexpr DWORD kMultipleFileBuffer = 4096;
constexpr std::size_t kMaxInitialName = 260;

// Flag bits a script may not add to the save dialog: a hook or template
// without the hook or template crashes it, multiple selection changes what
// its buffer holds.
constexpr DWORD kForbiddenSaveFlags =
    OFN_ENABLEHOOK | OFN_ENABLETEMPLATE | OFN_ENABLETEMPLATEHANDLE | OFN_ALLOWMULTISELECT;

std::optional<std::wstring> TextArg(const Value* args, std::int64_t i)
{
    if (ArgCount(args) <= i || Arg(args, i).tag != kString)
        return std::nullopt;
    std::u16string_view text = Arg(args, i).s->View();
    text = text.substr(0, text.find(u'\0'));
    return std::wstring(text.begin(), text.end());
}

Value StringValue(Context* ctx, std::wstring_view text)
{
    return NewString(ctx, std::u16string(text.begin(), text.end()));
}

HWND Owner()
{
    HostApplication* app = CurrentHostApplication();
    return app ? app->MainWindow() : nullptr;
}

// The system's text for a code (without its line end), into the message buffer.
void SetSystemMessage(Context* ctx, DWORD code)
{
    wchar_t* text = nullptr;
    const DWORD n = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                       FORMAT_MESSAGE_IGNORE_INSERTS,
                                   nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::u16string message(text, text + n);
    LocalFree(text);
    while (!message.empty() && (message.back() == u'\r' || message.back() == u'\n'))
        message.pop_back();
    SetMessage(ctx, WideToAnsi(message));
}

Value MsgBox(Context* ctx, const Value* args)
{
    const std::int64_t count = ArgCount(args);
    const std::u16string text = count > 0 ? ToText(ctx, Arg(args, 0)) : std::u16string();
    const std::u16string caption = count > 1 ? ToText(ctx, Arg(args, 1)) : std::u16string(u"Vexpak");
    const UINT type = count > 2 && Arg(args, 2).tag == kInteger ? static_cast<UINT>(Arg(args, 2).i) : 0;
    const int result = MessageBoxW(Owner(), reinterpret_cast<const wchar_t*>(text.c_str()),
                                   reinterpret_cast<const wchar_t*>(caption.c_str()), type);
    return Value::Integer(result);
}

// "Text|*.txt|All|*.*|" as the dialog reads it: each "|" a zero, and two
// zeros at the end whatever the script wrote.
std::wstring FilterText(const std::wstring& filter)
{
    std::wstring text = filter;
    for (wchar_t& c : text) {
        if (c == L'|')
            c = L'\0';
    }
    text.append(2, L'\0');
    return text;
}

// The zero-separated names of a multiple selection: one full path, or the
// folder followed by each name.
Value SelectionArray(Context* ctx, const std::wstring& buffer)
{
    std::vector<std::wstring_view> parts;
    std::wstring_view rest(buffer);
    while (!rest.empty() && rest.front() != L'\0') {
        const std::size_t end = rest.find(L'\0');
        parts.push_back(rest.substr(0, end));
        if (end == std::wstring_view::npos)
            break;
        rest.remove_prefix(end + 1);
    }
    ArrayRecord* array = NewArray(ctx, static_cast<std::int64_t>(parts.size()));
    const Value result = Value::Array(array);  // allocation never collects: no root needed
    for (std::size_t i = 0; i < parts.size(); ++i)
        ArraySet(ctx, array, StringValue(ctx, parts[i]), static_cast<std::int64_t>(i));
    return result;
}

enum class FileDialog { kOpen, kSave };

Value ShowFileDialog(Context* ctx, FileDialog kind, const Value* args)
{
    const std::wstring filter = FilterText(TextArg(args, 0).value_or(L""));
    const std::optional<std::wstring> extension = TextArg(args, 1);
    std::wstring initial = TextArg(args, 2).value_or(L"");
    if (initial.size() > kMaxInitialName)
        initial.resize(kMaxInitialName);
    DWORD flags = OFN_EXPLORER | OFN_ENABLESIZING | OFN_HIDEREADONLY;
    bool multiple = false;
    if (ArgCount(args) > 3) {
        const Value& extra = Arg(args, 3);
        if (kind == FileDialog::kOpen && extra.tag == kBoolean && extra.BooleanValue()) {
            multiple = true;
            flags |= OFN_ALLOWMULTISELECT;
        } else if (kind == FileDialog::kSave && extra.tag == kInteger) {
            flags |= static_cast<DWORD>(extra.i) & ~kForbiddenSaveFlags;
        }
    }
    std::wstring buffer(multiple ? kMultipleFileBuffer : kSingleFileBuffer, L'\0');
    initial.copy(buffer.data(), initial.size());

    OPENFILENAMEW ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = Owner();
    ofn.lpstrFilter = filter.c_str();
    ofn.lpstrFile = buffer.data();
    ofn.nMaxFile = static_cast<DWORD>(buffer.size());
    ofn.lpstrDefExt = extension ? extension->c_str() : nullptr;
    ofn.Flags = flags;
    const BOOL chosen = kind == FileDialog::kOpen ? GetOpenFileNameW(&ofn) : GetSaveFileNameW(&ofn);
    if (!chosen) {
        SetSystemMessage(ctx, CommDlgExtendedError());
        return Value::Boolean(false);
    }
    buffer.back() = L'\0';  // the dialog fills at most the buffer
    if (multiple)
        return SelectionArray(ctx, buffer);
    return StringValue(ctx, buffer.c_str());
}

struct BrowseState {
    std::wstring initialFolder;
};

int CALLBACK BrowseCallback(HWND window, UINT message, LPARAM lParam, LPARAM data)
{
    const auto* state = reinterpret_cast<const BrowseState*>(data);
    switch (message) {
    case BFFM_INITIALIZED:
        SendMessageW(window, BFFM_SETSELECTIONW, TRUE, reinterpret_cast<LPARAM>(state->initialFolder.c_str()));
        break;
    case BFFM_SELCHANGED: {
        wchar_t path[MAX_PATH] = L"";
        if (SHGetPathFromIDListW(reinterpret_cast<PCIDLIST_ABSOLUTE>(lParam), path))
            SendMessageW(window, BFFM_SETSTATUSTEXTW, 0, reinterpret_cast<LPARAM>(path));
        break;
    }
    default: break;
    }
    return 0;
}

struct ItemListFree {
    void operator()(ITEMIDLIST* list) const { CoTaskMemFree(list); }
};

Value Browse(Context* ctx, const Value* args)
{
    const std::wstring title = TextArg(args, 0).value_or(L"");
    const std::optional<std::wstring> initial = TextArg(args, 1);
    const bool computers = ArgCount(args) > 2 && ToBoolean(Arg(args, 2));
    BrowseState state{initial.value_or(L"")};
    wchar_t display[MAX_PATH] = L"";

    BROWSEINFOW info{};
    info.hwndOwner = Owner();
    info.pszDisplayName = display;
    info.lpszTitle = title.c_str();
    info.ulFlags = computers ? BIF_BROWSEFORCOMPUTER | BIF_STATUSTEXT : BIF_RETURNONLYFSDIRS | BIF_STATUSTEXT;
    if (initial) {
        info.lpfn = BrowseCallback;
        info.lParam = reinterpret_cast<LPARAM>(&state);
    }
    std::unique_ptr<ITEMIDLIST, ItemListFree> list(SHBrowseForFolderW(&info));
    wchar_t path[MAX_PATH] = L"";
    if (!list || !SHGetPathFromIDListW(list.get(), path))
        return Value::Boolean(false);
    return StringValue(ctx, path);
}

int DialogsMethodOp(Context* ctx, NativeClass* cls, void*, Atom name, Value* out, const Value* args)
{
    const int i = ClassData<MemberTable>(cls).Find(name);
    if (i == MemberTable::kNoMember)
        return 0;
    Value result;
    switch (kMethods[i].op) {
    case Op::kToString: result = StaticString(ctx, u"[object Dialogs]"); break;
    case Op::kMsgBox: result = MsgBox(ctx, args); break;
    case Op::kFileOpen: result = ShowFileDialog(ctx, FileDialog::kOpen, args); break;
    case Op::kFileSave: result = ShowFileDialog(ctx, FileDialog::kSave, args); break;
    case Op::kBrowse: result = Browse(ctx, args); break;
    }
    *out = result;
    return 1;
}

int DialogsProperty(Context*, NativeClass*, void*, Atom, PropertyAccess, Value*)
{
    return 0;
}

} // namespace

void RegisterDialogs(Context* ctx)
{
    auto members = std::make_unique<MemberTable>(ctx, kMethods);
    NativeClass* cls = NewMethodClass(ctx, "Dialogs", DialogsMethodOp);
    AttachClassData(cls, std::move(members));
    cls->property = DialogsProperty;
    cls->call = NewStatelessObject;
    cls->construct = ConstructStatelessObject;
}

} // namespace zelph
