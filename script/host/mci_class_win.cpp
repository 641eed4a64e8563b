// MCI: the Media Control Interface for scripts. An object holds the settings
// of one device; assigning `command` sends the matching MCI command, and the
// read-only properties ask the device. Each object owns a hidden playback
// window that receives the device's notifications (for `onNotify`) and can
// show its video: a child of the movie control's window, or a message-only
// window when there is no control. No operation raises a script error: every
// MCI call stores its error code, which `error` and `errorMsg` report.
#include "script/host/mci_class_win.h"

#include "base/ansi_text.h"
#include "script/builtins/class_util.h"
#include "script/host/host_application_win.h"
#include "script/host/mci_command.h"
#include "script/host/mci_time_format.h"
#include "script/host/window_object_win.h"
#include "script/vm/array.h"
#include "script/vm/call.h"
#include "script/vm/collector.h"
#include "script/vm/conversions.h"
#include "script/vm/error.h"

#include <windows.h>
#include <mmsystem.h>
#include <digitalv.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>

namespace zelph {
namespace {

// Buffers of the system's answers.
constexpr int kErrorTextSize = 128;
constexpr DWORD kCommandAnswerSize = 4096;
constexpr DWORD kDeviceNameSize = 128;
// getDevices asks for no more names than this, whatever count the system gives.
constexpr DWORD kMaxDevices = 1024;

// ---- instance data

// One object's device and settings. The playback window refers to it (its
// window data) until the object goes: the finalizer detaches it first, so
// neither a notification nor a repaint reaches a finalized object.
struct MciObject {
    explicit MciObject(Context* c) : ctx(c) {}
    ~MciObject();
    MciObject(const MciObject&) = delete;
    MciObject& operator=(const MciObject&) = delete;

