#include "pixel/codec_domain.h"

#include <limits>

namespace {

// Every conversion between two domains is, per channel, v x scale + offset
// clamped to lo..hi: (v + 1) x 0.5 equals v x 0.5 + 0.5 exactly, and so does
// v x 2 - 1, because scaling by two never rounds.
struct ChannelMap {
  float scale;
  float offset;
  float lo;
  float hi;
};

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr ChannelMap kKeep{1.0f, 0.0f, -kInf, kInf};
constexpr ChannelMap kSignedToUnsigned{0.5f, 0.5f, -kInf, kInf};
constexpr ChannelMap kUnsignedToSigned{2.0f, -1.0f, -kInf, kInf};
constexpr ChannelMap kClampUnsigned{1.0f, 0.0f, 0.0f, 1.0f};
constexpr ChannelMap kClampSigned{1.0f, 0.0f, -1.0f, 1.0f};

struct RowMap {
  ChannelMap color;
  ChannelMap alpha;
};

RowMap MapFor(CodecDomain to, CodecDomain from) {
  switch (to) {
    case DomainUnsigned:
      if (from == DomainSignedColor) return {kSignedToUnsigned, kKeep};
      if (from == DomainSigned) return {kSignedToUnsigned, kSignedToUnsigned};
      if (from == DomainFloat) return {kClampUnsigned, kClampUnsigned};
      break;
    case DomainSignedColor:
      if (from == DomainUnsigned) return {kUnsignedToSigned, kKeep};
      if (from == DomainSigned) return {kKeep, kSignedToUnsigned};
      if (from == DomainFloat) return {kClampSigned, kClampUnsigned};
      break;
    case DomainSigned:
      if (from == DomainUnsigned) return {kUnsignedToSigned, kUnsignedToSigned};
      if (from == DomainSignedColor) return {kKeep, kUnsignedToSigned};
      if (from == DomainFloat) return {kClampSigned, kClampSigned};
      break;
    default:
      break;
  }
  return {kKeep, kKeep};
}

// NaN-safe: a NaN comes out as hi rather than travelling on into integer
// conversions.
inline float Map(float v, const ChannelMap& m) {
  v = v * m.scale + m.offset;
  v = v < m.hi ? v : m.hi;
  return v > m.lo ? v : m.lo;
}

}  // namespace

void ConvertDomainRow(const FloatColor* in, FloatColor* out, UINT count, CodecDomain to,
                      CodecDomain from) {
  const RowMap map = MapFor(to, from);
  const ChannelMap c = map.color;
  const ChannelMap a = map.alpha;
  for (UINT x = 0; x < count; ++x) {
    const FloatColor v = in[x];
    out[x] = {Map(v.r, c), Map(v.g, c), Map(v.b, c), Map(v.a, a)};
  }
}
