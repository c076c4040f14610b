// Decoding speed of the BMP, TGA and PPM readers on 3840 x 2160 pictures made
// here: a 24-bit bottom-up BMP, a 32-bit run-length TGA and a binary PPM.
//
// LUMAGRID_BENCH_WRITE=DIR writes the three files to DIR (for side-by-side runs
// with other decoders); LUMAGRID_BENCH_FILES="A B ..." adds one benchmark per
// file that maps it and decodes it through the whole reader chain.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "image/bmp_reader.h"
#include "image/load_image_record.h"
#include "image/ppm_reader.h"
#include "image/tga_reader.h"

namespace {

// Builds one synthetic 3840 x 2160 picture in three encodings and times each reader decoding it
// from memory. The files are built on first use through function-local statics and shared by the
// timed benchmarks and the optional file writer. The BM_Read template takes a reader function and
// a byte-source accessor at compile time. A static initializer that runs before main writes the
// files when asked and registers one benchmark per listed file, which maps the file and decodes it
// through LoadImageRecord. Items processed are pixels, so throughput reads in pixels per second.
constexpr unsigned Width = 3840;
constexpr unsigned Height = 2160;

using Bytes = std::vector<std::uint8_t>;

// A picture with smooth gradients, flat tiles and noisy tiles, so run-length
// files hold both runs and raw packets.
void PixelAt(unsigned x, unsigned y, std::uint8_t* bgra) {
  // Tiles are 96 pixels square, and a tile is flat when the sum of its tile column and tile row is
  // a multiple of 3. For example, x=200, y=100 gives 2+1=3, so that pixel is flat, while x=100,
  // y=10 gives 1+0=1, so it is not.
  const bool flat = ((x / 96) + (y / 96)) % 3 == 0;
  // The unsigned multiplications wrap, which spreads the bits of x and y; only the top byte is
  // used, as noise in red.
  const std::uint32_t noise = (x * 2654435761u) ^ (y * 40503u);
  // x/15 reaches 255 at x=3839, so the blue gradient spans the whole byte without wrapping;
  // green's y/9 peaks at 239.
  bgra[0] = flat ? 40 : static_cast<std::uint8_t>(x / 15);
  bgra[1] = flat ? 90 : static_cast<std::uint8_t>(y / 9);
  // Red switches every 32 columns between noise and a diagonal gradient whose largest value is
  // (3839+2159)/24 = 249.
  bgra[2] = flat ? 200 : static_cast<std::uint8_t>((x / 32 % 2) ? noise >> 24 : (x + y) / 24);
  bgra[3] = 255;
}

// Writes the low byte first, as BMP and TGA store their header fields.
void Put16(Bytes& bytes, unsigned value) {
  bytes.push_back(value & 0xFF);
  bytes.push_back((value >> 8) & 0xFF);
}

void Put32(Bytes& bytes, std::uint32_t value) {
  Put16(bytes, value & 0xFFFF);
  Put16(bytes, value >> 16);
}

Bytes MakeBmp() {
  // BMP rows are padded to a multiple of 4 bytes. Here 3840*3 = 11520 is already a multiple of 4,
  // so the padding appended per row is zero bytes.
  const unsigned stride = (Width * 3 + 3) & ~3u;
  Bytes bytes = {'B', 'M'};
  // The file size is the 54 header bytes (14 of file header plus 40 of info header) plus the pixel
  // data.
  Put32(bytes, 54 + stride * Height);
  Put32(bytes, 0);
  Put32(bytes, 54);
  // The info header size is 40, then width and height; a positive height marks the rows as stored
  // bottom-up.
  for (std::uint32_t field : {40u, Width, Height}) Put32(bytes, field);
  Put16(bytes, 1);
  Put16(bytes, 24);
  // Writes six 32-bit fields: compression 0, the image size at index 1, and zero for both
  // resolutions and both palette counts.
  for (int i = 0; i < 6; ++i) Put32(bytes, i == 1 ? stride * Height : 0);
  for (unsigned row = 0; row < Height; ++row) {
    // The first stored row is the picture's bottom row, y = Height-1.
    const unsigned y = Height - 1 - row;
    for (unsigned x = 0; x < Width; ++x) {
      std::uint8_t pixel[4];
      PixelAt(x, y, pixel);
      bytes.insert(bytes.end(), pixel, pixel + 3);
    }
    bytes.resize(bytes.size() + stride - Width * 3, 0);
  }
  return bytes;
}

// Packs one row into TGA packets without crossing the row's end. A header byte with the high bit
// set means (low seven bits + 1) copies of one pixel; with the bit clear it means that many
// literal pixels; either way at most 128.
void AppendTgaRow(Bytes& bytes, const std::vector<std::uint32_t>& row) {
  std::size_t i = 0;
  while (i < row.size()) {
    std::size_t run = 1;
    while (i + run < row.size() && run < 128 && row[i + run] == row[i]) ++run;
    // A lone pixel goes into a raw packet rather than a run of one.
    if (run > 1) {
      bytes.push_back(0x80 | (run - 1));
      Put32(bytes, row[i]);
      i += run;
      continue;
    }
    std::size_t raw = 1;
    // A raw packet grows while the next pixel does not begin a pair, and the row's last pixel
    // always joins. For A B C C, the packet takes A and B (B differs from C) and stops at C, which
    // equals the following C; then a run of two C follows.
    while (i + raw < row.size() && raw < 128 &&
           (i + raw + 1 >= row.size() || row[i + raw] != row[i + raw + 1])) {
      ++raw;
    }
    bytes.push_back(raw - 1);
    for (std::size_t k = 0; k < raw; ++k) Put32(bytes, row[i + k]);
    i += raw;
  }
}

// 32 bits, run-length encoded, bottom row first (the usual origin).
Bytes MakeTga() {
  // The 18-byte header begins with id length 0, no colour map, image type 10 (run-length true
  // colour), five zero colour-map bytes and a zero x and y origin.
  Bytes bytes = {0, 0, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  Put16(bytes, Width);
  Put16(bytes, Height);
  bytes.push_back(32);
  bytes.push_back(8);  // eight alpha bits, bottom-left origin
  std::vector<std::uint32_t> row(Width);
  for (unsigned stored = 0; stored < Height; ++stored) {
    for (unsigned x = 0; x < Width; ++x) {
      std::uint8_t pixel[4];
      PixelAt(x, Height - 1 - stored, pixel);
      // Put32 writes the low byte first, so each pixel lands as B, G, R, A, TGA's byte order.
      row[x] = pixel[0] | (pixel[1] << 8) | (pixel[2] << 16) | (std::uint32_t{pixel[3]} << 24);
    }
    AppendTgaRow(bytes, row);
  }
  return bytes;
}

Bytes MakePpm() {
  const std::string header =
      "P6\n" + std::to_string(Width) + " " + std::to_string(Height) + "\n255\n";
  Bytes bytes(header.begin(), header.end());
  for (unsigned y = 0; y < Height; ++y) {
    for (unsigned x = 0; x < Width; ++x) {
      std::uint8_t pixel[4];
      PixelAt(x, y, pixel);
      // PPM stores rows top first and each pixel as R, G, B, the reverse of the BGRA array.
      bytes.insert(bytes.end(), {pixel[2], pixel[1], pixel[0]});
    }
  }
  return bytes;
}

// Each file is built once, on the first call; C++11 makes the initialization of function statics
// thread-safe.
const Bytes& Bmp() {
  static const Bytes bytes = MakeBmp();
  return bytes;
}
const Bytes& Tga() {
  static const Bytes bytes = MakeTga();
  return bytes;
}
const Bytes& Ppm() {
  static const Bytes bytes = MakePpm();
  return bytes;
}

// A fresh ImageRecord is made in every iteration, so any per-record allocation is part of the
// timing.
template <HRESULT (*Reader)(ImageRecord&, const BYTE*, UINT), const Bytes& (*File)()>
void BM_Read(benchmark::State& state) {
  const Bytes& bytes = File();
  for (auto _ : state) {
    ImageRecord record;
    record.decodePixels = TRUE;
    // A failing HRESULT marks the benchmark as errored and leaves the loop.
    if (FAILED(Reader(record, bytes.data(), static_cast<UINT>(bytes.size())))) {
      state.SkipWithError("refused");
      break;
    }
    benchmark::DoNotOptimize(record.pixels);
  }
  state.SetItemsProcessed(state.iterations() * Width * Height);
}

// Name gives each instantiation a short, stable label instead of its template spelling.
BENCHMARK_TEMPLATE(BM_Read, ReadBmpFile, Bmp)->Name("Bmp24BottomUp")->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_Read, ReadTgaFile, Tga)
    ->Name("Tga32RunLength")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_Read, ReadPpmFile, Ppm)->Name("PpmBinary")->Unit(benchmark::kMillisecond);

