// Shades the spans of a triangle: interpolates colour and texture
// coordinates perspective-correctly, runs the pixel shader (or texture
// stage 0 without one) and hands the colours to the output merger. One
// PixelStage per rasterizing thread.
#pragma once

#include "d3d/soft/pipeline/draw_state.h"
#include "d3d/soft/pipeline/triangle_rasterizer.h"
#include "d3d/soft/shading/ps_machine.h"

namespace d3dsoft {

class PixelStage : private PsTextureSource {
 public:
  explicit PixelStage(const DrawState& state);

  // Shades columns [left, right) of row y.
  void ShadeSpan(const TrianglePlanes& planes, int y, int left, int right);

 private:
  void Interpolate(const TrianglePlanes& planes, int y, int x, int count);
  template <int kFirst>
  void InterpolateAttributes(const float* a0, const float* da, const float* q, int count);
  void RunShader(int x, int y, int count);
  void RunFixedFunction(int x, int y, int count);
  void Sample(unsigned sampler, const float* const coord[4], int count, float lodBias,
              const float* ddy, bool readsAlpha, PsVector& out) const override;

  const DrawState& state_;
  PsMachine machine_;
  bool readsTexture_ = false;
  int firstAttribute_ = 0;  // attributes below it are not interpolated
  // Interpolated inputs: diffuse r, g, b, a, then u, v.
  alignas(64) float attr_[kVertexAttributes][kPsLanes];
  float ddy_[2] = {};
  alignas(64) float color_[4][kPsLanes];
  alignas(64) float texel_[4][kPsLanes];
  alignas(64) float alive_[kPsLanes];
  alignas(64) float depth_[kPsLanes];
};

}  // namespace d3dsoft
