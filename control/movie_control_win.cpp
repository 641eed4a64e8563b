/*
 * Implements the COM object behind the movie control: creation, reference counting, IDispatch from
 * its own type library, and the scripting properties and methods. Most methods forward to player_
 * and then ask for a repaint. Strings pass between BSTRs and the movie in a code page chosen by
 * the movie's version. A location is turned into a file path, resolved against Base, read and
 * handed to the player. Any change to movie or view goes through MovieChanged or ViewChanged,
 * which run SyncMovie, mark the control dirty, invalidate the window and tell the view sink.
 */
#include "control/movie_control_win.h"

#include "base/file_system.h"
#include "control/swf_reader.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace moviectl {

namespace {

// The control's own version, as FlashVersion gives it: major in the high word.
constexpr long kControlVersion = (0 << 16) | 15;

// Converts in two passes: the first measures the length, the second fills a buffer of that size.
// Empty input or a failed conversion gives an empty string.
std::string Narrow(std::wstring_view text, UINT codePage)
{
    if (text.empty())
        return {};
    int n = WideCharToMultiByte(codePage, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string out(n > 0 ? n : 0, '\0');
    if (n > 0)
        WideCharToMultiByte(codePage, 0, text.data(), static_cast<int>(text.size()), out.data(), n, nullptr, nullptr);
    return out;
}

// The reverse of Narrow, with the same two passes and the same empty result on failure.
std::wstring Widen(std::string_view text, UINT codePage)
{
    if (text.empty())
        return {};
    int n = MultiByteToWideChar(codePage, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring out(n > 0 ? n : 0, L'\0');
    if (n > 0)
        MultiByteToWideChar(codePage, 0, text.data(), static_cast<int>(text.size()), out.data(), n);
    return out;
}

// A null BSTR counts as empty. The length comes from SysStringLen, so embedded null characters are
// kept.
std::wstring_view View(BSTR b)
{
    return b ? std::wstring_view(b, SysStringLen(b)) : std::wstring_view();
}

// The caller owns the returned BSTR. An empty view still yields an allocated empty string, not
// null.
HRESULT ReturnWide(std::wstring_view text, BSTR* out)
{
    if (!out)
        return E_POINTER;
    *out = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
    return *out ? S_OK : E_OUTOFMEMORY;
}

VARIANT_BOOL Bool(bool value)
{
    return value ? VARIANT_TRUE : VARIANT_FALSE;
}

// Casts the value to the out pointer's type after the null check that every getter needs.
template <class T, class V>
HRESULT Return(T* out, V value)
{
    if (!out)
        return E_POINTER;
    *out = static_cast<T>(value);
    return S_OK;
}

// Turns the player's yes or no into S_OK or E_FAIL.
HRESULT Succeeded(bool ok)
{
    return ok ? S_OK : E_FAIL;
}

// Whole numbers print without a fraction: 3.0 gives "3" and -12.0 gives "-12". Values such as 2.5,
// or magnitudes of 1e15 and above, go through %.15g, so 1e20 gives "1e+20".
std::string NumberText(double value)
{
    if (std::isfinite(value) && value == std::floor(value) && std::fabs(value) < 1e15)
        return std::to_string(static_cast<long long>(value));
    char text[32];
    std::snprintf(text, sizeof text, "%.15g", value);
    return text;
}

} // namespace

// Release runs on every path after Init and QueryInterface. On success the caller holds the
// reference that QueryInterface added.
HRESULT MovieControl::Create(REFIID iid, void** out)
{
    auto* control = new (std::nothrow) MovieControl();
    if (!control)
        return E_OUTOFMEMORY;
    HRESULT hr = control->Init();
    if (SUCCEEDED(hr))
        hr = control->QueryInterface(iid, out);
    control->Release();
    return hr;
}

MovieControl::MovieControl() : events_(*this, DIID_DMovieControlEvents)
{
    QueryPerformanceFrequency(&counterFrequency_);
    // Commands from the movie reach script as the FSCommand event, and trace text goes to the
    // debugger output.
    player_.Callbacks().fsCommand = [this](const std::string& command, const std::string& argument) {
        FireFsCommand(command, argument);
    };
    player_.Callbacks().trace = [](const std::string& text) { OutputDebugStringA((text + "\n").c_str()); };
    // In HIMETRIC that is 10160 by 7620. OnSize replaces it once the window has a size.
    extent_ = {2540 * 4, 2540 * 3};  // 4 by 3 inches until the container says
}

MovieControl::~MovieControl()
{
    // The window goes first: nothing may paint or tick on a half-destroyed object.
    InPlaceDeactivate();
    player_.Unload();
}

HRESULT MovieControl::Init()
{
    // If graphics start-up failed, creation fails and nothing else is loaded.
    if (!gdiplus_.Ok())
        return E_FAIL;
    ComPtr<ITypeLib> library;
    // The type library is loaded from the control's own module without being registered. typeInfo_
    // drives IDispatch and classInfo_ answers IProvideClassInfo.
    HRESULT hr = LoadTypeLibEx(ModulePath().c_str(), REGKIND_NONE, library.Put());
    if (FAILED(hr))
        return hr;
    hr = library->GetTypeInfoOfGuid(IID_IMovieControl, typeInfo_.Put());
    if (SUCCEEDED(hr))
        hr = library->GetTypeInfoOfGuid(CLSID_MovieControl, classInfo_.Put());
    return hr;
}

STDMETHODIMP MovieControl::QueryInterface(REFIID iid, void** out)
{
    if (!out)
        return E_POINTER;
    void* p = nullptr;
    // IUnknown is always answered with the IMovieControl pointer, which keeps one identity for the
    // object as COM requires. IOleWindow is served by IOleInPlaceObject, which derives from it.
    if (iid == IID_IUnknown || iid == IID_IDispatch || iid == IID_IMovieControl)
        p = static_cast<IMovieControl*>(this);
    else if (iid == IID_IProvideClassInfo || iid == IID_IProvideClassInfo2)
        p = static_cast<IProvideClassInfo2*>(this);
    else if (iid == IID_IConnectionPointContainer)
        p = static_cast<IConnectionPointContainer*>(this);
    else if (iid == IID_IOleObject)
        p = static_cast<IOleObject*>(this);
    else if (iid == IID_IOleWindow || iid == IID_IOleInPlaceObject)
        p = static_cast<IOleInPlaceObject*>(this);
    else if (iid == IID_IOleInPlaceActiveObject)
        p = static_cast<IOleInPlaceActiveObject*>(this);
    else if (iid == IID_IOleControl)
        p = static_cast<IOleControl*>(this);
    else if (iid == IID_IViewObject || iid == IID_IViewObject2)
        p = static_cast<IViewObject2*>(this);
    else if (iid == IID_IPersist || iid == IID_IPersistStreamInit)
        p = static_cast<IPersistStreamInit*>(this);
    else if (iid == IID_IPersistPropertyBag)
        p = static_cast<IPersistPropertyBag*>(this);
    *out = p;
    if (!p)
        return E_NOINTERFACE;
    AddRef();
    return S_OK;
}

STDMETHODIMP_(ULONG) MovieControl::AddRef()
{
    return InterlockedIncrement(&refs_);
}

STDMETHODIMP_(ULONG) MovieControl::Release()
{
    // The new count is kept in a local and returned, because the object may already be deleted.
    LONG refs = InterlockedDecrement(&refs_);
    if (refs == 0) {
        // The destructor tells the site it is deactivated; a site that takes a
        // reference and gives it back then must not start a second destruction.
        refs_ = 1;
        delete this;
    }
    return refs;
}

// IDispatch works from the type library.

STDMETHODIMP MovieControl::GetTypeInfoCount(UINT* count)
{
    return Return(count, 1);
}

STDMETHODIMP MovieControl::GetTypeInfo(UINT index, LCID, ITypeInfo** out)
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    if (index != 0)
        return DISP_E_BADINDEX;
    *out = ComPtr<ITypeInfo>(typeInfo_).Detach();
    return S_OK;
}

STDMETHODIMP MovieControl::GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids)
{
    // Names map to dispatch ids through the type info, so only names in the type library are
    // callable from script.
    return DispGetIDsOfNames(typeInfo_.Get(), names, count, ids);
}

