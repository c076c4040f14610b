/* Writes a deterministic photo-like picture as a quality-90 JPEG or an 8-bit
   RGB PNG: a sky-to-ground gradient, layered value-noise texture, hard-edged
   discs and boxes with their own shading, and per-pixel sensor noise. It is
   about as hard to decode as a photograph, unlike an enlarged smooth picture.
   Usage: photo_like WIDTH HEIGHT OUT.jpg|OUT.png */
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <jpeglib.h>
#include <png.h>

enum { ShapeCount = 60 };

/* A disc is the ellipse inscribed in its box; otherwise the whole box is filled. r, g, b is the
   base colour before shading, texture and noise are applied. */
struct Shape {
  int disc;
  int x0, y0, x1, y1; /* bounding box; a disc fills its inscribed circle */
  int r, g, b;
};

static struct Shape shapes[ShapeCount];

/* Deterministic mix of two coordinates and a seed, so the same inputs always give the same picture
   bytes; callers take different bits of one result as separate values. */
static uint32_t Hash(uint32_t x, uint32_t y, uint32_t seed) {
  uint32_t h = x * 0x8DA6B343u ^ y * 0xD8163841u ^ seed * 0xCB1AB31Fu;
  h ^= h >> 15;
  h *= 0x2C1B3C6Du;
  h ^= h >> 12;
  h *= 0x297A2D39u;
  return h ^ (h >> 15);
}

/* Smooth value noise in [0, 255] on a lattice of `cell` pixels. */
static int ValueNoise(unsigned x, unsigned y, unsigned cell, uint32_t seed) {
  /* Bilinear interpolation in fixed point between hashed lattice corners. fx and fy are the
     position inside the cell in 1/256 steps, so cell 97 and x = 145 give cx = 1 and fx = 126. top
     and bottom carry 8 fraction bits, blending by fy adds 8 more, and the shift by 16 leaves
     0..255. */
  const unsigned cx = x / cell, cy = y / cell;
  const unsigned fx = (x % cell) * 256 / cell, fy = (y % cell) * 256 / cell;
  const int a = Hash(cx, cy, seed) & 255, b = Hash(cx + 1, cy, seed) & 255;
  const int c = Hash(cx, cy + 1, seed) & 255, d = Hash(cx + 1, cy + 1, seed) & 255;
  const int top = a * 256 + (b - a) * (int)fx;
  const int bottom = c * 256 + (d - c) * (int)fx;
  return (top * 256 + (bottom - top) * (int)fy) >> 16;
}

/* state chains through Hash, so the shapes repeat for the same width and height. Sides run from 20
   to 19 + width / 5 (width 1000 gives 20..219). Heights are a half, one or one and a half sides,
   and the top bit of state picks a disc. Shapes may reach past the picture. */
static void MakeShapes(unsigned width, unsigned height) {
  uint32_t state = 12345;
  for (int i = 0; i < ShapeCount; ++i) {
    state = Hash(state, (uint32_t)i, 7);
    const unsigned size = 20 + state % (width / 5);
    const unsigned x = Hash(state, 1, 1) % width, y = Hash(state, 2, 2) % height;
    shapes[i] = (struct Shape){(int)(state >> 31), (int)x, (int)y, (int)(x + size),
                               (int)(y + size * (1 + Hash(state, 3, 3) % 3) / 2),
                               (int)(Hash(state, 4, 4) & 255), (int)(Hash(state, 5, 5) & 255),
                               (int)(Hash(state, 6, 6) & 255)};
  }
}

static int Inside(const struct Shape* s, int x, int y) {
  if (x < s->x0 || x >= s->x1 || y < s->y0 || y >= s->y1) return 0;
  if (!s->disc) return 1;
  /* Doubled integer coordinates put the centre at 0, with dx in -rx..rx and dy in -ry..ry. The
     test (dx/rx)^2 + (dy/ry)^2 <= 1 is multiplied out by rx^2 ry^2. It stays within long long for
     boxes near 4000 by 6000, as at width 20000. */
  const long long rx = s->x1 - s->x0, ry = s->y1 - s->y0;
  const long long dx = 2LL * (x - s->x0) - rx, dy = 2LL * (y - s->y0) - ry;
  return dx * dx * ry * ry + dy * dy * rx * rx <= rx * rx * ry * ry;
}

static unsigned char Clamp(int v) {
  return (unsigned char)(v < 0 ? 0 : v > 255 ? 255 : v);
}

