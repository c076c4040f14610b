#include "pixel/format_match_cost.h"

namespace {

constexpr DWORD kAddedChannel = 0x100;     // the candidate has a channel the request lacks
constexpr DWORD kLostChannel = 0x1000000;  // the candidate lacks a requested channel
constexpr int kLostPrecisionShift = 16;    // per bit the candidate lacks
constexpr int kLostCountShift = 24;

// May a request of this kind be served by a candidate of that kind? A
// palette or luminance request may also take a colour format.
bool KindsCompatible(PixelFormatKind requested, PixelFormatKind candidate) {
  if (requested == candidate) return true;
  const bool colourCandidate = candidate == PixelFormatKind::Rgb;
  return colourCandidate &&
         (requested == PixelFormatKind::Palette || requested == PixelFormatKind::Luminance);
}

}  // namespace

DWORD FormatMatchCost(const PixelFormatInfo& requested, const PixelFormatInfo& candidate) {
  if (!KindsCompatible(requested.kind, candidate.kind)) return kNoMatch;
  const DWORD wanted[5] = {requested.otherBits, requested.alphaBits, requested.redBits,
                           requested.greenBits, requested.blueBits};
  const DWORD offered[5] = {candidate.otherBits, candidate.alphaBits, candidate.redBits,
                            candidate.greenBits, candidate.blueBits};
  DWORD cost = 0;
  DWORD present = 0;
  for (int channel = 0; channel < 5; ++channel) {
    const DWORD r = wanted[channel];
    const DWORD c = offered[channel];
    if (r > 0) ++present;
    if (r < c) cost += r == 0 ? kAddedChannel : c - r;
    if (r > c) cost += c == 0 ? kLostChannel : (r - c) << kLostPrecisionShift;
  }
  // A request that would lose every channel, or has none, is not served.
  if ((cost >> kLostCountShift) == present) return kNoMatch;
  return cost;
}