STDMETHODIMP MovieControl::Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result,
                                  EXCEPINFO* exception, UINT* badArgument)
{
    // DispInvoke calls through the IMovieControl vtable, so each property and method below is
    // reachable from script.
    return DispInvoke(static_cast<IMovieControl*>(this), typeInfo_.Get(), id, flags, params, result, exception,
                      badArgument);
}

// Text crosses into the movie as UTF-8 from version 6 on, in the ANSI code page before.

std::string MovieControl::MovieString(BSTR text) const
{
    const swf::Movie* movie = player_.GetMovie();
    // With no movie loaded, UTF-8 is used; a version 5 movie gets the ANSI code page.
    return Narrow(View(text), movie && movie->version < 6 ? CP_ACP : CP_UTF8);
}

HRESULT MovieControl::ReturnString(const std::string& text, BSTR* out) const
{
    const swf::Movie* movie = player_.GetMovie();
    return ReturnWide(Widen(text, movie && movie->version < 6 ? CP_ACP : CP_UTF8), out);
}

// Properties.

STDMETHODIMP MovieControl::get_TotalFrames(long* frames)
{
    return Return(frames, player_.TotalFrames());
}

STDMETHODIMP MovieControl::get_Playing(VARIANT_BOOL* playing)
{
    return Return(playing, Bool(player_.IsPlaying()));
}

