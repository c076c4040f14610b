// A modal box with a caption, a text and a row of buttons. Headless, the
// caption and the text go to standard output and the default button is the
// answer.
#pragma once

#include <vector>

#include "platform/windows.h"

// Button sets.
constexpr UINT MB_OK = 0x0;
constexpr UINT MB_OKCANCEL = 0x1;
constexpr UINT MB_ABORTRETRYIGNORE = 0x2;
constexpr UINT MB_YESNOCANCEL = 0x3;
constexpr UINT MB_YESNO = 0x4;
constexpr UINT MB_RETRYCANCEL = 0x5;
// Icons.
constexpr UINT MB_ICONERROR = 0x10;
constexpr UINT MB_ICONQUESTION = 0x20;
constexpr UINT MB_ICONWARNING = 0x30;
constexpr UINT MB_ICONINFORMATION = 0x40;
// Which button is the default.
constexpr UINT MB_DEFBUTTON1 = 0x000;
constexpr UINT MB_DEFBUTTON2 = 0x100;
constexpr UINT MB_DEFBUTTON3 = 0x200;

// Answers.
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDABORT = 3;
constexpr int IDRETRY = 4;
constexpr int IDIGNORE = 5;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

// The id of the button pressed; 0 when the box cannot be shown.
int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type);

struct MessageBoxButton {
  int id;
  const char* label;
};

// The buttons of a box of that type, left to right, and which is the default.
std::vector<MessageBoxButton> MessageBoxButtons(UINT type);
int DefaultMessageBoxButton(UINT type);
// A box where no screen can show it: caption and text on standard output,
// answered with the default button.
int PrintMessageBox(LPCSTR text, LPCSTR caption, UINT type);
