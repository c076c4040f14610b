// What the three kinds of texture share: their traits, their levels as
// surfaces (faces of a cube) or volumes, and the reference counts. The device
// binds textures and copies between them through this class.
#pragma once

#include "d3d/d3d9.h"
#include "d3d/soft/device/device_object.h"

namespace d3dsoft {

class Surface;
class Volume;

struct TextureTraits {
  D3DRESOURCETYPE type = D3DRTYPE_TEXTURE;
  UINT width = 0;
  UINT height = 0;
  UINT depth = 1;
  UINT levels = 0;  // as created: never 0
  DWORD usage = 0;
  D3DFORMAT format = D3DFMT_UNKNOWN;
  D3DPOOL pool = D3DPOOL_DEFAULT;
};

// Levels of a full chain for this size: the bit length of the largest side.
UINT FullChainLength(UINT width, UINT height, UINT depth);

class TextureStorage : public DeviceObject {
 public:
  const TextureTraits& traits() const { return traits_; }
  UINT faceCount() const { return traits_.type == D3DRTYPE_CUBETEXTURE ? 6 : 1; }
  // The surface of a face and level of a plain or cube texture, else null.
  virtual Surface* SurfaceAt(UINT face, UINT level) const = 0;
  // The volume of a level of a volume texture, else null.
  virtual Volume* VolumeAt(UINT level) const = 0;
  // The texture as the program sees it (no reference added).
  virtual IDirect3DBaseTexture9& AsBaseTexture() = 0;
  // Whether any level is locked.
  bool AnyLevelLocked() const;

 protected:
  TextureStorage(Device& device, const TextureTraits& traits);

  // Whether levels of this texture may be locked.
  bool LevelsLockable() const;
  // Size of a level along one axis.
  static UINT LevelSize(UINT size, UINT level);

  TextureTraits traits_;
  DWORD priority_ = 0;
  DWORD lod_ = 0;
  D3DTEXTUREFILTERTYPE autoGenFilter_ = D3DTEXF_LINEAR;
};

}  // namespace d3dsoft