STDMETHODIMP MovieControl::put_Playing(VARIANT_BOOL playing)
{
    // Any nonzero value plays, not only VARIANT_TRUE.
    return playing ? Play() : Stop();
}

STDMETHODIMP MovieControl::get_Quality(long* quality)
{
    return Return(quality, static_cast<long>(quality_));
}

STDMETHODIMP MovieControl::put_Quality(long quality)
{
    if (quality < 0 || quality > 3)
        return E_INVALIDARG;
    quality_ = static_cast<swf::Quality>(quality);
    // Only the drawing changes, so a repaint through ViewChanged is enough.
    ViewChanged();
    return S_OK;
}

STDMETHODIMP MovieControl::get_ScaleMode(long* mode)
{
    return Return(mode, scaleMode_);
}

STDMETHODIMP MovieControl::put_ScaleMode(long mode)
{
    if (mode < 0 || mode > 3)
        return E_INVALIDARG;
    scaleMode_ = static_cast<int>(mode);
    // The view takes the mode now, and SyncMovie applies it again when a new movie arrives.
    view_.SetScaleMode(scaleMode_);
    ViewChanged();
    return S_OK;
}

STDMETHODIMP MovieControl::get_AlignMode(long* align)
{
    return Return(align, align_);
}

STDMETHODIMP MovieControl::put_AlignMode(long align)
{
    if (align < 0 || align > 15)
        return E_INVALIDARG;
    align_ = static_cast<int>(align);
    view_.SetAlign(align_);
    ViewChanged();
    return S_OK;
}

STDMETHODIMP MovieControl::get_BackgroundColor(long* color)
{
    if (!color)
        return E_POINTER;
    // A colour set by the container wins over the movie's own. Packing red 0x12, green 0x34 and
    // blue 0x56 gives 0x123456. With neither colour, the result is -1.
    if (background_)
        *color = *background_;
    else if (player_.Loaded()) {
        swf::Color c = player_.Background();
        *color = (c.r << 16) | (c.g << 8) | c.b;
    } else {
        *color = -1;
    }
    return S_OK;
}

STDMETHODIMP MovieControl::put_BackgroundColor(long color)
{
    if (color < -1 || color > 0xFFFFFF)
        return E_INVALIDARG;
    // -1 clears the override so the movie's own background shows again.
    if (color == -1) {
        background_.reset();
        player_.SetBackground(std::nullopt);
    } else {
        background_ = color;
        // Each channel is shifted down and truncated to a byte, so 0x123456 splits into 0x12, 0x34
        // and 0x56. The colour is always opaque.
        player_.SetBackground(swf::Color{static_cast<std::uint8_t>(color >> 16), static_cast<std::uint8_t>(color >> 8),
                                         static_cast<std::uint8_t>(color), 255});
    }
    ViewChanged();
    return S_OK;
}

