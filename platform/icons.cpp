/*
 * Keeps icon and cursor records in three static maps keyed by id and hands out each record's
 * address as its handle. RegisterIconResource fills the program's map. LoadIconA and LoadCursorA
 * look ids up, making system records on first request. IconImagesOf maps a handle back to its
 * pictures by scanning the program's map.
 */
#include "platform/icons.h"

#include <algorithm>
#include <map>
#include <memory>

#include "platform/last_error.h"

namespace {

struct Icon {
  std::vector<IconImage> images;
};

// Icon groups by resource id, and the system's icons and cursors by id; the
// handles are the addresses of these records, which never move.
std::map<WORD, std::unique_ptr<Icon>>& ProgramIcons() {
  static std::map<WORD, std::unique_ptr<Icon>> icons;
  return icons;
}

std::map<WORD, std::unique_ptr<Icon>>& SystemIcons() {
  static std::map<WORD, std::unique_ptr<Icon>> icons;
  return icons;
}

std::map<WORD, std::unique_ptr<Icon>>& SystemCursors() {
  static std::map<WORD, std::unique_ptr<Icon>> cursors;
  return cursors;
}

bool IsSystemIcon(WORD id) {
  return id >= 32512 && id <= 32516;
}

bool IsSystemCursor(WORD id) {
  return (id >= 32512 && id <= 32516) || id == 32640 || id == 32642 || id == 32643 || id == 32644 ||
         id == 32645 || id == 32646 || id == 32648 || id == 32649 || id == 32650;
}

HICON HandleOf(Icon& icon) {
  return reinterpret_cast<HICON>(&icon);
}

// Each system icon and cursor gets its own record, made when first asked for.
HICON SystemHandle(std::map<WORD, std::unique_ptr<Icon>>& table, WORD id) {
  // operator[] makes an empty slot on the first request, so every later request for the same id
  // returns the same handle.
  auto& slot = table[id];
  if (!slot) slot = std::make_unique<Icon>();
  return HandleOf(*slot);
}

bool Wellformed(const IconImage& image) {
  // A 16x16 picture needs exactly 1024 bytes.
  return image.width != 0 && image.height != 0 &&
         image.bgra.size() == std::size_t{image.width} * image.height * 4;
}

}  // namespace

void RegisterIconResource(WORD id, std::vector<IconImage> images) {
  std::erase_if(images, [](const IconImage& image) { return !Wellformed(image); });
  // Largest area first, so a 32x32 picture comes before a 16x16 one; stable_sort keeps the
  // registration order among pictures of equal area.
  std::stable_sort(images.begin(), images.end(), [](const IconImage& a, const IconImage& b) {
    return std::size_t{a.width} * a.height > std::size_t{b.width} * b.height;
  });
  auto& slot = ProgramIcons()[id];
  // A second registration reuses the record, so handles loaded earlier stay valid and see the new
  // pictures.
  if (!slot) slot = std::make_unique<Icon>();
  slot->images = std::move(images);
}

HICON LoadIconA(HINSTANCE instance, LPCSTR name) {
  // Only MAKEINTRESOURCE ids are accepted; string names always fail.
  if (name == nullptr || !IS_INTRESOURCE(name)) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
  }
  const WORD id = LOWORD(reinterpret_cast<UINT_PTR>(name));
  // A null instance selects the system icons; any other instance value searches the program's map
  // without being checked.
  if (instance == nullptr) {
    if (IsSystemIcon(id)) return SystemHandle(SystemIcons(), id);
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
  }
  const auto found = ProgramIcons().find(id);
  if (found == ProgramIcons().end()) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
  }
  return HandleOf(*found->second);
}

HCURSOR LoadCursorA(HINSTANCE instance, LPCSTR name) {
  const bool system = instance == nullptr && name != nullptr && IS_INTRESOURCE(name) &&
                      IsSystemCursor(LOWORD(reinterpret_cast<UINT_PTR>(name)));
  if (!system) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
  }
  return SystemHandle(SystemCursors(), LOWORD(reinterpret_cast<UINT_PTR>(name)));
}

const std::vector<IconImage>& IconImagesOf(HICON icon) {
  static const std::vector<IconImage> none;
  // A linear scan over the program's icons only, so system icon and cursor handles fall through to
  // the empty vector.
  for (const auto& [id, record] : ProgramIcons()) {
    if (HandleOf(*record) == icon) return record->images;
  }
  return none;
}
