/*
 * Implements the sprite renderer as a reference-counted object bound to one device, with its
 * vertex mode and blend mode fixed from the device's caps in the constructor. BeginBatch saves the
 * caller's states and applies the sprite's, and EndBatch puts the caller's states back. Saving
 * uses a pair of recorded state blocks when they can be recorded, and CallerStateSnapshot
 * otherwise. DrawImage turns scaling, rotation and translation into a matrix for DrawImageMatrix,
 * which checks the source rectangle, chooses blending and hands four corners to DrawQuad. A draw
 * made outside a batch opens and closes a batch of its own.
 */
#include "sprite/sprite_renderer_object.h"

#include <new>

#include "sprite/sprite_transform.h"

namespace {

// Matches kPretransformedSpriteFvf field for field. The static_assert pins the 28 bytes that
// DrawQuad passes as the vertex stride.
struct PretransformedVertex {
  float x, y, z, rhw;
  D3DCOLOR color;
  float u, v;
};
static_assert(sizeof(PretransformedVertex) == 28);

// Matches kUntransformedSpriteFvf: the same layout without rhw, 24 bytes.
struct UntransformedVertex {
  float x, y, z;
  D3DCOLOR color;
  float u, v;
};
static_assert(sizeof(UntransformedVertex) == 24);

// Formats the sprite draws with alpha blending (or testing) switched on.
bool FormatHasAlpha(D3DFORMAT format) {
  // Any other format is drawn opaque unless the draw colour's alpha byte is below 0xFF.
  switch (format) {
    case D3DFMT_A8R8G8B8:
    case D3DFMT_A1R5G5B5:
    case D3DFMT_A4R4G4B4:
    case D3DFMT_A8:
    case D3DFMT_A8R3G3B2:
    case D3DFMT_A8P8:
    case D3DFMT_P8:
    case D3DFMT_A8L8:
    case D3DFMT_A4L4:
    case D3DFMT_DXT2:
    case D3DFMT_DXT3:
    case D3DFMT_DXT4:
    case D3DFMT_DXT5:
      return true;
    default:
      return false;
  }
}

// An empty rectangle passes (left == right), and so does an edge one: on a 64x64 texture {64, 0,
// 64, 10} is accepted.
bool SourceRectAccepted(const RECT& rect, UINT textureWidth, UINT textureHeight) {
  // Right and bottom may reach past the texture: clamping repeats its edge.
  return rect.left >= 0 && rect.left <= rect.right &&
         static_cast<UINT>(rect.left) <= textureWidth && rect.top >= 0 && rect.top <= rect.bottom &&
         static_cast<UINT>(rect.top) <= textureHeight;
}

struct Corner {
  float x, y, u, v;
};

// (x, y, 0, 1) times the matrix, divided by the resulting w.
void TransformPoint(const D3DMATRIX& m, float& x, float& y) {
  // z is taken as 0, so the matrix's third row never contributes. With a pure translation of 10 on
  // _41, (1, 2) becomes (11, 2) because tw stays 1.
  const float tx = x * m._11 + y * m._21 + m._41;
  const float ty = x * m._12 + y * m._22 + m._42;
  const float tw = x * m._14 + y * m._24 + m._44;
  x = tx / tw;
  y = ty / tw;
}

}  // namespace

// The new object starts with a count of 1, which belongs to the caller. On failure *sprite is left
// as it was.
HRESULT CreateSpriteRenderer(IDirect3DDevice9* device, SpriteRenderer** sprite) {
  if (!device || !sprite) return D3DERR_INVALIDCALL;
  auto* object = new (std::nothrow) SpriteRendererObject(device);
  if (!object) return E_OUTOFMEMORY;
  *sprite = object;
  return S_OK;
}

// Blending needs both the SRCALPHA source factor and the INVSRCALPHA destination factor; without
// them the sprite alpha-tests. Pretransformed vertices are used when the device clips them or is a
// pure device. The structs start zeroed, so caps that could not be read leave canBlend false.
SpriteRendererObject::SpriteRendererObject(IDirect3DDevice9* device) : device_(device) {
  device_->AddRef();
  D3DCAPS9 caps{};
  device_->GetDeviceCaps(&caps);
  D3DDEVICE_CREATION_PARAMETERS creation{};
  device_->GetCreationParameters(&creation);
  options_.canBlend = (caps.SrcBlendCaps & D3DPBLENDCAPS_SRCALPHA) != 0 &&
                      (caps.DestBlendCaps & D3DPBLENDCAPS_INVSRCALPHA) != 0;
  options_.pretransformed = (caps.PrimitiveMiscCaps & D3DPMISCCAPS_CLIPTLVERTS) != 0 ||
                            (creation.BehaviorFlags & D3DCREATE_PUREDEVICE) != 0;
}

