// The transform a sprite draw applies to its quad, for row vectors.
#pragma once

#include "d3d/d3d9.h"
#include "include/sprite_renderer.h"

D3DMATRIX IdentityMatrix();

// Scaling, then a rotation by `angle` radians about `rotationCentre`, then
// the translation; each part only when given (the rotation only for a
// non-zero angle). With nothing given the result is the identity.
D3DMATRIX BuildSpriteTransform(const FloatPair* scaling, const FloatPair* rotationCentre,
                               FLOAT angle, const FloatPair* translation);

// Takes pixel coordinates of the viewport to clip space, shifted by half a
// pixel up and left, with every depth 0.
D3DMATRIX PixelToClipMatrix(const D3DVIEWPORT9& viewport);
