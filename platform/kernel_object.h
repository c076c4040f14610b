// Handles are pointers to small kernel objects. Every live object is listed,
// so a stale or made-up handle is refused instead of being followed.
#pragma once

#include "platform/win32_types.h"

class KernelObject {
 public:
  KernelObject();
  virtual ~KernelObject();
  KernelObject(const KernelObject&) = delete;
  KernelObject& operator=(const KernelObject&) = delete;

  HANDLE AsHandle() { return this; }
};

// The live object behind `handle` if it has type T, else null.
KernelObject* FindKernelObject(HANDLE handle);

template <typename T>
T* KernelObjectOf(HANDLE handle) {
  return dynamic_cast<T*>(FindKernelObject(handle));
}

BOOL CloseHandle(HANDLE handle);
