// The built lumagrid program running on a test's X server.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

#include "x_server.h"

class ViewerProcess {
 public:
  ViewerProcess() = default;
  ViewerProcess(const ViewerProcess&) = delete;
  ViewerProcess& operator=(const ViewerProcess&) = delete;
  // A viewer still running at the end of a test is killed.
  ~ViewerProcess();

  // Runs lumagrid FILE on the display, its standard error kept.
  bool Start(const std::string& display, const std::string& file);
  void Signal(int signal);
  // The exit status once it has ended; -1 when it did not end by the
  // deadline, or ended by a signal.
  int WaitForExit(Clock::time_point deadline);
  std::vector<std::string> ErrorLines() const;

 private:
  pid_t pid_ = -1;
  std::string errorFile_;
};

// The picture the viewer presents headless for FILE, on a headless screen of
// the given size (empty: none), as 0x00RRGGBB pixels.
bool HeadlessSnapshot(const std::string& file, const std::string& screen, Capture* picture);
