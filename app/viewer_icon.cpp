/*
 * Draws the program's icon from shapes. Each pixel is sampled on a 4 x 4 grid in coordinates
 * running from 0 to 1 across the icon. SceneAt picks each sample's colour, testing the calculator,
 * then the document, then leaving it clear. PaintPixel averages the samples into one BGRA pixel.
 * ViewerIconImages paints the four sizes, and RegisterViewerIcon hands them to the platform's icon
 * registration.
 */
#include "app/viewer_icon.h"

#include <algorithm>
#include <cmath>

namespace {

struct Colour {
  float r, g, b, a;
};

constexpr Colour Clear = {0, 0, 0, 0};
constexpr Colour Outline = {0.15f, 0.17f, 0.20f, 1};
constexpr Colour Paper = {1, 1, 1, 1};
constexpr Colour Fold = {0.80f, 0.82f, 0.86f, 1};
constexpr Colour Red = {0.90f, 0.15f, 0.15f, 1};
constexpr Colour Green = {0.15f, 0.70f, 0.25f, 1};
constexpr Colour Blue = {0.15f, 0.35f, 0.90f, 1};
constexpr Colour Casing = {0.24f, 0.28f, 0.35f, 1};
constexpr Colour Display = {0.67f, 0.86f, 0.67f, 1};
constexpr Colour Key = {0.88f, 0.88f, 0.88f, 1};
constexpr Colour EqualsKey = {0.95f, 0.55f, 0.15f, 1};

// Each side of a picture is sampled this many times per pixel.
constexpr int Subsamples = 4;

struct Box {
  float left, top, right, bottom;
  // Left and top edges are inside and right and bottom edges outside, so boxes that share an edge
  // do not overlap.
  bool Holds(float u, float v) const { return u >= left && u < right && v >= top && v < bottom; }
  // True in the band `line` wide just inside the box's edges.
  bool Rims(float u, float v, float line) const {
    return Holds(u, v) && !Box{left + line, top + line, right - line, bottom - line}.Holds(u, v);
  }
};

constexpr Box Document = {0.04f, 0.03f, 0.62f, 0.93f};
constexpr float FoldSize = 0.18f;
constexpr Box Calculator = {0.44f, 0.30f, 0.97f, 0.98f};
constexpr Box Screen = {0.51f, 0.37f, 0.90f, 0.51f};
constexpr Box Keypad = {0.51f, 0.57f, 0.90f, 0.92f};

bool InTriangle(float u, float v) {
  // Apex (0.22, 0.52), base from (0.10, 0.76) to (0.34, 0.76).
  return v < 0.76f && v >= 0.52f && std::fabs(u - 0.22f) <= (v - 0.52f) * 0.5f;
}

Colour KeyAt(float u, float v) {
  // The keys form a 3 x 3 grid: column and row run from 0 to 3 across the keypad, and their
  // fractional parts place a sample within its key's cell.
  const float column = (u - Keypad.left) / (Keypad.right - Keypad.left) * 3;
  const float row = (v - Keypad.top) / (Keypad.bottom - Keypad.top) * 3;
  const float inColumn = column - std::floor(column);
  const float inRow = row - std::floor(row);
  // The right 22% and the bottom 28% of each cell show the casing as the gap between keys; the
  // cell at column 2, row 2 is the equals key.
  if (inColumn > 0.78f || inRow > 0.72f) return Casing;
  return (column >= 2 && row >= 2) ? EqualsKey : Key;
}

Colour CalculatorAt(float u, float v, float line) {
  if (Calculator.Rims(u, v, line)) return Outline;
  if (Screen.Holds(u, v)) return Display;
  if (Keypad.Holds(u, v)) return KeyAt(u, v);
  return Casing;
}

Colour DocumentAt(float u, float v, float line) {
  const float foldLeft = Document.right - FoldSize;
  const float foldBottom = Document.top + FoldSize;
  // The top-right square of side FoldSize is split along its diagonal: clear beyond it, outline
  // within 0.7 line of it, and the fold colour before it.
  if (u >= foldLeft && v < foldBottom) {
    const float inside = (u - foldLeft) - (v - Document.top);
    if (inside > line * 0.7f) return Clear;  // the corner folded away
    return inside > -line * 0.7f ? Outline : Fold;
  }
  if (Document.Rims(u, v, line)) return Outline;
  const float dx = u - 0.22f;
  const float dy = v - 0.27f;
  if (dx * dx + dy * dy < 0.11f * 0.11f) return Red;
  if (InTriangle(u, v)) return Green;
  if (Box{0.28f, 0.36f, 0.42f, 0.50f}.Holds(u, v)) return Blue;
  return Paper;
}

Colour SceneAt(float u, float v, float line) {
  // The calculator is tested first, so it covers the document where the two boxes overlap.
  if (Calculator.Holds(u, v)) return CalculatorAt(u, v, line);
  if (Document.Holds(u, v)) return DocumentAt(u, v, line);
  return Clear;
}

BYTE ToByte(float value) {
  return static_cast<BYTE>(std::clamp(value, 0.0f, 1.0f) * 255 + 0.5f);
}

// The pixel's average over its subsamples; `opaque` draws it over white.
void PaintPixel(UINT x, UINT y, UINT size, bool opaque, BYTE* bgra) {
  // Outlines are one pixel wide but at least 0.03 of the side: 0.03 at 48 pixels, and 1/32, 1/24
  // and 1/16 at the other sizes.
  const float line = std::max(1.0f / static_cast<float>(size), 0.03f);
  Colour sum = {0, 0, 0, 0};
  for (int sy = 0; sy < Subsamples; ++sy) {
    for (int sx = 0; sx < Subsamples; ++sx) {
      const float u = (static_cast<float>(x) + (sx + 0.5f) / Subsamples) / static_cast<float>(size);
      const float v = (static_cast<float>(y) + (sy + 0.5f) / Subsamples) / static_cast<float>(size);
      const Colour c = SceneAt(u, v, line);
      sum = {sum.r + c.r * c.a, sum.g + c.g * c.a, sum.b + c.b * c.a, sum.a + c.a};
    }
  }
  constexpr float Count = Subsamples * Subsamples;
  const float alpha = sum.a / Count;
  // Premultiplied sums: over white the uncovered part adds white; with alpha
  // the colour is divided back out.
  const float scale = opaque ? 1.0f / Count : (sum.a > 0 ? 1.0f / sum.a : 0.0f);
  // Example: 12 of 16 samples opaque red at 0.90 give alpha 0.75. With alpha the red is 10.8/12 =
  // 0.90; drawn opaque it is 10.8/16 + 0.25 = 0.925, byte 236.
  const float white = opaque ? 1.0f - alpha : 0.0f;
  bgra[0] = ToByte(sum.b * scale + white);
  bgra[1] = ToByte(sum.g * scale + white);
  bgra[2] = ToByte(sum.r * scale + white);
  bgra[3] = opaque ? 0xFF : ToByte(alpha);
}

IconImage PaintIcon(UINT size, bool opaque) {
  // Rows run from top to bottom, with four bytes per pixel in B, G, R, A order.
  IconImage image = {size, size, std::vector<BYTE>(std::size_t{size} * size * 4)};
  for (UINT y = 0; y < size; ++y) {
    for (UINT x = 0; x < size; ++x) {
      PaintPixel(x, y, size, opaque, &image.bgra[(std::size_t{y} * size + x) * 4]);
    }
  }
  return image;
}

}  // namespace

std::vector<IconImage> ViewerIconImages() {
  std::vector<IconImage> images;
  images.push_back(PaintIcon(48, false));
  images.push_back(PaintIcon(32, true));
  images.push_back(PaintIcon(24, false));
  images.push_back(PaintIcon(16, false));
  return images;
}

void RegisterViewerIcon() {
  RegisterIconResource(ViewerIconId, ViewerIconImages());
}
