// Gathers what a draw reads from the device's state into a DrawState.
#pragma once

#include <array>

#include "d3d/soft/pipeline/draw_state.h"

namespace d3dsoft {

class Device;

// The textures of the pixel samplers as the sampler reads them; the state
// points into it, so it lives as long as the draw.
using SamplerTextures = std::array<TextureView, DrawState::kSamplers>;

void GatherDrawState(Device& device, DrawState& state, SamplerTextures& textures);

}  // namespace d3dsoft
