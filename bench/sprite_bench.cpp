// DrawImage throughput: 16 x 16 sprites cut from a 256 x 256 texture, all in
// one batch, on the software device.
#include <benchmark/benchmark.h>

#include "d3d/d3d9.h"
#include "include/sprite_renderer.h"

namespace {

// Sets up a 1024 x 768 device, a 256 x 256 managed texture and a sprite renderer, and releases
// them in reverse order on destruction. Each benchmark opens one scene and one batch, then issues
// one DrawImage per iteration into that batch, cycling through the texture's 16 x 16 cells and
// spreading the draws across the back buffer. Scale 1 draws real pixels, while scale 0 isolates
// the per-call cost. Items are sprites drawn.
struct SpriteScene {
  IDirect3D9* direct3d = nullptr;
  IDirect3DDevice9* device = nullptr;
  IDirect3DTexture9* texture = nullptr;
  SpriteRenderer* sprite = nullptr;

  SpriteScene() {
    direct3d = Direct3DCreate9(D3D_SDK_VERSION);
    D3DPRESENT_PARAMETERS present{};
    present.BackBufferWidth = 1024;
    present.BackBufferHeight = 768;
    present.BackBufferFormat = D3DFMT_A8R8G8B8;
    present.BackBufferCount = 1;
    present.SwapEffect = D3DSWAPEFFECT_FLIP;
    present.Windowed = TRUE;
    direct3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, reinterpret_cast<HWND>(1),
                           D3DCREATE_HARDWARE_VERTEXPROCESSING, &present, &device);
    // The texture's contents are never written; only the sampling and drawing costs matter.
    device->CreateTexture(256, 256, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr);
    CreateSpriteRenderer(device, &sprite);
  }
  ~SpriteScene() {
    sprite->Release();
    texture->Release();
    device->Release();
    direct3d->Release();
  }
};

// With `scale` 0 the quads cover no pixel: what remains is the cost of the
// sprite and of the device calls around the rasterizer.
void DrawSprites(benchmark::State& state, float scale) {
  SpriteScene scene;
  // The scene and the batch open once, outside the timed loop, so every DrawImage lands in the
  // same batch.
  scene.device->BeginScene();
  scene.sprite->BeginBatch();
  int index = 0;
  for (auto _ : state) {
    // index walks the 256 cells row by row; for example, index 17 gives column 16 and row 16.
    const LONG column = (index % 16) * 16, row = (index / 16 % 16) * 16;
    const RECT source{column, row, column + 16, row + 16};
    // The moduli 1008 and 752 are the back buffer's size minus 16, so a 16-pixel sprite at scale 1
    // stays inside it.
    const FloatPair translation{static_cast<float>((index * 37) % 1008),
                                static_cast<float>((index * 53) % 752)};
    const FloatPair scaling{scale, scale};
    benchmark::DoNotOptimize(scene.sprite->DrawImage(scene.texture, &source, &scaling, nullptr,
                                                     0.0f, &translation, 0xFFFFFFFF));
    ++index;
  }
  // The batch and the scene close after timing stops, so their cost is not measured.
  scene.sprite->EndBatch();
  scene.device->EndScene();
  state.SetItemsProcessed(state.iterations());
}

void BM_DrawImageInBatch(benchmark::State& state) {
  DrawSprites(state, 1.0f);
}
BENCHMARK(BM_DrawImageInBatch);

void BM_DrawImageWithoutPixels(benchmark::State& state) {
  DrawSprites(state, 0.0f);
}
BENCHMARK(BM_DrawImageWithoutPixels);

}  // namespace
