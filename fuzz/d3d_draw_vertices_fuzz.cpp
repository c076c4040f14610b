// Vertices from arbitrary bytes (NaN, infinities, huge and tiny values):
// drawing must stay inside the render target and never crash.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "d3d/soft/pipeline/clear_surfaces.h"
#include "d3d/soft/pipeline/draw_primitive.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The input is laid out as four setting bytes, then a raw world matrix, then vertex bytes;
  // shorter inputs are skipped.
  if (size < 4 + sizeof(D3DMATRIX)) return 0;
  constexpr std::uint32_t kSide = 32;
  std::vector<std::uint32_t> pixels(kSide * kSide);
  std::vector<std::uint8_t> texels(16 * 16 * 4, 0x80);
  d3dsoft::TextureView texture;
  texture.format = D3DFMT_A8R8G8B8;
  texture.fetch = d3dsoft::FindTexelFetch(D3DFMT_A8R8G8B8);
  texture.levelCount = 1;
  // A pitch of 64 is 16 texels of 4 bytes each.
  texture.levels[0] = {texels.data(), 64, 16, 16};

  d3dsoft::DrawState state;
  state.target = {reinterpret_cast<std::uint8_t*>(pixels.data()), kSide * 4, kSide, kSide,
                  D3DFMT_A8R8G8B8};
  state.viewport = {0, 0, kSide, kSide, 0.0f, 1.0f};
  // Bit 0 of the first byte picks between two vertex formats, whose strides of 24 and 28 are set
  // below.
  state.fvf = (data[0] & 1) ? 0x142 : 0x144;
  const D3DPRIMITIVETYPE types[] = {D3DPT_TRIANGLELIST, D3DPT_TRIANGLESTRIP, D3DPT_TRIANGLEFAN};
  // Bit 7 of this byte is kept for the filter choice below, so it is masked off here.
  const D3DPRIMITIVETYPE type = types[(data[1] & 0x7F) % 3];
  state.cullMode = 1 + data[2] % 3;
  state.clipping = (data[2] & 0x80) != 0;
  state.alphaBlend = (data[3] & 1) != 0;
  state.srcBlend = 1 + (data[3] >> 1) % 13;
  state.samplers[0].addressU = 1 + (data[3] >> 4) % 5;
  state.samplers[0].magFilter = state.samplers[0].minFilter = 1 + (data[1] >> 7);
  state.textures[0] = &texture;
  std::memcpy(&state.world, data + 4, sizeof(D3DMATRIX));
  for (int i = 0; i < 4; ++i) state.view.m[i][i] = state.projection.m[i][i] = 1.0f;
  const std::uint8_t* vertices = data + 4 + sizeof(D3DMATRIX);
  const std::size_t bytes = size - 4 - sizeof(D3DMATRIX);
  const UINT stride = state.fvf == 0x142 ? 24 : 28;
  const std::size_t count = bytes / stride;
  // A list uses count / 3 triangles and a strip or fan uses count - 2, so 7 vertices give 2 and 5.
  const std::size_t used = type == D3DPT_TRIANGLELIST ? count / 3 : (count >= 3 ? count - 2 : 0);
  if (used == 0) return 0;
  // The copy ends right after the last whole vertex, so reading past the used data leaves the
  // allocation.
  std::vector<std::uint8_t> copy(vertices, vertices + count * stride);
  // Any result other than S_OK aborts, whatever the vertex values.
  if (d3dsoft::DrawPrimitiveSoft(state, type, static_cast<UINT>(used), copy.data(), stride) !=
      S_OK) {
    std::abort();
  }
  return 0;
}