    Context* ctx;
    MCIDEVICEID device = 0;
    std::optional<std::string> deviceType, fileName, alias;  // ANSI
    bool sharable = false, notify = false, wait = false, recordMode = false;
    std::int32_t from = -1, to = -1, frames = 0, channel = 0, track = 0;
    std::int32_t left = 0, top = 0, width = 0, height = 0;
    HWND window = nullptr;
    bool canShowVideo = false;  // the window is a child of the control's window
    // Undefined or a function; the class's trace marks it.
    Value onNotify;
    // The object's own Value, `this` of onNotify. Not marked: the object
    // outlives every message its window receives (the finalizer detaches it).
    Value self;
    MCIERROR lastError = 0;
};

MciObject* WindowObject(HWND window)
{
    return reinterpret_cast<MciObject*>(GetWindowLongPtrW(window, GWLP_USERDATA));
}

// Work the system can see, in the finalizer: it runs no script (the window
// procedure answers nothing for a detached object, and window messages
// dispatch no script while the context collects).
MciObject::~MciObject()
{
    if (window)
        SetWindowLongPtrW(window, GWLP_USERDATA, 0);
    if (device)
        mciSendCommandW(device, MCI_CLOSE, 0, 0);
    if (window)
        DestroyWindow(window);
}

// ---- MCI calls of an object

DWORD_PTR Callback(const MciObject& m)
{
    return reinterpret_cast<DWORD_PTR>(m.window);
}

// The flags every command of the object carries.
DWORD CommandFlags(const MciObject& m)
{
    return (m.notify ? MCI_NOTIFY : 0) | (m.wait ? MCI_WAIT : 0);
}

template <typename Parms>
MCIERROR Send(MciObject& m, UINT message, DWORD flags, Parms* parms)
{
    parms->dwCallback = Callback(m);
    return mciSendCommandA(m.device, message, CommandFlags(m) | flags, reinterpret_cast<DWORD_PTR>(parms));
}

// A status item: the device's answer as an unsigned 32-bit number, 0 when the
// call fails.
Value StatusValue(MciObject& m, DWORD item, DWORD extra)
{
    MCI_STATUS_PARMS p{};
    p.dwItem = item;
    p.dwTrack = static_cast<DWORD>(m.track);
    m.lastError = Send(m, MCI_STATUS, MCI_STATUS_ITEM | extra, &p);
    return Value::Integer(m.lastError ? 0 : static_cast<std::uint32_t>(p.dwReturn));
}

bool Capability(MciObject& m, DWORD item)
{
    MCI_GETDEVCAPS_PARMS p{};
    p.dwItem = item;
    m.lastError = Send(m, MCI_GETDEVCAPS, MCI_GETDEVCAPS_ITEM, &p);
    return !m.lastError && p.dwReturn != 0;
}

void SetChannel(MciObject& m, std::int64_t channel)
{
    for (const MciAudioSwitch& s : ChannelAudio(channel)) {
        MCI_SET_PARMS p{};
        p.dwAudio = s.side == MciAudioSide::kAll    ? MCI_SET_AUDIO_ALL
                    : s.side == MciAudioSide::kLeft ? MCI_SET_AUDIO_LEFT
                                                    : MCI_SET_AUDIO_RIGHT;
        m.lastError = Send(m, MCI_SET, MCI_SET_AUDIO | (s.on ? MCI_SET_ON : MCI_SET_OFF), &p);
    }
}

void SetTimeFormat(MciObject& m, std::int64_t format)
{
    MCI_SET_PARMS p{};
    p.dwTimeFormat = static_cast<DWORD>(format);
    m.lastError = Send(m, MCI_SET, MCI_SET_TIME_FORMAT, &p);
}

std::string ErrorText(MCIERROR code)
{
    char text[kErrorTextSize] = {};
    if (!mciGetErrorStringA(code, text, kErrorTextSize))
        text[0] = 0;
    text[kErrorTextSize - 1] = 0;
    return text;
}

// ---- commands

const char* TextOrNull(const std::optional<std::string>& text)
{
    return text ? text->c_str() : nullptr;
}

// A video device shows in the playback window, placed at the object's
// rectangle and sized to it, or to the video's own size when the object has
// no size yet.
void ShowVideo(MciObject& m)
{
    MCI_DGV_WINDOW_PARMSA window{};
    window.hWnd = m.window;
    if (Send(m, MCI_WINDOW, MCI_DGV_WINDOW_HWND, &window))
        return;
    if (m.width == 0 || m.height == 0) {
        MCI_DGV_RECT_PARMS where{};
        if (!Send(m, MCI_WHERE, MCI_DGV_WHERE_SOURCE, &where)) {
            m.width = where.rc.right;  // MCI rectangles hold the width and height in right and bottom
            m.height = where.rc.bottom;
        }
    }
    MCI_DGV_RECT_PARMS put{};
    put.rc = RECT{0, 0, m.width, m.height};
    Send(m, MCI_PUT, MCI_DGV_PUT_DESTINATION | MCI_DGV_RECT, &put);
    SetWindowPos(m.window, nullptr, m.left, m.top, m.width, m.height, SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
}

MCIERROR Open(MciObject& m, std::int32_t& aliasCounter)
{
    // The alias stays when the open fails, so that a retry uses it again.
    if (!m.alias)
        m.alias = DefaultMciAlias(aliasCounter++);
    MCI_OPEN_PARMSA p{};
    p.lpstrDeviceType = TextOrNull(m.deviceType);
    p.lpstrElementName = TextOrNull(m.fileName);
    p.lpstrAlias = m.alias->c_str();
    DWORD flags = MCI_OPEN_ALIAS;
    if (m.sharable)
        flags |= MCI_OPEN_SHAREABLE;
    if (m.deviceType && !m.deviceType->empty())
        flags |= MCI_OPEN_TYPE;
    if (m.fileName)
        flags |= MCI_OPEN_ELEMENT;
    p.dwCallback = Callback(m);
    // MCI_OPEN names no device of its own.
    const MCIERROR error = mciSendCommandA(0, MCI_OPEN, CommandFlags(m) | flags, reinterpret_cast<DWORD_PTR>(&p));
    if (error)
        return error;
    // A second open replaces the device: the first is closed, not left open
    // for the rest of the process.
    if (m.device)
        mciSendCommandW(m.device, MCI_CLOSE, 0, 0);
    m.device = p.wDeviceID;
    m.from = m.to = -1;
    if (m.canShowVideo && Capability(m, MCI_GETDEVCAPS_HAS_VIDEO))
        ShowVideo(m);
    return 0;
}

MCIERROR Close(MciObject& m)
{
    MCI_GENERIC_PARMS p{};
    const MCIERROR error = Send(m, MCI_CLOSE, 0, &p);
    if (m.device && m.window)
        ShowWindow(m.window, SW_HIDE);
    if (!error)
        m.device = 0;
    return error;
}

// play and record: the stored positions that name one.
template <typename Parms>
DWORD RangeFlags(const MciObject& m, Parms& p)
{
    const MciRange range = PlayRange(m.from, m.to);
    DWORD flags = 0;
    if (range.from) {
        p.dwFrom = *range.from;
        flags |= MCI_FROM;
    }
    if (range.to) {
        p.dwTo = *range.to;
        flags |= MCI_TO;
    }
    return flags;
}

MCIERROR Play(MciObject& m)
{
    MCI_PLAY_PARMS p{};
    const DWORD flags = RangeFlags(m, p);
    return Send(m, MCI_PLAY, flags, &p);
}

MCIERROR Record(MciObject& m)
{
    MCI_RECORD_PARMS p{};
    const DWORD flags = RangeFlags(m, p) | (m.recordMode ? MCI_RECORD_OVERWRITE : MCI_RECORD_INSERT);
    return Send(m, MCI_RECORD, flags, &p);
}

MCIERROR Generic(MciObject& m, UINT message)
{
    MCI_GENERIC_PARMS p{};
    return Send(m, message, 0, &p);
}

// Steps and seeks leave no start position behind.
MCIERROR Moved(MciObject& m, MCIERROR error)
{
    if (!error)
        m.from = -1;
    return error;
}

MCIERROR Step(MciObject& m, bool back)
{
    MCI_DGV_STEP_PARMS p{};
    p.dwFrames = static_cast<DWORD>(m.frames);
    return Moved(m, Send(m, MCI_STEP, back ? MCI_DGV_STEP_REVERSE : MCI_DGV_STEP_FRAMES, &p));
}

MCIERROR Seek(MciObject& m, DWORD where)
{
    MCI_SEEK_PARMS p{};
    p.dwTo = static_cast<DWORD>(m.to);
    return Moved(m, Send(m, MCI_SEEK, where, &p));
}

MCIERROR Eject(MciObject& m)
{
    MCI_SET_PARMS p{};
    return Send(m, MCI_SET, MCI_SET_DOOR_OPEN, &p);
}

MCIERROR Save(MciObject& m)
{
    MCI_SAVE_PARMSA p{};
    p.lpfilename = TextOrNull(m.fileName);
    return Send(m, MCI_SAVE, MCI_SAVE_FILE, &p);
}

MCIERROR Update(MciObject& m)
{
    HDC dc = m.window ? GetDC(m.window) : nullptr;
    MCI_DGV_UPDATE_PARMS p{};
    p.rc = RECT{0, 0, m.width, m.height};
    p.hDC = dc;
    const MCIERROR error = Send(m, MCI_UPDATE, MCI_DGV_UPDATE_HDC | MCI_DGV_RECT, &p);
    if (dc)
        ReleaseDC(m.window, dc);
    return error;
}

MCIERROR Where(MciObject& m)
{
    MCI_DGV_RECT_PARMS p{};
    const MCIERROR error = Send(m, MCI_WHERE, MCI_DGV_WHERE_SOURCE, &p);
    if (!error) {
        m.width = p.rc.right;
        m.height = p.rc.bottom;
    }
    return error;
}

void RunCommand(MciObject& m, MciVerb verb, std::int32_t& aliasCounter)
{
    MCIERROR error = 0;
    switch (verb) {
    case MciVerb::kNone: return;  // nothing sent, the last error stays
    case MciVerb::kOpen: error = Open(m, aliasCounter); break;
    case MciVerb::kClose: error = Close(m); break;
    case MciVerb::kPlay: error = Play(m); break;
    case MciVerb::kPause: error = Generic(m, MCI_PAUSE); break;
    case MciVerb::kStop: error = Generic(m, MCI_STOP); break;
    case MciVerb::kResume: error = Generic(m, MCI_RESUME); break;
    case MciVerb::kStep: error = Step(m, false); break;
    case MciVerb::kBack: error = Step(m, true); break;
    case MciVerb::kPrev: error = Seek(m, MCI_SEEK_TO_START); break;
    case MciVerb::kNext: error = Seek(m, MCI_SEEK_TO_END); break;
    case MciVerb::kSeek: error = Seek(m, MCI_TO); break;
    case MciVerb::kRecord: error = Record(m); break;
    case MciVerb::kEject: error = Eject(m); break;
    case MciVerb::kSave: error = Save(m); break;
    case MciVerb::kUpdate: error = Update(m); break;
    case MciVerb::kWhere: error = Where(m); break;
    }
    m.lastError = error;
}

// ---- the playback window

// onNotify with the notification code, the object as `this`. The object is
// rooted while its handler runs, so it and its window data stay.
void OnNotify(MciObject* m, WPARAM code)
{
    Context* ctx = m->ctx;
    if (ctx->collecting || m->onNotify.tag != kFunction)
        return;
    ValueRoot self(ctx, m->self);
    ValueRoot handler(ctx, m->onNotify);
    ValueRoot savedResult(ctx, ctx->result);
    const Value args[2] = {Value::Integer(1), Value::Integer(static_cast<std::int64_t>(code))};
    bool ok = false;
    HostScriptRun run;
    const bool entered = Protected(ctx, [&] {
        NativeDepthGuard depth(ctx);  // a handler that pumps messages may be called again inside
        ok = CallValue(ctx, &self.value, handler.value, args);
    });
    if (!entered || !ok)
        Warn(ctx, Message(ctx));
    ctx->result = savedResult.value;
}

void OnSize(HWND window, MciObject* m, int width, int height)
{
    if (HWND child = GetWindow(window, GW_CHILD)) {
        MoveWindow(child, 0, 0, width, height, TRUE);
        return;
    }
    if (!m || !m->device)
        return;
    MCI_DGV_RECT_PARMS p{};
    p.rc = RECT{0, 0, width, height};
    mciSendCommandA(m->device, MCI_PUT, MCI_DGV_PUT_DESTINATION | MCI_DGV_RECT, reinterpret_cast<DWORD_PTR>(&p));
}

void OnPaint(HWND window, MciObject* m)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window, &ps);
    if (HWND child = GetWindow(window, GW_CHILD)) {
        InvalidateRect(child, &ps.rcPaint, FALSE);
    } else {
        bool drawn = false;
        if (m && m->device && dc) {
            MCI_DGV_UPDATE_PARMS p{};
            p.hDC = dc;
            drawn = mciSendCommandA(m->device, MCI_UPDATE, MCI_DGV_UPDATE_PAINT | MCI_DGV_UPDATE_HDC | MCI_WAIT,
                                    reinterpret_cast<DWORD_PTR>(&p)) == 0;
        }
        if (!drawn && dc)
            FillRect(dc, &ps.rcPaint, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    }
    EndPaint(window, &ps);
}

LRESULT CALLBACK PlaybackWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    MciObject* m = WindowObject(window);
    switch (message) {
    case WM_NCCREATE: {
        auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
        break;
    }
    case WM_NCDESTROY:
        // Destroyed from outside (with its parent, or closed by a script):
        // the object goes on without a window.
        if (m)
            m->window = nullptr;
        SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        break;
    case WM_SIZE: OnSize(window, m, LOWORD(lParam), HIWORD(lParam)); break;
    case WM_PAINT: OnPaint(window, m); break;
    case MM_MCINOTIFY:
        if (m)
            OnNotify(m, wParam);
        break;
    default: break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

void RegisterPlaybackWindowClass()
{
    WNDCLASSW wc{};
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = PlaybackWindowProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    wc.lpszClassName = kPlaybackWindowClass;
    RegisterClassW(&wc);  // a second engine finds it registered
}

// A hidden child of the control's window at (0, 0), 0 x 0, or a message-only
// window when there is no control window.
void CreatePlaybackWindow(MciObject& m)
{
    HostApplication* app = CurrentHostApplication();
    HWND parent = app ? app->MovieControlWindow() : nullptr;
    m.canShowVideo = parent && IsWindow(parent);
    m.window = CreateWindowExW(m.canShowVideo ? WS_EX_NOPARENTNOTIFY : 0, kPlaybackWindowClass, L"Playback",
                               m.canShowVideo ? WS_CHILD : 0, 0, 0, 0, 0, m.canShowVideo ? parent : HWND_MESSAGE,
                               nullptr, GetModuleHandleW(nullptr), &m);
    if (!m.window)
        m.canShowVideo = false;
}

// ---- properties

enum class Kind {
    kDeviceId, kText, kFlag, kInteger, kRect, kChannel, kTimeFormat, kStatus, kCapability,
    kError, kErrorMsg, kCommand, kPlayerWindow, kOnNotify,
};

struct PropertyEntry {
    const char* name;
    Kind kind;
    std::optional<std::string> MciObject::*text = nullptr;
    bool MciObject::*flag = nullptr;
    std::int32_t MciObject::*number = nullptr;
    DWORD item = 0;   // the status or capability item
    DWORD extra = 0;  // further status flags
};

const PropertyEntry kProperties[] = {
    {"deviceID", Kind::kDeviceId},
    {"deviceType", Kind::kText, &MciObject::deviceType},
    {"fileName", Kind::kText, &MciObject::fileName},
    {"alias", Kind::kText, &MciObject::alias},
    {"sharable", Kind::kFlag, nullptr, &MciObject::sharable},
    {"notify", Kind::kFlag, nullptr, &MciObject::notify},
    {"wait", Kind::kFlag, nullptr, &MciObject::wait},
    {"recordMode", Kind::kFlag, nullptr, &MciObject::recordMode},
    {"from", Kind::kInteger, nullptr, nullptr, &MciObject::from},
    {"to", Kind::kInteger, nullptr, nullptr, &MciObject::to},
    {"frames", Kind::kInteger, nullptr, nullptr, &MciObject::frames},
    {"track", Kind::kInteger, nullptr, nullptr, &MciObject::track},
    {"channel", Kind::kChannel, nullptr, nullptr, &MciObject::channel},
    {"left", Kind::kRect, nullptr, nullptr, &MciObject::left},
    {"top", Kind::kRect, nullptr, nullptr, &MciObject::top},
    {"width", Kind::kRect, nullptr, nullptr, &MciObject::width},
    {"height", Kind::kRect, nullptr, nullptr, &MciObject::height},
    {"timeFormat", Kind::kTimeFormat, nullptr, nullptr, nullptr, MCI_STATUS_TIME_FORMAT},
    {"length", Kind::kStatus, nullptr, nullptr, nullptr, MCI_STATUS_LENGTH},
    {"position", Kind::kStatus, nullptr, nullptr, nullptr, MCI_STATUS_POSITION},
    {"start", Kind::kStatus, nullptr, nullptr, nullptr, MCI_STATUS_POSITION, MCI_STATUS_START},
    {"mode", Kind::kStatus, nullptr, nullptr, nullptr, MCI_STATUS_MODE},
    {"tracks", Kind::kStatus, nullptr, nullptr, nullptr, MCI_STATUS_NUMBER_OF_TRACKS},
    {"trackLength", Kind::kStatus, nullptr, nullptr, nullptr, MCI_STATUS_LENGTH, MCI_TRACK},
    {"trackPosition", Kind::kStatus, nullptr, nullptr, nullptr, MCI_STATUS_POSITION, MCI_TRACK},
    {"canEject", Kind::kCapability, nullptr, nullptr, nullptr, MCI_GETDEVCAPS_CAN_EJECT},
    {"canPlay", Kind::kCapability, nullptr, nullptr, nullptr, MCI_GETDEVCAPS_CAN_PLAY},
    {"canRecord", Kind::kCapability, nullptr, nullptr, nullptr, MCI_GETDEVCAPS_CAN_RECORD},
    // Item 3 is "has video": the name stays as scripts know it.
    {"canStep", Kind::kCapability, nullptr, nullptr, nullptr, MCI_GETDEVCAPS_HAS_VIDEO},
    {"error", Kind::kError},
    {"errorMsg", Kind::kErrorMsg},
    {"command", Kind::kCommand},
    {"playerWindow", Kind::kPlayerWindow},
    {"onNotify", Kind::kOnNotify},
};

// ---- methods

enum class Method {
    kToString, kSendCmdString, kGetDevices, kMakeHms, kMakeMsf, kMakeTmsf, kField0, kField1, kField2, kField3,
};

struct MethodEntry {
    const char* name;
    Method method;
};

const MethodEntry kMethods[] = {
    {"toString", Method::kToString},  {"sendCmdString", Method::kSendCmdString},
    {"getDevices", Method::kGetDevices}, {"makeHMS", Method::kMakeHms},
    {"makeMSF", Method::kMakeMsf},    {"makeTMSF", Method::kMakeTmsf},
    {"hmsHour", Method::kField0},     {"msfMinute", Method::kField0},
    {"tmsfTrack", Method::kField0},   {"hmsMinute", Method::kField1},
    {"msfSecond", Method::kField1},   {"tmsfMinute", Method::kField1},
    {"hmsSecond", Method::kField2},   {"msfFrame", Method::kField2},
    {"tmsfSecond", Method::kField2},  {"tmsfFrame", Method::kField3},
};

struct MciClassData {
    explicit MciClassData(Context* ctx) : properties(ctx, kProperties), methods(ctx, kMethods) {}
    MemberTable properties;
    MemberTable methods;
    std::int32_t aliasCounter = 0;
};

// A 32-bit field from an integer, or a float truncated toward zero where the
// property takes floats; nothing for other values.
std::optional<std::int32_t> Int32Of(const Value& v, bool floats)
{
    if (v.tag == kInteger)
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(v.i));
    if (floats && v.tag == kFloat)
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(TruncateToInt64(v.f)));
    if (floats && v.tag == kNaN)
        return 0;
    return std::nullopt;
}

Value TextValue(Context* ctx, const std::optional<std::string>& text)
{
    return text ? StringFromAnsi(ctx, *text) : Value::Null();
}

Value GetProperty(Context* ctx, MciObject& m, const PropertyEntry& p)
{
    switch (p.kind) {
    case Kind::kDeviceId: return Value::Integer(m.device);
    case Kind::kText: return TextValue(ctx, m.*p.text);
    case Kind::kFlag: return Value::Boolean(m.*p.flag);
    case Kind::kInteger:
    case Kind::kRect:
    case Kind::kChannel: return Value::Integer(m.*p.number);
    case Kind::kTimeFormat:
    case Kind::kStatus: return StatusValue(m, p.item, p.extra);
    case Kind::kCapability: return Value::Boolean(Capability(m, p.item));
    case Kind::kError: return Value::Boolean(m.lastError != 0);
    case Kind::kErrorMsg: return StringFromAnsi(ctx, ErrorText(m.lastError));
    case Kind::kCommand: return Value();
    case Kind::kPlayerWindow:
        return m.window && IsWindow(m.window) ? MakeWindowObject(ctx, m.window) : Value::Null();
    case Kind::kOnNotify: return m.onNotify.tag == kFunction ? m.onNotify : Value::Null();
    }
    return Value();
}

void SetProperty(Context* ctx, MciClassData& data, MciObject& m, const PropertyEntry& p, const Value& v)
{
    switch (p.kind) {
    case Kind::kText: {
        const std::u16string text = ToText(ctx, v);
        m.*p.text = WideToAnsi(text);
        return;
    }
    case Kind::kFlag:
        if (v.tag == kInteger)
            m.*p.flag = v.i != 0;
        else if (v.tag == kBoolean)
            m.*p.flag = v.BooleanValue();
        return;
    case Kind::kInteger:
    case Kind::kRect:
        if (const auto n = Int32Of(v, p.kind == Kind::kRect))
            m.*p.number = *n;
        return;
    case Kind::kChannel:
        if (v.tag == kInteger) {
            m.channel = static_cast<std::int32_t>(static_cast<std::uint32_t>(v.i));
            SetChannel(m, v.i);
        }
        return;
    case Kind::kTimeFormat:
        if (v.tag == kInteger)
            SetTimeFormat(m, v.i);
        return;
    case Kind::kCommand:
        if (v.tag == kString)
            RunCommand(m, ParseMciVerb(v.s->View()), data.aliasCounter);
        return;
    case Kind::kOnNotify:
        if (v.tag == kFunction)
            m.onNotify = v;
        return;
    default: return;  // read-only
    }
}

int MciProperty(Context* ctx, NativeClass* cls, void* self, Atom name, PropertyAccess access, Value* value)
{
    MciClassData& data = ClassData<MciClassData>(cls);
    const int i = data.properties.Find(name);
    if (i == MemberTable::kNoMember || !self)
        return 0;
    MciObject& m = *static_cast<MciObject*>(self);
    if (access == PropertyAccess::kGet)
        *value = GetProperty(ctx, m, kProperties[i]);
    else
        SetProperty(ctx, data, m, kProperties[i], *value);
    return 1;
}

Value SendCommandString(Context* ctx, const Value* args)
{
    if (ArgCount(args) < 1 || Arg(args, 0).tag != kString)
        return Value();
    const std::string command = StringToAnsi(Arg(args, 0).s);
    std::string answer(kCommandAnswerSize, '\0');
    const MCIERROR error = mciSendStringA(command.c_str(), answer.data(), kCommandAnswerSize, nullptr);
    if (error)
        return StringFromAnsi(ctx, ErrorText(error));
    answer.resize(std::min<std::size_t>(answer.find('\0'), kCommandAnswerSize - 1));
    return StringFromAnsi(ctx, answer);
}

Value Devices(Context* ctx)
{
    DWORD count = 0;
    MCI_SYSINFO_PARMSA quantity{};
    quantity.lpstrReturn = reinterpret_cast<LPSTR>(&count);
    quantity.dwRetSize = sizeof count;
    quantity.wDeviceType = MCI_ALL_DEVICE_ID;
    if (mciSendCommandA(MCI_ALL_DEVICE_ID, MCI_SYSINFO, MCI_SYSINFO_QUANTITY, reinterpret_cast<DWORD_PTR>(&quantity)))
        count = 0;
    count = std::min(count, kMaxDevices);
    ValueRoot array(ctx, Value::Array(NewArray(ctx)));
    for (DWORD number = 1; number <= count; ++number) {
        char name[kDeviceNameSize] = {};
        MCI_SYSINFO_PARMSA p{};
        p.lpstrReturn = name;
        p.dwRetSize = kDeviceNameSize;
        p.dwNumber = number;
        p.wDeviceType = MCI_ALL_DEVICE_ID;
        if (mciSendCommandA(MCI_ALL_DEVICE_ID, MCI_SYSINFO, MCI_SYSINFO_NAME, reinterpret_cast<DWORD_PTR>(&p)))
            name[0] = 0;
        name[kDeviceNameSize - 1] = 0;
        ArraySet(ctx, array.value.a, StringFromAnsi(ctx, name), number - 1);
    }
    return array.value;
}

// Packing and unpacking take integers only; anything else gives undefined.
Value TimeMethod(Method method, const Value* args)
{
    int needed = 1;
    if (method == Method::kMakeHms || method == Method::kMakeMsf)
        needed = 3;
    else if (method == Method::kMakeTmsf)
        needed = 4;
    std::int64_t n[4] = {};
    for (int i = 0; i < needed; ++i) {
        if (ArgCount(args) <= i || Arg(args, i).tag != kInteger)
            return Value();
        n[i] = Arg(args, i).i;
    }
    switch (method) {
    case Method::kMakeHms:
    case Method::kMakeMsf: return Value::Integer(PackTime3(n[0], n[1], n[2]));
    case Method::kMakeTmsf: return Value::Integer(PackTime4(n[0], n[1], n[2], n[3]));
    case Method::kField0: return Value::Integer(TimeField(n[0], 0));
    case Method::kField1: return Value::Integer(TimeField(n[0], 1));
    case Method::kField2: return Value::Integer(TimeField(n[0], 2));
    case Method::kField3: return Value::Integer(TimeField(n[0], 3));
    default: return Value();
    }
}

int MciMethod(Context* ctx, NativeClass* cls, void*, Atom name, Value* out, const Value* args)
{
    const int i = ClassData<MciClassData>(cls).methods.Find(name);
    if (i == MemberTable::kNoMember)
        return 0;
    switch (const Method method = kMethods[i].method) {
    case Method::kToString: *out = StaticString(ctx, u"[object MCI]"); break;
    case Method::kSendCmdString: *out = SendCommandString(ctx, args); break;
    case Method::kGetDevices: *out = Devices(ctx); break;
    default: *out = TimeMethod(method, args); break;
    }
    return 1;
}

// MCI() and new MCI(): a new object with its playback window.
Value NewMciObject(Context* ctx, NativeClass* cls)
{
    auto object = std::make_unique<MciObject>(ctx);
    CreatePlaybackWindow(*object);
    MciObject* data = object.get();
    Value v = DefineOwnedValue(ctx, cls, std::move(object));
    data->self = v;
    return v;
}

void MciCall(Context* ctx, NativeClass* cls, void*, Value* out, const Value*)
{
    *out = NewMciObject(ctx, cls);
}

void MciConstruct(Context* ctx, NativeClass* cls, const Value*, Value* out)
{
    *out = NewMciObject(ctx, cls);
}

void MciFinalize(NativeClass*, void* data)
{
    std::unique_ptr<MciObject> owned(static_cast<MciObject*>(data));
}

// The handler lives as long as its object, also when no global holds it.
void MciTrace(Context* ctx, NativeClass*, void* data)
{
    if (data)
        MarkValue(ctx, static_cast<MciObject*>(data)->onNotify);
}

} // namespace

void RegisterMci(Context* ctx)
{
    auto data = std::make_unique<MciClassData>(ctx);
    RegisterPlaybackWindowClass();
    NativeClass* cls = NewMethodClass(ctx, "MCI", MciMethod);
    AttachClassData(cls, std::move(data));
    cls->property = MciProperty;
    cls->call = MciCall;
    cls->construct = MciConstruct;
    cls->finalize = MciFinalize;
    cls->trace = MciTrace;
}

} // namespace zelph
