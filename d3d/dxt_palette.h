// What the texels of DXT blocks decode to: the colours a colour block's
// 2-bit indices select, the alphas an interpolated-alpha block's 3-bit indices
// select, and the 4-bit levels of an explicit-alpha block. Texel i is
// row-major in its 4 x 4 block. The runtime's sampler reads single texels
// through these, the pixel codecs whole blocks, so both decode alike.
#pragma once

#include <cstdint>

struct DxtColor {
  float r, g, b, a;
};

// Little-endian words of a block.
inline std::uint16_t DxtWord(const std::uint8_t* p) {
  return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}

inline std::uint32_t DxtLong(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

// An endpoint word (5-6-5) as an opaque colour.
inline DxtColor DxtColorOfWord(std::uint16_t word) {
  return {static_cast<float>(word >> 11) * (1.0f / 31.0f),
          static_cast<float>(word >> 5 & 63) * (1.0f / 63.0f),
          static_cast<float>(word & 31) * (1.0f / 31.0f), 1.0f};
}

// Colour index of texel i in an 8-byte colour block.
inline unsigned DxtColorIndex(const std::uint8_t* colorBlock, int texel) {
  return DxtLong(colorBlock + 4) >> 2 * texel & 3;
}

// The colour index `index` selects. With word0 <= word1 a block that allows
// it (DXT1) has three colours and transparent black; otherwise four colours.
inline DxtColor DxtColorEntry(std::uint16_t word0, std::uint16_t word1, unsigned index,
                              bool allowThreeColors) {
  const DxtColor c0 = DxtColorOfWord(word0);
  const DxtColor c1 = DxtColorOfWord(word1);
  if (index < 2) return index == 0 ? c0 : c1;
  const bool fourColors = !allowThreeColors || word0 > word1;
  if (!fourColors && index == 3) return {0.0f, 0.0f, 0.0f, 0.0f};
  const float f = !fourColors ? 0.5f : index == 2 ? 1.0f / 3.0f : 2.0f / 3.0f;
  return {c0.r + (c1.r - c0.r) * f, c0.g + (c1.g - c0.g) * f, c0.b + (c1.b - c0.b) * f,
          c0.a + (c1.a - c0.a) * f};
}

// Alpha of texel i in an 8-byte explicit-alpha block (DXT2, DXT3).
inline float DxtExplicitAlpha(const std::uint8_t* alphaBlock, int texel) {
  const int nibble = alphaBlock[texel >> 1] >> 4 * (texel & 1) & 15;
  return static_cast<float>(nibble) * (1.0f / 15.0f);
}

// Alpha index of texel i in an 8-byte interpolated-alpha block (DXT4, DXT5).
inline unsigned DxtAlphaIndex(const std::uint8_t* alphaBlock, int texel) {
  std::uint64_t indices = 0;
  for (int i = 0; i < 6; ++i) indices |= static_cast<std::uint64_t>(alphaBlock[2 + i]) << 8 * i;
  return static_cast<unsigned>(indices >> 3 * texel & 7);
}

// The alpha index `index` selects between the endpoint bytes alpha0 and
// alpha1: eight alphas when alpha0 > alpha1, else six and exact 0 and 1.
inline float DxtAlphaEntry(int alpha0, int alpha1, unsigned index) {
  const float a0 = static_cast<float>(alpha0) * (1.0f / 255.0f);
  const float a1 = static_cast<float>(alpha1) * (1.0f / 255.0f);
  if (index < 2) return index == 0 ? a0 : a1;
  const auto i = static_cast<float>(index - 1);
  if (alpha0 > alpha1) return ((7.0f - i) * a0 + i * a1) * (1.0f / 7.0f);
  if (index < 6) return ((5.0f - i) * a0 + i * a1) / 5.0f;
  return index == 6 ? 0.0f : 1.0f;
}