// Private, so it is reached only through Release at a count of 0. The blocks are released while
// the device reference is still held.
SpriteRendererObject::~SpriteRendererObject() {
  ReleaseStateBlocks();
  device_->Release();
}

HRESULT SpriteRendererObject::QueryInterface(REFIID riid, void** object) {
  if (!object) return E_POINTER;
  if (riid == IID_SpriteRenderer || riid == IID_IUnknown) {
    *object = static_cast<SpriteRenderer*>(this);
    AddRef();
    return S_OK;
  }
  *object = nullptr;
  return E_NOINTERFACE;
}

ULONG SpriteRendererObject::AddRef() {
  return ++refCount_;
}

ULONG SpriteRendererObject::Release() {
  // The count is copied before delete, because members cannot be read once the object is gone.
  const ULONG count = --refCount_;
  if (count == 0) delete this;
  return count;
}

HRESULT SpriteRendererObject::GetBoundDevice(IDirect3DDevice9** device) {
  if (!device) return D3DERR_INVALIDCALL;
  device_->AddRef();
  *device = device_;
  return S_OK;
}

// The CallerStates block also covers the world matrix, texture 0 and stream 0, so a later Capture
// snapshots the caller's values of those too.
void SpriteRendererObject::RecordStateBlocks() {
  savedStates_ = RecordSpriteStates(device_, options_, SpriteStatePass::CallerStates);
  spriteStates_ = RecordSpriteStates(device_, options_, SpriteStatePass::SpriteStates);
  // Half a pair is no use: without both blocks the states are handled by hand.
  if (!savedStates_ || !spriteStates_) ReleaseStateBlocks();
}

void SpriteRendererObject::ReleaseStateBlocks() {
  if (savedStates_) savedStates_->Release();
  if (spriteStates_) spriteStates_->Release();
  savedStates_ = nullptr;
  spriteStates_ = nullptr;
}

// Blocks are recorded lazily: on the first batch, and again after ReleaseDeviceStates. Capture
// must come before Apply, or the saved values would be the sprite's own.
HRESULT SpriteRendererObject::BeginBatch() {
  if (inBatch_) return D3DERR_INVALIDCALL;
  if (!savedStates_) RecordStateBlocks();
  if (savedStates_) {
    savedStates_->Capture();
    spriteStates_->Apply();
  } else {
    callerSnapshot_.Capture(device_, options_);
    SetSpriteStates(device_, options_, SpriteStatePass::SpriteStates);
  }
  // The sprite block leaves the world matrix alone, so it is set here after Apply, from the
  // current viewport. The caller's world is put back at EndBatch.
  if (!options_.pretransformed) {
    D3DVIEWPORT9 viewport{};
    device_->GetViewport(&viewport);
    const D3DMATRIX world = PixelToClipMatrix(viewport);
    device_->SetTransform(D3DTS_WORLD, &world);
  }
  inBatch_ = true;
  return S_OK;
}

HRESULT SpriteRendererObject::EndBatch() {
  if (!inBatch_) return D3DERR_INVALIDCALL;
  if (savedStates_) {
    savedStates_->Apply();
  } else {
    callerSnapshot_.Restore(device_);
  }
  inBatch_ = false;
  return S_OK;
}

HRESULT SpriteRendererObject::ReleaseDeviceStates() {
  ReleaseStateBlocks();
  return S_OK;
}

// Nothing to do here, since the blocks are recorded again on the next BeginBatch.
HRESULT SpriteRendererObject::RestoreDeviceStates() {
  return S_OK;
}

HRESULT SpriteRendererObject::DrawImage(IDirect3DTexture9* texture, const RECT* sourceRect,
                                        const FloatPair* scaling, const FloatPair* rotationCentre,
                                        FLOAT angle, const FloatPair* translation, D3DCOLOR color) {
  const D3DMATRIX transform = BuildSpriteTransform(scaling, rotationCentre, angle, translation);
  return DrawImageMatrix(texture, sourceRect, &transform, color);
}

