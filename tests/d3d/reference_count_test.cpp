/*
 * Checks the reference counting of the device and its objects through the DeviceTest fixture,
 * which supplies device, direct3d and MakeTexture. The tests check the counts AddRef and Release
 * return, which objects keep which others alive, and DeviceLiveObjectCount and
 * LiveRuntimeObjectCount as references are dropped. The swap chain's two objects are the baseline
 * of every live count. Tests that destroy the device themselves set device to null afterwards.
 */
#include <gtest/gtest.h>

#include "tests/d3d/device_fixture.h"

namespace {

using ReferenceCounts = DeviceTest;

// The back buffer and the depth buffer are the device's own objects.
constexpr ULONG kSwapChainObjects = 2;

TEST_F(ReferenceCounts, ChildrenShareTheirTexturesCount) {
  IDirect3DTexture9* texture = MakeTexture(8, 8, 2, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED);
  EXPECT_EQ(DeviceLiveObjectCount(device), kSwapChainObjects + 1);
  IDirect3DSurface9* level = nullptr;
  ASSERT_EQ(texture->GetSurfaceLevel(1, &level), D3D_OK);
  // GetSurfaceLevel added a texture reference on the surface's behalf, so the count is 2 before
  // this AddRef.
  EXPECT_EQ(texture->AddRef(), 3u);
  EXPECT_EQ(texture->Release(), 2u);
  EXPECT_EQ(texture->Release(), 1u);  // the surface still holds the texture
  D3DSURFACE_DESC desc{};
  EXPECT_EQ(level->GetDesc(&desc), D3D_OK);
  // Dropping the level's last reference frees it and the texture it kept alive, as the live count
  // below shows.
  EXPECT_EQ(level->Release(), 0u);
  EXPECT_EQ(DeviceLiveObjectCount(device), kSwapChainObjects);
}

TEST_F(ReferenceCounts, ObjectsHoldTheirDevice) {
  // The fixture's device starts with a single reference.
  EXPECT_EQ(device->AddRef(), 2u);
  EXPECT_EQ(device->Release(), 1u);
  IDirect3DTexture9* texture = MakeTexture(8, 8, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED);
  // Creating the texture added a device reference, so AddRef now reports 3.
  EXPECT_EQ(device->AddRef(), 3u);
  EXPECT_EQ(device->Release(), 2u);
  // Released by the program, the device lives on while the texture does.
  EXPECT_EQ(device->Release(), 1u);
  IDirect3DDevice9* owner = nullptr;
  ASSERT_EQ(texture->GetDevice(&owner), D3D_OK);
  EXPECT_EQ(owner, device);
  // GetDevice added a reference; releasing it leaves only the texture's.
  EXPECT_EQ(owner->Release(), 1u);
  EXPECT_EQ(texture->Release(), 0u);  // and takes the device with it
  // The device was destroyed along with the texture, so the pointer must not be used again.
  device = nullptr;
  EXPECT_EQ(LiveRuntimeObjectCount(), 1u);  // the runtime object is left
}

TEST_F(ReferenceCounts, BoundObjectsOutliveTheProgramsReferences) {
  IDirect3DTexture9* texture = MakeTexture(8, 8, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED);
  IDirect3DSurface9* target = nullptr;
  ASSERT_EQ(device->CreateRenderTarget(8, 8, D3DFMT_A8R8G8B8, D3DMULTISAMPLE_NONE, 0, FALSE,
                                       &target, nullptr),
            D3D_OK);
  ASSERT_EQ(device->SetTexture(0, texture), D3D_OK);
  ASSERT_EQ(device->SetRenderTarget(0, target), D3D_OK);
  // A binding keeps its object alive without showing in the count Release returns, so both reach 0
  // while the live count stays two above the baseline.
  EXPECT_EQ(texture->Release(), 0u);
  EXPECT_EQ(target->Release(), 0u);
  EXPECT_EQ(DeviceLiveObjectCount(device), kSwapChainObjects + 2);
  IDirect3DBaseTexture9* bound = nullptr;
  ASSERT_EQ(device->GetTexture(0, &bound), D3D_OK);
  EXPECT_EQ(bound->GetType(), D3DRTYPE_TEXTURE);
  // The reference GetTexture added likewise comes back as 0.
  EXPECT_EQ(bound->Release(), 0u);
  D3DVIEWPORT9 viewport{};
  device->GetViewport(&viewport);
  EXPECT_EQ(viewport.Width, 8u);  // a new render target resets the viewport
  ASSERT_EQ(device->SetTexture(0, nullptr), D3D_OK);
  // Unbinding stage 0 frees the texture, but the target is still bound.
  EXPECT_EQ(DeviceLiveObjectCount(device), kSwapChainObjects + 1);
  IDirect3DSurface9* back = nullptr;
  ASSERT_EQ(device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back), D3D_OK);
  // Binding the back buffer drops the last hold on the created target, which frees it.
  ASSERT_EQ(device->SetRenderTarget(0, back), D3D_OK);
  back->Release();
  EXPECT_EQ(DeviceLiveObjectCount(device), kSwapChainObjects);
}

