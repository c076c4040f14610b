/*
 * Computes level counts and sizes shared by every texture kind, and scans all levels through the
 * virtual accessors to see whether any is locked.
 */
#include "d3d/soft/resources/texture_storage.h"

#include <algorithm>
#include <bit>

#include "d3d/soft/resources/surface.h"
#include "d3d/soft/resources/volume.h"

namespace d3dsoft {

UINT FullChainLength(UINT width, UINT height, UINT depth) {
  // A largest side of 256 gives 9 levels (256 down to 1), and 300 also gives 9.
  return static_cast<UINT>(std::bit_width(std::max({width, height, depth})));
}

TextureStorage::TextureStorage(Device& device, const TextureTraits& traits)
    : DeviceObject(device, Holder::Program), traits_(traits) {}

bool TextureStorage::LevelsLockable() const {
  return traits_.pool != D3DPOOL_DEFAULT || (traits_.usage & D3DUSAGE_DYNAMIC) != 0;
}

UINT TextureStorage::LevelSize(UINT size, UINT level) {
  return std::max(1u, size >> level);
}

bool TextureStorage::AnyLevelLocked() const {
  for (UINT level = 0; level < traits_.levels; ++level) {
    // Volume textures have one volume per level and no faces.
    if (traits_.type == D3DRTYPE_VOLUMETEXTURE) {
      if (VolumeAt(level)->isLocked()) return true;
      continue;
    }
    for (UINT face = 0; face < faceCount(); ++face) {
      if (SurfaceAt(face, level)->isLocked()) return true;
    }
  }
  return false;
}

}  // namespace d3dsoft
