// Owns one reference of a reference-counted runtime object and releases it
// when it goes out of scope.
#pragma once

#include <memory>

struct ComRelease {
  template <typename Object>
  void operator()(Object* object) const {
    object->Release();
  }
};

template <typename Object>
using ComHolder = std::unique_ptr<Object, ComRelease>;