// Maps the file and decodes it, as the texture loader does, each iteration.
void BM_LoadFile(benchmark::State& state, const std::string& path) {
  // Each iteration opens, maps, decodes, unmaps and closes the file, so the file system and
  // page-fault costs are timed too.
  for (auto _ : state) {
    const int file = open(path.c_str(), O_RDONLY);
    struct stat info;
    // Empty files are refused here, since mmap rejects a length of zero.
    if (file < 0 || fstat(file, &info) != 0 || info.st_size == 0) {
      state.SkipWithError("cannot open");
      break;
    }
    void* view = mmap(nullptr, info.st_size, PROT_READ, MAP_PRIVATE, file, 0);
    {
      ImageRecord record;
      const HRESULT result = LoadImageRecord(record, static_cast<const BYTE*>(view),
                                             static_cast<UINT>(info.st_size), nullptr, TRUE);
      if (FAILED(result)) state.SkipWithError("refused");
      benchmark::DoNotOptimize(record.pixels);
    }
    munmap(view, info.st_size);
    close(file);
  }
}

void WriteFile(const std::string& path, const Bytes& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
}

// Runs before main: writes the pictures and registers per-file benchmarks.
const bool Configured = [] {
  // This runs during static initialization, at the same time as the BENCHMARK macros' own
  // registrations.
  if (const char* dir = std::getenv("LUMAGRID_BENCH_WRITE")) {
    WriteFile(std::string(dir) + "/bench.bmp", Bmp());
    WriteFile(std::string(dir) + "/bench.tga", Tga());
    WriteFile(std::string(dir) + "/bench.ppm", Ppm());
  }
  if (const char* files = std::getenv("LUMAGRID_BENCH_FILES")) {
    std::istringstream list(files);
    std::string path;
    // Paths are split on whitespace, so a listed path cannot contain spaces.
    while (list >> path) {
      // The path is bound as an extra argument and also names the benchmark, under "LoadFile/".
      benchmark::RegisterBenchmark(("LoadFile/" + path).c_str(), BM_LoadFile, path)
          ->Unit(benchmark::kMillisecond);
    }
  }
  return true;
}();

}  // namespace
