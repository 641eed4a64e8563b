// The movie control: an in-place ActiveX control with a window of its own that
// plays a movie through swf::Player, draws it with the renderer and fires
// FSCommand to its containers. The automation members are in
// movie_control_win.cpp, the OLE control side in movie_control_ole_win.cpp.
#pragma once

#include "control/connection_point_win.h"
#include "control/control_options.h"
#include "control/frame_clock.h"
#include "control/module_win.h"
#include "control/moviectl_h.h"
#include "control/player.h"
#include "control/renderer_win.h"
#include "control/stage_view.h"
#include "framework/com_win.h"
#include "framework/window_win.h"

#include <ocidl.h>
#include <olectl.h>

#include <optional>
#include <string>

namespace moviectl {

// CWindow is a private base, so code outside the class cannot convert a MovieControl to a CWindow
// or reach the window's members; HandleMessage below overrides its message handler, while the OLE
// interfaces are public bases that containers reach through QueryInterface.
class MovieControl final : public IMovieControl,
                           public IProvideClassInfo2,
                           public IConnectionPointContainer,
                           public IOleObject,
                           public IOleInPlaceObject,
                           public IOleInPlaceActiveObject,
                           public IOleControl,
                           public IViewObject2,
                           public IPersistStreamInit,
                           public IPersistPropertyBag,
                           private CWindow {
public:
    // This is the only way to make an instance, since the constructor and destructor are private;
    // the class factory calls it after clearing *out and refusing an aggregating outer object, and
    // passes iid and out through unchanged.
    static HRESULT Create(REFIID iid, void** out);
    // At the DLL's unloading.
    static void UnregisterWindowClass();

    // IUnknown
    STDMETHODIMP QueryInterface(REFIID iid, void** out) override;
    STDMETHODIMP_(ULONG) AddRef() override;
    STDMETHODIMP_(ULONG) Release() override;

    // IDispatch
    STDMETHODIMP GetTypeInfoCount(UINT* count) override;
    STDMETHODIMP GetTypeInfo(UINT index, LCID, ITypeInfo** out) override;
    STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) override;
    STDMETHODIMP Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result,
                        EXCEPINFO* exception, UINT* badArgument) override;

    // IMovieControl
    STDMETHODIMP get_TotalFrames(long* frames) override;
    STDMETHODIMP get_Playing(VARIANT_BOOL* playing) override;
    STDMETHODIMP put_Playing(VARIANT_BOOL playing) override;
    STDMETHODIMP get_Quality(long* quality) override;
    STDMETHODIMP put_Quality(long quality) override;
    STDMETHODIMP get_ScaleMode(long* mode) override;
    STDMETHODIMP put_ScaleMode(long mode) override;
    STDMETHODIMP get_AlignMode(long* align) override;
    STDMETHODIMP put_AlignMode(long align) override;
    STDMETHODIMP get_BackgroundColor(long* color) override;
    STDMETHODIMP put_BackgroundColor(long color) override;
    STDMETHODIMP get_Loop(VARIANT_BOOL* loop) override;
    STDMETHODIMP put_Loop(VARIANT_BOOL loop) override;
    STDMETHODIMP get_Movie(BSTR* path) override;
    STDMETHODIMP put_Movie(BSTR path) override;
    STDMETHODIMP get_FrameNum(long* frame) override;
    STDMETHODIMP put_FrameNum(long frame) override;
    STDMETHODIMP get_WMode(BSTR* mode) override;
    STDMETHODIMP put_WMode(BSTR mode) override;
    STDMETHODIMP get_SAlign(BSTR* align) override;
    STDMETHODIMP put_SAlign(BSTR align) override;
    STDMETHODIMP get_Menu(VARIANT_BOOL* menu) override;
    STDMETHODIMP put_Menu(VARIANT_BOOL menu) override;
    STDMETHODIMP get_Base(BSTR* base) override;
    STDMETHODIMP put_Base(BSTR base) override;
    STDMETHODIMP get_Scale(BSTR* scale) override;
    STDMETHODIMP put_Scale(BSTR scale) override;
    STDMETHODIMP get_DeviceFont(VARIANT_BOOL* deviceFont) override;
    STDMETHODIMP put_DeviceFont(VARIANT_BOOL deviceFont) override;
    STDMETHODIMP get_EmbedMovie(VARIANT_BOOL* embed) override;
    STDMETHODIMP put_EmbedMovie(VARIANT_BOOL embed) override;
    STDMETHODIMP get_BGColor(BSTR* color) override;
    STDMETHODIMP put_BGColor(BSTR color) override;
    STDMETHODIMP get_Quality2(BSTR* quality) override;
    STDMETHODIMP put_Quality2(BSTR quality) override;
    STDMETHODIMP get_SWRemote(BSTR* remote) override;
    STDMETHODIMP put_SWRemote(BSTR remote) override;
    STDMETHODIMP get_FlashVars(BSTR* vars) override;
    STDMETHODIMP put_FlashVars(BSTR vars) override;
    STDMETHODIMP SetZoomRect(long left, long top, long right, long bottom) override;
    STDMETHODIMP Zoom(int factor) override;
    STDMETHODIMP Pan(long x, long y, int mode) override;
    STDMETHODIMP Play() override;
    STDMETHODIMP Stop() override;
    STDMETHODIMP Back() override;
    STDMETHODIMP Forward() override;
    STDMETHODIMP Rewind() override;
    STDMETHODIMP StopPlay() override;
    STDMETHODIMP GotoFrame(long frame) override;
    STDMETHODIMP CurrentFrame(long* frame) override;
    STDMETHODIMP IsPlaying(VARIANT_BOOL* playing) override;
    STDMETHODIMP PercentLoaded(long* percent) override;
    STDMETHODIMP FrameLoaded(long frame, VARIANT_BOOL* loaded) override;
    STDMETHODIMP FlashVersion(long* version) override;
    STDMETHODIMP LoadMovie(int layer, BSTR url) override;
    STDMETHODIMP TGotoFrame(BSTR target, long frame) override;
    STDMETHODIMP TGotoLabel(BSTR target, BSTR label) override;
    STDMETHODIMP TCurrentFrame(BSTR target, long* frame) override;
    STDMETHODIMP TCurrentLabel(BSTR target, BSTR* label) override;
    STDMETHODIMP TPlay(BSTR target) override;
    STDMETHODIMP TStopPlay(BSTR target) override;
    STDMETHODIMP SetVariable(BSTR name, BSTR value) override;
    STDMETHODIMP GetVariable(BSTR name, BSTR* value) override;
    STDMETHODIMP TSetProperty(BSTR target, int property, BSTR value) override;
    STDMETHODIMP TGetProperty(BSTR target, int property, BSTR* value) override;
    STDMETHODIMP TCallFrame(BSTR target, int frame) override;
    STDMETHODIMP TCallLabel(BSTR target, BSTR label) override;
    STDMETHODIMP TSetPropertyNum(BSTR target, int property, double value) override;
    STDMETHODIMP TGetPropertyNum(BSTR target, int property, double* value) override;
    STDMETHODIMP TGetPropertyAsNumber(BSTR target, int property, double* value) override;

    // IProvideClassInfo2
    STDMETHODIMP GetClassInfo(ITypeInfo** out) override;
    STDMETHODIMP GetGUID(DWORD kind, GUID* guid) override;

    // IConnectionPointContainer
    STDMETHODIMP EnumConnectionPoints(IEnumConnectionPoints** out) override;
    STDMETHODIMP FindConnectionPoint(REFIID iid, IConnectionPoint** out) override;

    // IOleObject
    STDMETHODIMP SetClientSite(IOleClientSite* site) override;
    STDMETHODIMP GetClientSite(IOleClientSite** site) override;
    // Accepts the container and document names without using them and reports success.
    STDMETHODIMP SetHostNames(LPCOLESTR, LPCOLESTR) override { return S_OK; }
    STDMETHODIMP Close(DWORD saveOption) override;
    // Monikers are not supported: SetMoniker, like InitFromData and SetColorScheme, reports
    // E_NOTIMPL.
    STDMETHODIMP SetMoniker(DWORD, IMoniker*) override { return E_NOTIMPL; }
    STDMETHODIMP GetMoniker(DWORD, DWORD, IMoniker** out) override;
    STDMETHODIMP InitFromData(IDataObject*, BOOL, DWORD) override { return E_NOTIMPL; }
    STDMETHODIMP GetClipboardData(DWORD, IDataObject** out) override;
    // By OLE convention, positive verbs are the object's own and negative verbs are standard
    // actions such as in-place activation.
    STDMETHODIMP DoVerb(LONG verb, LPMSG, IOleClientSite* site, LONG, HWND parent, LPCRECT position) override;
    STDMETHODIMP EnumVerbs(IEnumOLEVERB** out) override;
    // Update and IsUpToDate always report S_OK, so a container never sees the object as out of
    // date.
    STDMETHODIMP Update() override { return S_OK; }
    STDMETHODIMP IsUpToDate() override { return S_OK; }
    STDMETHODIMP GetUserClassID(CLSID* clsid) override;
    STDMETHODIMP GetUserType(DWORD form, LPOLESTR* type) override;
    // OLE containers pass sizes here in HIMETRIC units, hundredths of a millimetre, which is the
    // unit extent_ is kept in.
    STDMETHODIMP SetExtent(DWORD aspect, SIZEL* size) override;
    STDMETHODIMP GetExtent(DWORD aspect, SIZEL* size) override;
    STDMETHODIMP Advise(IAdviseSink* sink, DWORD* cookie) override;
    STDMETHODIMP Unadvise(DWORD cookie) override;
    STDMETHODIMP EnumAdvise(IEnumSTATDATA** out) override;
    STDMETHODIMP GetMiscStatus(DWORD aspect, DWORD* status) override;
    STDMETHODIMP SetColorScheme(LOGPALETTE*) override { return E_NOTIMPL; }

    // IOleWindow, IOleInPlaceObject, IOleInPlaceActiveObject
    STDMETHODIMP GetWindow(HWND* hwnd) override;
    // Context-sensitive help mode is not supported.
    STDMETHODIMP ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }
    STDMETHODIMP InPlaceDeactivate() override;
    STDMETHODIMP UIDeactivate() override;
    STDMETHODIMP SetObjectRects(LPCRECT position, LPCRECT clip) override;
    STDMETHODIMP ReactivateAndUndo() override { return E_NOTIMPL; }
    // S_FALSE tells the container the message was not translated, so the container goes on to
    // process it itself; the control takes no accelerator keys here.
    STDMETHODIMP TranslateAccelerator(LPMSG) override { return S_FALSE; }
    // These frame and document notifications need no response; each only reports success.
    STDMETHODIMP OnFrameWindowActivate(BOOL) override { return S_OK; }
    STDMETHODIMP OnDocWindowActivate(BOOL) override { return S_OK; }
    STDMETHODIMP ResizeBorder(LPCRECT, IOleInPlaceUIWindow*, BOOL) override { return S_OK; }
    STDMETHODIMP EnableModeless(BOOL) override { return S_OK; }

    // IOleControl
    STDMETHODIMP GetControlInfo(CONTROLINFO* info) override;
    // OnMnemonic and OnAmbientPropertyChange accept the call and do nothing, so a change to an
    // ambient property has no effect through here.
    STDMETHODIMP OnMnemonic(LPMSG) override { return S_OK; }
    STDMETHODIMP OnAmbientPropertyChange(DISPID) override { return S_OK; }
    STDMETHODIMP FreezeEvents(BOOL freeze) override;

    // IViewObject2
    STDMETHODIMP Draw(DWORD aspect, LONG index, void*, DVTARGETDEVICE*, HDC, HDC dc, LPCRECTL bounds, LPCRECTL,
                      BOOL(STDMETHODCALLTYPE*)(ULONG_PTR), ULONG_PTR) override;
    STDMETHODIMP GetColorSet(DWORD, LONG, void*, DVTARGETDEVICE*, HDC, LOGPALETTE** out) override;
    // Freeze and Unfreeze report E_NOTIMPL, so a container cannot pin the drawn view to a fixed
    // state.
    STDMETHODIMP Freeze(DWORD, LONG, void*, DWORD*) override { return E_NOTIMPL; }
    STDMETHODIMP Unfreeze(DWORD) override { return E_NOTIMPL; }
    STDMETHODIMP SetAdvise(DWORD aspects, DWORD flags, IAdviseSink* sink) override;
    STDMETHODIMP GetAdvise(DWORD* aspects, DWORD* flags, IAdviseSink** sink) override;
    // This overloads IOleObject's GetExtent by signature: IViewObject2's form also takes an index
    // and a target device, and both coexist in the class.
    STDMETHODIMP GetExtent(DWORD aspect, LONG index, DVTARGETDEVICE*, LPSIZEL size) override;

    // IPersist, IPersistStreamInit, IPersistPropertyBag
    STDMETHODIMP GetClassID(CLSID* clsid) override;
    // S_OK means the properties changed since the last save that cleared dirty_; S_FALSE means
    // there is nothing new to save.
    STDMETHODIMP IsDirty() override { return dirty_ ? S_OK : S_FALSE; }
    // Load and Save each come in two overloads, told apart by argument type: an IStream for
    // IPersistStreamInit and an IPropertyBag for IPersistPropertyBag.
    STDMETHODIMP Load(IStream* stream) override;
    STDMETHODIMP Save(IStream* stream, BOOL clearDirty) override;
    STDMETHODIMP GetSizeMax(ULARGE_INTEGER* size) override;
    // A fresh object needs no setup here: the field initializers below already hold the defaults,
    // such as wmode_ "Window" and high quality.
    STDMETHODIMP InitNew() override { return S_OK; }
    STDMETHODIMP Load(IPropertyBag* bag, IErrorLog* log) override;
    STDMETHODIMP Save(IPropertyBag* bag, BOOL clearDirty, BOOL saveAll) override;