// Releasing the device last frees whatever it still binds.
TEST_F(ReferenceCounts, ReleasingTheDeviceFreesItsBindings) {
  IDirect3DTexture9* texture = MakeTexture(8, 8, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED);
  device->SetTexture(3, texture);
  texture->Release();
  ASSERT_EQ(device->BeginStateBlock(), D3D_OK);  // left recording
  device->SetRenderState(D3DRS_LIGHTING, FALSE);
  // Neither the texture bound at stage 3 nor the open state block keeps the device alive.
  EXPECT_EQ(device->Release(), 0u);
  device = nullptr;
  EXPECT_EQ(LiveRuntimeObjectCount(), 1u);
}

TEST_F(ReferenceCounts, QueryInterface) {
  IDirect3DTexture9* texture = MakeTexture(8, 8, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED);
  void* object = nullptr;
  ASSERT_EQ(texture->QueryInterface(IID_IDirect3DBaseTexture9, &object), D3D_OK);
  EXPECT_EQ(static_cast<IDirect3DBaseTexture9*>(object)->GetLevelCount(), 1u);
  static_cast<IUnknown*>(object)->Release();
  // A failed query also writes null to the output pointer.
  EXPECT_EQ(texture->QueryInterface(IID_IDirect3DCubeTexture9, &object), E_NOINTERFACE);
  EXPECT_EQ(object, nullptr);
  ASSERT_EQ(device->QueryInterface(IID_IUnknown, &object), D3D_OK);
  static_cast<IUnknown*>(object)->Release();
  EXPECT_EQ(texture->Release(), 0u);
}

TEST_F(ReferenceCounts, DeviceQueries) {
  IDirect3D9* runtime = nullptr;
  ASSERT_EQ(device->GetDirect3D(&runtime), D3D_OK);
  EXPECT_EQ(runtime, direct3d);
  runtime->Release();
  D3DDEVICE_CREATION_PARAMETERS creation{};
  ASSERT_EQ(device->GetCreationParameters(&creation), D3D_OK);
  EXPECT_EQ(creation.hFocusWindow, TestWindow());
  EXPECT_EQ(creation.BehaviorFlags, D3DCREATE_HARDWARE_VERTEXPROCESSING);
  D3DDISPLAYMODE mode{};
  ASSERT_EQ(device->GetDisplayMode(0, &mode), D3D_OK);
  EXPECT_EQ(mode.Format, D3DFMT_X8R8G8B8);
  // Only swap chain 0 exists; any other index is refused.
  EXPECT_EQ(device->GetDisplayMode(1, &mode), D3DERR_INVALIDCALL);
  IDirect3DSurface9* back = nullptr;
  ASSERT_EQ(device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back), D3D_OK);
  D3DSURFACE_DESC desc{};
  back->GetDesc(&desc);
  EXPECT_EQ(desc.Width, 64u);
  EXPECT_EQ(desc.Height, 32u);
  EXPECT_EQ(desc.Format, D3DFMT_A8R8G8B8);
  EXPECT_EQ(desc.Usage, D3DUSAGE_RENDERTARGET);
  void* container = nullptr;
  ASSERT_EQ(back->GetContainer(IID_IDirect3DDevice9, &container), D3D_OK);
  EXPECT_EQ(container, device);
  static_cast<IUnknown*>(container)->Release();
  back->Release();
  // There is only one back buffer, so index 1 is refused.
  EXPECT_EQ(device->GetBackBuffer(0, 1, D3DBACKBUFFER_TYPE_MONO, &back), D3DERR_INVALIDCALL);
  EXPECT_EQ(device->TestCooperativeLevel(), D3D_OK);
}

}  // namespace
