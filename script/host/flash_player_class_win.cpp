// FlashPlayer: the movie control hosted by the player window, for scripts.
// Every FlashPlayer object (the class value, FlashPlayer(), new FlashPlayer())
// shares the class's record: its member names and the bindings. Methods take
// arguments of exactly the listed types and otherwise do nothing; without a
// movie control every method but toString gives undefined and no property is
// handled.
#include "script/host/flash_player_win.h"

#include "base/ansi_text.h"
#include "control/moviectl_h.h"
#include "framework/com_win.h"
#include "script/builtins/class_util.h"
#include "script/host/data_binding.h"
#include "script/host/host_application_win.h"
#include "script/host/movie_clip_win.h"
#include "script/host/movie_info.h"
#include "script/host/movie_to_window.h"
#include "script/host/movie_variables.h"
#include "script/host/window_object_win.h"
#include "script/vm/atoms.h"
#include "script/vm/collector.h"
#include "script/vm/conversions.h"
#include "script/vm/object.h"
#include "script/vm/string_record.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace zelph {
namespace {

// The global that keeps the Window object of the control's window.
constexpr const char* kWindowGlobal = "$_VEXPAK_FLASHPLAYER_WINDOW_";

// Properties.

using LongGet = HRESULT (STDMETHODCALLTYPE IMovieControl::*)(long*);
using LongPut = HRESULT (STDMETHODCALLTYPE IMovieControl::*)(long);
using BoolGet = HRESULT (STDMETHODCALLTYPE IMovieControl::*)(VARIANT_BOOL*);
using BoolPut = HRESULT (STDMETHODCALLTYPE IMovieControl::*)(VARIANT_BOOL);
using TextGet = HRESULT (STDMETHODCALLTYPE IMovieControl::*)(BSTR*);
using TextPut = HRESULT (STDMETHODCALLTYPE IMovieControl::*)(BSTR);

// Chooses which member-pointer pair of a FlashProperty is used; kWindow and kContextMenu have no
// control members and are answered by FlashPlayerProperty itself.
enum class PropertyKind { kInteger, kBoolean, kText, kWindow, kContextMenu };

// One scripted property. Only the getter and setter for its kind are set, and the rest stay null.
// FlashPlayerProperty indexes kProperties with the position that properties.Find returns, so an
// entry's place in the array is what ties a name to its accessors.
struct FlashProperty {
    const char* name;
    PropertyKind kind;
    LongGet longGet = nullptr;
    LongPut longPut = nullptr;  // null: read-only
    BoolGet boolGet = nullptr;
    BoolPut boolPut = nullptr;
    TextGet textGet = nullptr;
    TextPut textPut = nullptr;
    long failed = 0;  // an integer getter's value when the control call fails
};

// Each macro fills one entry from the control's get_ and put_ pair for the member, in the field
// order of FlashProperty, and leaves the other kinds' pointers null and failed at 0.
#define ZELPH_INTEGER(name, member) \
    {name, PropertyKind::kInteger, &IMovieControl::get_##member, &IMovieControl::put_##member}
#define ZELPH_BOOLEAN(name, member) \
    {name, PropertyKind::kBoolean, nullptr, nullptr, &IMovieControl::get_##member, &IMovieControl::put_##member}
#define ZELPH_TEXT(name, member)                                                                    \
    {name, PropertyKind::kText, nullptr, nullptr, nullptr, nullptr, &IMovieControl::get_##member, \
     &IMovieControl::put_##member}

// totalFrames is written out in full because it has no setter, so a set is ignored, and because a
// failed get reports -1 instead of the 0 the macro entries report.
const FlashProperty kProperties[] = {
    {"totalFrames", PropertyKind::kInteger, &IMovieControl::get_TotalFrames, nullptr, nullptr, nullptr, nullptr,
     nullptr, -1},
    ZELPH_BOOLEAN("playing", Playing),
    ZELPH_INTEGER("quality", Quality),
    ZELPH_INTEGER("scaleMode", ScaleMode),
    ZELPH_INTEGER("alignMode", AlignMode),
    ZELPH_INTEGER("backgroundColor", BackgroundColor),
    ZELPH_BOOLEAN("loop", Loop),
    ZELPH_TEXT("movie", Movie),
    ZELPH_INTEGER("frameNum", FrameNum),
    ZELPH_TEXT("wmode", WMode),
    ZELPH_TEXT("salign", SAlign),
    ZELPH_BOOLEAN("menu", Menu),
    ZELPH_TEXT("base", Base),
    ZELPH_TEXT("scale", Scale),
    ZELPH_BOOLEAN("deviceFont", DeviceFont),
    ZELPH_BOOLEAN("embedMovie", EmbedMovie),
    ZELPH_TEXT("bgColor", BGColor),
    ZELPH_TEXT("quality2", Quality2),
    ZELPH_TEXT("SWRemote", SWRemote),
    ZELPH_TEXT("flashVars", FlashVars),
    {"window", PropertyKind::kWindow},
    {"onContextMenu", PropertyKind::kContextMenu},
};

#undef ZELPH_INTEGER
#undef ZELPH_BOOLEAN
#undef ZELPH_TEXT

// Methods.

enum class Op {
    kToString, kPlay, kStop, kBack, kForward, kRewind, kStopPlay, kGotoFrame, kCurrentFrame, kIsPlaying,
    kPercentLoaded, kFrameLoaded, kFlashVersion, kLoadMovie, kSetVariable, kGetVariable, kSetZoomRect, kZoom, kPan,
    kTargetGotoFrame, kTargetGotoLabel, kTargetCurrentFrame, kTargetCurrentLabel, kTargetPlay, kTargetStopPlay,
    kTargetGetProperty, kTargetSetProperty, kTargetCallFrame, kTargetCallLabel, kTargetGetPropertyNum,
    kTargetSetPropertyNum, kBindData, kUnbindData, kUnbindAll, kUpdateData, kGetArray, kPutArray, kGetObject,
    kPutObject, kMovieToWindow, kGetMovieInfo,
};

struct FlashMethod {
    const char* name;
    Op op;
};

// A method's position here is the index methods.Find returns, and RunMethod dispatches on the Op
// stored at that position. Adding a method therefore takes an Op, an entry here and a case in
// RunMethod.
const FlashMethod kMethods[] = {
    {"toString", Op::kToString},
    {"play", Op::kPlay},
    {"stop", Op::kStop},
    {"back", Op::kBack},
    {"forward", Op::kForward},
    {"rewind", Op::kRewind},
    {"stopPlay", Op::kStopPlay},
    {"gotoFrame", Op::kGotoFrame},
    {"currentFrame", Op::kCurrentFrame},
    {"isPlaying", Op::kIsPlaying},
    {"percentLoaded", Op::kPercentLoaded},
    {"frameLoaded", Op::kFrameLoaded},
    {"flashVersion", Op::kFlashVersion},
    {"loadMovie", Op::kLoadMovie},
    {"setVariable", Op::kSetVariable},
    {"getVariable", Op::kGetVariable},
    {"setZoomRect", Op::kSetZoomRect},
    {"zoom", Op::kZoom},
    {"pan", Op::kPan},
    {"targetGotoFrame", Op::kTargetGotoFrame},
    {"targetGotoLabel", Op::kTargetGotoLabel},
    {"targetCurrentFrame", Op::kTargetCurrentFrame},
    {"targetCurrentLabel", Op::kTargetCurrentLabel},
    {"targetPlay", Op::kTargetPlay},
    {"targetStopPlay", Op::kTargetStopPlay},
    {"targetGetProperty", Op::kTargetGetProperty},
    {"targetSetProperty", Op::kTargetSetProperty},
    {"targetCallFrame", Op::kTargetCallFrame},
    {"targetCallLabel", Op::kTargetCallLabel},
    {"targetGetPropertyNum", Op::kTargetGetPropertyNum},
    {"targetSetPropertyNum", Op::kTargetSetPropertyNum},
    {"bindData", Op::kBindData},
    {"unbindData", Op::kUnbindData},
    {"unbindAll", Op::kUnbindAll},
    {"updateData", Op::kUpdateData},
    {"getArray", Op::kGetArray},
    {"putArray", Op::kPutArray},
    {"getObject", Op::kGetObject},
    {"putObject", Op::kPutObject},
    {"movieToWindow", Op::kMovieToWindow},
    {"getMovieInfo", Op::kGetMovieInfo},
};

// The names of the objects getMovieInfo and movieToWindow make.
const char* const kFieldNames[] = {"frameSize", "xMin", "xMax", "yMin", "yMax", "rate", "frameCount",
                                   "version",   "size", "left", "right", "top", "bottom"};
// Indexes both kFieldNames and FlashPlayerData::fields, so it must list the names in the same
// order: kLeft is 9, and kFieldNames[9] is "left".
enum Field { kFrameSize, kXMin, kXMax, kYMin, kYMax, kRate, kFrameCount, kVersion, kSize, kLeft, kRight, kTop, kBottom };

// The class's single record, attached to the class and so shared by every FlashPlayer object. It
// holds the lookup tables and atoms made once at registration, and the data bindings shared with
// the MovieClip class.
struct FlashPlayerData {
    explicit FlashPlayerData(Context* ctx) : properties(ctx, kProperties), methods(ctx, kMethods)
    {
        // fields[i] holds the atom of kFieldNames[i], so a Field value picks its atom directly.
        for (int i = 0; i < static_cast<int>(std::size(kFieldNames)); ++i)
            fields[i] = InternAtom(ctx, kFieldNames[i]);
        windowGlobal = InternAtom(ctx, kWindowGlobal);
    }

    MemberTable properties;
    MemberTable methods;
    Atom fields[std::size(kFieldNames)];
    Atom windowGlobal;
    // Held by shared_ptr because RegisterMovieClip receives the same bindings; FlashPlayer and
    // MovieClip objects work on one set of bound names.
    std::shared_ptr<DataBindings> bindings = std::make_shared<DataBindings>();
    // Set by RegisterFlashPlayer once the record exists; MakeMovieClip makes its objects from this
    // class, and FlashPlayerTrace marks it.
    NativeClass* movieClip = nullptr;
};

// Text between script strings and the control's BSTRs (both UTF-16).

Bstr ToBstr(std::u16string_view text)
{
    // wchar_t is 16 bits on Windows, so the UTF-16 units pass through unchanged in both
    // directions.
    return Bstr(std::wstring_view(reinterpret_cast<const wchar_t*>(text.data()), text.size()));
}

std::u16string FromBstr(const Bstr& b)
{
    const std::wstring_view view = b.View();
    return std::u16string(reinterpret_cast<const char16_t*>(view.data()), view.size());
}

// Atom names are ANSI text; they are widened so they can be compared with the UTF-16 names held in
// the bindings.
std::u16string AtomText(Context* ctx, Atom atom)
{
    return AnsiToWide(AtomName(ctx, atom));
}

// A BSTR result: its text, or nothing when the call failed or gave none.
std::optional<std::u16string> TextResult(HRESULT hr, const Bstr& b)
{
    // A call can succeed and still leave the BSTR null; that counts as no text, not as an empty
    // string.
    if (FAILED(hr) || !b.Get())
        return std::nullopt;
    return FromBstr(b);
}

// Used by getVariable and, through ControlVariables, by the binding, array and object helpers.
std::optional<std::u16string> GetVariableText(IMovieControl* movie, std::u16string_view name)
{
    Bstr value;
    const HRESULT hr = movie->GetVariable(ToBstr(name).Get(), value.Put());
    return TextResult(hr, value);
}

bool SetVariableText(IMovieControl* movie, std::u16string_view name, std::u16string_view value)
{
    return SUCCEEDED(movie->SetVariable(ToBstr(name).Get(), ToBstr(value).Get()));
}

// Arguments of exactly one type.

std::optional<std::u16string_view> TextArg(const Value* args, std::int64_t i)
{
    if (ArgCount(args) <= i || Arg(args, i).tag != kString)
        return std::nullopt;
    return Arg(args, i).s->View();
}

// Only a float counts; an integer argument gives nothing.
std::optional<double> FloatArg(const Value* args, std::int64_t i)
{
    if (ArgCount(args) <= i || Arg(args, i).tag != kFloat)
        return std::nullopt;
    return Arg(args, i).f;
}

// movieToWindow's coordinates: integers and floats as they are, anything else 0.
double CoordinateArg(const Value* args, std::int64_t i)
{
    // Callers check the argument count first; booleans, strings and other types count as 0.
    const Value& v = Arg(args, i);
    return v.tag == kInteger ? static_cast<double>(v.i) : v.tag == kFloat ? v.f : 0.0;
}

Value Success(HRESULT hr)
{
    return Value::Boolean(SUCCEEDED(hr));
}

// failed lets each caller choose the failure value: -1 for the frame and loading queries, 0 for
// flashVersion.
Value IntegerResult(HRESULT hr, long value, long failed)
{
    return Value::Integer(SUCCEEDED(hr) ? value : failed);
}

Value StringResult(Context* ctx, HRESULT hr, const Bstr& b)
{
    std::optional<std::u16string> text = TextResult(hr, b);
    // No text gives undefined, not null or an empty string.
    return text ? NewString(ctx, *text) : Value();
}

// The movie's variables through the control.
class ControlVariables : public MovieVariables {
public:
    // Borrows the pointer without taking a reference; it is only made inside RunMethod, while the
    // caller's ComPtr holds the control.
    explicit ControlVariables(IMovieControl* movie) : movie_(movie) {}
    std::optional<std::u16string> Get(std::u16string_view name) override { return GetVariableText(movie_, name); }
    bool Set(std::u16string_view name, std::u16string_view value) override
    {
        return SetVariableText(movie_, name, value);
    }

private:
    IMovieControl* movie_;
};

// Non-string arguments are skipped, so bindData("a", 3, "b") binds a and b only.
void BindNames(DataBindings& bindings, const Value* args, bool bind)
{
    for (std::int64_t i = 0; i < ArgCount(args); ++i) {
        if (Arg(args, i).tag != kString)
            continue;
        if (bind)
            bindings.Bind(Arg(args, i).s->View());
        else
            bindings.Unbind(Arg(args, i).s->View());
    }
}

Value MovieToWindowResult(Context* ctx, const FlashPlayerData& data, HostApplication* app, IMovieControl* movie,
                          const Value* args)
{
    // Fewer than four edges give undefined; the extra arguments are ignored.
    if (ArgCount(args) < 4)
        return Value();
    const MovieEdges edges{CoordinateArg(args, 0), CoordinateArg(args, 1), CoordinateArg(args, 2),
                           CoordinateArg(args, 3)};
    long mode = 0;
    // The control's scale mode is passed to MovieToWindow with the frame and client sizes; if it
    // cannot be read, the result is undefined.
    if (FAILED(movie->get_ScaleMode(&mode)))
        return Value();
    const SIZE frame = app->MovieFrameSize();
    RECT client{};
    // No main window, or a failed GetClientRect, leaves an empty rectangle, so MovieToWindow gets
    // a client width and height of 0.
    if (HWND main = app->MainWindow(); !main || !GetClientRect(main, &client))
        client = RECT{};
    std::optional<WindowEdges> w = MovieToWindow(edges, frame.cx, frame.cy, client.right - client.left,
                                                 client.bottom - client.top, mode);
    // MovieToWindow may give no edges, and the method then returns undefined.
    if (!w)
        return Value();
    ObjectRecord* o = NewObject(ctx);
    ObjectSetOwn(ctx, o, data.fields[kLeft], Value::Integer(w->left));
    ObjectSetOwn(ctx, o, data.fields[kRight], Value::Integer(w->right));
    ObjectSetOwn(ctx, o, data.fields[kTop], Value::Integer(w->top));
    ObjectSetOwn(ctx, o, data.fields[kBottom], Value::Integer(w->bottom));
    return Value::Object(o);
}

Value MovieInfoResult(Context* ctx, const FlashPlayerData& data, HostApplication* app, std::u16string_view path)
{
    const MovieFileInfo read = ReadMovieFileInfo(std::filesystem::path(std::u16string(path)));
    // A file that is not a movie gives null, while a file that could not be read still gives an
    // object.
    if (read.status == MovieFileInfo::kNotAMovie)
        return Value::Null();
    if (read.status == MovieFileInfo::kFileError) {
        // The error text is shown in a message box on the main window before the object of zeros
        // is returned.
        const std::u16string text = AnsiToWide(read.error);
        MessageBoxW(app->MainWindow(), reinterpret_cast<const wchar_t*>(text.c_str()), nullptr,
                    MB_OK | MB_ICONEXCLAMATION);
    }
    // A file error leaves every field 0.
    const MovieInfo info = read.status == MovieFileInfo::kRead ? read.info : MovieInfo{};
    const std::int64_t length = read.status == MovieFileInfo::kRead ? info.length : 0;
    // The outer object is held in a ValueRoot while the allocations that follow are made.
    ValueRoot result(ctx, Value::Object(NewObject(ctx)));
    ObjectRecord* frame = NewObject(ctx);
    // frameSize is linked to the rooted result before its own fields are set, so the frame object
    // is reachable from the result while it is filled.
    ObjectSetOwn(ctx, result.value.o, data.fields[kFrameSize], Value::Object(frame));
    ObjectSetOwn(ctx, frame, data.fields[kXMin], Value::Integer(info.xMin));
    ObjectSetOwn(ctx, frame, data.fields[kXMax], Value::Integer(info.xMax));
    ObjectSetOwn(ctx, frame, data.fields[kYMin], Value::Integer(info.yMin));
    ObjectSetOwn(ctx, frame, data.fields[kYMax], Value::Integer(info.yMax));
    ObjectSetOwn(ctx, result.value.o, data.fields[kRate], Value::Integer(info.rate));
    ObjectSetOwn(ctx, result.value.o, data.fields[kFrameCount], Value::Integer(info.frameCount));
    ObjectSetOwn(ctx, result.value.o, data.fields[kVersion], Value::Integer(info.version));
    ObjectSetOwn(ctx, result.value.o, data.fields[kSize], Value::Integer(length));
    return result.value;
}

// One method with the control present.
Value RunMethod(Context* ctx, FlashPlayerData& data, HostApplication* app, IMovieControl* movie, Op op,
                const Value* args)
{
    // Every argument form is read up front; each case uses only what its method needs, and any
    // missing or mistyped argument makes it return undefined.
    const std::optional<std::u16string_view> text0 = TextArg(args, 0);
    const std::optional<std::u16string_view> text1 = TextArg(args, 1);
    const std::optional<std::u16string_view> text2 = TextArg(args, 2);
    const std::optional<std::int64_t> int0 = IntegerArg(args, 0);
    const std::optional<std::int64_t> int1 = IntegerArg(args, 1);
    const std::optional<std::int64_t> int2 = IntegerArg(args, 2);
    const std::optional<std::int64_t> int3 = IntegerArg(args, 3);
    long number = 0;
    VARIANT_BOOL flag = VARIANT_FALSE;
    double real = 0;
    Bstr out;
    // Made on every call, but only the updateData, array and object cases use it.
    ControlVariables variables(movie);
    switch (op) {
    case Op::kToString: return StaticString(ctx, u"[object FlashPlayer]");
    case Op::kPlay: return Success(movie->Play());
    case Op::kStop: return Success(movie->Stop());
    case Op::kBack: return Success(movie->Back());
    case Op::kForward: return Success(movie->Forward());
    case Op::kRewind: return Success(movie->Rewind());
    case Op::kStopPlay: return Success(movie->StopPlay());
    case Op::kGotoFrame: return int0 ? Success(movie->GotoFrame(static_cast<long>(*int0))) : Value();
    case Op::kCurrentFrame: {
        const HRESULT hr = movie->CurrentFrame(&number);
        return IntegerResult(hr, number, -1);
    }
    // A failed call and a false answer both give false.
    case Op::kIsPlaying: return Value::Boolean(SUCCEEDED(movie->IsPlaying(&flag)) && flag != VARIANT_FALSE);
    case Op::kPercentLoaded: {
        const HRESULT hr = movie->PercentLoaded(&number);
        return IntegerResult(hr, number, -1);
    }
    case Op::kFrameLoaded:
        if (!int0)
            return Value();
        // A non-integer frame gives undefined; a failed call or an unloaded frame gives false.
        return Value::Boolean(SUCCEEDED(movie->FrameLoaded(static_cast<long>(*int0), &flag)) && flag != VARIANT_FALSE);
    case Op::kFlashVersion: {
        const HRESULT hr = movie->FlashVersion(&number);
        return IntegerResult(hr, number, 0);
    }
    case Op::kLoadMovie:
        // Needs an integer first and a string second, else undefined.
        return int0 && text1 ? Success(movie->LoadMovie(static_cast<int>(*int0), ToBstr(*text1).Get())) : Value();
    case Op::kSetVariable: return text0 && text1 ? Value::Boolean(SetVariableText(movie, *text0, *text1)) : Value();
    case Op::kGetVariable: {
        if (!text0)
            return Value();
        std::optional<std::u16string> value = GetVariableText(movie, *text0);
        return value ? NewString(ctx, *value) : Value();
    }
    case Op::kSetZoomRect:
        if (!int0 || !int1 || !int2 || !int3)
            return Value();
        return Success(movie->SetZoomRect(static_cast<long>(*int0), static_cast<long>(*int1), static_cast<long>(*int2),
                                          static_cast<long>(*int3)));
    case Op::kZoom: return int0 ? Success(movie->Zoom(static_cast<int>(*int0))) : Value();
    case Op::kPan:
        if (!int0 || !int1 || !int2)
            return Value();
        return Success(movie->Pan(static_cast<long>(*int0), static_cast<long>(*int1), static_cast<int>(*int2)));
    case Op::kTargetGotoFrame:
        return text0 && int1 ? Success(movie->TGotoFrame(ToBstr(*text0).Get(), static_cast<long>(*int1))) : Value();
    case Op::kTargetGotoLabel:
        return text0 && text1 ? Success(movie->TGotoLabel(ToBstr(*text0).Get(), ToBstr(*text1).Get())) : Value();
    case Op::kTargetCurrentFrame: {
        if (!text0)
            return Value();
        const HRESULT hr = movie->TCurrentFrame(ToBstr(*text0).Get(), &number);
        return IntegerResult(hr, number, -1);
    }
    case Op::kTargetCurrentLabel: {
        if (!text0)
            return Value();
        const HRESULT hr = movie->TCurrentLabel(ToBstr(*text0).Get(), out.Put());
        return StringResult(ctx, hr, out);
    }
    case Op::kTargetPlay: return text0 ? Success(movie->TPlay(ToBstr(*text0).Get())) : Value();
    case Op::kTargetStopPlay: return text0 ? Success(movie->TStopPlay(ToBstr(*text0).Get())) : Value();
    case Op::kTargetGetProperty: {
        if (!text0 || !int1)
            return Value();
        const HRESULT hr = movie->TGetProperty(ToBstr(*text0).Get(), static_cast<int>(*int1), out.Put());
        return StringResult(ctx, hr, out);
    }
    case Op::kTargetSetProperty:
        if (!text0 || !int1 || !text2)
            return Value();
        return Success(movie->TSetProperty(ToBstr(*text0).Get(), static_cast<int>(*int1), ToBstr(*text2).Get()));
    case Op::kTargetCallFrame:
        return text0 && int1 ? Success(movie->TCallFrame(ToBstr(*text0).Get(), static_cast<int>(*int1))) : Value();
    case Op::kTargetCallLabel:
        return text0 && text1 ? Success(movie->TCallLabel(ToBstr(*text0).Get(), ToBstr(*text1).Get())) : Value();
    case Op::kTargetGetPropertyNum: {
        if (!text0 || !int1)
            return Value();
        const HRESULT hr = movie->TGetPropertyNum(ToBstr(*text0).Get(), static_cast<int>(*int1), &real);
        // A failed call gives undefined, not a number.
        return SUCCEEDED(hr) ? Value::Float(real) : Value();
    }
    case Op::kTargetSetPropertyNum: {
        const std::optional<double> value = FloatArg(args, 2);
        if (!text0 || !int1 || !value)
            return Value();
        return Success(movie->TSetPropertyNum(ToBstr(*text0).Get(), static_cast<int>(*int1), *value));
    }
    // Binding and unbinding only change the shared name set; they always give undefined.
    case Op::kBindData: BindNames(*data.bindings, args, true); return Value();
    case Op::kUnbindData: BindNames(*data.bindings, args, false); return Value();
    case Op::kUnbindAll: data.bindings->Clear(); return Value();
    case Op::kUpdateData:
        // Called with no argument, updateData passes true to UpdateBoundValues; otherwise it
        // passes the truthiness of the first argument, so updateData(0) passes false.
        UpdateBoundValues(ctx, *data.bindings, variables, ArgCount(args) < 1 || ToBoolean(Arg(args, 0)));
        return Value();
    case Op::kGetArray: return text0 ? ReadMovieArray(ctx, variables, *text0) : Value();
    case Op::kPutArray:
        // A non-array second argument is ignored without notice; putArray always gives undefined.
        if (text0 && ArgCount(args) > 1 && Arg(args, 1).tag == kArray)
            WriteMovieArray(ctx, variables, std::u16string(*text0), Arg(args, 1).a);
        return Value();
    // getObject hands over all its arguments and leaves their checking to ReadMovieObject.
    case Op::kGetObject: return ReadMovieObject(ctx, variables, args);
    case Op::kPutObject:
        // An object with no slots is not written.
        if (text0 && ArgCount(args) > 1 && Arg(args, 1).tag == kObject && Arg(args, 1).o->slotCount > 0)
            WriteMovieObject(ctx, variables, std::u16string(*text0), Arg(args, 1).o);
        return Value();
    case Op::kMovieToWindow: return MovieToWindowResult(ctx, data, app, movie, args);
    case Op::kGetMovieInfo: return text0 ? MovieInfoResult(ctx, data, app, *text0) : Value();
    }
    return Value();
}

// Returns 1 for every name in kMethods and 0 for any other name. toString answers before the
// control is looked up, so it works without a control.
int FlashPlayerMethod(Context* ctx, NativeClass* cls, void*, Atom name, Value* out, const Value* args)
{
    FlashPlayerData& data = ClassData<FlashPlayerData>(cls);
    const int i = data.methods.Find(name);
    if (i == MemberTable::kNoMember)
        return 0;
    const Op op = kMethods[i].op;
    if (op == Op::kToString) {
        *out = StaticString(ctx, u"[object FlashPlayer]");
        return 1;
    }
    *out = Value();
    HostApplication* app = CurrentHostApplication();
    // Our own reference: a script that runs inside the method (a toString) may
    // lead the application to drop the control.
    ComPtr<IMovieControl> movie(app ? app->MovieControl() : nullptr);
    if (movie)
        *out = RunMethod(ctx, data, app, movie.Get(), op, args);
    return 1;
}

// Properties backed by the control.

Value GetControlProperty(Context* ctx, const FlashProperty& p, IMovieControl* movie)
{
    switch (p.kind) {
    case PropertyKind::kInteger: {
        long number = 0;
        // Calls the getter through the stored member pointer; every kInteger entry in kProperties
        // has longGet set.
        const HRESULT hr = (movie->*p.longGet)(&number);
        return IntegerResult(hr, number, p.failed);
    }
    case PropertyKind::kBoolean: {
        VARIANT_BOOL flag = VARIANT_FALSE;
        return Value::Boolean(SUCCEEDED((movie->*p.boolGet)(&flag)) && flag != VARIANT_FALSE);
    }
    case PropertyKind::kText: {
        Bstr text;
        const HRESULT hr = (movie->*p.textGet)(text.Put());
        return StringResult(ctx, hr, text);
    }
    default: return Value();
    }
}

// A value of the wrong type, or for a read-only property, is ignored.
void SetControlProperty(const FlashProperty& p, IMovieControl* movie, const Value& v)
{
    switch (p.kind) {
    case PropertyKind::kInteger:
        if (p.longPut && v.tag == kInteger)
            (movie->*p.longPut)(static_cast<long>(static_cast<std::int32_t>(static_cast<std::uint32_t>(v.i))));
        return;
    case PropertyKind::kBoolean:
        if (v.tag == kInteger || v.tag == kBoolean) {
            // An integer counts as true when it is nonzero; strings and other types are ignored,
            // not converted.
            const bool on = v.tag == kInteger ? v.i != 0 : v.BooleanValue();
            (movie->*p.boolPut)(on ? VARIANT_TRUE : VARIANT_FALSE);
        }
        return;
    case PropertyKind::kText:
        // Only strings are written; the BSTR made for the call is passed for the duration of the
        // setter call.
        if (v.tag == kString)
            (movie->*p.textPut)(ToBstr(v.s->View()).Get());
        return;
    default: return;
    }
}

// The Window object of the control's window, kept in a global and made again
// when that global holds no Window object of the current window.
Value ControlWindow(Context* ctx, const FlashPlayerData& data, HostApplication* app)
{
    // With no control window the result is null, and the global is left as it is.
    HWND window = app->MovieControlWindow();
    if (!window)
        return Value::Null();
    Value& kept = ctx->globals[data.windowGlobal];
    HWND keptWindow = nullptr;
    // The kept object is reused only when it is a Window object for this same handle; a different
    // control window gets a new object.
    if (WindowObjectHandle(kept, &keptWindow) && keptWindow == window)
        return kept;
    Value made = MakeWindowObject(ctx, window);
    // A failed make leaves the old global in place and gives null.
    if (made.tag == kNull)
        return made;
    ctx->globals[data.windowGlobal] = made;
    return made;
}

int FlashPlayerProperty(Context* ctx, NativeClass* cls, void*, Atom name, PropertyAccess access, Value* value)
{
    HostApplication* app = CurrentHostApplication();
    ComPtr<IMovieControl> movie(app ? app->MovieControl() : nullptr);
    if (!movie)
        return 0;
    FlashPlayerData& data = ClassData<FlashPlayerData>(cls);
    const int i = data.properties.Find(name);
    if (i != MemberTable::kNoMember) {
        const FlashProperty& p = kProperties[i];
        // Any access other than kGet is handled as a set.
        const bool get = access == PropertyAccess::kGet;
        switch (p.kind) {
        case PropertyKind::kWindow:
            if (get)
                *value = ControlWindow(ctx, data, app);
            // window is read-only: a set is accepted and has no effect.
            return 1;
        case PropertyKind::kContextMenu:
            // Reading onContextMenu is left unhandled (0).
            if (get)
                return 0;
            // The handler lives in the window's subclass record as long as a
            // Window object of the window does: the one kept in the global.
            if (HWND window = app->MovieControlWindow(); window && ControlWindow(ctx, data, app).tag == kNative)
                SetContextMenuHandler(ctx, window, *value);
            return 1;
        default:
            if (get)
                *value = GetControlProperty(ctx, p, movie.Get());
            else
                SetControlProperty(p, movie.Get(), *value);
            return 1;
        }
    }
    // Names that are not in kProperties are next looked up, by their UTF-16 text, among the bound
    // variables.
    const std::u16string text = AtomText(ctx, name);
    if (Value* bound = data.bindings->Find(text)) {
        // A bound name reads and writes its stored Value directly; the control is not called here.
        if (access == PropertyAccess::kGet)
            *value = *bound;
        else
            *bound = *value;
        return 1;
    }
    if (access == PropertyAccess::kSet)
        return 1;  // accepted and dropped
    // A get for a name that the bindings treat as a clip path gives MakeMovieClip's object for
    // that path, made from the MovieClip class kept in the record.
    if (data.bindings->IsClipPath(text)) {
        *value = MakeMovieClip(ctx, data.movieClip, text);
        return 1;
    }
    return 0;
}

// FlashPlayer() and new FlashPlayer(): another object of the class.

// The bound Values live outside the collected heap: the class marks them, and
// keeps the MovieClip class whose objects it makes.
void FlashPlayerTrace(Context* ctx, NativeClass* cls, void*)
{
    FlashPlayerData& data = ClassData<FlashPlayerData>(cls);
    data.bindings->ForEachValue([ctx](const Value& v) { MarkValue(ctx, v); });
    // The MovieClip class is marked through the record because FlashPlayerProperty makes its
    // objects.
    MarkClass(ctx, data.movieClip);
}

} // namespace

void RegisterFlashPlayer(Context* ctx)
{
    // The record is built first so that its bindings can be handed to RegisterMovieClip and
    // movieClip set before the record is moved into the class.
    auto data = std::make_unique<FlashPlayerData>(ctx);
    data->movieClip = RegisterMovieClip(ctx, data->bindings);
    NativeClass* cls = NewMethodClass(ctx, "FlashPlayer", FlashPlayerMethod);
    // After this move data is empty, so every later step reaches the record only through the
    // class.
    AttachClassData(cls, std::move(data));
    cls->property = FlashPlayerProperty;
    // Calling or constructing FlashPlayer gives another object of the same class, which shares the
    // one record.
    cls->call = NewStatelessObject;
    cls->construct = ConstructStatelessObject;
    // Without trace the bound values and the MovieClip class would go unmarked.
    cls->trace = FlashPlayerTrace;
}

} // namespace zelph
