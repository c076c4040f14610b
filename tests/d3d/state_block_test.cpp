/*
 * Exercises state blocks and per-state argument checks on the device supplied by the DeviceTest
 * fixture. Blocks are recorded between BeginStateBlock and EndStateBlock. The tests check that
 * recording leaves the device untouched, that Capture refreshes only the recorded states from the
 * device, and that Apply writes them back, including the textures and shaders a block holds
 * references to. The DeviceStates tests read default values, expect out-of-range indices, null
 * pointers and bad regions to be refused, and check that a pixel shader hands back its tokens
 * unchanged.
 */
#include <gtest/gtest.h>

#include "tests/d3d/device_fixture.h"

namespace {

// ps_2_0: mov oC0, c0; end.
const DWORD kShaderTokens[] = {0xFFFF0200, 0x02000001, 0x800F0800, 0xA0E40000, 0x0000FFFF};

class StateBlocks : public DeviceTest {
 protected:
  // Starts from 0xDEADBEEF, so a Get that writes nothing shows up as a wrong value; SamplerState
  // below follows the same pattern.
  DWORD RenderState(D3DRENDERSTATETYPE state) {
    DWORD value = 0xDEADBEEF;
    EXPECT_EQ(device->GetRenderState(state, &value), D3D_OK);
    return value;
  }

  DWORD SamplerState(DWORD sampler, D3DSAMPLERSTATETYPE state) {
    DWORD value = 0xDEADBEEF;
    EXPECT_EQ(device->GetSamplerState(sampler, state, &value), D3D_OK);
    return value;
  }

  // Records a block that sets blending, sampler 0 filtering and the FVF.
  IDirect3DStateBlock9* RecordBlendBlock() {
    // Each Set between Begin and End is recorded into the block rather than reaching the device.
    // The caller owns the returned block and must Release it.
    EXPECT_EQ(device->BeginStateBlock(), D3D_OK);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
    device->SetFVF(0x144);
    IDirect3DStateBlock9* block = nullptr;
    EXPECT_EQ(device->EndStateBlock(&block), D3D_OK);
    return block;
  }
};

TEST_F(StateBlocks, RecordingLeavesTheDeviceAlone) {
  IDirect3DStateBlock9* block = RecordBlendBlock();
  ASSERT_NE(block, nullptr);
  // Recording changed nothing: the device still shows blending off and point magnification until
  // Apply writes the recorded values.
  EXPECT_EQ(RenderState(D3DRS_ALPHABLENDENABLE), static_cast<DWORD>(FALSE));
  EXPECT_EQ(SamplerState(0, D3DSAMP_MAGFILTER), static_cast<DWORD>(D3DTEXF_POINT));
  ASSERT_EQ(block->Apply(), D3D_OK);
  EXPECT_EQ(RenderState(D3DRS_ALPHABLENDENABLE), static_cast<DWORD>(TRUE));
  EXPECT_EQ(RenderState(D3DRS_SRCBLEND), static_cast<DWORD>(D3DBLEND_SRCALPHA));
  EXPECT_EQ(SamplerState(0, D3DSAMP_MAGFILTER), static_cast<DWORD>(D3DTEXF_LINEAR));
  DWORD fvf = 0;
  device->GetFVF(&fvf);
  EXPECT_EQ(fvf, 0x144u);
  block->Release();
}

TEST_F(StateBlocks, CaptureTakesOnlyTheRecordedStates) {
  IDirect3DStateBlock9* block = RecordBlendBlock();
  // These device values are what Capture copies into the block. ZENABLE was never recorded, so
  // Capture skips it.
  device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ZERO);
  device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_NONE);
  device->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
  ASSERT_EQ(block->Capture(), D3D_OK);
  // The device moves on; a state the block never recorded stays as it is.
  device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE);
  device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
  device->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
  ASSERT_EQ(block->Apply(), D3D_OK);
  // Apply restores the captured ZERO and NONE rather than the recorded SRCALPHA and LINEAR, and it
  // leaves ZENABLE at TRUE.
  EXPECT_EQ(RenderState(D3DRS_SRCBLEND), static_cast<DWORD>(D3DBLEND_ZERO));
  EXPECT_EQ(SamplerState(0, D3DSAMP_MAGFILTER), static_cast<DWORD>(D3DTEXF_NONE));
  EXPECT_EQ(RenderState(D3DRS_ZENABLE), static_cast<DWORD>(D3DZB_TRUE));
  block->Release();
}