HRESULT SpriteRendererObject::DrawImageMatrix(IDirect3DTexture9* texture, const RECT* sourceRect,
                                              const D3DMATRIX* transform, D3DCOLOR color) {
  if (!texture) return D3DERR_INVALIDCALL;
  D3DSURFACE_DESC desc{};
  texture->GetLevelDesc(0, &desc);
  RECT rect{0, 0, static_cast<LONG>(desc.Width), static_cast<LONG>(desc.Height)};
  if (sourceRect) {
    if (!SourceRectAccepted(*sourceRect, desc.Width, desc.Height)) return D3DERR_INVALIDCALL;
    rect = *sourceRect;
  }
  // Example: a colour of 0x80FFFFFF gives 0x80 < 0xFF, so blending is on even for a format without
  // alpha.
  const bool useAlpha = (color >> 24) < 0xFF || FormatHasAlpha(desc.Format);

  // Inside a caller's batch the states stay applied for the following draws. A lone draw restores
  // the caller's states right away.
  const bool opensBatch = !inBatch_;
  if (opensBatch) {
    const HRESULT begun = BeginBatch();
    if (FAILED(begun)) return begun;
  }
  HRESULT result = device_->SetTexture(0, texture);
  if (SUCCEEDED(result)) {
    // Only the enable matching the states the batch applied is switched, so an opaque draw turns
    // blending (or testing) off for itself.
    result = device_->SetRenderState(
        options_.canBlend ? D3DRS_ALPHABLENDENABLE : D3DRS_ALPHATESTENABLE, useAlpha);
  }
  if (SUCCEEDED(result)) result = DrawQuad(rect, desc.Width, desc.Height, transform, color);
  if (opensBatch) {
    const HRESULT ended = EndBatch();
    // A failure from EndBatch replaces only a success, so the first error is the one returned.
    if (SUCCEEDED(result) && FAILED(ended)) result = ended;
  }
  return result;
}

HRESULT SpriteRendererObject::DrawQuad(const RECT& rect, UINT textureWidth, UINT textureHeight,
                                       const D3DMATRIX* transform, D3DCOLOR color) {
  // Corners start at the origin, with the rectangle's size in pixels. Example: rect {16, 0, 48,
  // 32} on a 64x64 texture gives a 32x32 quad, u from 0.25 to 0.75 and v from 0 to 0.5.
  const float width = static_cast<float>(rect.right - rect.left);
  const float height = static_cast<float>(rect.bottom - rect.top);
  const float inverseWidth = 1.0f / static_cast<float>(textureWidth);
  const float inverseHeight = 1.0f / static_cast<float>(textureHeight);
  const float uLeft = static_cast<float>(rect.left) * inverseWidth;
  const float uRight = static_cast<float>(rect.right) * inverseWidth;
  const float vTop = static_cast<float>(rect.top) * inverseHeight;
  const float vBottom = static_cast<float>(rect.bottom) * inverseHeight;
  // Corners run top-left, bottom-left, bottom-right, top-right, which is the order the
  // two-triangle fan needs.
  Corner corners[4] = {{0.0f, 0.0f, uLeft, vTop},
                       {0.0f, height, uLeft, vBottom},
                       {width, height, uRight, vBottom},
                       {width, 0.0f, uRight, vTop}};
  if (transform) {
    for (Corner& corner : corners) TransformPoint(*transform, corner.x, corner.y);
  }

  HRESULT result;
  if (options_.pretransformed) {
    PretransformedVertex vertices[4];
    for (int i = 0; i < 4; ++i) {
      // Pretransformed positions are screen pixels, moved back half a pixel so that texel centres
      // fall on pixel centres. In the other mode PixelToClipMatrix applies the same shift.
      vertices[i] = {corners[i].x - 0.5f, corners[i].y - 0.5f, 0.0f, 1.0f, color,
                     corners[i].u,        corners[i].v};
    }
    result = device_->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 2, vertices, sizeof(PretransformedVertex));
  } else {
    UntransformedVertex vertices[4];
    for (int i = 0; i < 4; ++i) {
      vertices[i] = {corners[i].x, corners[i].y, 0.0f, color, corners[i].u, corners[i].v};
    }
    result = device_->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 2, vertices, sizeof(UntransformedVertex));
  }
  // Positive success codes from the device collapse to S_OK.
  return SUCCEEDED(result) ? S_OK : result;
}
