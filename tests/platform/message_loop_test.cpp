/*
 * Drives the headless window layer through the viewer's message loop. RecordingProc records, in
 * order, every message from creation, showing, painting, closing and destruction in the shared
 * seen list; SetUp clears that list along with the paintPresents switch. When paintPresents is on,
 * painting presents a two-pixel image that the layer keeps if KeepPresentedImages is enabled.
 * TearDown turns keeping off, resets windowing and unregisters the class so the next test can
 * register it again. Other tests cover queue order, client-area sizing, the error returns of class
 * and window calls, and the headless message box, icon and cursor loaders.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/icons.h"
#include "platform/message_box.h"
#include "platform/present.h"
#include "platform/testing/window_testing.h"
#include "platform/windows.h"

namespace {

// Every message the test window procedure saw, in order.
std::vector<UINT> seen;
// When set, each WM_PAINT presents a fixed 2 x 1 image with four bytes per pixel and a row pitch
// of 8.
bool paintPresents = false;

LRESULT CALLBACK RecordingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  seen.push_back(message);
  if (message == WM_PAINT && paintPresents) {
    const BYTE pixels[2 * 4] = {1, 2, 3, 255, 4, 5, 6, 255};
    PresentToWindow(window, pixels, 2, 1, 8);
  }
  // Posting a quit on destruction is what ends RunLoop once the window is gone.
  if (message == WM_DESTROY) PostQuitMessage(0);
  return DefWindowProcA(window, message, wParam, lParam);
}

class MessageLoop : public ::testing::Test {
 protected:
  void SetUp() override {
    seen.clear();
    paintPresents = false;
    WNDCLASSA windowClass{};
    windowClass.style = CS_HREDRAW | CS_VREDRAW;
    windowClass.lpfnWndProc = RecordingProc;
    windowClass.lpszClassName = "MainClass";
    ASSERT_NE(RegisterClassA(&windowClass), 0);
  }
  void TearDown() override {
    KeepPresentedImages(false);
    ResetWindowing();
    UnregisterClassA("MainClass", nullptr);
  }

  // Created at 1 x 1 as the viewer does; a client area of no size needs no paint.
  static HWND CreateViewerWindow() {
    return CreateWindowExA(0, "MainClass", "Lumagrid", WS_BORDER | WS_SYSMENU, 0, 0, 1, 1, nullptr,
                           nullptr, nullptr, nullptr);
  }

  static HWND CreateSizedWindow() {
    const HWND window = CreateViewerWindow();
    // Moving the window to 64 x 64 gives it a client area, so showing it leads to a WM_PAINT.
    MoveWindow(window, 0, 0, 64, 64, TRUE);
    return window;
  }

  // Runs the program's loop and returns the exit code of the quit message.
  static WPARAM RunLoop() {
    MSG message;
    while (GetMessageA(&message, nullptr, 0, 0)) {
      TranslateMessage(&message);
      DispatchMessageA(&message);
    }
    // The loop ends only on WM_QUIT, whose wParam carries the code given to PostQuitMessage.
    EXPECT_EQ(message.message, WM_QUIT);
    return message.wParam;
  }
};

TEST_F(MessageLoop, ShownWindowIsPaintedThenClosedAndTheLoopEnds) {
  const HWND window = CreateSizedWindow();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(seen, (std::vector<UINT>{WM_NCCREATE, WM_CREATE, WM_SIZE}));
  seen.clear();
  // ShowWindow returns false because the window was not visible before the call.
  EXPECT_FALSE(ShowWindow(window, SW_SHOWNORMAL));
  EXPECT_EQ(RunLoop(), 0u);
  // Without any input the sequence runs from the paint to WM_CLOSE. The close hides the window
  // (the second WM_SHOWWINDOW) and destroys it, and the quit posted by WM_DESTROY ends the loop
  // with code 0.
  EXPECT_EQ(seen, (std::vector<UINT>{WM_SHOWWINDOW, WM_PAINT, WM_CLOSE, WM_SHOWWINDOW, WM_DESTROY,
                                     WM_NCDESTROY}));
  EXPECT_FALSE(IsWindow(window));
}

TEST_F(MessageLoop, HiddenWindowIsNotPainted) {
  const HWND window = CreateSizedWindow();
  seen.clear();
  MSG message;
  // While the window is hidden no paint is pending and nothing is posted, so GetMessageA returns
  // false at once and the procedure sees nothing.
  EXPECT_FALSE(GetMessageA(&message, nullptr, 0, 0));  // nothing can ever arrive
  EXPECT_TRUE(seen.empty());
  EXPECT_TRUE(IsWindow(window));
}

TEST_F(MessageLoop, PostedMessagesComeFirstThenQuitThenPaint) {
  const HWND window = CreateSizedWindow();
  ShowWindow(window, SW_SHOW);
  // The quit is posted before WM_USER, yet WM_USER is taken first: posted messages come before a
  // pending quit, and the paint comes only after the quit.
  PostQuitMessage(7);
  EXPECT_TRUE(PostMessageA(window, WM_USER, 1, 2));
  MSG message;
  ASSERT_TRUE(GetMessageA(&message, nullptr, 0, 0));
  EXPECT_EQ(message.message, WM_USER);
  EXPECT_EQ(message.hwnd, window);
  EXPECT_EQ(message.wParam, 1u);
  EXPECT_EQ(message.lParam, 2);
  EXPECT_FALSE(GetMessageA(&message, nullptr, 0, 0));
  EXPECT_EQ(message.wParam, 7u);
  ASSERT_TRUE(GetMessageA(&message, nullptr, 0, 0));
  EXPECT_EQ(message.message, WM_PAINT);
  int notAWindow = 0;
  // A pointer that is not a window is refused, and a null MSG makes GetMessageA return -1.
  EXPECT_FALSE(PostMessageA(reinterpret_cast<HWND>(&notAWindow), WM_USER, 0, 0));
  EXPECT_EQ(GetMessageA(nullptr, nullptr, 0, 0), -1);
}

TEST_F(MessageLoop, ClientAreaFollowsTheViewersSizing) {
  const HWND window = CreateViewerWindow();
  // Size the window so that the client area is 640 x 480, as the viewer does.
  MoveWindow(window, 0, 0, 640, 480, TRUE);
  RECT client;
  ASSERT_TRUE(GetClientRect(window, &client));
  // Each side grows by its shortfall so the client becomes exactly 640 x 480. For example, if the
  // client were 638 x 457, the window becomes 642 x 503.
  MoveWindow(window, 0, 0, 2 * 640 - client.right, 2 * 480 - client.bottom, TRUE);
  ASSERT_TRUE(GetClientRect(window, &client));
  EXPECT_EQ(client.right, 640);
  EXPECT_EQ(client.bottom, 480);

  RECT outer{0, 0, 640, 480};
  // The outer size must match what AdjustWindowRect gives for the same client area once a caption
  // is added to the window's styles.
  AdjustWindowRect(&outer, WS_BORDER | WS_SYSMENU | WS_CAPTION, FALSE);
  RECT actual;
  ASSERT_TRUE(GetWindowRect(window, &actual));
  EXPECT_EQ(actual.right - actual.left, outer.right - outer.left);
  EXPECT_EQ(actual.bottom - actual.top, outer.bottom - outer.top);
  EXPECT_FALSE(GetClientRect(nullptr, &client));
}

TEST_F(MessageLoop, PresentIsKeptByTheHeadlessWindow) {
  // Both switches are set before the window is created and shown, so the first paint presents and
  // the image is kept.
  paintPresents = true;
  KeepPresentedImages(true);
  const HWND window = CreateSizedWindow();
  ShowWindow(window, SW_SHOWNORMAL);
  UpdateWindow(window);
  std::vector<BYTE> pixels;
  UINT width = 0, height = 0;
  ASSERT_TRUE(PresentedImage(window, &pixels, &width, &height));
  EXPECT_EQ(width, 2u);
  EXPECT_EQ(height, 1u);
  EXPECT_EQ(pixels, (std::vector<BYTE>{1, 2, 3, 255, 4, 5, 6, 255}));
  // Presenting asked the window to close; painting validated it.
  PostMessageA(window, WM_USER, 0, 0);
  MSG message;
  ASSERT_TRUE(GetMessageA(&message, nullptr, 0, 0));
  EXPECT_EQ(message.message, WM_CLOSE);
  ASSERT_TRUE(GetMessageA(&message, nullptr, 0, 0));
  EXPECT_EQ(message.message, WM_USER);
  EXPECT_FALSE(GetMessageA(&message, nullptr, 0, 0));
}

TEST_F(MessageLoop, ClassAndWindowErrors) {
  WNDCLASSA windowClass{};
  windowClass.lpfnWndProc = RecordingProc;
  windowClass.lpszClassName = "mainclass";
  EXPECT_EQ(RegisterClassA(&windowClass), 0);  // names ignore case
  EXPECT_EQ(RegisterClassA(nullptr), 0);
  EXPECT_EQ(
      CreateWindowExA(0, "NoSuchClass", "", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr),
      nullptr);
  const HWND window = CreateViewerWindow();
  EXPECT_FALSE(UnregisterClassA("MainClass", nullptr));  // still in use
  EXPECT_TRUE(DestroyWindow(window));
  // After destruction the handle is dead: a second destroy fails, showing fails, and a sent
  // message returns 0.
  EXPECT_FALSE(DestroyWindow(window));
  EXPECT_FALSE(ShowWindow(window, SW_SHOW));
  EXPECT_EQ(SendMessageA(window, WM_USER, 0, 0), 0);
}

// Headless, MessageBoxA prints the caption line and then the text to standard output, and returns
// the answer of the default button. With MB_DEFBUTTON2 on yes/no/cancel that answer is IDNO, and
// null strings are accepted.
TEST(MessageBox, HeadlessPrintsCaptionAndTextAndAnswersTheDefault) {
  ::testing::internal::CaptureStdout();
  EXPECT_EQ(MessageBoxA(nullptr, "Please drag and drop.\n\nSecond line.", "Lumagrid v1r2", MB_OK),
            IDOK);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(),
            "Lumagrid v1r2\nPlease drag and drop.\n\nSecond line.\n");
  ::testing::internal::CaptureStdout();
  EXPECT_EQ(MessageBoxA(nullptr, nullptr, nullptr, MB_YESNOCANCEL | MB_DEFBUTTON2), IDNO);
  ::testing::internal::GetCapturedStdout();
}

TEST(Icons, RegisteredIconGroupsAndSystemCursors) {
  // Any address serves as the instance; the address of seen is used only as a distinct value.
  const HINSTANCE instance = reinterpret_cast<HINSTANCE>(&seen);
  EXPECT_EQ(LoadIconA(instance, MAKEINTRESOURCE(103)), nullptr);
  // Three pictures are registered for resource 103. The last claims 32 x 32 but holds 5 bytes
  // instead of 32 x 32 x 4, so it is dropped.
  RegisterIconResource(103, {{16, 16, std::vector<BYTE>(16 * 16 * 4, 0x80)},
                             {48, 48, std::vector<BYTE>(48 * 48 * 4, 0x40)},
                             {32, 32, std::vector<BYTE>(5)}});
  const HICON icon = LoadIconA(instance, MAKEINTRESOURCE(103));
  ASSERT_NE(icon, nullptr);
  const std::vector<IconImage>& images = IconImagesOf(icon);
  ASSERT_EQ(images.size(), 2u);  // the malformed picture is left out
  // The 48 x 48 picture comes first, although it was registered second.
  EXPECT_EQ(images[0].width, 48u);
  EXPECT_NE(LoadIconA(nullptr, IDI_APPLICATION), nullptr);
  EXPECT_EQ(LoadIconA(instance, "named"), nullptr);
  // The system arrow is one shared handle, distinct from the application icon, and it is found
  // only with a null instance.
  const HCURSOR arrow = LoadCursorA(nullptr, IDC_ARROW);
  ASSERT_NE(arrow, nullptr);
  EXPECT_EQ(LoadCursorA(nullptr, IDC_ARROW), arrow);
  EXPECT_NE(arrow, LoadIconA(nullptr, IDI_APPLICATION));
  EXPECT_EQ(LoadCursorA(instance, IDC_ARROW), nullptr);
}

}  // namespace