TEST_F(StateBlocks, SavedAndOwnStatesAroundABatch) {
  IDirect3DPixelShader9* shader = nullptr;
  ASSERT_EQ(device->CreatePixelShader(kShaderTokens, &shader), D3D_OK);
  // Both blocks record the same states. saved is refreshed from the device and later restores it,
  // while own puts the recorded values in place for the batch.
  IDirect3DStateBlock9* saved = RecordBlendBlock();
  IDirect3DStateBlock9* own = RecordBlendBlock();
  device->SetPixelShader(shader);
  device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_DESTALPHA);
  saved->Capture();
  own->Apply();
  // own sets SRCALPHA, then saved brings back the DESTALPHA it captured just before.
  EXPECT_EQ(RenderState(D3DRS_SRCBLEND), static_cast<DWORD>(D3DBLEND_SRCALPHA));
  saved->Apply();
  EXPECT_EQ(RenderState(D3DRS_SRCBLEND), static_cast<DWORD>(D3DBLEND_DESTALPHA));
  // A shader bound outside the blocks stays bound.
  IDirect3DPixelShader9* bound = nullptr;
  ASSERT_EQ(device->GetPixelShader(&bound), D3D_OK);
  EXPECT_EQ(bound, shader);
  // GetPixelShader added a reference, released here. The shader is unbound before the test drops
  // its last references to it.
  bound->Release();
  device->SetPixelShader(nullptr);
  shader->Release();
  saved->Release();
  own->Release();
}

TEST_F(StateBlocks, RecordsEveryKindOfState) {
  IDirect3DTexture9* texture = MakeTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED);
  IDirect3DPixelShader9* shader = nullptr;
  ASSERT_EQ(device->CreatePixelShader(kShaderTokens, &shader), D3D_OK);
  D3DMATRIX scale{};
  scale._11 = 2.0f;
  scale._22 = 3.0f;
  scale._33 = scale._44 = 1.0f;
  const float constant[4] = {0.25f, 0.5f, 0.75f, 1.0f};
  const D3DVIEWPORT9 viewport = {4, 2, 16, 8, 0.0f, 1.0f};
  ASSERT_EQ(device->BeginStateBlock(), D3D_OK);
  // Recording does not nest, so a second BeginStateBlock is refused. Once recording has ended, a
  // second EndStateBlock is refused too.
  EXPECT_EQ(device->BeginStateBlock(), D3DERR_INVALIDCALL);
  device->SetTexture(0, texture);
  device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_SELECTARG2);
  device->SetTransform(D3DTS_WORLD, &scale);
  device->SetNPatchMode(2.0f);
  device->SetVertexShader(nullptr);
  device->SetStreamSource(0, nullptr, 0, 0);
  device->SetPixelShader(shader);
  device->SetPixelShaderConstantF(3, constant, 1);
  device->SetViewport(&viewport);
  IDirect3DStateBlock9* block = nullptr;
  ASSERT_EQ(device->EndStateBlock(&block), D3D_OK);
  EXPECT_EQ(device->EndStateBlock(&block), D3DERR_INVALIDCALL);
  texture->Release();  // the block keeps it alive
  shader->Release();
  ASSERT_EQ(block->Apply(), D3D_OK);
  IDirect3DBaseTexture9* bound = nullptr;
  ASSERT_EQ(device->GetTexture(0, &bound), D3D_OK);
  EXPECT_EQ(bound, texture);
  D3DSURFACE_DESC desc{};
  // GetLevelDesc succeeding shows that the texture is still live after the test dropped its own
  // reference.
  EXPECT_EQ(static_cast<IDirect3DTexture9*>(bound)->GetLevelDesc(0, &desc), D3D_OK);
  bound->Release();
  DWORD op = 0;
  device->GetTextureStageState(1, D3DTSS_COLOROP, &op);
  EXPECT_EQ(op, static_cast<DWORD>(D3DTOP_SELECTARG2));
  D3DMATRIX world{};
  device->GetTransform(D3DTS_WORLD, &world);
  EXPECT_EQ(world._22, 3.0f);
  EXPECT_EQ(device->GetNPatchMode(), 2.0f);
  float read[4] = {};
  device->GetPixelShaderConstantF(3, read, 1);
  EXPECT_EQ(read[2], 0.75f);
  D3DVIEWPORT9 current{};
  device->GetViewport(&current);
  // The viewport {4, 2, 16, 8} holds X 4, Y 2, width 16 and height 8.
  EXPECT_EQ(current.X, 4u);
  EXPECT_EQ(current.Height, 8u);
  IDirect3DPixelShader9* boundShader = nullptr;
  device->GetPixelShader(&boundShader);
  EXPECT_NE(boundShader, nullptr);
  boundShader->Release();
  // Unbinding the texture and shader lets the block's Release drop the last references to them.
  device->SetTexture(0, nullptr);
  device->SetPixelShader(nullptr);
  block->Release();
}

