// Windows that exist only in memory, for machines without a display and for
// tests. Nobody can look at a headless window, so a visible window is asked
// to close once something has been presented to it, or once the program has
// nothing left to do, and the program ends by itself.
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "platform/message_box.h"
#include "platform/message_queue.h"
#include "platform/window_backend.h"

namespace {

// The screen a headless program believes it has.
constexpr SIZE HeadlessScreen = {1920, 1080};

void RequestClose(Window& window) {
  if (window.closeRequested) return;
  window.closeRequested = true;
  PostToQueue(window.Handle(), WM_CLOSE, 0, 0);
}

class HeadlessBackend : public WindowBackend {
 public:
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
    std::printf("%s\n%s\n", caption, text);
    std::fflush(stdout);
    return DefaultMessageBoxButton(type);
  }

  SIZE ScreenSize() override { return HeadlessScreen; }
};

}  // namespace

bool headlessKeepsPresented = false;

std::unique_ptr<WindowBackend> CreateHeadlessBackend() {
  return std::make_unique<HeadlessBackend>();
}
