// The device states a sprite draw needs: set directly, recorded into state
// blocks, or saved and put back by hand when the device records no blocks.
#pragma once

#include <array>

#include "d3d/d3d9.h"

// The vertex layouts of the two modes.
constexpr DWORD kPretransformedSpriteFvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;
constexpr DWORD kUntransformedSpriteFvf = D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1;

struct SpriteStateOptions {
  bool pretransformed;
  bool canBlend;
};

// Which of the two blocks is being recorded: the block that will hold the
// caller's values also covers the world matrix, texture stage 0 and stream 0.
enum class SpriteStatePass { CallerStates, SpriteStates };

// Sets every state the sprite owns to the sprite's value.
void SetSpriteStates(IDirect3DDevice9* device, const SpriteStateOptions& options,
                     SpriteStatePass pass);

// Records one block of the sprite's states. The result is null when the
// device could not record one.
IDirect3DStateBlock9* RecordSpriteStates(IDirect3DDevice9* device,
                                         const SpriteStateOptions& options, SpriteStatePass pass);

// The caller's values of every state the sprite owns, read one by one: the
// stand-in for the caller's state block on a device that records none.
class CallerStateSnapshot {
 public:
  CallerStateSnapshot() = default;
  CallerStateSnapshot(const CallerStateSnapshot&) = delete;
  CallerStateSnapshot& operator=(const CallerStateSnapshot&) = delete;
  ~CallerStateSnapshot() { Clear(); }

  void Capture(IDirect3DDevice9* device, const SpriteStateOptions& options);
  // Puts the captured values back and forgets them.
  void Restore(IDirect3DDevice9* device);

 private:
  void Clear();

  bool captured_ = false;
  SpriteStateOptions options_{};
  DWORD fvf_ = 0;
  IDirect3DVertexShader9* vertexShader_ = nullptr;
  D3DMATRIX view_{}, projection_{}, world_{};
  float nPatchSegments_ = 0.0f;
  // Sized for the longest state list; filled in list order.
  std::array<DWORD, 32> renderValues_{}, stageValues_{}, samplerValues_{};
  IDirect3DBaseTexture9* texture_ = nullptr;
  IDirect3DVertexBuffer9* stream_ = nullptr;
  UINT streamOffset_ = 0, streamStride_ = 0;
};
