/*
 * Adds every KernelObject to a static set when it is constructed and removes it when it is
 * destroyed, so FindKernelObject answers only for live objects and CloseHandle deletes only those.
 */
#include "platform/kernel_object.h"

#include <unordered_set>

#include "platform/last_error.h"

namespace {

std::unordered_set<KernelObject*>& LiveObjects() {
  static std::unordered_set<KernelObject*> objects;
  return objects;
}

}  // namespace

KernelObject::KernelObject() {
  LiveObjects().insert(this);
}

KernelObject::~KernelObject() {
  LiveObjects().erase(this);
}

KernelObject* FindKernelObject(HANDLE handle) {
  auto& objects = LiveObjects();
  const auto found = objects.find(static_cast<KernelObject*>(handle));
  return found == objects.end() ? nullptr : *found;
}

BOOL CloseHandle(HANDLE handle) {
  KernelObject* object = FindKernelObject(handle);
  if (object == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  // The virtual destructor erases the object from the set, so closing the same handle again fails
  // with ERROR_INVALID_HANDLE.
  delete object;
  return TRUE;
}
