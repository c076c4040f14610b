// Copies the device makes between resources: system memory to the default
// pool (UpdateSurface, UpdateTexture), render target to system memory
// (GetRenderTargetData), and between default-pool surfaces (StretchRect).
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "d3d/soft/device/debug_output.h"
#include "d3d/soft/device/device.h"
#include "d3d/soft/resources/region_checks.h"
#include "d3d/soft/resources/surface.h"
#include "d3d/soft/resources/surface_copy.h"
#include "d3d/soft/resources/texture_storage.h"
#include "d3d/soft/resources/volume.h"

namespace d3dsoft {
namespace {

// A rectangle covering the whole surface, used when the caller passes a null rectangle.
RECT WholeRect(const Surface& surface) {
  return {0, 0, static_cast<LONG>(surface.desc().Width), static_cast<LONG>(surface.desc().Height)};
}

// A rectangle given by the caller, or the whole surface when null; refused
// when empty, outside the surface or off the format's block boundaries.
HRESULT ResolveRect(const Surface& surface, const RECT* rect, RECT& resolved, const char* call) {
  resolved = rect != nullptr ? *rect : WholeRect(surface);
  const D3DSURFACE_DESC& desc = surface.desc();
  // An empty rectangle is refused here before the block check runs, so a zero-sized copy never
  // reaches CopyBlocks.
  if (!RectInside(resolved, desc.Width, desc.Height) || resolved.right == resolved.left ||
      resolved.bottom == resolved.top) {
    return RefuseInvalid(call, "rectangle empty or outside the surface");
  }
  // For a block-compressed format, the rectangle edges must fall on block boundaries, except where
  // an edge meets the surface's own edge (RectOnBlocks receives the width and height for that).
  if (!RectOnBlocks(surface.layout(), resolved, desc.Width, desc.Height)) {
    return RefuseInvalid(call, "rectangle not on block boundaries of the format");
  }
  return D3D_OK;
}

// Both surfaces are this runtime's, of one device, unlocked, of one format.
HRESULT CheckPair(const Device& device, const Surface* source, const Surface* dest,
                  const char* call) {
  // AsSurface yields null for a surface that is not this runtime's, so a foreign pointer and a
  // null pointer get the same refusal.
  if (source == nullptr || dest == nullptr) return RefuseInvalid(call, "null or foreign surface");
  if (&source->owner().device() != &device || &dest->owner().device() != &device) {
    return RefuseInvalid(call, "surface of another device");
  }
  // Refusing a copy of a surface onto itself means CopyBlocks and StretchPixels never see
  // overlapping source and destination.
  if (source == dest) return RefuseInvalid(call, "source and destination are one surface");
  if (source->isLocked() || dest->isLocked()) return RefuseInvalid(call, "a surface is locked");
  if (source->desc().Format != dest->desc().Format) {
    return RefuseInvalid(call, "formats differ");
  }
  // Depth formats pass the format check above but are refused for every copy built on CheckPair.
  if (IsDepthFormat(source->desc().Format))
    return RefuseInvalid(call, "depth buffers are not copied");
  return D3D_OK;
}

bool SameSize(const RECT& a, const RECT& b) {
  return a.right - a.left == b.right - b.left && a.bottom - a.top == b.bottom - b.top;
}

bool IsStretchFilter(D3DTEXTUREFILTERTYPE filter) {
  return filter == D3DTEXF_NONE || filter == D3DTEXF_POINT || filter == D3DTEXF_LINEAR;
}

// Equal levels have equal layouts, so their bytes are copied whole.
void CopyLevel(const Surface& source, Surface& dest) {
  // GetRenderTargetData relies on this: CheckPair guarantees the same format and the caller checks
  // the same size, so pitch times rowCount covers both surfaces.
  std::memcpy(dest.bits(), source.bits(), size_t{source.pitch()} * source.rowCount());
}

void CopyLevel(const Volume& source, Volume& dest) {
  // Copies slicePitch times Depth bytes, meaning the whole volume in one copy.
  std::memcpy(dest.bits(), source.bits(), size_t{source.slicePitch()} * source.desc().Depth);
}

// The source level whose size is that of the destination's top level, or -1.
int MatchingSourceLevel(const TextureStorage& source, const TextureStorage& dest) {
  const TextureTraits& from = source.traits();
  const TextureTraits& to = dest.traits();
  // Walks down the source chain until a level has the destination's top size. For example, a
  // 256x256 source with 9 levels and a 64x64 destination with 7 levels matches at level 2 (256 >>
  // 2 = 64). Then 9 - 2 = 7 >= 7, so the result is 2. A destination wanting 8 levels gets -1.
  for (UINT level = 0; level < from.levels; ++level) {
    if (std::max(1u, from.width >> level) == to.width &&
        std::max(1u, from.height >> level) == to.height &&
        std::max(1u, from.depth >> level) == to.depth) {
      return from.levels - level >= to.levels ? static_cast<int>(level) : -1;
    }
  }
  return -1;
}

HRESULT CheckTexturePair(const Device& device, const TextureStorage* source,
                         const TextureStorage* dest, const char* call) {
  if (source == nullptr || dest == nullptr) return RefuseInvalid(call, "null or foreign texture");
  if (&source->device() != &device || &dest->device() != &device) {
    return RefuseInvalid(call, "texture of another device");
  }
  // UpdateTexture only goes from system memory to the default pool; every other pool pair is
  // refused.
  if (source->traits().pool != D3DPOOL_SYSTEMMEM || dest->traits().pool != D3DPOOL_DEFAULT) {
    return RefuseInvalid(call, "copies go from D3DPOOL_SYSTEMMEM to D3DPOOL_DEFAULT");
  }
  if (source->traits().type != dest->traits().type ||
      source->traits().format != dest->traits().format) {
    return RefuseInvalid(call, "textures differ in type or format");
  }
  // Every level of both textures must be unlocked, because the copy reads and writes them all.
  if (source->AnyLevelLocked() || dest->AnyLevelLocked()) {
    return RefuseInvalid(call, "a level is locked");
  }
  return D3D_OK;
}

}  // namespace

HRESULT Device::UpdateSurface(IDirect3DSurface9* sourceSurface, const RECT* sourceRect,
                              IDirect3DSurface9* destinationSurface, const POINT* destPoint) {
  const char* call = "IDirect3DDevice9::UpdateSurface";
  Surface* source = AsSurface(sourceSurface);
  Surface* dest = AsSurface(destinationSurface);
  HRESULT result = CheckPair(*this, source, dest, call);
  if (FAILED(result)) return result;
  // CheckPair leaves pools open; UpdateSurface adds its own rule, which differs from the one in
  // StretchRect.
  if (source->desc().Pool != D3DPOOL_SYSTEMMEM || dest->desc().Pool != D3DPOOL_DEFAULT) {
    return RefuseInvalid(call, "copies go from D3DPOOL_SYSTEMMEM to D3DPOOL_DEFAULT");
  }
  RECT from;
  result = ResolveRect(*source, sourceRect, from, call);
  if (FAILED(result)) return result;
  // A null point places the copy at the destination's top-left corner.
  POINT to = destPoint != nullptr ? *destPoint : POINT{0, 0};
  // The sums are done in 64 bits so that a destination point near the LONG maximum cannot wrap
  // around and pass the bounds test.
  int64_t right = int64_t{to.x} + (from.right - from.left);
  int64_t bottom = int64_t{to.y} + (from.bottom - from.top);
  if (to.x < 0 || to.y < 0 || right > dest->desc().Width || bottom > dest->desc().Height) {
    return RefuseInvalid(call, "destination point puts the copy outside the surface");
  }
  const RECT target = {to.x, to.y, static_cast<LONG>(right), static_cast<LONG>(bottom)};
  RECT checked;
  // Runs the destination rectangle through the same block check, so a compressed destination also
  // needs a point on a block boundary.
  result = ResolveRect(*dest, &target, checked, call);
  if (FAILED(result)) return result;
  CopyBlocks(*source, from, *dest, static_cast<UINT>(to.x), static_cast<UINT>(to.y));
  return D3D_OK;
}

HRESULT Device::UpdateTexture(IDirect3DBaseTexture9* sourceTexture,
                              IDirect3DBaseTexture9* destinationTexture) {
  const char* call = "IDirect3DDevice9::UpdateTexture";
  TextureStorage* source = AsTexture(sourceTexture);
  TextureStorage* dest = AsTexture(destinationTexture);
  HRESULT result = CheckTexturePair(*this, source, dest, call);
  if (FAILED(result)) return result;
  // The destination's levels map onto consecutive source levels starting at first, so destination
  // level n reads source level first + n.
  int first = MatchingSourceLevel(*source, *dest);
  if (first < 0) return RefuseInvalid(call, "no source levels match the destination's sizes");
  for (UINT level = 0; level < dest->traits().levels; ++level) {
    UINT from = static_cast<UINT>(first) + level;
    // Volume textures have one volume per level; the other types copy each face's surface.
    // faceCount covers both plain textures and cube textures.
    if (dest->traits().type == D3DRTYPE_VOLUMETEXTURE) {
      CopyLevel(*source->VolumeAt(from), *dest->VolumeAt(level));
      continue;
    }
    for (UINT face = 0; face < dest->faceCount(); ++face) {
      CopyLevel(*source->SurfaceAt(face, from), *dest->SurfaceAt(face, level));
    }
  }
  return D3D_OK;
}

HRESULT Device::GetRenderTargetData(IDirect3DSurface9* renderTarget,
                                    IDirect3DSurface9* destSurface) {
  const char* call = "IDirect3DDevice9::GetRenderTargetData";
  Surface* source = AsSurface(renderTarget);
  Surface* dest = AsSurface(destSurface);
  HRESULT result = CheckPair(*this, source, dest, call);
  if (FAILED(result)) return result;
  // The source must have been created with render-target usage, and the destination must be in
  // system memory.
  if ((source->desc().Usage & D3DUSAGE_RENDERTARGET) == 0 ||
      dest->desc().Pool != D3DPOOL_SYSTEMMEM) {
    return RefuseInvalid(call, "copies go from a render target to D3DPOOL_SYSTEMMEM");
  }
  // No rectangles are taken, so the sizes must be equal for CopyLevel's whole-buffer copy to line
  // up.
  if (source->desc().Width != dest->desc().Width || source->desc().Height != dest->desc().Height) {
    return RefuseInvalid(call, "sizes differ");
  }
  CopyLevel(*source, *dest);
  return D3D_OK;
}

HRESULT Device::StretchRect(IDirect3DSurface9* sourceSurface, const RECT* sourceRect,
                            IDirect3DSurface9* destSurface, const RECT* destRect,
                            D3DTEXTUREFILTERTYPE filter) {
  const char* call = "IDirect3DDevice9::StretchRect";
  Surface* source = AsSurface(sourceSurface);
  Surface* dest = AsSurface(destSurface);
  HRESULT result = CheckPair(*this, source, dest, call);
  if (FAILED(result)) return result;
  if (source->desc().Pool != D3DPOOL_DEFAULT || dest->desc().Pool != D3DPOOL_DEFAULT) {
    return RefuseInvalid(call, "both surfaces must be in D3DPOOL_DEFAULT");
  }
  if (!IsStretchFilter(filter)) return RefuseInvalid(call, "filter other than none, point, linear");
  RECT from;
  RECT to;
  result = ResolveRect(*source, sourceRect, from, call);
  // The destination is resolved only when the source passed, so the first refusal is the one
  // reported.
  if (SUCCEEDED(result)) result = ResolveRect(*dest, destRect, to, call);
  if (FAILED(result)) return result;
  // Equal sizes take the block copy and ignore the filter. This is why compressed formats can
  // still be copied here even though they cannot be stretched.
  if (SameSize(from, to)) {
    CopyBlocks(*source, from, *dest, static_cast<UINT>(to.left), static_cast<UINT>(to.top));
    return D3D_OK;
  }
  // A block width other than 1 marks compressed and video formats; StretchPixels works on single
  // pixels only.
  if (source->layout().blockWidth != 1) {
    return RefuseInvalid(call, "compressed and video formats cannot be stretched");
  }
  // A point or none filter is accepted for any uncompressed format, but a linear filter needs a
  // format that CanFilterLinearly accepts.
  if (filter == D3DTEXF_LINEAR && !CanFilterLinearly(source->desc().Format)) {
    return RefuseInvalid(call, "the format cannot be filtered linearly");
  }
  StretchPixels(*source, from, *dest, to, filter);
  return D3D_OK;
}

}  // namespace d3dsoft
