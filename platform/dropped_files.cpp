/*
 * Keeps each delivered drop's file list in a process-wide list and posts WM_DROPFILES with the
 * drop's address as its handle. DragQueryFileA finds a drop by comparing handles with that list,
 * and DragFinish erases the matching entry. A handle not in the list, such as one already
 * finished, reads as no files and is ignored by DragFinish.
 */
#include "platform/dropped_files.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "platform/message_queue.h"
#include "platform/window.h"

namespace {

constexpr UINT CountQuery = 0xFFFFFFFFu;

struct Drop {
  std::vector<std::string> files;
};

// Drops not yet finished. They live here rather than in the queued message,
// so a drop whose window went away before it was read is not lost memory.
std::vector<std::unique_ptr<Drop>>& PendingDrops() {
  static std::vector<std::unique_ptr<Drop>> drops;
  return drops;
}

const Drop* FindDrop(HDROP handle) {
  for (const auto& drop : PendingDrops()) {
    if (reinterpret_cast<HDROP>(drop.get()) == handle) return drop.get();
  }
  return nullptr;
}

}  // namespace

void DragAcceptFiles(HWND handle, BOOL accept) {
  if (Window* window = WindowOf(handle)) window->acceptsFiles = accept != FALSE;
}

UINT DragQueryFileA(HDROP handle, UINT index, LPSTR file, UINT size) {
  const Drop* drop = FindDrop(handle);
  if (drop == nullptr) return 0;
  if (index == CountQuery) return static_cast<UINT>(drop->files.size());
  if (index >= drop->files.size()) return 0;
  const std::string& path = drop->files[index];
  if (file == nullptr) return static_cast<UINT>(path.size());
  if (size == 0) return 0;
  // A 10-byte path with size 4 copies 3 bytes plus the terminator and returns 3.
  const std::size_t copied = std::min<std::size_t>(path.size(), size - 1);
  std::memcpy(file, path.data(), copied);
  file[copied] = '\0';
  return static_cast<UINT>(copied);
}

void DragFinish(HDROP handle) {
  std::erase_if(PendingDrops(),
                [&](const auto& drop) { return reinterpret_cast<HDROP>(drop.get()) == handle; });
}

void DeliverDroppedFiles(HWND handle, std::vector<std::string> files) {
  const Window* window = WindowOf(handle);
  if (window == nullptr || !window->acceptsFiles || files.empty()) return;
  auto drop = std::make_unique<Drop>();
  drop->files = std::move(files);
  // The handle is taken before the unique_ptr moves into the list. The Drop itself does not move,
  // so the posted address stays valid until DragFinish.
  const auto wParam = reinterpret_cast<WPARAM>(drop.get());
  PendingDrops().push_back(std::move(drop));
  PostToQueue(handle, WM_DROPFILES, wParam, 0);
}
