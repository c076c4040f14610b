#include "pixel/dxt_lanes.h"

void GatherAlphas(const FloatColor* texels, int count, DxtLanes* alphas) {
  for (int i = 0; i < 16; ++i) {
    alphas[i] = DxtLanes{};
    for (int b = 0; b < count; ++b) alphas[i][b] = texels[16 * b + i].a;
  }
}
