// The viewer's process-wide objects, made during start-up and released in a
// fixed order at the end.
#pragma once

#include "d3d/d3d9.h"
#include "include/sprite_renderer.h"

struct ViewerState {
  IDirect3D9* direct3d = nullptr;
  IDirect3DDevice9* device = nullptr;  // its back buffer has the image's size
  SpriteRenderer* sprite = nullptr;
  IDirect3DTexture9* texture = nullptr;
  IDirect3DPixelShader9* pixelShader = nullptr;
};

extern ViewerState viewerState;

// Releases, each only if present, and clears: pixelShader, texture, sprite,
// device, direct3d. Returns 0.
int ReleaseViewerState();
