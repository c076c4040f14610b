/*
 * Runs the built lumagrid binary for the desktop tests, both as a live child process on a test's
 * display and in its headless snapshot mode. Start forks and execs the viewer with standard output
 * discarded, standard error sent to a temporary file, and DISPLAY set. WaitForExit, Signal and
 * ErrorLines then act on that child. The destructor kills and reaps any child still running and
 * removes the error file. HeadlessSnapshot runs the viewer through the shell with the headless
 * variables set, then reads the PNG it writes back as 0x00RRGGBB pixels.
 */
#include "viewer_process.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <png.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>

namespace {

const std::string Viewer = std::string(LUMAGRID_BINARY_DIR) + "/app/lumagrid";

// The process id and a running count keep names apart across test processes running at once and
// across successive calls in one process.
std::string TemporaryName(const std::string& what) {
  static int count = 0;
  return testing::TempDir() + "lumagrid_desktop_" + std::to_string(getpid()) + "_" +
         std::to_string(++count) + what;
}

bool ReadPng(const std::string& path, Capture* picture) {
  png_image image = {};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
  image.format = PNG_FORMAT_RGB;
  // With the format set to RGB, PNG_IMAGE_SIZE gives width × 3 × height bytes.
  std::vector<png_byte> rgb(PNG_IMAGE_SIZE(image));
  // A row stride of 0 asks libpng for rows with no padding, so the buffer holds exactly width ×
  // height triples.
  if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) return false;
  picture->width = static_cast<int>(image.width);
  picture->height = static_cast<int>(image.height);
  picture->rgb.clear();
  for (std::size_t i = 0; i + 2 < rgb.size(); i += 3) {
    picture->rgb.push_back((std::uint32_t{rgb[i]} << 16) | (std::uint32_t{rgb[i + 1]} << 8) |
                           rgb[i + 2]);
  }
  return true;
}

}  // namespace

ViewerProcess::~ViewerProcess() {
  if (pid_ > 0) {
    kill(pid_, SIGKILL);
    // Reaping after SIGKILL leaves no zombie behind.
    waitpid(pid_, nullptr, 0);
  }
  if (!errorFile_.empty()) std::remove(errorFile_.c_str());
}

bool ViewerProcess::Start(const std::string& display, const std::string& file) {
  errorFile_ = TemporaryName(".stderr");
  pid_ = fork();
  if (pid_ == 0) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);  // no viewer outlives a test that crashed
    // These descriptors are opened in the child only, after the fork.
    const int errors = open(errorFile_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, STDOUT_FILENO);
    dup2(errors, STDERR_FILENO);
    setenv("DISPLAY", display.c_str(), 1);
    unsetenv("WAYLAND_DISPLAY");
    // Clearing these makes the child open a real window even when the test's own environment
    // selects headless or snapshot mode.
    unsetenv("LUMAGRID_HEADLESS");
    unsetenv("LUMAGRID_SNAPSHOT");
    unsetenv("LUMAGRID_SCREEN");
    execl(Viewer.c_str(), "lumagrid", file.c_str(), static_cast<char*>(nullptr));
    // Reached only if execl fails. Start has already returned true in the parent, so the failure
    // shows up later as exit status 127.
    _exit(127);
  }
  return pid_ > 0;
}

void ViewerProcess::Signal(int signal) {
  if (pid_ > 0) kill(pid_, signal);
}

int ViewerProcess::WaitForExit(Clock::time_point deadline) {
  while (pid_ > 0) {
    int status = 0;
    const pid_t ended = waitpid(pid_, &status, WNOHANG);
    if (ended == pid_) {
      pid_ = -1;
      // A child ended by a signal reports -1, the same value as a timeout.
      return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    if (Clock::now() > deadline) return -1;
    usleep(20000);
  }
  return -1;
}

std::vector<std::string> ViewerProcess::ErrorLines() const {
  std::vector<std::string> lines;
  std::ifstream in(errorFile_);
  // A missing or empty error file gives an empty vector.
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

bool HeadlessSnapshot(const std::string& file, const std::string& screen, Capture* picture) {
  const std::string snapshot = TemporaryName(".png");
  const std::string command = "LUMAGRID_HEADLESS=1 LUMAGRID_SCREEN='" + screen +
                              "' LUMAGRID_SNAPSHOT='" + snapshot + "' '" + Viewer + "' '" + file +
                              "' >/dev/null 2>&1";
  // std::system returns 0 only for a zero exit status, and the PNG is only read in that case.
  const bool shown = std::system(command.c_str()) == 0 && ReadPng(snapshot, picture);
  std::remove(snapshot.c_str());
  return shown;
}