TEST_F(StateBlocks, RefusesCaptureAndApplyWhileRecording) {
  IDirect3DStateBlock9* block = RecordBlendBlock();
  ASSERT_EQ(device->BeginStateBlock(), D3D_OK);
  // While any recording is open, Capture and Apply on another block are refused. A block ended
  // with nothing recorded still applies.
  EXPECT_EQ(block->Capture(), D3DERR_INVALIDCALL);
  EXPECT_EQ(block->Apply(), D3DERR_INVALIDCALL);
  IDirect3DStateBlock9* empty = nullptr;
  ASSERT_EQ(device->EndStateBlock(&empty), D3D_OK);
  EXPECT_EQ(empty->Apply(), D3D_OK);
  empty->Release();
  block->Release();
}

using DeviceStates = DeviceTest;

TEST_F(DeviceStates, DefaultsAndArgumentChecks) {
  DWORD value = 0;
  ASSERT_EQ(device->GetRenderState(D3DRS_ZENABLE, &value), D3D_OK);
  EXPECT_EQ(value, static_cast<DWORD>(D3DZB_TRUE));  // the device has a depth buffer
  ASSERT_EQ(device->GetRenderState(D3DRS_COLORWRITEENABLE, &value), D3D_OK);
  EXPECT_EQ(value, 0xFu);
  ASSERT_EQ(device->GetTextureStageState(0, D3DTSS_COLOROP, &value), D3D_OK);
  EXPECT_EQ(value, static_cast<DWORD>(D3DTOP_MODULATE));
  ASSERT_EQ(device->GetTextureStageState(3, D3DTSS_TEXCOORDINDEX, &value), D3D_OK);
  EXPECT_EQ(value, 3u);
  ASSERT_EQ(device->GetSamplerState(D3DVERTEXTEXTURESAMPLER2, D3DSAMP_ADDRESSU, &value), D3D_OK);
  EXPECT_EQ(value, static_cast<DWORD>(D3DTADDRESS_WRAP));
  D3DVIEWPORT9 viewport{};
  ASSERT_EQ(device->GetViewport(&viewport), D3D_OK);
  EXPECT_EQ(viewport.Width, 64u);
  EXPECT_EQ(viewport.Height, 32u);
  EXPECT_EQ(viewport.MaxZ, 1.0f);

  EXPECT_EQ(device->SetRenderState(static_cast<D3DRENDERSTATETYPE>(10), 0), D3DERR_INVALIDCALL);
  EXPECT_EQ(device->GetRenderState(D3DRS_ZENABLE, nullptr), D3DERR_INVALIDCALL);
  // Stage 8 and sampler 16 lie past the last index the device accepts.
  EXPECT_EQ(device->SetTextureStageState(8, D3DTSS_COLOROP, 0), D3DERR_INVALIDCALL);
  EXPECT_EQ(device->SetSamplerState(16, D3DSAMP_MINFILTER, 0), D3DERR_INVALIDCALL);
  EXPECT_EQ(device->SetTransform(D3DTS_VIEW, nullptr), D3DERR_INVALIDCALL);
  const D3DMATRIX any{};
  EXPECT_EQ(device->SetTransform(static_cast<D3DTRANSFORMSTATETYPE>(5), &any), D3DERR_INVALIDCALL);
  const D3DVIEWPORT9 wide = {8, 0, 60, 32, 0.0f, 1.0f};
  // X 8 plus width 60 reaches 68, beyond the 64-pixel width the default viewport reports.
  EXPECT_EQ(device->SetViewport(&wide), D3DERR_INVALIDCALL);
  const float constants[8] = {};
  // Start 31 with count 2 would write register 32, which is refused. With start 0xFFFFFFFF the end
  // wraps to 1 in 32-bit arithmetic, and that is refused as well.
  EXPECT_EQ(device->SetPixelShaderConstantF(31, constants, 2), D3DERR_INVALIDCALL);
  EXPECT_EQ(device->SetPixelShaderConstantF(0xFFFFFFFF, constants, 2), D3DERR_INVALIDCALL);
  EXPECT_EQ(device->SetNPatchMode(-1.0f), D3DERR_INVALIDCALL);
}

