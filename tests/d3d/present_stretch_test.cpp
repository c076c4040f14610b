// Present with no rectangles fills the window's client area with the back
// buffer, point-sampled, as the user resizes the window.
#include <gtest/gtest.h>

#include <vector>

#include "d3d/d3d9.h"
#include "device_fixture.h"
#include "platform/testing/window_testing.h"
#include "platform/windows.h"

namespace {

constexpr std::uint32_t Red = 0xFFFF0000;
constexpr std::uint32_t Blue = 0xFF0000FF;

LRESULT CALLBACK PlainProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcA(window, message, wParam, lParam);
}

// The presented picture's pixels as 0xAARRGGBB, row by row.
std::vector<std::uint32_t> Presented(HWND window, UINT* width, UINT* height) {
  std::vector<BYTE> bgra;
  if (!PresentedImage(window, &bgra, width, height)) return {};
  std::vector<std::uint32_t> pixels(bgra.size() / 4);
  std::memcpy(pixels.data(), bgra.data(), bgra.size());
  return pixels;
}

TEST(PresentToResizedWindow, StretchesTheBackBufferOntoTheClientArea) {
  KeepPresentedImages(true);
  WNDCLASSA windowClass{};
  windowClass.lpfnWndProc = PlainProc;
  windowClass.lpszClassName = "StretchTest";
  ASSERT_NE(RegisterClassA(&windowClass), 0);
  // A popup has no frame: its client area is its whole rectangle.
  const HWND window = CreateWindowExA(0, "StretchTest", "", WS_POPUP, 0, 0, 2, 1, nullptr, nullptr,
                                      nullptr, nullptr);
  IDirect3D9* direct3d = Direct3DCreate9(D3D_SDK_VERSION);
  D3DPRESENT_PARAMETERS present = TestPresentParameters(2, 1);
  IDirect3DDevice9* device = nullptr;
  ASSERT_EQ(direct3d->CreateDevice(0, D3DDEVTYPE_HAL, window, D3DCREATE_HARDWARE_VERTEXPROCESSING,
                                   &present, &device),
            D3D_OK);
  const D3DRECT left{0, 0, 1, 1}, right{1, 0, 2, 1};
  device->Clear(1, &left, D3DCLEAR_TARGET, Red, 1.0f, 0);
  device->Clear(1, &right, D3DCLEAR_TARGET, Blue, 1.0f, 0);

  struct Case {
    int width, height;
    std::vector<std::uint32_t> pixels;
  };
  const Case cases[] = {
      {2, 1, {Red, Blue}},                                   // the same size: as it is
      {4, 2, {Red, Red, Blue, Blue, Red, Red, Blue, Blue}},  // enlarged
      {3, 1, {Red, Blue, Blue}},                             // each pixel from under its centre
      {1, 1, {Blue}},
  };
  for (const Case& c : cases) {
    MoveWindow(window, 0, 0, c.width, c.height, FALSE);
    ASSERT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    UINT width = 0, height = 0;
    EXPECT_EQ(Presented(window, &width, &height), c.pixels) << c.width << "x" << c.height;
    EXPECT_EQ(width, static_cast<UINT>(c.width));
    EXPECT_EQ(height, static_cast<UINT>(c.height));
  }
  device->Release();
  direct3d->Release();
  ResetWindowing();
  UnregisterClassA("StretchTest", nullptr);
  KeepPresentedImages(false);
}

}  // namespace
