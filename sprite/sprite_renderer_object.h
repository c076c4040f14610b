// The sprite renderer: draws a texture, or a rectangle of its top level, as
// one screen-space quad of two triangles, with its own device states recorded
// once and the caller's states saved around each batch.
#pragma once

#include "d3d/d3d9.h"
#include "include/sprite_renderer.h"
#include "sprite/sprite_states.h"

// {B07EC84A-8D35-4E86-A9A0-8DFF21D71075}
inline constexpr IID IID_SpriteRenderer = {
    0xB07EC84A, 0x8D35, 0x4E86, {0xA9, 0xA0, 0x8D, 0xFF, 0x21, 0xD7, 0x10, 0x75}};

class SpriteRendererObject final : public SpriteRenderer {
 public:
  explicit SpriteRendererObject(IDirect3DDevice9* device);

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override;
  ULONG STDMETHODCALLTYPE AddRef() override;
  ULONG STDMETHODCALLTYPE Release() override;
  HRESULT STDMETHODCALLTYPE GetBoundDevice(IDirect3DDevice9** device) override;
  HRESULT STDMETHODCALLTYPE BeginBatch() override;
  HRESULT STDMETHODCALLTYPE DrawImage(IDirect3DTexture9* texture, const RECT* sourceRect,
                                      const FloatPair* scaling, const FloatPair* rotationCentre,
                                      FLOAT angle, const FloatPair* translation,
                                      D3DCOLOR color) override;
  HRESULT STDMETHODCALLTYPE DrawImageMatrix(IDirect3DTexture9* texture, const RECT* sourceRect,
                                            const D3DMATRIX* transform, D3DCOLOR color) override;
  HRESULT STDMETHODCALLTYPE EndBatch() override;
  HRESULT STDMETHODCALLTYPE ReleaseDeviceStates() override;
  HRESULT STDMETHODCALLTYPE RestoreDeviceStates() override;

 private:
  ~SpriteRendererObject();

  void RecordStateBlocks();
  void ReleaseStateBlocks();
  HRESULT DrawQuad(const RECT& rect, UINT textureWidth, UINT textureHeight,
                   const D3DMATRIX* transform, D3DCOLOR color);

  ULONG refCount_ = 1;
  IDirect3DDevice9* device_;
  bool inBatch_ = false;
  IDirect3DStateBlock9* savedStates_ = nullptr;
  IDirect3DStateBlock9* spriteStates_ = nullptr;
  SpriteStateOptions options_{};
  // Used instead of the blocks when the device cannot record them.
  CallerStateSnapshot callerSnapshot_;
};
