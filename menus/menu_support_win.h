// Flat owner-drawn menus for the windows that ask for them (the window
// property "XPWndProp_MenuXP"). A counted hook on the user-interface thread
// subclasses the system's menu windows to give them a flat frame (and a
// shadow before XP); the owner window hands its four menu messages here,
// which prepare, measure and draw the items and answer mnemonics.
#pragma once

#include <windows.h>

#include <string>

namespace menus {

// Sets or removes the property that asks for the flat menus.
void EnableMenuStyle(HWND window, bool on);
bool HasMenuStyle(HWND window);

// Counted: the first call installs the hook, the matching last release
// restores every subclassed menu window and removes it. False when the hook
// could not be installed (the count is not raised then).
bool InitMenuSupport();
void ReleaseMenuSupport();
bool MenuHookInstalled();

// The owner window's messages. Each does nothing (false: default processing)
// for a window without the style.
void OnInitMenuPopup(HWND window, HMENU menu, bool isSystemMenu);
bool OnMeasureItem(HWND window, MEASUREITEMSTRUCT& item);
bool OnDrawItem(HWND window, const DRAWITEMSTRUCT& item);
// True with the answer in `result` when an item carries the typed mnemonic.
bool OnMenuChar(HWND window, wchar_t typed, UINT flags, HMENU menu, LRESULT& result);

// Prepares the menu bar of a window with the style, after it was set.
void PrepareMenuBar(HWND window);

// The 16 x 16 icon of a command (not owned; null removes it). It wins over a
// toolbar's image of the same command.
void SetItemIcon(UINT command, HICON icon);

// The caption of the item at the position as its menu shows it: a prepared
// item keeps its text here, the system's menu holds none.
std::wstring ItemCaption(HMENU menu, int position);

} // namespace menus
