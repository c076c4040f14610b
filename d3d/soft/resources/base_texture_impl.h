// The methods the three texture interfaces share, written once over the
// interface they implement.
#pragma once

#include <new>

#include "d3d/d3d9.h"
#include "d3d/soft/device/debug_output.h"
#include "d3d/soft/resources/texture_storage.h"

namespace d3dsoft {

template <class TextureInterface>
class BaseTextureImpl : public TextureInterface, public TextureStorage {
 public:
  ULONG STDMETHODCALLTYPE AddRef() override { return AddExternalRef(); }
  ULONG STDMETHODCALLTYPE Release() override { return ReleaseExternalRef(); }

  HRESULT STDMETHODCALLTYPE GetDevice(IDirect3DDevice9** device) override {
    if (device == nullptr) return RefuseInvalid("IDirect3DResource9::GetDevice", "null result");
    *device = AcquireDevice();
    return D3D_OK;
  }

  // Priorities and levels of detail steer the resource manager, so only
  // managed textures keep them.
  DWORD STDMETHODCALLTYPE SetPriority(DWORD priority) override {
    if (traits_.pool != D3DPOOL_MANAGED) return 0;
    DWORD previous = priority_;
    priority_ = priority;
    return previous;
  }
  DWORD STDMETHODCALLTYPE GetPriority() override { return priority_; }
  void STDMETHODCALLTYPE PreLoad() override {}
  D3DRESOURCETYPE STDMETHODCALLTYPE GetType() override { return traits_.type; }

  DWORD STDMETHODCALLTYPE SetLOD(DWORD lod) override {
    if (traits_.pool != D3DPOOL_MANAGED) return 0;
    DWORD previous = lod_;
    lod_ = lod < traits_.levels ? lod : traits_.levels - 1;
    return previous;
  }
  DWORD STDMETHODCALLTYPE GetLOD() override { return lod_; }
  DWORD STDMETHODCALLTYPE GetLevelCount() override { return traits_.levels; }

  HRESULT STDMETHODCALLTYPE SetAutoGenFilterType(D3DTEXTUREFILTERTYPE filter) override {
    const char* call = "IDirect3DBaseTexture9::SetAutoGenFilterType";
    if ((traits_.usage & D3DUSAGE_AUTOGENMIPMAP) == 0) {
      return RefuseInvalid(call, "the texture was not created with D3DUSAGE_AUTOGENMIPMAP");
    }
    if (filter != D3DTEXF_POINT && filter != D3DTEXF_LINEAR) {
      return RefuseInvalid(call, "filter other than D3DTEXF_POINT or D3DTEXF_LINEAR");
    }
    autoGenFilter_ = filter;
    return D3D_OK;
  }
  D3DTEXTUREFILTERTYPE STDMETHODCALLTYPE GetAutoGenFilterType() override { return autoGenFilter_; }
  // The device makes no sub-levels (CheckDeviceFormat says D3DOK_NOAUTOGEN),
  // so an automatic-mipmap texture has its top level only.
  void STDMETHODCALLTYPE GenerateMipSubLevels() override {}

  IDirect3DBaseTexture9& AsBaseTexture() override { return *this; }

 protected:
  BaseTextureImpl(Device& device, const TextureTraits& traits) : TextureStorage(device, traits) {}

  // Makes a texture of the derived type and its zero-filled levels (its
  // AddLevels); E_OUTOFMEMORY if they do not fit, and then nothing is kept.
  template <class Derived>
  static HRESULT CreateWithLevels(Device& device, const TextureTraits& traits, Derived** texture) {
    auto* made = new (std::nothrow) Derived(device, traits);
    if (made == nullptr) return E_OUTOFMEMORY;
    HRESULT result;
    try {
      result = made->AddLevels();
    } catch (const std::bad_alloc&) {
      result = E_OUTOFMEMORY;
    }
    if (FAILED(result)) {
      made->Release();
      return result;
    }
    *texture = made;
    return D3D_OK;
  }

  // Hands out the level `find` returns, its reference counted; a null result
  // pointer is refused before looking, a missing level (which `find`
  // refuses) fails.
  template <class Find, class LevelInterface>
  static HRESULT HandOutLevel(const char* call, LevelInterface** result, Find find) {
    if (result == nullptr) return RefuseInvalid(call, "null result");
    auto* found = find();
    if (found == nullptr) return D3DERR_INVALIDCALL;
    found->AddRef();
    *result = found;
    return D3D_OK;
  }

  // QueryInterface for the three base identifiers and the texture's own.
  HRESULT QueryTexture(REFIID riid, REFIID ownIid, void** object) {
    if (object == nullptr) return RefuseInvalid("QueryInterface", "null result");
    if (riid == IID_IUnknown || riid == IID_IDirect3DResource9 ||
        riid == IID_IDirect3DBaseTexture9 || riid == ownIid) {
      AddExternalRef();
      *object = static_cast<TextureInterface*>(this);
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
};

}  // namespace d3dsoft
