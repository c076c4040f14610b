/*
 * Shades one row of a triangle in chunks of at most kPsLanes pixels. Each chunk is interpolated
 * from the triangle's planes into attr_, depth_ and ddy_. The chunk then goes either into the
 * shader machine's varying registers or through the fixed-function stage 0 combine, and the colour
 * rows go to MergeSpan. The constructor fixes the path for the whole draw. PixelStage is also the
 * machine's texture source, so shader texture reads come back through Sample.
 */
#include "d3d/soft/pipeline/pixel_stage.h"

#include <algorithm>
#include <cstring>

#include "d3d/soft/pipeline/fixed_function_stage.h"
#include "d3d/soft/pipeline/output_merger.h"

namespace d3dsoft {

namespace {

// Row indices into attr_, in the order of ScreenVertex::attr: diffuse r, g, b, a at 0 to 3, then u
// and v.
constexpr int kDiffuse = 0;
constexpr int kTexU = 4;
constexpr int kTexV = 5;

void FillVector(PsVector& v, int count, float x, float y, float z, float w) {
  const float values[4] = {x, y, z, w};
  for (int k = 0; k < 4; ++k) std::fill_n(v.c[k], count, values[k]);
}

}  // namespace

PixelStage::PixelStage(const DrawState& state) : state_(state) {
  if (state.pixelShader != nullptr) {
    machine_.Prepare(*state.pixelShader, state.shaderConstants);
    // A shader that does not read the diffuse colour leaves it uninterpolated.
    if (state.pixelShader->colorSlot[0] < 0) firstAttribute_ = kTexU;
  } else {
    readsTexture_ = StageReadsTexture(state);
  }
  // Fixed-function spans never cancel pixels, so every lane stays alive for MergeSpan.
  std::fill_n(alive_, kPsLanes, 1.0f);
}

void PixelStage::ShadeSpan(const TrianglePlanes& planes, int y, int left, int right) {
  for (int x = left; x < right; x += kPsLanes) {
    // Only the last chunk of a row can be shorter than kPsLanes.
    const int count = std::min(kPsLanes, right - x);
    Interpolate(planes, y, x, count);
    if (state_.pixelShader != nullptr) {
      RunShader(x, y, count);
    } else {
      RunFixedFunction(x, y, count);
    }
  }
}

void PixelStage::Interpolate(const TrianglePlanes& planes, int y, int x, int count) {
  const double fx = x;
  const double fy = y;
  alignas(64) float q[kPsLanes];
  // The planes hold values times 1/w, so q0 + dq * i is 1/w at lane i. Its reciprocal, stored in
  // q, turns each linear attr * q back into the perspective-correct attribute.
  const auto q0 = static_cast<float>(planes.q.At(fx, fy));
  const auto dq = static_cast<float>(planes.q.dx);
  if (dq == 0.0f) {
    std::fill_n(q, count, 1.0f / q0);  // screen-space vertices: no perspective along the row
  } else {
    for (int i = 0; i < count; ++i) q[i] = 1.0f / (q0 + dq * static_cast<float>(i));
  }
  float a0[kVertexAttributes];
  float da[kVertexAttributes];
  // Rows below firstAttribute_ are never written, so diffuse stays unset when the shader ignores
  // it.
  for (int k = firstAttribute_; k < kVertexAttributes; ++k) {
    a0[k] = static_cast<float>(planes.attr[k].At(fx, fy));
    da[k] = static_cast<float>(planes.attr[k].dx);
  }
  if (firstAttribute_ == 0) {
    InterpolateAttributes<0>(a0, da, q, count);
  } else {
    InterpolateAttributes<kTexU>(a0, da, q, count);
  }
  // Depth is stepped linearly in screen space without a division, and only when MergeSpan will
  // test it.
  if (state_.depthTest) {
    const auto z0 = static_cast<float>(planes.z.At(fx, fy));
    const auto dz = static_cast<float>(planes.z.dx);
    for (int i = 0; i < count; ++i) depth_[i] = z0 + dz * static_cast<float>(i);
  }
  // Row-to-row change of the texture coordinates, for mip selection.
  const double nextQ = planes.q.At(fx, fy + 1);
  for (int k = 0; k < 2; ++k) {
    const Plane& p = planes.attr[kTexU + k];
    // Measured at lane 0 only: the perspective-correct u or v one row down, minus this row's
    // value.
    ddy_[k] = static_cast<float>(p.At(fx, fy + 1) / nextQ) - attr_[kTexU + k][0];
  }
}

// Attributes kFirst and up, all in one pass over the lanes: short spans
// cost one loop rather than one per attribute.
template <int kFirst>
void PixelStage::InterpolateAttributes(const float* a0, const float* da, const float* q,
                                       int count) {
  for (int i = 0; i < count; ++i) {
    const auto step = static_cast<float>(i);
    // Multiplying by q[i], which is w, undoes the 1/w stored in the planes.
    for (int k = kFirst; k < kVertexAttributes; ++k) attr_[k][i] = (a0[k] + da[k] * step) * q[i];
  }
}

void PixelStage::RunShader(int x, int y, int count) {
  const PsProgram& program = *state_.pixelShader;
  for (int t = 0; t < PsProgram::kTexcoords; ++t) {
    const int slot = program.texcoordSlot[t];
    if (slot < 0) continue;
    PsVector& reg = machine_.Varying(slot);
    if (t == 0) {
      // Set 0 receives (u, v, 0, 1) and the chunk's row derivative that the machine uses for mip
      // selection.
      std::memcpy(reg.c[0], attr_[kTexU], sizeof(float) * static_cast<std::size_t>(count));
      std::memcpy(reg.c[1], attr_[kTexV], sizeof(float) * static_cast<std::size_t>(count));
      std::fill_n(reg.c[2], count, 0.0f);
      std::fill_n(reg.c[3], count, 1.0f);
      machine_.Ddy(slot) = {ddy_[0], ddy_[1]};
    } else {
      FillVector(reg, count, 0.0f, 0.0f, 0.0f, 1.0f);  // sets the vertices do not carry
    }
  }
  if (program.colorSlot[0] >= 0) {
    PsVector& reg = machine_.Varying(program.colorSlot[0]);
    for (int k = 0; k < 4; ++k) {
      std::memcpy(reg.c[k], attr_[kDiffuse + k], sizeof(float) * static_cast<std::size_t>(count));
    }
  }
  // The vertices carry a single colour, so a second colour input reads as 0 in every channel.
  if (program.colorSlot[1] >= 0)
    FillVector(machine_.Varying(program.colorSlot[1]), count, 0, 0, 0, 0);
  machine_.Run(*this, count);
  const float* rows[4];
  if (program.colorOutSlot >= 0) {
    for (int k = 0; k < 4; ++k) rows[k] = machine_.ColorOutput(k);
  } else {
    for (int k = 0; k < 4; ++k) {
      std::fill_n(color_[k], count, 0.0f);
      rows[k] = color_[k];
    }
  }
  MergeSpan(state_, x, y, count, rows, machine_.Alive(), depth_);
}

void PixelStage::RunFixedFunction(int x, int y, int count) {
  const float* diffuse[4] = {attr_[0], attr_[1], attr_[2], attr_[3]};
  float* texel[4] = {texel_[0], texel_[1], texel_[2], texel_[3]};
  if (readsTexture_) {
    // No extra bias here; ddy_ from Interpolate feeds the level-of-detail choice.
    SampleTexture(state_.textures[0], state_.samplers[0], attr_[kTexU], attr_[kTexV], count, 0.0f,
                  ddy_, texel);
  }
  float* rows[4] = {color_[0], color_[1], color_[2], color_[3]};
  CombineStage0(state_, diffuse, texel, rows, count);
  MergeSpan(state_, x, y, count, rows, alive_, depth_);
}

// Only coordinate rows 0 and 1 are passed on as u and v.
void PixelStage::Sample(unsigned sampler, const float* const coord[4], int count, float lodBias,
                        const float* ddy, bool readsAlpha, PsVector& out) const {
  float* rows[4] = {out.c[0], out.c[1], out.c[2], out.c[3]};
  SampleTexture(state_.textures[sampler], state_.samplers[sampler], coord[0], coord[1], count,
                lodBias, ddy, rows, readsAlpha);
}

}  // namespace d3dsoft
