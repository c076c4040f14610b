// Drawing a texture as a scaled, rotated and positioned screen-space quad.
#pragma once

#include "d3d/d3d9.h"

// A pair of floats: a scaling, a rotation centre or a translation.
struct FloatPair {
  FLOAT x;
  FLOAT y;
};

struct SpriteRenderer : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE GetBoundDevice(IDirect3DDevice9** device) = 0;
  virtual HRESULT STDMETHODCALLTYPE BeginBatch() = 0;
  // `sourceRect` is in texels of level 0 (null: the whole level); `angle` is
  // in radians.
  virtual HRESULT STDMETHODCALLTYPE DrawImage(IDirect3DTexture9* texture, const RECT* sourceRect,
                                              const FloatPair* scaling,
                                              const FloatPair* rotationCentre, FLOAT angle,
                                              const FloatPair* translation, D3DCOLOR color) = 0;
  virtual HRESULT STDMETHODCALLTYPE DrawImageMatrix(IDirect3DTexture9* texture,
                                                    const RECT* sourceRect,
                                                    const D3DMATRIX* transform, D3DCOLOR color) = 0;
  virtual HRESULT STDMETHODCALLTYPE EndBatch() = 0;
  virtual HRESULT STDMETHODCALLTYPE ReleaseDeviceStates() = 0;
  virtual HRESULT STDMETHODCALLTYPE RestoreDeviceStates() = 0;

 protected:
  ~SpriteRenderer() = default;
};

// A new sprite renderer with one reference, bound to `device`.
HRESULT CreateSpriteRenderer(IDirect3DDevice9* device, SpriteRenderer** sprite);
