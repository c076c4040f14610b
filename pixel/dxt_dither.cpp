#include "pixel/dxt_dither.h"

#include "pixel/dxt_tables.h"

void DitherAlphaLevels(const FloatColor* texels, int count, float scale, float reciprocal,
                       int* levels) {
  float carried[kDxtLanes][16] = {};
  for (int i = 0; i < 16; ++i) {
    for (int b = 0; b < count; ++b) {
      const float v = texels[16 * b + i].a + carried[b][i];
      const int level = QuantiseDxtLevel(v, scale);
      levels[16 * b + i] = level;
      DiffuseBlockError(carried[b], i, v - static_cast<float>(level) * reciprocal);
    }
  }
}
