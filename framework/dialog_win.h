// The dialog base: modal dialogs from a resource or an in-memory template, the
// object attached at WM_INITDIALOG, and plain data-exchange helpers over the
// dialog's controls (texts are ANSI).
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <string_view>

class CDialog {
public:
    CDialog() = default;
    CDialog(const CDialog&) = delete;
    CDialog& operator=(const CDialog&) = delete;
    virtual ~CDialog() = default;

    // The value given to EndDialog, or -1 when the dialog could not be made.
    INT_PTR DoModal(HWND parent, UINT templateId, HINSTANCE module = nullptr);
    INT_PTR DoModalIndirect(HWND parent, const DLGTEMPLATE* dialogTemplate);

    HWND Handle() const { return hwnd_; }

protected:
    // True to let the system set the focus.
    virtual bool OnInitDialog() { return true; }
    virtual void OnOK() { EndDialog(IDOK); }
    virtual void OnCancel() { EndDialog(IDCANCEL); }
    // One message; true when handled (the default handles OK and Cancel).
    virtual bool HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);

    void EndDialog(INT_PTR result) { ::EndDialog(hwnd_, result); }

    // For dialog procedures of other kinds (property pages): attaches the
    // object at WM_INITDIALOG and runs OnInitDialog; Route passes every later
    // message to the attached object.
    INT_PTR Attach(HWND hwnd);
    static INT_PTR Route(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    HWND Item(int id) const { return GetDlgItem(hwnd_, id); }

    std::string ItemText(int id) const;
    void SetItemText(int id, std::string_view text);
    // The control's text as a decimal integer, or nothing when it is not one.
    std::optional<int> ItemInt(int id) const;
    void SetItemInt(int id, int value);
    bool IsChecked(int id) const { return IsDlgButtonChecked(hwnd_, id) == BST_CHECKED; }
    void SetChecked(int id, bool checked) { CheckDlgButton(hwnd_, id, checked ? BST_CHECKED : BST_UNCHECKED); }

private:
    static INT_PTR CALLBACK DialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

    HWND hwnd_ = nullptr;
};
