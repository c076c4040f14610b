/*
 * Derives the buttons and the default answer from a message box type, and routes MessageBoxA to
 * the current window backend; PrintMessageBox answers with the default button without asking
 * anyone.
 */
#include "platform/message_box.h"

#include <cstdio>

#include "platform/window_backend.h"

namespace {

// The low four bits choose the button set; values without a case get OK alone.
constexpr UINT ButtonSetMask = 0xF;
constexpr UINT DefaultButtonMask = 0xF00;

}  // namespace

std::vector<MessageBoxButton> MessageBoxButtons(UINT type) {
  switch (type & ButtonSetMask) {
    case MB_OKCANCEL:
      return {{IDOK, "OK"}, {IDCANCEL, "Cancel"}};
    case MB_ABORTRETRYIGNORE:
      return {{IDABORT, "Abort"}, {IDRETRY, "Retry"}, {IDIGNORE, "Ignore"}};
    case MB_YESNOCANCEL:
      return {{IDYES, "Yes"}, {IDNO, "No"}, {IDCANCEL, "Cancel"}};
    case MB_YESNO:
      return {{IDYES, "Yes"}, {IDNO, "No"}};
    case MB_RETRYCANCEL:
      return {{IDRETRY, "Retry"}, {IDCANCEL, "Cancel"}};
    default:
      return {{IDOK, "OK"}};
  }
}

int DefaultMessageBoxButton(UINT type) {
  const std::vector<MessageBoxButton> buttons = MessageBoxButtons(type);
  // MB_YESNO | MB_DEFBUTTON2 is 0x104: set 4 gives Yes and No, index 1 gives IDNO. An index past
  // the set falls back to the first button.
  const std::size_t index = (type & DefaultButtonMask) >> 8;
  return buttons[index < buttons.size() ? index : 0].id;
}

int PrintMessageBox(LPCSTR text, LPCSTR caption, UINT type) {
  std::printf("%s\n%s\n", caption, text);
  std::fflush(stdout);
  return DefaultMessageBoxButton(type);
}

int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
  // A null caption is shown as "Error" and a null text as an empty one.
  return Backend().ShowMessageBox(WindowOf(owner), text != nullptr ? text : "",
                                  caption != nullptr ? caption : "Error", type);
}
