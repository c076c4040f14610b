/*
 * Exercises drag-and-drop delivery to a headless window: DeliverDroppedFiles queues a WM_DROPFILES
 * only for a window that has called DragAcceptFiles. The HDROP carried in wParam answers
 * DragQueryFileA until DragFinish releases it. The fixture registers a plain window class for each
 * test and, afterwards, resets windowing and unregisters the class so the next test can register
 * the same name again.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/dropped_files.h"
#include "platform/testing/window_testing.h"

namespace {

LRESULT CALLBACK PlainProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcA(window, message, wParam, lParam);
}

class DroppedFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = PlainProc;
    windowClass.lpszClassName = "DropTarget";
    ASSERT_NE(RegisterClassA(&windowClass), 0);
    window = CreateWindowExA(0, "DropTarget", "", WS_POPUP, 0, 0, 8, 8, nullptr, nullptr, nullptr,
                             nullptr);
    ASSERT_NE(window, nullptr);
  }
  void TearDown() override {
    ResetWindowing();
    UnregisterClassA("DropTarget", nullptr);
  }

  // The drop handle of the next WM_DROPFILES in the queue, or null.
  HDROP NextDrop() {
    MSG message;
    // The marker bounds the scan: every message before it is consumed, any message that is not a
    // drop is discarded, and null is returned when no drop came before the marker.
    PostMessageA(window, WM_USER, 0, 0);  // marks the end of what is queued
    while (GetMessageA(&message, nullptr, 0, 0) && message.message != WM_USER) {
      if (message.message == WM_DROPFILES) return reinterpret_cast<HDROP>(message.wParam);
    }
    return nullptr;
  }

  HWND window = nullptr;
};

TEST_F(DroppedFiles, ReachOnlyAWindowThatAcceptsThem) {
  DeliverDroppedFiles(window, {"/tmp/a.png"});
  EXPECT_EQ(NextDrop(), nullptr);
  DragAcceptFiles(window, TRUE);
  DeliverDroppedFiles(window, {"/tmp/a.png"});
  const HDROP drop = NextDrop();
  ASSERT_NE(drop, nullptr);
  DragFinish(drop);
}

TEST_F(DroppedFiles, NameEachFileUntilFinished) {
  DragAcceptFiles(window, TRUE);
  DeliverDroppedFiles(window, {"/pictures/first.png", "/b"});
  const HDROP drop = NextDrop();
  ASSERT_NE(drop, nullptr);
  EXPECT_EQ(DragQueryFileA(drop, 0xFFFFFFFF, nullptr, 0), 2u);
  // 19 is the length of "/pictures/first.png" without its terminator; with a null buffer the call
  // reports the length that would be written.
  EXPECT_EQ(DragQueryFileA(drop, 0, nullptr, 0), 19u);
  char path[8];
  // An 8-byte buffer holds 7 characters plus the terminator, so the name is cut to "/pictur" and 7
  // is returned.
  EXPECT_EQ(DragQueryFileA(drop, 0, path, sizeof(path)), 7u);  // cut to fit, terminated
  EXPECT_STREQ(path, "/pictur");
  EXPECT_EQ(DragQueryFileA(drop, 1, path, sizeof(path)), 2u);
  EXPECT_STREQ(path, "/b");
  // An index past the last file, here 2 of 2, yields 0 and names nothing.
  EXPECT_EQ(DragQueryFileA(drop, 2, path, sizeof(path)), 0u);
  DragFinish(drop);
  EXPECT_EQ(DragQueryFileA(drop, 0xFFFFFFFF, nullptr, 0), 0u) << "a finished drop names nothing";
}

}  // namespace
