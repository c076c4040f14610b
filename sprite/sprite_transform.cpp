/*
 * Builds the row-vector matrices for sprite drawing: a scale, rotate and translate transform for
 * the quad, and the viewport's map from pixels to clip space. Parts are multiplied in application
 * order, because with row vectors v(AB) equals (vA)B.
 */
#include "sprite/sprite_transform.h"

#include <cmath>

namespace {

D3DMATRIX Multiply(const D3DMATRIX& a, const D3DMATRIX& b) {
  D3DMATRIX product{};
  for (int row = 0; row < 4; ++row) {
    for (int column = 0; column < 4; ++column) {
      float sum = 0.0f;
      // Row times column, each result summed over the four k.
      for (int k = 0; k < 4; ++k) sum += a.m[row][k] * b.m[k][column];
      product.m[row][column] = sum;
    }
  }
  return product;
}

D3DMATRIX Translation(float x, float y) {
  D3DMATRIX matrix = IdentityMatrix();
  matrix._41 = x;
  matrix._42 = y;
  return matrix;
}

// The rotation about z of the unit quaternion (0, 0, qz, qw).
D3DMATRIX RotationFromQuaternion(float qz, float qw) {
  // With qz = sin h and qw = cos h this is the z rotation by 2h. With h = -π/4, _11 = 0, _12 = -1
  // and _21 = 1, so (1, 0) goes to (0, -1).
  D3DMATRIX matrix = IdentityMatrix();
  matrix._11 = 1.0f - 2.0f * qz * qz;
  matrix._12 = 2.0f * qz * qw;
  matrix._21 = -2.0f * qz * qw;
  matrix._22 = 1.0f - 2.0f * qz * qz;
  return matrix;
}

}  // namespace

D3DMATRIX IdentityMatrix() {
  D3DMATRIX matrix{};
  matrix._11 = matrix._22 = matrix._33 = matrix._44 = 1.0f;
  return matrix;
}

D3DMATRIX BuildSpriteTransform(const FloatPair* scaling, const FloatPair* rotationCentre,
                               FLOAT angle, const FloatPair* translation) {
  // Scaling comes first, so it can be written straight into the identity.
  D3DMATRIX transform = IdentityMatrix();
  if (scaling) {
    transform._11 = scaling->x;
    transform._22 = scaling->y;
  }
  const bool rotates = angle != 0.0f;
  // Rotation about the centre: move the centre to the origin, rotate, move it back. With a zero
  // angle the two translations cancel.
  if (rotationCentre)
    transform = Multiply(transform, Translation(-rotationCentre->x, -rotationCentre->y));
  if (rotates) {
    // A point (x, y) goes to (x cos a + y sin a, -x sin a + y cos a).
    const float half = -angle / 2.0f;
    transform = Multiply(transform, RotationFromQuaternion(std::sin(half), std::cos(half)));
  }
  if (rotationCentre)
    transform = Multiply(transform, Translation(rotationCentre->x, rotationCentre->y));
  if (translation) transform = Multiply(transform, Translation(translation->x, translation->y));
  return transform;
}

D3DMATRIX PixelToClipMatrix(const D3DVIEWPORT9& viewport) {
  const float width = static_cast<float>(viewport.Width);
  const float height = static_cast<float>(viewport.Height);
  const float x = static_cast<float>(viewport.X);
  const float y = static_cast<float>(viewport.Y);
  D3DMATRIX matrix{};
  // Example with a viewport at (0, 0), 640 pixels wide: pixel x 0 maps to -1 - 1/640 and x 640 to
  // 1 - 1/640. 1/width is half a pixel in clip units. _33 is 0, so depth is 0, and w stays 1.
  matrix._11 = 2.0f / width;
  matrix._22 = -2.0f / height;
  matrix._41 = -2.0f * x / width - 1.0f / width - 1.0f;
  matrix._42 = (2.0f * y + 1.0f) / height + 1.0f;
  matrix._44 = 1.0f;
  return matrix;
}