STDMETHODIMP MovieControl::get_Loop(VARIANT_BOOL* loop)
{
    return Return(loop, Bool(player_.Loop()));
}

STDMETHODIMP MovieControl::put_Loop(VARIANT_BOOL loop)
{
    player_.SetLoop(loop != VARIANT_FALSE);
    return S_OK;
}

STDMETHODIMP MovieControl::get_Movie(BSTR* path)
{
    return ReturnWide(movie_, path);
}

STDMETHODIMP MovieControl::put_Movie(BSTR path)
{
    std::wstring location(View(path));
    // An empty path unloads the movie, clears the stored path and succeeds.
    if (location.empty()) {
        player_.Unload();
        movie_.clear();
        MovieChanged();
        return S_OK;
    }
    HRESULT hr = LoadMovieFrom(location);
    // movie_ changes only when loading succeeds, so get_Movie keeps the last good path after a
    // failure.
    if (SUCCEEDED(hr))
        movie_ = location;
    return hr;
}

STDMETHODIMP MovieControl::get_FrameNum(long* frame)
{
    return CurrentFrame(frame);
}

STDMETHODIMP MovieControl::put_FrameNum(long frame)
{
    return GotoFrame(frame);
}

STDMETHODIMP MovieControl::get_WMode(BSTR* mode)
{
    return ReturnWide(wmode_, mode);
}

STDMETHODIMP MovieControl::put_WMode(BSTR mode)
{
    // Always drawn in a window of its own; the mode is kept for whoever reads it.
    wmode_ = View(mode);
    return S_OK;
}

STDMETHODIMP MovieControl::get_SAlign(BSTR* align)
{
    return ReturnWide(Widen(swf::AlignText(align_), CP_ACP), align);
}

STDMETHODIMP MovieControl::put_SAlign(BSTR align)
{
    // Whatever number AlignFromText yields goes through put_AlignMode, whose 0 to 15 check refuses
    // anything out of range.
    return put_AlignMode(swf::AlignFromText(Narrow(View(align), CP_ACP)));
}

STDMETHODIMP MovieControl::get_Menu(VARIANT_BOOL* menu)
{
    return Return(menu, Bool(menu_));
}

STDMETHODIMP MovieControl::put_Menu(VARIANT_BOOL menu)
{
    menu_ = menu != VARIANT_FALSE;
    return S_OK;
}

STDMETHODIMP MovieControl::get_Base(BSTR* base)
{
    return ReturnWide(base_, base);
}

STDMETHODIMP MovieControl::put_Base(BSTR base)
{
    base_ = View(base);
    return S_OK;
}

STDMETHODIMP MovieControl::get_Scale(BSTR* scale)
{
    return ReturnWide(Widen(swf::ScaleModeText(scaleMode_), CP_ACP), scale);
}

STDMETHODIMP MovieControl::put_Scale(BSTR scale)
{
    std::optional<int> mode = swf::ScaleModeFromText(Narrow(View(scale), CP_ACP));
    // Unknown scale text is refused and the mode is left unchanged.
    return mode ? put_ScaleMode(*mode) : E_INVALIDARG;
}

STDMETHODIMP MovieControl::get_DeviceFont(VARIANT_BOOL* deviceFont)
{
    return Return(deviceFont, Bool(deviceFont_));
}

STDMETHODIMP MovieControl::put_DeviceFont(VARIANT_BOOL deviceFont)
{
    deviceFont_ = deviceFont != VARIANT_FALSE;
    return S_OK;
}

STDMETHODIMP MovieControl::get_EmbedMovie(VARIANT_BOOL* embed)
{
    return Return(embed, Bool(embedMovie_));
}

STDMETHODIMP MovieControl::put_EmbedMovie(VARIANT_BOOL embed)
{
    embedMovie_ = embed != VARIANT_FALSE;
    return S_OK;
}

