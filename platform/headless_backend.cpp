// Windows that exist only in memory, for machines without a display and for
// tests. Nobody can look at a headless window, so a visible window is asked
// to close once something has been presented to it, or once the program has
// nothing left to do, and the program ends by itself.
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "platform/message_box.h"
#include "platform/message_queue.h"
#include "platform/window_backend.h"

namespace {

// The screen a headless program believes it has, unless LUMAGRID_SCREEN
// names one.
constexpr SIZE DefaultScreen = {1920, 1080};
// Without LUMAGRID_SCREEN nothing limits a headless window: its work area is
// as large as the largest size a WM_SIZE message can carry.
constexpr LONG UnlimitedSide = 32767;

// LUMAGRID_SCREEN=WIDTHxHEIGHT, each side from 1 to 32767.
std::optional<SIZE> ScreenFromEnvironment() {
  const char* text = std::getenv("LUMAGRID_SCREEN");
  if (text == nullptr || text[0] == '\0') return std::nullopt;
  unsigned width = 0, height = 0;
  char end = 0;
  if (std::sscanf(text, "%5ux%5u%c", &width, &height, &end) == 2 && width >= 1 && height >= 1 &&
      width <= UnlimitedSide && height <= UnlimitedSide && std::isdigit(text[0])) {
    return SIZE{static_cast<LONG>(width), static_cast<LONG>(height)};
  }
  std::fprintf(stderr, "lumagrid: LUMAGRID_SCREEN=%s is not WIDTHxHEIGHT; ignored\n", text);
  return std::nullopt;
}

void RequestClose(Window& window) {
  if (window.closeRequested) return;
  window.closeRequested = true;
  PostToQueue(window.Handle(), WM_CLOSE, 0, 0);
}

class HeadlessBackend : public WindowBackend {
 public:
  HeadlessBackend() : screen_(ScreenFromEnvironment()) {}

  void Created(Window& /*window*/) override {}
  void Destroyed(Window& /*window*/) override {}
  void Placed(Window& /*window*/) override {}
  void VisibilityChanged(Window& /*window*/) override {}

  void Present(Window& window, const BYTE* bgra, UINT width, UINT height, UINT pitch) override {
    if (headlessKeepsPresented) Keep(window, bgra, width, height, pitch);
    if (window.visible) RequestClose(window);
  }

  static void Keep(Window& window, const BYTE* bgra, UINT width, UINT height, UINT pitch) {
    const std::uint64_t bytes = std::uint64_t{width} * 4 * height;
    if (window.presented.size() != bytes && FAILED(window.presented.Allocate(bytes))) return;
    for (UINT y = 0; y < height; ++y) {
      auto* out =
          reinterpret_cast<std::uint32_t*>(window.presented.data()) + std::size_t{width} * y;
      const BYTE* in = bgra + std::size_t{pitch} * y;
      for (UINT x = 0; x < width; ++x) {
        std::uint32_t pixel;
        std::memcpy(&pixel, in + 4 * x, 4);
        out[x] = pixel | 0xFF000000u;
      }
    }
    window.presentedWidth = width;
    window.presentedHeight = height;
  }

  bool WaitForEvents() override {
    bool asked = false;
    for (Window* window : AllWindows()) {
      if (window->visible && !window->closeRequested) {
        RequestClose(*window);
        asked = true;
      }
    }
    return asked;
  }

  int ShowMessageBox(Window* /*owner*/, LPCSTR text, LPCSTR caption, UINT type) override {
    return PrintMessageBox(text, caption, type);
  }

  SIZE ScreenSize() override { return screen_.value_or(DefaultScreen); }

  RECT WorkArea() override {
    const SIZE area = screen_.value_or(SIZE{UnlimitedSide, UnlimitedSide});
    return RECT{0, 0, area.cx, area.cy};
  }

 private:
  std::optional<SIZE> screen_;
};

}  // namespace

bool headlessKeepsPresented = false;

std::unique_ptr<WindowBackend> CreateHeadlessBackend() {
  return std::make_unique<HeadlessBackend>();
}
