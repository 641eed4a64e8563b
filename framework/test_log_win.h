// A line log for tests that drive the real program: when the environment
// variable ZELPH_TEST_LOG names a file, the program appends what a person
// would have seen or what it decided (the mode, message boxes) as lines, and
// message boxes are logged instead of shown, so that no test waits for a
// person. Without the variable nothing is logged.
#pragma once

#include <windows.h>

#include <string_view>

bool TestLogActive();
void TestLog(std::string_view line);

// MessageBox with ANSI texts, or its line in the test log ("message box:
// CAPTION: TEXT") with IDOK as the answer.
int AppMessageBox(HWND owner, std::string_view text, std::string_view caption, UINT type);