STDMETHODIMP MovieControl::get_BGColor(BSTR* color)
{
    long rgb = -1;
    get_BackgroundColor(&rgb);
    // -1 means no colour and is returned as an empty string.
    return ReturnWide(rgb < 0 ? L"" : Widen(swf::ColorText(rgb), CP_ACP), color);
}

STDMETHODIMP MovieControl::put_BGColor(BSTR color)
{
    // An empty string clears the override, matching the empty text get_BGColor gives when there is
    // no colour.
    if (View(color).empty())
        return put_BackgroundColor(-1);
    std::optional<long> rgb = swf::ColorFromText(Narrow(View(color), CP_ACP));
    return rgb ? put_BackgroundColor(*rgb) : E_INVALIDARG;
}

STDMETHODIMP MovieControl::get_Quality2(BSTR* quality)
{
    return ReturnWide(Widen(swf::QualityText(quality_), CP_ACP), quality);
}

STDMETHODIMP MovieControl::put_Quality2(BSTR quality)
{
    std::optional<swf::Quality> q = swf::QualityFromText(Narrow(View(quality), CP_ACP));
    return q ? put_Quality(static_cast<long>(*q)) : E_INVALIDARG;
}

STDMETHODIMP MovieControl::get_SWRemote(BSTR* remote)
{
    return ReturnWide(swRemote_, remote);
}

STDMETHODIMP MovieControl::put_SWRemote(BSTR remote)
{
    swRemote_ = View(remote);
    return S_OK;
}

STDMETHODIMP MovieControl::get_FlashVars(BSTR* vars)
{
    return ReturnWide(flashVars_, vars);
}

STDMETHODIMP MovieControl::put_FlashVars(BSTR vars)
{
    // Set on the root of every movie loaded from now on, as UTF-8 text.
    flashVars_ = View(vars);
    player_.SetStartVariables(swf::ParseVariablePairs(Narrow(flashVars_, CP_UTF8)));
    return S_OK;
}

// Methods.

STDMETHODIMP MovieControl::SetZoomRect(long left, long top, long right, long bottom)
{
    view_.SetZoomRect(left, top, right, bottom);
    ViewChanged();
    return S_OK;
}

STDMETHODIMP MovieControl::Zoom(int factor)
{
    if (factor < 0)
        return E_INVALIDARG;
    view_.Zoom(factor);
    ViewChanged();
    return S_OK;
}

STDMETHODIMP MovieControl::Pan(long x, long y, int mode)
{
    // Only modes 0 and 1 are passed on to the view.
    if (mode != 0 && mode != 1)
        return E_INVALIDARG;
    view_.Pan(x, y, mode);
    ViewChanged();
    return S_OK;
}

STDMETHODIMP MovieControl::Play()
{
    bool wasPlaying = player_.IsPlaying();
    player_.Play();
    // The clock restarts only when playback actually starts, so a Play during playback keeps its
    // timing.
    if (!wasPlaying)
        StartClock();
    return S_OK;
}

STDMETHODIMP MovieControl::Stop()
{
    player_.Stop();
    return S_OK;
}

STDMETHODIMP MovieControl::Back()
{
    player_.Back();
    MovieChanged();
    return S_OK;
}

STDMETHODIMP MovieControl::Forward()
{
    player_.Forward();
    MovieChanged();
    return S_OK;
}

STDMETHODIMP MovieControl::Rewind()
{
    player_.Rewind();
    MovieChanged();
    return S_OK;
}

STDMETHODIMP MovieControl::StopPlay()
{
    return Stop();
}

STDMETHODIMP MovieControl::GotoFrame(long frame)
{
    // A negative frame, or no movie loaded, is refused before the player sees the call.
    if (!player_.Loaded() || frame < 0)
        return E_INVALIDARG;
    player_.GotoFrame(static_cast<int>(frame));
    MovieChanged();
    return S_OK;
}

STDMETHODIMP MovieControl::CurrentFrame(long* frame)
{
    return Return(frame, player_.CurrentFrame());
}

