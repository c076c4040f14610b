#include "pixel/dxt_lane_vector.h"

void GatherColors(const FloatColor* texels, int count, DxtLaneVector* rgb) {
  for (int i = 0; i < 16; ++i) {
    rgb[i] = DxtLaneVector{};
    for (int b = 0; b < count; ++b) {
      const FloatColor& c = texels[16 * b + i];
      rgb[i].r[b] = c.r;
      rgb[i].g[b] = c.g;
      rgb[i].b[b] = c.b;
    }
  }
}
