// The device the runtime pretends to be: LUMAGRID_D3D_PROFILE (comma-separated)
// takes capabilities and formats away, to show how a program copes with a
// smaller device.
#pragma once

#include <string_view>
#include <vector>

#include "d3d/d3d9_types.h"

namespace d3dsoft {

struct DeviceProfile {
  bool pow2 = false;                      // pow2: textures must have power-of-two sizes
  bool nonPow2Conditional = false;        // nonpow2conditional: ... unless they have one level
  bool squareOnly = false;                // squareonly: textures must be square
  bool noBlend = false;                   // noblend: no source-alpha blend factors
  bool untransformed = false;             // untransformed: no clipping of transformed vertices
  bool lost = false;                      // lost: the device reports itself lost
  DWORD maxTexture = 0;                   // maxtexture=N: largest texture side; 0 = default
  std::vector<D3DFORMAT> refusedFormats;  // noformat=FMT, repeatable

  bool Refuses(D3DFORMAT format) const;
};

// Parses the profile text; unknown entries are reported on standard error and
// skipped.
DeviceProfile ParseDeviceProfile(std::string_view text);

// The profile in force: LUMAGRID_D3D_PROFILE, or what a test has set.
const DeviceProfile& CurrentDeviceProfile();

}  // namespace d3dsoft