STDMETHODIMP MovieControl::IsPlaying(VARIANT_BOOL* playing)
{
    return get_Playing(playing);
}

STDMETHODIMP MovieControl::PercentLoaded(long* percent)
{
    return Return(percent, player_.PercentLoaded());
}

STDMETHODIMP MovieControl::FrameLoaded(long frame, VARIANT_BOOL* loaded)
{
    return Return(loaded, Bool(player_.FrameLoaded(static_cast<int>(frame))));
}

STDMETHODIMP MovieControl::FlashVersion(long* version)
{
    // High word 0 and low word 15.
    return Return(version, kControlVersion);
}

STDMETHODIMP MovieControl::LoadMovie(int layer, BSTR url)
{
    // One movie at a time: level 0 replaces it; other levels are not played.
    if (layer != 0)
        return E_NOTIMPL;
    return put_Movie(url);
}

STDMETHODIMP MovieControl::TGotoFrame(BSTR target, long frame)
{
    // The && keeps a negative frame from reaching the player. The view is refreshed even when the
    // call fails.
    HRESULT hr = Succeeded(frame >= 0 && player_.TGotoFrame(MovieString(target), static_cast<int>(frame)));
    MovieChanged();
    return hr;
}

STDMETHODIMP MovieControl::TGotoLabel(BSTR target, BSTR label)
{
    HRESULT hr = Succeeded(player_.TGotoLabel(MovieString(target), MovieString(label)));
    MovieChanged();
    return hr;
}

STDMETHODIMP MovieControl::TCurrentFrame(BSTR target, long* frame)
{
    if (!frame)
        return E_POINTER;
    int current = player_.TCurrentFrame(MovieString(target));
    *frame = current;
    // A negative result from the player is still written out, together with E_FAIL.
    return Succeeded(current >= 0);
}

STDMETHODIMP MovieControl::TCurrentLabel(BSTR target, BSTR* label)
{
    if (!label)
        return E_POINTER;
    *label = nullptr;
    std::optional<std::string> text = player_.TCurrentLabel(MovieString(target));
    // A timeline without a label gives an empty string and S_OK.
    return ReturnString(text.value_or(""), label);
}

STDMETHODIMP MovieControl::TPlay(BSTR target)
{
    HRESULT hr = Succeeded(player_.TPlay(MovieString(target)));
    // The clock restarts whatever the call returned.
    StartClock();
    return hr;
}

STDMETHODIMP MovieControl::TStopPlay(BSTR target)
{
    return Succeeded(player_.TStopPlay(MovieString(target)));
}

STDMETHODIMP MovieControl::SetVariable(BSTR name, BSTR value)
{
    HRESULT hr = Succeeded(player_.SetVariable(MovieString(name), MovieString(value)));
    MovieChanged();
    return hr;
}

STDMETHODIMP MovieControl::GetVariable(BSTR name, BSTR* value)
{
    if (!value)
        return E_POINTER;
    *value = nullptr;
    // An undefined variable has no text: success with a null string.
    std::optional<std::string> text = player_.GetVariable(MovieString(name));
    return text ? ReturnString(*text, value) : S_OK;
}

STDMETHODIMP MovieControl::TSetProperty(BSTR target, int property, BSTR value)
{
    HRESULT hr = Succeeded(player_.TSetProperty(MovieString(target), property, MovieString(value)));
    MovieChanged();
    return hr;
}

STDMETHODIMP MovieControl::TGetProperty(BSTR target, int property, BSTR* value)
{
    if (!value)
        return E_POINTER;
    *value = nullptr;
    std::optional<std::string> text = player_.TGetProperty(MovieString(target), property);
    // Unlike GetVariable, a missing property is a failure.
    return text ? ReturnString(*text, value) : E_FAIL;
}

STDMETHODIMP MovieControl::TCallFrame(BSTR target, int frame)
{
    HRESULT hr = Succeeded(frame >= 0 && player_.TCallFrame(MovieString(target), frame));
    MovieChanged();
    return hr;
}

STDMETHODIMP MovieControl::TCallLabel(BSTR target, BSTR label)
{
    HRESULT hr = Succeeded(player_.TCallLabel(MovieString(target), MovieString(label)));
    MovieChanged();
    return hr;
}