private:
    // Private, so instances come only from Create and cannot be built on the stack; the private
    // destructor likewise keeps code outside the class from deleting one directly.
    MovieControl();
    ~MovieControl() override;
    // Work that can fail belongs in Init, which can return an HRESULT, since a constructor cannot
    // return one.
    HRESULT Init();

    // Automation helpers.
    HRESULT LoadMovieFrom(const std::wstring& location);
    // MovieString and ReturnString convert between automation BSTRs and narrow std::string;
    // ReturnString hands its result back through out.
    std::string MovieString(BSTR text) const;
    HRESULT ReturnString(const std::string& text, BSTR* out) const;
    void SyncMovie();
    void MovieChanged();
    void ViewChanged();
    void StartClock();

    // The window.
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    // uiActivate chooses whether activation goes on to UI activation or stops at in-place
    // activation.
    HRESULT ActivateInPlace(IOleClientSite* site, HWND parent, LPCRECT position, bool uiActivate);
    void OnPaint();
    void OnTimer();
    void OnSize(int width, int height);
    void OnFocus(bool gained);
    void FireFsCommand(const std::string& command, const std::string& argument);

    // The count starts at 1 rather than 0: a new object already counts the reference that its
    // creator receives.
    LONG refs_ = 1;
    ModuleReference module_;
    EventConnectionPoint events_;
    ComPtr<ITypeInfo> typeInfo_;   // of IMovieControl
    ComPtr<ITypeInfo> classInfo_;  // of the class

    swf::Player player_;
    // Null means no movie has been set up for view_ and renderer_ yet.
    const swf::Movie* shownMovie_ = nullptr;  // what view_ and renderer_ were set up for
    swf::StageView view_;
    // Declared before renderer_, so the GDI+ session is constructed before the renderer and
    // destroyed only after it, because members are built in declaration order and torn down in
    // reverse; moving it below renderer_ would reverse that order.
    swf::GdiplusSession gdiplus_;
    swf::Renderer renderer_;
    swf::FrameClock clock_;
    double timeOrigin_ = 0;
    LARGE_INTEGER counterFrequency_{};

    // Held as ComPtr, so each container interface's reference is released when the pointer is
    // reset or the control is destroyed.
    ComPtr<IOleClientSite> site_;
    ComPtr<IOleInPlaceSite> inPlaceSite_;
    ComPtr<IOleAdviseHolder> adviseHolder_;
    ComPtr<IAdviseSink> viewSink_;
    DWORD viewAspects_ = 0, viewFlags_ = 0;
    SIZEL extent_{};  // HIMETRIC
    bool uiActive_ = false;
    int frozenEvents_ = 0;
    bool dirty_ = false;

    // Properties as the container set them.
    std::wstring movie_, base_, wmode_ = L"Window", swRemote_, flashVars_;
    // Quality starts high, and scaleMode_ and align_ both start at 0.
    swf::Quality quality_ = swf::Quality::kHigh;
    int scaleMode_ = 0;
    int align_ = 0;
    // An empty optional means the container gave no background colour, which a stored 0 could not
    // say, since 0 is itself a possible colour value.
    std::optional<long> background_;
    // The menu starts on, while device fonts and embedding start off.
    bool menu_ = true, deviceFont_ = false, embedMovie_ = false;
};

} // namespace moviectl
