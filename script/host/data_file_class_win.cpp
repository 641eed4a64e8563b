// DataFile through the class value or any object of it (DataFile.save(f, "a")).
// A file name without a folder names a file in the Windows directory, for all
// three methods alike (as the system's profile functions read it); any other
// name is used as given. The file is read and written whole by this class:
// nothing outside the one file named is read or written, and no part of a
// section name ever reaches the file system. A file that cannot be read
// (larger than kMaxDataFileSize, locked) is not rewritten, so that saving never
// loses what it could not read. Wrong arguments do nothing; no error is raised.
#include "script/host/data_file_win.h"

#include "framework/handle_win.h"
#include "script/builtins/class_util.h"
#include "script/host/data_file.h"
#include "script/host/data_file_format.h"

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

namespace zelph {
namespace {

enum class Op { kToString, kSave, kLoad, kRemove };

struct DataFileMethod {
    const char* name;
    Op op;
};

const DataFileMethod kMethods[] = {
    {"toString", Op::kToString},
    {"save", Op::kSave},
    {"load", Op::kLoad},
    {"remove", Op::kRemove},
};

// A string argument up to its first zero unit; nothing when it is missing or
// not a string.
std::optional<std::wstring> TextArg(const Value* args, std::int64_t i)
{
    if (ArgCount(args) <= i || Arg(args, i).tag != kString)
        return std::nullopt;
    std::u16string_view text = Arg(args, i).s->View();
    text = text.substr(0, text.find(u'\0'));
    return std::wstring(text.begin(), text.end());
}

// The file a name refers to: a bare name lies in the Windows directory.
std::wstring DataFilePath(const std::wstring& name)
{
    const bool hasFolder = name.find_first_of(L"\\/") != std::wstring::npos || (name.size() >= 2 && name[1] == L':');
    if (hasFolder)
        return name;
    std::wstring folder(MAX_PATH, L'\0');
    UINT n = GetWindowsDirectoryW(folder.data(), static_cast<UINT>(folder.size()));
    if (n >= folder.size()) {
        folder.resize(n);
        n = GetWindowsDirectoryW(folder.data(), static_cast<UINT>(folder.size()));
    }
    if (n == 0 || n >= folder.size())
        return name;
    folder.resize(n);
    if (folder.back() != L'\\')
        folder += L'\\';
    return folder + name;
}

// The file's text: empty for a file that does not exist, nothing when it
// exists but cannot be read whole.
std::optional<std::string> ReadDataFile(const std::wstring& path)
{
    FileHandle file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) {
        const DWORD error = GetLastError();
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND)
            return std::string();
        return std::nullopt;
    }
    LARGE_INTEGER size;
    if (!GetFileSizeEx(file.Get(), &size) || size.QuadPart < 0 ||
        static_cast<unsigned long long>(size.QuadPart) > kMaxDataFileSize)
        return std::nullopt;
    std::string text(static_cast<std::size_t>(size.QuadPart), '\0');
    std::size_t done = 0;
    while (done < text.size()) {
        DWORD got = 0;
        if (!ReadFile(file.Get(), text.data() + done, static_cast<DWORD>(text.size() - done), &got, nullptr) ||
            got == 0)
            return std::nullopt;
        done += got;
    }
    return text;
}

// Writes the text over the file's old content (the file itself, never a
// temporary elsewhere) and cuts what is left beyond it.
bool WriteDataFile(const std::wstring& path, const std::string& text)
{
    FileHandle file(CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file)
        return false;
    std::size_t done = 0;
    while (done < text.size()) {
        DWORD wrote = 0;
        if (!WriteFile(file.Get(), text.data() + done, static_cast<DWORD>(text.size() - done), &wrote, nullptr) ||
            wrote == 0)
            return false;
        done += wrote;
    }
    return SetEndOfFile(file.Get()) != 0;
}

void Save(Context* ctx, const Value* args)
{
    const std::int64_t count = ArgCount(args);
    if (count < 2)
        return;
    for (std::int64_t i = 0; i < count; ++i) {
        if (Arg(args, i).tag != kString)
            return;
    }
    const std::wstring name = *TextArg(args, 0);
    if (name.empty())
        return;
    const std::wstring path = DataFilePath(name);
    std::optional<std::string> old = ReadDataFile(path);
    if (!old)
        return;
    IniDocument doc = IniDocument::Parse(*old);
    for (std::int64_t i = 1; i < count; ++i)
        SaveGlobal(ctx, doc, StringToAnsi(Arg(args, i).s));
    const std::string text = doc.Text();
    if (text != *old)
        WriteDataFile(path, text);
}

Value Load(Context* ctx, const Value* args)
{
    std::optional<std::wstring> name = TextArg(args, 0);
    if (!name)
        return Value::Boolean(false);
    if (name->empty())
        return Value::Boolean(true);
    if (std::optional<std::string> text = ReadDataFile(DataFilePath(*name)))
        LoadGlobals(ctx, IniDocument::Parse(*text));
    return Value::Boolean(true);
}

void Remove(const Value* args)
{
    std::optional<std::wstring> name = TextArg(args, 0);
    if (name && !name->empty())
        DeleteFileW(DataFilePath(*name).c_str());
}

int DataFileMethodOp(Context* ctx, NativeClass* cls, void*, Atom name, Value* out, const Value* args)
{
    const int i = ClassData<MemberTable>(cls).Find(name);
    if (i == MemberTable::kNoMember)
        return 0;
    Value result;
    switch (kMethods[i].op) {
    case Op::kToString: result = StaticString(ctx, u"[object DataFile]"); break;
    case Op::kSave: Save(ctx, args); break;
    case Op::kLoad: result = Load(ctx, args); break;
    case Op::kRemove: Remove(args); break;
    }
    *out = result;
    return 1;
}

// No property of its own: what scripts set is kept by the virtual machine.
int DataFileProperty(Context*, NativeClass*, void*, Atom, PropertyAccess, Value*)
{
    return 0;
}

} // namespace

void RegisterDataFile(Context* ctx)
{
    auto members = std::make_unique<MemberTable>(ctx, kMethods);
    NativeClass* cls = NewMethodClass(ctx, "DataFile", DataFileMethodOp);
    AttachClassData(cls, std::move(members));
    cls->property = DataFileProperty;
    cls->call = NewStatelessObject;
    cls->construct = ConstructStatelessObject;
}

} // namespace zelph
