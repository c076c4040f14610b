/*
 * Covers the runtime's entry points: which SDK version Direct3DCreate9 accepts, that the loaded
 * d3d9.dll exports the very functions the tests link against, how CreateDevice validates its
 * arguments, and when refused calls print debug lines. Each parameterised CreateDevice case starts
 * from a valid windowed setup with software vertex processing and changes one thing through its
 * change function. Tests that run without the fixture create and release their own runtime object.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/modules.h"
#include "tests/d3d/device_fixture.h"

namespace {

TEST(Direct3DCreate, ServesSdkVersion31Only) {
  // Version 32 yields nullptr and only 31 yields a runtime; releasing that runtime must leave no
  // live runtime objects.
  EXPECT_EQ(Direct3DCreate9(32), nullptr);
  IDirect3D9* direct3d = Direct3DCreate9(31);
  ASSERT_NE(direct3d, nullptr);
  EXPECT_EQ(direct3d->Release(), 0u);
  EXPECT_EQ(LiveRuntimeObjectCount(), 0u);
}

TEST(Direct3DCreate, ExportedByTheRuntimeModule) {
  HMODULE module = GetModuleHandleA("d3d9.dll");
  ASSERT_NE(module, nullptr);
  EXPECT_EQ(GetProcAddress(module, "Direct3DCreate9"), reinterpret_cast<FARPROC>(&Direct3DCreate9));
  EXPECT_EQ(GetProcAddress(module, "DebugSetMute"), reinterpret_cast<FARPROC>(&DebugSetMute));
}

struct CreateCase {
  const char* what;
  // This function applies the case's single change to the parameters, behaviour flags or device
  // type before the call.
  void (*change)(D3DPRESENT_PARAMETERS& present, DWORD& behavior, D3DDEVTYPE& type);
  HRESULT expected;
};

class CreateDevice : public ::testing::TestWithParam<CreateCase> {};

TEST_P(CreateDevice, ChecksItsArguments) {
  const CreateCase& c = GetParam();
  IDirect3D9* direct3d = Direct3DCreate9(D3D_SDK_VERSION);
  D3DPRESENT_PARAMETERS present = TestPresentParameters(16, 8);
  DWORD behavior = D3DCREATE_SOFTWARE_VERTEXPROCESSING;
  D3DDEVTYPE type = D3DDEVTYPE_HAL;
  c.change(present, behavior, type);
  // The out-parameter starts as a non-null pointer that is not a device, so the check below fails
  // if a refused call leaves it unchanged instead of writing nullptr.
  IDirect3DDevice9* device = reinterpret_cast<IDirect3DDevice9*>(&present);
  EXPECT_EQ(
      direct3d->CreateDevice(D3DADAPTER_DEFAULT, type, TestWindow(), behavior, &present, &device),
      c.expected)
      << c.what;
  EXPECT_EQ(device != nullptr, SUCCEEDED(c.expected)) << c.what;
  if (device != nullptr) device->Release();
  direct3d->Release();
  EXPECT_EQ(LiveRuntimeObjectCount(), 0u);
}

// Well-formed but unsupported requests, such as the reference device, full screen or an L8 back
// buffer, expect D3DERR_NOTAVAILABLE. Malformed ones expect D3DERR_INVALIDCALL.
INSTANTIATE_TEST_SUITE_P(
    Cases, CreateDevice,
    ::testing::Values(
        CreateCase{"as given", [](D3DPRESENT_PARAMETERS&, DWORD&, D3DDEVTYPE&) {}, D3D_OK},
        CreateCase{"desktop format",
                   [](D3DPRESENT_PARAMETERS& p, DWORD&, D3DDEVTYPE&) {
                     p.BackBufferFormat = D3DFMT_UNKNOWN;
                   },
                   D3D_OK},
        CreateCase{"reference device",
                   [](D3DPRESENT_PARAMETERS&, DWORD&, D3DDEVTYPE& t) { t = D3DDEVTYPE_REF; },
                   D3DERR_NOTAVAILABLE},
        CreateCase{"two vertex processing modes",
                   [](D3DPRESENT_PARAMETERS&, DWORD& b, D3DDEVTYPE&) {
                     b |= D3DCREATE_HARDWARE_VERTEXPROCESSING;
                   },
                   D3DERR_INVALIDCALL},
        CreateCase{"full screen",
                   [](D3DPRESENT_PARAMETERS& p, DWORD&, D3DDEVTYPE&) { p.Windowed = FALSE; },
                   D3DERR_NOTAVAILABLE},
        CreateCase{"empty back buffer",
                   [](D3DPRESENT_PARAMETERS& p, DWORD&, D3DDEVTYPE&) { p.BackBufferWidth = 0; },
                   D3DERR_INVALIDCALL},
        CreateCase{
            "huge back buffer",
            [](D3DPRESENT_PARAMETERS& p, DWORD&, D3DDEVTYPE&) { p.BackBufferHeight = 0x80000000u; },
            D3DERR_INVALIDCALL},
        CreateCase{
            "texel-only back buffer format",
            [](D3DPRESENT_PARAMETERS& p, DWORD&, D3DDEVTYPE&) { p.BackBufferFormat = D3DFMT_L8; },
            D3DERR_NOTAVAILABLE},
        CreateCase{"colour depth buffer",
                   [](D3DPRESENT_PARAMETERS& p, DWORD&, D3DDEVTYPE&) {
                     p.AutoDepthStencilFormat = D3DFMT_A8R8G8B8;
                   },
                   D3DERR_INVALIDCALL},
        CreateCase{"unknown swap effect",
                   [](D3DPRESENT_PARAMETERS& p, DWORD&, D3DDEVTYPE&) {
                     p.SwapEffect = static_cast<D3DSWAPEFFECT>(7);
                   },
                   D3DERR_INVALIDCALL}));

TEST(CreateDeviceArguments, NullPlacesAndWindows) {
  IDirect3D9* direct3d = Direct3DCreate9(D3D_SDK_VERSION);
  D3DPRESENT_PARAMETERS present = TestPresentParameters(16, 8);
  IDirect3DDevice9* device = nullptr;
  EXPECT_EQ(direct3d->CreateDevice(0, D3DDEVTYPE_HAL, TestWindow(),
                                   D3DCREATE_HARDWARE_VERTEXPROCESSING, &present, nullptr),
            D3DERR_INVALIDCALL);
  EXPECT_EQ(direct3d->CreateDevice(0, D3DDEVTYPE_HAL, TestWindow(),
                                   D3DCREATE_HARDWARE_VERTEXPROCESSING, nullptr, &device),
            D3DERR_INVALIDCALL);
  EXPECT_EQ(direct3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING,
                                   &present, &device),
            D3DERR_INVALIDCALL);
  // A null focus window is refused until present.hDeviceWindow supplies one, after which the same
  // call succeeds.
  present.hDeviceWindow = TestWindow();
  ASSERT_EQ(direct3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING,
                                   &present, &device),
            D3D_OK);
  device->Release();
  direct3d->Release();
}

class DebugOutput : public DeviceTest {
 protected:
  // Muting and debug output are restored before the fixture's own teardown, so a test that stops
  // early leaves neither switched on for later tests.
  void TearDown() override {
    DebugSetMute(0);
    SetRuntimeDebugOutputForTesting(false);
    DeviceTest::TearDown();
  }

  std::string RefusedLockMessages() {
    // The test expects LockRect on this default-pool texture to fail with D3DERR_INVALIDCALL, and
    // stderr is captured only around that call.
    IDirect3DTexture9* texture = MakeTexture(8, 8, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT);
    D3DLOCKED_RECT locked{};
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3DERR_INVALIDCALL);
    std::string messages = ::testing::internal::GetCapturedStderr();
    texture->Release();
    return messages;
  }
};

TEST_F(DebugOutput, OneLinePerRefusedCallUnlessMuted) {
  SetRuntimeDebugOutputForTesting(true);
  std::string line = RefusedLockMessages();
  // rfind from position 0 matches only at the start, so this checks that the line begins with the
  // prefix. The texture's refused lock is reported under the surface interface.
  EXPECT_EQ(line.rfind("Direct3D9: IDirect3DSurface9::LockRect failed: ", 0), 0u) << line;
  EXPECT_EQ(std::count(line.begin(), line.end(), '\n'), 1);
  DebugSetMute(1);
  EXPECT_EQ(RefusedLockMessages(), "");
  DebugSetMute(0);
  SetRuntimeDebugOutputForTesting(false);
  // Once debug output is off, unmuting alone does not bring messages back.
  EXPECT_EQ(RefusedLockMessages(), "");
}

}  // namespace
