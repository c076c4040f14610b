// A runtime object and a device for tests, with a leak check at the end.
#pragma once

#include <gtest/gtest.h>

#include "d3d/d3d9.h"
#include "d3d/testing/runtime_testing.h"

// The device only keeps the window for presenting, so any handle serves.
inline HWND TestWindow() {
  return reinterpret_cast<HWND>(std::uintptr_t{0x1234});
}

inline D3DPRESENT_PARAMETERS TestPresentParameters(UINT width, UINT height) {
  D3DPRESENT_PARAMETERS present{};
  present.BackBufferWidth = width;
  present.BackBufferHeight = height;
  present.BackBufferFormat = D3DFMT_A8R8G8B8;
  present.BackBufferCount = 1;
  present.SwapEffect = D3DSWAPEFFECT_FLIP;
  present.Windowed = TRUE;
  present.EnableAutoDepthStencil = TRUE;
  present.AutoDepthStencilFormat = D3DFMT_D24X8;
  return present;
}

class DeviceTest : public ::testing::Test {
 protected:
  // The profile in force while the device is made; "" is the default device.
  virtual const char* Profile() const { return ""; }

  void SetUp() override {
    SetDeviceProfileForTesting(Profile());
    direct3d = Direct3DCreate9(D3D_SDK_VERSION);
    ASSERT_NE(direct3d, nullptr);
    D3DPRESENT_PARAMETERS present = TestPresentParameters(64, 32);
    ASSERT_EQ(direct3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, TestWindow(),
                                     D3DCREATE_HARDWARE_VERTEXPROCESSING, &present, &device),
              D3D_OK);
  }

  void TearDown() override {
    if (device != nullptr) {
      EXPECT_EQ(device->Release(), 0u);
    }
    if (direct3d != nullptr) {
      EXPECT_EQ(direct3d->Release(), 0u);
    }
    SetDeviceProfileForTesting(nullptr);
    EXPECT_EQ(LiveRuntimeObjectCount(), 0u);
  }

  IDirect3DTexture9* MakeTexture(UINT width, UINT height, UINT levels, DWORD usage,
                                 D3DFORMAT format, D3DPOOL pool) {
    IDirect3DTexture9* texture = nullptr;
    EXPECT_EQ(device->CreateTexture(width, height, levels, usage, format, pool, &texture, nullptr),
              D3D_OK);
    return texture;
  }

  IDirect3D9* direct3d = nullptr;
  IDirect3DDevice9* device = nullptr;
};
