/*
 * Builds a codec for a box by offering it to each member group in turn and keeping the first group
 * that accepts it. A box with inverted bounds is refused before any group sees it.
 */
#include "pixel/create_pixel_codec.h"

#include "pixel/codec_members.h"

namespace {

using MemberFactory = std::unique_ptr<PixelCodec> (*)(const PixelBox&);

// Each group declines (null) a format that is not its own.
constexpr MemberFactory kMemberGroups[] = {
    CreateRgbCodec,     CreateLuminanceCodec, CreateSignedCodec, CreateFloatCodec,
    CreatePaletteCodec, CreateYuvCodec,       CreateDxtCodec,
};

bool IsOrdered(const PixelBounds& b) {
  return b.left <= b.right && b.top <= b.bottom && b.front <= b.back;
}

}  // namespace

std::unique_ptr<PixelCodec> CreatePixelCodec(const PixelBox& box) {
  if (!IsOrdered(box.box)) return nullptr;
  for (MemberFactory create : kMemberGroups) {
    std::unique_ptr<PixelCodec> codec = create(box);
    if (!codec) continue;
    // Only a nonzero colour key is prepared, and this happens before the codec is returned.
    if (codec->colorKey != 0) {
      codec->PrepareColorKey();
      codec->DropKeyNotHeld();
    }
    return codec;
  }
  return nullptr;
}