TEST_F(DeviceStates, TexturesFromSystemMemoryCannotBeBound) {
  IDirect3DTexture9* system = MakeTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM);
  // A texture in system memory cannot be bound and sampler index 16 is refused, yet the
  // displacement-map sampler index is accepted with a null texture.
  EXPECT_EQ(device->SetTexture(0, system), D3DERR_INVALIDCALL);
  EXPECT_EQ(device->SetTexture(16, nullptr), D3DERR_INVALIDCALL);
  EXPECT_EQ(device->SetTexture(D3DDMAPSAMPLER, nullptr), D3D_OK);
  system->Release();
}

TEST_F(DeviceStates, PixelShadersKeepTheirTokens) {
  IDirect3DPixelShader9* shader = nullptr;
  ASSERT_EQ(device->CreatePixelShader(kShaderTokens, &shader), D3D_OK);
  UINT size = 0;
  // With a null buffer, GetFunction only reports the size in bytes: 5 tokens of 4 bytes, so 20.
  ASSERT_EQ(shader->GetFunction(nullptr, &size), D3D_OK);
  ASSERT_EQ(size, sizeof(kShaderTokens));
  DWORD copy[5] = {};
  ASSERT_EQ(shader->GetFunction(copy, &size), D3D_OK);
  EXPECT_EQ(copy[4], 0x0000FFFFu);
  EXPECT_EQ(copy[2], kShaderTokens[2]);
  shader->Release();
  const DWORD vertexShader[] = {0xFFFE0200, 0x0000FFFF};
  // A stream whose version token is for vertex shaders is refused, as are a null token pointer and
  // a null output pointer.
  EXPECT_EQ(device->CreatePixelShader(vertexShader, &shader), D3DERR_INVALIDCALL);
  EXPECT_EQ(device->CreatePixelShader(nullptr, &shader), D3DERR_INVALIDCALL);
  EXPECT_EQ(device->CreatePixelShader(kShaderTokens, nullptr), D3DERR_INVALIDCALL);
}

}  // namespace
