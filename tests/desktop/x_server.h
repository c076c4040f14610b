// A private X server (Xvfb) for one test, and what a test does on it as a
// user or a window manager would: find a window, read its pixels back,
// resize it, ask it to close, drop files onto it.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Xlib stays out of this header: its macros (None, Bool, Status) clash
// with GoogleTest's names.
struct _XDisplay;
using XWindow = unsigned long;

using Clock = std::chrono::steady_clock;

// Noisy shared machines: every wait is generous and polls.
constexpr std::chrono::seconds PatientWait{30};

struct Capture {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> rgb;  // 0x00RRGGBB, rows without padding
};

class XvfbServer {
 public:
  XvfbServer() = default;
  XvfbServer(const XvfbServer&) = delete;
  XvfbServer& operator=(const XvfbServer&) = delete;
  ~XvfbServer();

  // Starts Xvfb with one screen of the given size on a free display and
  // connects to it. False, with the reason in `why`, when it cannot.
  bool Start(int width, int height, std::string* why);
  // Ends the server, as when a desktop session goes away.
  void Kill();

  const std::string& DisplayName() const { return name_; }

  // The viewer's top-level window once it is mapped; 0 after the deadline.
  XWindow WaitForWindow(const char* title, Clock::time_point deadline);
  bool ClientSize(XWindow window, int* width, int* height);
  bool CaptureWindow(XWindow window, Capture* capture);
  // Polls until the window's pixels satisfy `done`; the last capture stays.
  bool WaitForPicture(XWindow window, Clock::time_point deadline, Capture* capture,
                      const std::function<bool(const Capture&)>& done);
  void Resize(XWindow window, int width, int height);
  // WM_DELETE_WINDOW, as a window manager's close button sends it.
  void RequestClose(XWindow window);
  // A drag and drop of the files onto the window's centre (XDND, as a file
  // manager does it); true when the window took the drop.
  bool DropFiles(XWindow window, const std::vector<std::string>& paths, Clock::time_point deadline);

 private:
  pid_t pid_ = -1;
  std::string name_;
  _XDisplay* display_ = nullptr;
};
