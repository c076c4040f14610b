/* Peer for the copier benchmarks: stb_image_resize building a 4096 x 4096
   RGBA8 box mip chain, and a triangle-filtered 4096 -> 1024 reduction.
   Prints the processor time of each, best of five, in milliseconds. */
#define STB_IMAGE_RESIZE_IMPLEMENTATION
#include <stb/stb_image_resize.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

enum { kSize = 4096 };

static double Milliseconds(clock_t start) { return (clock() - start) * 1000.0 / CLOCKS_PER_SEC; }

int main(void) {
  unsigned char* levels[14];
  int size = kSize, count = 0;
  /* Sizes halve from 4096 down to 1, so count ends at 13 and levels[k] holds a picture of (4096 >>
     k) squared RGBA texels. */
  for (; size >= 1; size /= 2) levels[count++] = malloc((size_t)size * size * 4);
  for (size_t i = 0; i < (size_t)kSize * kSize * 4; ++i) levels[0][i] = (unsigned char)(i * 2654435761u >> 24);
  double bestChain = 1e9, bestTriangle = 1e9;
  /* Each run rebuilds the whole chain from levels[0] and times it, then times the triangle
     reduction; only the smallest of five times is kept for each. */
  for (int run = 0; run < 5; ++run) {
    clock_t start = clock();
    size = kSize;
    for (int level = 1; level < count; ++level, size /= 2) {
      /* Four channels with channel 3 as alpha, a box filter, clamped edges and linear colour
         space, each level read from the one before it. */
      stbir_resize_uint8_generic(levels[level - 1], size, size, 0, levels[level], size / 2, size / 2, 0,
                                 4, 3, 0, STBIR_EDGE_CLAMP, STBIR_FILTER_BOX, STBIR_COLORSPACE_LINEAR,
                                 NULL);
    }
    double chain = Milliseconds(start);
    if (chain < bestChain) bestChain = chain;
    start = clock();
    /* The result lands in levels[2], the 1024-sided buffer, overwriting that chain level; the next
       run rebuilds it. */
    stbir_resize_uint8_generic(levels[0], kSize, kSize, 0, levels[2], kSize / 4, kSize / 4, 0, 4, 3, 0,
                               STBIR_EDGE_CLAMP, STBIR_FILTER_TRIANGLE, STBIR_COLORSPACE_LINEAR, NULL);
    double triangle = Milliseconds(start);
    if (triangle < bestTriangle) bestTriangle = triangle;
  }
  printf("stb_box_chain_ms %.1f\nstb_triangle_ms %.1f\n", bestChain, bestTriangle);
  return 0;
}