static void Row(unsigned y, unsigned width, unsigned height, unsigned char* rgb) {
  for (unsigned x = 0; x < width; ++x) {
    const int sky = (int)(y * 200 / height);
    /* Three octaves of 97, 23 and 5 pixels, weighted 1/2, 1/4 and 1/4, shifted to about -128..125. */
    const int texture = ValueNoise(x, y, 97, 1) / 2 + ValueNoise(x, y, 23, 2) / 4 +
                        ValueNoise(x, y, 5, 3) / 4 - 128;
    int r = 40 + sky / 2 + (int)(x * 80 / width) + texture / 2;
    int g = 70 + sky / 3 + texture / 2;
    int b = 220 - sky + texture / 3;
    /* Scanning down from the last shape lets higher indices cover lower ones, and the first hit
       stops the scan. shade runs from -30 at a shape's top row to +29 at its bottom, which
       lightens its top. */
    for (int i = ShapeCount - 1; i >= 0; --i) {
      if (!Inside(&shapes[i], (int)x, (int)y)) continue;
      const int shade = (int)((y - (unsigned)shapes[i].y0) * 60 /
                              (unsigned)(shapes[i].y1 - shapes[i].y0)) - 30;
      r = shapes[i].r - shade + texture / 4;
      g = shapes[i].g - shade + texture / 4;
      b = shapes[i].b - shade + texture / 4;
      break;
    }
    const uint32_t noise = Hash(x, y, 99);
    rgb[3 * x + 0] = Clamp(r + (int)(noise & 31) - 16);
    rgb[3 * x + 1] = Clamp(g + (int)((noise >> 8) & 31) - 16);
    rgb[3 * x + 2] = Clamp(b + (int)((noise >> 16) & 31) - 16);
  }
}

/* Rows are generated one at a time into the caller's single buffer, so memory stays at one row
   whatever the height. This writer always returns 0. */
static int WriteJpeg(FILE* out, unsigned width, unsigned height, unsigned char* row) {
  struct jpeg_compress_struct c;
  struct jpeg_error_mgr errors;
  c.err = jpeg_std_error(&errors);
  jpeg_create_compress(&c);
  jpeg_stdio_dest(&c, out);
  c.image_width = width;
  c.image_height = height;
  c.input_components = 3;
  c.in_color_space = JCS_RGB;
  jpeg_set_defaults(&c);
  jpeg_set_quality(&c, 90, TRUE);
  jpeg_start_compress(&c, TRUE);
  for (unsigned y = 0; y < height; ++y) {
    Row(y, width, height, row);
    jpeg_write_scanlines(&c, &row, 1);
  }
  jpeg_finish_compress(&c);
  jpeg_destroy_compress(&c);
  return 0;
}

static int WritePng(FILE* out, unsigned width, unsigned height, unsigned char* row) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, NULL, NULL, NULL);
  png_infop info = png ? png_create_info_struct(png) : NULL;
  /* libpng jumps back here on error, so any failure in the calls below returns 1, as does a failed
     create of either struct. */
  if (info == NULL || setjmp(png_jmpbuf(png))) return 1;
  png_init_io(png, out);
  png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (unsigned y = 0; y < height; ++y) {
    Row(y, width, height, row);
    png_write_row(png, row);
  }
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return 0;
}

int main(int argc, char** argv) {
  if (argc != 4) {
    fprintf(stderr, "usage: photo_like WIDTH HEIGHT OUT.jpg|OUT.png\n");
    return 2;
  }
  const unsigned width = (unsigned)atoi(argv[1]), height = (unsigned)atoi(argv[2]);
  const size_t length = strlen(argv[3]);
  /* atoi gives 0 for non-numeric text, which the 16-pixel minimum rejects. length >= 4 lets the
     suffix test read the last four characters, and any name not ending in .png gets JPEG data. */
  if (width < 16 || height < 16 || width > 20000 || height > 20000 || length < 4) return 2;
  MakeShapes(width, height);
  unsigned char* row = malloc((size_t)width * 3);
  FILE* out = fopen(argv[3], "wb");
  if (row == NULL || out == NULL) return 1;
  const int png = strcmp(argv[3] + length - 4, ".png") == 0;
  const int failed = png ? WritePng(out, width, height, row) : WriteJpeg(out, width, height, row);
  free(row);
  return fclose(out) != 0 || failed;
}
