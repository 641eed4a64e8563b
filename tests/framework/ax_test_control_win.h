// A minimal windowed ActiveX control for the containment tests, built as its
// own DLL (ax_test_control.dll) so that it can be created from its file and
// from a per-user registration.
//
// Its IDispatch answers these names:
//   Fire(id, first, second)  calls Invoke(id) on every advised sink with the
//                            two strings (the last argument first, as COM has it)
//   UserMode, BackColor      the ambient properties as last read from the site
//   Accelerators             F5 key downs its TranslateAccelerator consumed
//   Sinks                    how many sinks are advised
// The DLL's test exports tell what a test cannot ask a released object:
//   AxTestLiveObjects()      objects of the DLL alive now
//   AxTestLog()              what the container asked of the control, in order
//   AxTestClearLog()
#pragma once

#include <windows.h>

// {6B1F4E2A-9C3D-4D8B-A7E1-3F52C0D9B801}
inline constexpr CLSID kAxTestControlClass = {
    0x6b1f4e2a, 0x9c3d, 0x4d8b, {0xa7, 0xe1, 0x3f, 0x52, 0xc0, 0xd9, 0xb8, 0x01}};
// The event interface (dispatch only): {6B1F4E2A-9C3D-4D8B-A7E1-3F52C0D9B802}
inline constexpr IID kAxTestControlEvents = {
    0x6b1f4e2a, 0x9c3d, 0x4d8b, {0xa7, 0xe1, 0x3f, 0x52, 0xc0, 0xd9, 0xb8, 0x02}};

inline constexpr const wchar_t* kAxTestControlFile = L"ax_test_control.dll";
inline constexpr const wchar_t* kAxTestControlWindowClass = L"AxTestControlWindow";

using AxTestLiveObjectsFunction = LONG(WINAPI*)();
using AxTestLogFunction = const wchar_t*(WINAPI*)();
using AxTestClearLogFunction = void(WINAPI*)();
