// DXT1, DXT3 and DXT5 compression and decompression of 2048 x 2048 pictures: the block encoders
// alone, whole pictures through the DXT row codecs, and 8-bit RGBA pictures in memory
// filled into a DXT texture. Counters: pixels per second (items), and the RGB and alpha
// RMSE in 8-bit steps of the compressed picture.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "bench/dxt_bench_pictures.h"
#include "pixel/create_pixel_codec.h"
#include "pixel/dxt_block.h"
#include "pixel/surface_fill.h"

namespace {

using dxt_bench::kPictureSize;

// One picture in three layouts. RGBA bytes serve the error measure and the memory fill, and float
// rows feed the row codecs. Float texels are regrouped so each 4 x 4 block's 16 texels sit
// together for the block encoders.
struct Picture {
  std::vector<uint8_t> rgba;
  std::vector<FloatColor> rows;    // row-major
  std::vector<FloatColor> blocks;  // 16 texels per block, blocks row-major
};

Picture MakePicture(bool withAlpha) {
  Picture p;
  p.rgba = withAlpha ? dxt_bench::SmoothAlphaPicture() : dxt_bench::PhotoPicture();
  const size_t pixels = size_t(kPictureSize) * kPictureSize;
  p.rows.resize(pixels);
  p.blocks.resize(pixels);
  for (size_t i = 0; i < pixels; ++i) {
    const uint8_t* c = &p.rgba[4 * i];
    p.rows[i] = {c[0] / 255.0f, c[1] / 255.0f, c[2] / 255.0f, c[3] / 255.0f};
  }
  // At 2048 pixels across there are 512 blocks. i = 16 is block 1, texel 0, taken from x 4, y 0; i
  // = 8192 starts block 512 at x 0, y 4.
  const size_t across = kPictureSize / 4;
  for (size_t i = 0; i < pixels; ++i) {
    const size_t block = i / 16, texel = i % 16;
    const size_t y = block / across * 4 + texel / 4, x = block % across * 4 + texel % 4;
    p.blocks[i] = p.rows[y * kPictureSize + x];
  }
  return p;
}

const Picture& Photo() {
  // Built on first call, then shared by every benchmark of the format. Each benchmark asks for it
  // before its timed loop, so building is never timed.
  static const Picture picture = MakePicture(false);
  return picture;
}

const Picture& SmoothAlpha() {
  static const Picture picture = MakePicture(true);
  return picture;
}

// Everything that differs between DXT1, DXT3 and DXT5: surface format, bytes per block, block
// encoder, source picture and the block kind the error measure decodes.
struct Format {
  D3DFORMAT format;
  UINT blockSize;
  DxtBlockEncoder encode;
  const Picture& (*picture)();
  dxt_bench::BlockKind kind;
};

const Format kDxt1 = {D3DFMT_DXT1, 8, EncodeDxt1Blocks, Photo, dxt_bench::BlockKind::Dxt1};
const Format kDxt3 = {D3DFMT_DXT3, 16, EncodeDxt3Blocks, SmoothAlpha, dxt_bench::BlockKind::Dxt3};
const Format kDxt5 = {D3DFMT_DXT5, 16, EncodeDxt5Blocks, SmoothAlpha, dxt_bench::BlockKind::Dxt5};

// Bytes in one row of blocks: 512 blocks of 8 bytes gives 4096 for DXT1, and 8192 for DXT3 and
// DXT5. Each surface holds 512 such rows.
UINT RowPitch(const Format& f) {
  return kPictureSize / 4 * f.blockSize;
}

// Wraps the packed surface vector for CreatePixelCodec, with extent and box set to the same
// bounds.
PixelBox SurfaceBox(const Format& f, std::vector<BYTE>& surface) {
  PixelBox box{};
  box.data = surface.data();
  box.format = f.format;
  box.rowPitch = RowPitch(f);
  box.extent = box.box = {0, 0, kPictureSize, kPictureSize, 0, 1};
  return box;
}

// Runs after the timed loop, so measuring the error of the final surface is not timed.
void Report(benchmark::State& state, const Format& f, const std::vector<BYTE>& surface) {
  state.SetItemsProcessed(state.iterations() * kPictureSize * kPictureSize);
  const dxt_bench::PictureError error =
      dxt_bench::MeasureBlockError(f.picture().rgba, kPictureSize, surface.data(), f.kind);
  state.counters["rgb_rmse"] = error.rgb;
  state.counters["alpha_rmse"] = error.alpha;
}

void BlockEncode(benchmark::State& state, const Format& f) {
  const Picture& picture = f.picture();
  std::vector<BYTE> surface(size_t(RowPitch(f)) * kPictureSize / 4);
  const int across = kPictureSize / 4;
  // Each encoder call compresses one row of 512 blocks. Input starts by * 512 blocks of 16 texels
  // into the block layout, and output starts at that row's offset in the surface.
  for (auto _ : state) {
    for (int by = 0; by < kPictureSize / 4; ++by) {
      f.encode(&picture.blocks[size_t(by) * across * 16], across,
               &surface[size_t(by) * RowPitch(f)]);
    }
    benchmark::DoNotOptimize(surface.data());
  }
  Report(state, f, surface);
}

void CodecEncode(benchmark::State& state, const Format& f) {
  const Picture& picture = f.picture();
  std::vector<BYTE> surface(size_t(RowPitch(f)) * kPictureSize / 4);
  std::vector<FloatColor> row(kPictureSize);
  // Creating the codec, and copying each picture row into the scratch row, both fall inside the
  // timed loop and count in the measured time.
  for (auto _ : state) {
    std::unique_ptr<PixelCodec> codec = CreatePixelCodec(SurfaceBox(f, surface));
    for (UINT y = 0; y < kPictureSize; ++y) {
      std::copy_n(&picture.rows[size_t(y) * kPictureSize], kPictureSize, row.data());
      codec->EncodeRow(y, 0, row.data());
    }
    benchmark::DoNotOptimize(surface.data());
  }
  Report(state, f, surface);
}

void CodecDecode(benchmark::State& state, const Format& f) {
  std::vector<BYTE> surface(size_t(RowPitch(f)) * kPictureSize / 4);
  {
    std::unique_ptr<PixelCodec> codec = CreatePixelCodec(SurfaceBox(f, surface));
    std::vector<FloatColor> row(kPictureSize);
    for (UINT y = 0; y < kPictureSize; ++y) {
      std::copy_n(&f.picture().rows[size_t(y) * kPictureSize], kPictureSize, row.data());
      codec->EncodeRow(y, 0, row.data());
    }
  }
  std::vector<FloatColor> rows(size_t(kPictureSize) * kPictureSize);
  // Each iteration decodes the whole surface into float rows through a fresh codec; Report then
  // measures the surface encoded above.
  for (auto _ : state) {
    std::unique_ptr<PixelCodec> codec = CreatePixelCodec(SurfaceBox(f, surface));
    for (UINT y = 0; y < kPictureSize; ++y) codec->DecodeRow(y, 0, &rows[size_t(y) * kPictureSize]);
    benchmark::DoNotOptimize(rows.data());
  }
  Report(state, f, surface);
}

// A device with a scratch texture of the format, filled from the picture's RGBA bytes.
void FillFromMemory(benchmark::State& state, const Format& f) {
  IDirect3D9* direct3d = Direct3DCreate9(D3D_SDK_VERSION);
  D3DPRESENT_PARAMETERS present{};
  present.BackBufferWidth = present.BackBufferHeight = 1;
  present.BackBufferFormat = D3DFMT_A8R8G8B8;
  present.SwapEffect = D3DSWAPEFFECT_DISCARD;
  present.Windowed = TRUE;
  IDirect3DDevice9* device = nullptr;
  IDirect3DTexture9* texture = nullptr;
  IDirect3DSurface9* surface = nullptr;
  // Any failure here skips the benchmark before timing. The device has a 1 x 1 back buffer; only
  // the scratch texture is used.
  if (!direct3d ||
      FAILED(direct3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, reinterpret_cast<HWND>(1),
                                    D3DCREATE_HARDWARE_VERTEXPROCESSING, &present, &device)) ||
      FAILED(device->CreateTexture(kPictureSize, kPictureSize, 1, 0, f.format, D3DPOOL_SCRATCH,
                                   &texture, nullptr)) ||
      FAILED(texture->GetSurfaceLevel(0, &surface))) {
    state.SkipWithError("no device or texture");
    return;
  }
  const std::vector<uint8_t>& rgba = f.picture().rgba;
  const RECT source{0, 0, kPictureSize, kPictureSize};
  for (auto _ : state) {
    // The source bytes lie in memory as R, G, B, A, the order D3DFMT_A8B8G8R8 gives. The pitch is
    // 2048 * 4 bytes and the source rectangle is the whole picture. A failure marks the run and
    // leaves the loop.
    if (FAILED(FillSurfaceFromMemory(surface, nullptr, nullptr, rgba.data(), D3DFMT_A8B8G8R8,
                                     kPictureSize * 4, nullptr, &source, ScaleNone, 0))) {
      state.SkipWithError("fill failed");
      break;
    }
  }
  D3DLOCKED_RECT locked{};
  // The locked pitch may exceed the packed row pitch, so each row of blocks is copied into a tight
  // buffer for the error measure. If the lock fails, the buffer stays zero-filled.
  std::vector<BYTE> surfaceBytes(size_t(RowPitch(f)) * kPictureSize / 4);
  if (SUCCEEDED(texture->LockRect(0, &locked, nullptr, D3DLOCK_READONLY))) {
    for (int by = 0; by < kPictureSize / 4; ++by) {
      std::copy_n(static_cast<const BYTE*>(locked.pBits) + size_t(by) * locked.Pitch, RowPitch(f),
                  &surfaceBytes[size_t(by) * RowPitch(f)]);
    }
    texture->UnlockRect(0);
  }
  Report(state, f, surfaceBytes);
  surface->Release();
  texture->Release();
  device->Release();
  direct3d->Release();
}

// Block encoders and decoders report the default CPU time; only the codec encoders and the fills
// are timed by the wall clock.
BENCHMARK_CAPTURE(BlockEncode, Dxt1Photo, kDxt1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BlockEncode, Dxt3SmoothAlpha, kDxt3)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BlockEncode, Dxt5SmoothAlpha, kDxt5)->Unit(benchmark::kMillisecond);
// The codec shares wide rows of blocks with a helper thread: wall time is
// what its callers wait.
BENCHMARK_CAPTURE(CodecEncode, Dxt1Photo, kDxt1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(CodecEncode, Dxt3SmoothAlpha, kDxt3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(CodecEncode, Dxt5SmoothAlpha, kDxt5)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(FillFromMemory, Dxt1Photo, kDxt1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(FillFromMemory, Dxt3SmoothAlpha, kDxt3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(FillFromMemory, Dxt5SmoothAlpha, kDxt5)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(CodecDecode, Dxt1Photo, kDxt1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(CodecDecode, Dxt3SmoothAlpha, kDxt3)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(CodecDecode, Dxt5SmoothAlpha, kDxt5)->Unit(benchmark::kMillisecond);

}  // namespace
