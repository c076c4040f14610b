// The viewer's process-wide objects, made during start-up and released in a
// fixed order at the end.
#pragma once

#include "d3d/d3d9.h"
#include "include/sprite_renderer.h"

struct ViewerState {
  IDirect3D9* direct3d = nullptr;
  // Its back buffer has the window's client size as the picture was opened:
  // the picture's size, or smaller where the picture does not fit the screen.
  IDirect3DDevice9* device = nullptr;
  SpriteRenderer* sprite = nullptr;
  IDirect3DTexture9* texture = nullptr;
  IDirect3DPixelShader9* pixelShader = nullptr;
  UINT pictureWidth = 0;  // level 0 of the texture
  UINT pictureHeight = 0;
  UINT backBufferWidth = 0;
  UINT backBufferHeight = 0;
};

extern ViewerState viewerState;

// Releases, each only if present, and clears: pixelShader, texture, sprite,
// device; the Direct3D object is left.
void ReleasePictureObjects(ViewerState& state);

// Releases the picture's objects, then direct3d. Returns 0.
int ReleaseViewerState();
