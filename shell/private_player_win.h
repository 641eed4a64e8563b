// The movie control file to create the control from: the installed
// (registered) control when it is recent enough, otherwise the control the
// screensaver carries (VEXPAK/FP), written once per run into the working
// folder as "flash.ocx" together with any support library (SUPPORT/$1 to $4)
// the process cannot load. Nothing is ever written outside the working
// folder.
//
// Every function takes the module whose resources it reads; the default is
// the running executable (tests pass a packaged file loaded as a data module).
#pragma once

#include <windows.h>

#include <filesystem>
#include <string>
#include <vector>

inline constexpr wchar_t kPrivateControlName[] = L"flash.ocx";

// The full path of the control file to create the control from without
// registration, or empty when the installed control is to be used (or nothing
// better is available: no working folder, nothing packaged, a support library
// missing). Calls after the first in a run write nothing again.
std::filesystem::path LocatePrivatePlayer(HMODULE resources = nullptr);

// Where to create our movie control from, in order of preference: the private
// player when LocatePrivatePlayer names one, then the registration (an empty
// name, for AxHost::CreateControl).
std::vector<std::wstring> MovieControlSources();

// Starts LocatePrivatePlayer on a worker thread and maps the file it names,
// so that unpacking and loading the control overlap the player window's
// creation. MovieControlSources waits for it and takes its answer. Call after
// the working folder exists, at most once per run.
void PrepareMovieControlSources();

// Makes sure the library `name` can be loaded: when the process cannot load
// it, the packaged SUPPORT/resourceName is written into the working folder,
// where the process path (see LocatePrivatePlayer) finds it. A missing or
// damaged resource or a file that cannot be written is reported (ReportError)
// and gives false.
bool EnsureLibrary(const wchar_t* name, const char* resourceName, HMODULE resources = nullptr);

// The system's OLE Automation library ("OLEAUT32.DLL"): true when it is
// version 2.20 or newer (or tells no version). A missing one is supplied as
// EnsureLibrary does (SUPPORT/$2); an older one gives false.
bool EnsureOleAutomationLibrary(HMODULE resources = nullptr);

// At exit, before the working folder goes: unloads the written control file
// if the process still has it loaded (waiting for a preparation still running).
void UnloadPrivatePlayer();
