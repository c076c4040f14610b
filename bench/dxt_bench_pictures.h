// The two pictures the DXT benchmarks compress, and the error measure they report. Shared
// by bench/dxt_bench.cpp and the peer program of bench/compare.d/dxt.sh, so both sides
// work on the same bytes; plain C++ with no project includes.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

namespace dxt_bench {

constexpr int kPictureSize = 2048;

// Repeatable noise in -0.5..0.5 from a pixel position.
inline float Noise(uint32_t x, uint32_t y, uint32_t salt) {
  uint32_t h = x * 0x9E3779B1u ^ (y + salt) * 0x85EBCA77u;
  h ^= h >> 15;
  h *= 0x2C1B3C6Du;
  h ^= h >> 12;
  return static_cast<float>(h & 0xFFFF) / 65535.0f - 0.5f;
}

inline uint8_t Byte(float v) {
  return static_cast<uint8_t>(std::fmin(std::fmax(v, 0.0f), 1.0f) * 255.0f + 0.5f);
}

// Photo-like RGBA8 (alpha 255): soft lighting, a few objects with hard edges, fine texture
// and sensor noise.
inline std::vector<uint8_t> PhotoPicture(int size = kPictureSize) {
  std::vector<uint8_t> rgba(static_cast<size_t>(size) * size * 4);
  const float s = static_cast<float>(size);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const float u = x / s, v = y / s;
      float r = 0.55f + 0.25f * std::sin(6.0f * u + 1.0f) * std::cos(4.0f * v);
      float g = 0.50f + 0.20f * std::sin(5.0f * v + 2.0f * u);
      float b = 0.45f + 0.30f * std::cos(7.0f * u - 3.0f * v);
      const float disc = std::hypot(u - 0.35f, v - 0.4f), ring = std::hypot(u - 0.7f, v - 0.65f);
      if (disc < 0.18f) r = 0.85f - disc, g = 0.25f + disc, b = 0.2f;
      if (ring > 0.12f && ring < 0.2f) r *= 0.4f, g = 0.7f, b *= 0.5f;
      if ((x / 64 + y / 96) % 7 == 0) r += 0.1f, g += 0.1f, b += 0.1f;
      const float texture = 0.06f * std::sin(0.9f * x + 0.4f * std::sin(0.05f * y));
      uint8_t* p = &rgba[(static_cast<size_t>(y) * size + x) * 4];
      p[0] = Byte(r + texture + 0.03f * Noise(x, y, 1));
      p[1] = Byte(g + texture + 0.03f * Noise(x, y, 2));
      p[2] = Byte(b + texture + 0.03f * Noise(x, y, 3));
      p[3] = 255;
    }
  }
  return rgba;
}

// The photo with a smooth alpha: a soft vignette times waves some 100 pixels long.
inline std::vector<uint8_t> SmoothAlphaPicture(int size = kPictureSize) {
  std::vector<uint8_t> rgba = PhotoPicture(size);
  const float s = static_cast<float>(size);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const float u = x / s - 0.5f, v = y / s - 0.5f;
      const float waves = std::sin(0.05f * x) * std::cos(0.037f * y + 0.3f * std::sin(0.01f * x));
      const float a = (1.0f - 1.6f * (u * u + v * v)) * (0.55f + 0.45f * waves);
      rgba[(static_cast<size_t>(y) * size + x) * 4 + 3] = Byte(a);
    }
  }
  return rgba;
}

// Root mean square error, in 8-bit steps, of a picture against its DXT1, DXT3 or DXT5
// blocks (row-major blocks, picture size a multiple of 4), read with a plain decoder.
struct PictureError {
  double rgb, alpha;
};

enum class BlockKind { Dxt1, Dxt3, Dxt5 };

// The alpha of texel i of a 16-byte block's alpha half.
inline double BlockAlpha(const uint8_t* block, BlockKind kind, int i) {
  if (kind == BlockKind::Dxt3) return (block[i / 2] >> 4 * (i % 2) & 15) * 17.0;
  double alphas[8] = {double(block[0]), double(block[1])};
  for (int k = 1; k <= 6; ++k) {
    alphas[k + 1] = block[0] > block[1] ? ((7 - k) * alphas[0] + k * alphas[1]) / 7
                    : k <= 4            ? ((5 - k) * alphas[0] + k * alphas[1]) / 5
                                        : (k == 5 ? 0 : 255);
  }
  uint64_t alphaBits = 0;
  for (int k = 0; k < 6; ++k) alphaBits |= uint64_t{block[2 + k]} << 8 * k;
  return alphas[alphaBits >> 3 * i & 7];
}

inline PictureError MeasureBlockError(const std::vector<uint8_t>& rgba, int size,
                                      const uint8_t* blocks, BlockKind kind) {
  const bool alphaHalf = kind != BlockKind::Dxt1;
  double rgbSum = 0, alphaSum = 0;
  const int across = size / 4;
  for (int by = 0; by < size / 4; ++by) {
    for (int bx = 0; bx < across; ++bx) {
      const uint8_t* block =
          blocks + (static_cast<size_t>(by) * across + bx) * (alphaHalf ? 16 : 8);
      const uint8_t* color = alphaHalf ? block + 8 : block;
      const unsigned c0 = color[0] | color[1] << 8, c1 = color[2] | color[3] << 8;
      double pal[4][4];
      const unsigned words[2] = {c0, c1};
      for (int k = 0; k < 2; ++k) {
        pal[k][0] = (words[k] >> 11) * 255.0 / 31;
        pal[k][1] = (words[k] >> 5 & 63) * 255.0 / 63;
        pal[k][2] = (words[k] & 31) * 255.0 / 31;
        pal[k][3] = 255;
      }
      for (int c = 0; c < 4; ++c) {
        pal[2][c] = c0 > c1 ? (2 * pal[0][c] + pal[1][c]) / 3 : (pal[0][c] + pal[1][c]) / 2;
        pal[3][c] = c0 > c1 ? (pal[0][c] + 2 * pal[1][c]) / 3 : 0;
      }
      for (int i = 0; i < 16; ++i) {
        const uint8_t* p =
            &rgba[((static_cast<size_t>(by) * 4 + i / 4) * size + bx * 4 + i % 4) * 4];
        const double* q = pal[color[4 + i / 4] >> 2 * (i % 4) & 3];
        for (int c = 0; c < 3; ++c) rgbSum += (p[c] - q[c]) * (p[c] - q[c]);
        const double a = alphaHalf ? BlockAlpha(block, kind, i) : q[3];
        alphaSum += (p[3] - a) * (p[3] - a);
      }
    }
  }
  const double pixels = static_cast<double>(size) * size;
  return {std::sqrt(rgbSum / (3 * pixels)), std::sqrt(alphaSum / pixels)};
}

inline PictureError MeasureError(const std::vector<uint8_t>& rgba, int size, const uint8_t* blocks,
                                 bool dxt5) {
  return MeasureBlockError(rgba, size, blocks, dxt5 ? BlockKind::Dxt5 : BlockKind::Dxt1);
}

}  // namespace dxt_bench