STDMETHODIMP MovieControl::TSetPropertyNum(BSTR target, int property, double value)
{
    // NaN and infinities are refused, so NumberText only ever sees finite values.
    if (!std::isfinite(value))
        return E_INVALIDARG;
    HRESULT hr = Succeeded(player_.TSetProperty(MovieString(target), property, NumberText(value)));
    MovieChanged();
    return hr;
}

STDMETHODIMP MovieControl::TGetPropertyNum(BSTR target, int property, double* value)
{
    if (!value)
        return E_POINTER;
    *value = 0;
    std::optional<std::string> text = player_.TGetProperty(MovieString(target), property);
    if (!text)
        return E_FAIL;
    char* end = nullptr;
    double number = std::strtod(text->c_str(), &end);
    *value = end != text->c_str() ? number : 0;
    return S_OK;
}

STDMETHODIMP MovieControl::TGetPropertyAsNumber(BSTR target, int property, double* value)
{
    return TGetPropertyNum(target, property, value);
}

// Loading.

HRESULT MovieControl::LoadMovieFrom(const std::wstring& location)
{
    // The location is read as a UTF-8 URL and turned into a file path. A relative path is joined
    // to the path taken from Base.
    std::filesystem::path path(Widen(swf::FilePathFromUrl(Narrow(location, CP_UTF8)), CP_UTF8));
    if (path.is_relative() && !base_.empty())
        path = std::filesystem::path(Widen(swf::FilePathFromUrl(Narrow(base_, CP_UTF8)), CP_UTF8)) / path;
    Bytes bytes;
    // A file that cannot be read, or that is larger than kMaxMovieSize, is reported as not found.
    if (!ReadWholeFile(path, swf::kMaxMovieSize, bytes))
        return HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);
    std::string error;
    if (!player_.Load(bytes, &error)) {
        // The reader's reason goes only to the debugger output; the caller sees E_INVALIDARG.
        OutputDebugStringA(("movie refused: " + error + "\n").c_str());
        return E_INVALIDARG;
    }
    MovieChanged();
    // The clock restarts at the new movie's frame rate.
    StartClock();
    return S_OK;
}

// A new movie (possibly swapped in by a callback) needs the view set up again
// and the renderer's geometry dropped before anything is drawn.
void MovieControl::SyncMovie()
{
    // Comparing pointers makes this cheap enough to call before every paint; real work happens
    // only when the player holds a different movie.
    if (player_.GetMovie() == shownMovie_)
        return;
    shownMovie_ = player_.GetMovie();
    renderer_.Reset();
    view_.SetFrame(player_.FrameRect());
    // Scale mode and alignment are applied again after the frame rectangle, so they act on the new
    // movie's frame.
    view_.SetScaleMode(scaleMode_);
    view_.SetAlign(align_);
    StartClock();
}

void MovieControl::MovieChanged()
{
    SyncMovie();
    ViewChanged();
}

void MovieControl::ViewChanged()
{
    // The control is marked unsaved and the window repaints without erasing. The sink gets index
    // -1, which stands for the whole content.
    dirty_ = true;
    if (Handle())
        InvalidateRect(Handle(), nullptr, FALSE);
    if (viewSink_)
        viewSink_->OnViewChange(DVASPECT_CONTENT, -1);
}

void MovieControl::FireFsCommand(const std::string& command, const std::string& argument)
{
    // While events are frozen, commands are dropped, not queued.
    if (frozenEvents_ > 0)
        return;
    const swf::Movie* movie = player_.GetMovie();
    // This is the same code page rule as MovieString, so the event text reads as the movie wrote
    // it.
    UINT codePage = movie && movie->version < 6 ? CP_ACP : CP_UTF8;
    std::vector<Variant> arguments;
    arguments.emplace_back(Widen(command, codePage));
    arguments.emplace_back(Widen(argument, codePage));
    // The command and its argument go to the events interface as two string arguments.
    events_.Fire(150, std::move(arguments));
}

} // namespace moviectl
