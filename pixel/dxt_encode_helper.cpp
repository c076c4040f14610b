#include "pixel/dxt_encode_helper.h"

#include <algorithm>
#include <chrono>
#include <new>
#include <system_error>

#include "pixel/dxt_tables.h"

namespace {

// Blocks per chunk: a few microseconds of work, a whole number of the encoder's groups.
constexpr uint64_t kChunkBlocks = 4 * kDxtLanes;
constexpr uint64_t kMaxChunks = 0xFFFF;
constexpr std::chrono::microseconds kWatchForNextRow{200};

uint32_t Generation(uint64_t claims) {
  return static_cast<uint32_t>(claims >> 32);
}
uint32_t ChunkCount(uint64_t claims) {
  return static_cast<uint32_t>(claims >> 16 & 0xFFFF);
}
uint32_t NextChunk(uint64_t claims) {
  return static_cast<uint32_t>(claims & 0xFFFF);
}

}  // namespace

DxtEncodeHelper::Lease DxtEncodeHelper::Acquire() {
  static DxtEncodeHelper* const helper = Start();
  if (helper == nullptr || helper->taken_.exchange(true)) return nullptr;
  return Lease(helper);
}

// The helper is never destroyed: its thread waits for work until the process ends.
DxtEncodeHelper* DxtEncodeHelper::Start() {
  auto* helper = new (std::nothrow) DxtEncodeHelper;
  if (helper == nullptr) return nullptr;
  try {
    helper->thread_ = std::thread(&DxtEncodeHelper::Run, helper);
  } catch (const std::system_error&) {
    delete helper;
    return nullptr;
  }
  return helper;
}

void DxtEncodeHelper::Encode(DxtBlockEncoder encode, uint32_t blockSize, const FloatColor* texels,
                             uint64_t count, uint8_t* blocks) {
  const uint64_t chunks = (count + kChunkBlocks - 1) / kChunkBlocks;
  if (chunks < 2 || chunks > kMaxChunks) {
    encode(texels, static_cast<int>(std::min<uint64_t>(count, INT32_MAX)), blocks);
    return;
  }
  encode_ = encode;
  blockSize_ = blockSize;
  texels_ = texels;
  blocks_ = blocks;
  count_ = count;
  finished_.store(0, std::memory_order_relaxed);
  uint32_t generation;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    generation = ++generation_;
    claims_.store(uint64_t{generation} << 32 | chunks << 16, std::memory_order_release);
  }
  wake_.notify_one();
  CompressChunks(generation);
  while (finished_.load(std::memory_order_acquire) != chunks) std::this_thread::yield();
}

void DxtEncodeHelper::Run() {
  uint32_t seen = 0;
  for (;;) {
    seen = NextRow(seen);
    CompressChunks(seen);
  }
}

// The rows of a copy follow each other closely, and waking a sleeping thread takes about
// as long as compressing a row: so the helper first watches for the next row awake, for a
// while, before it sleeps.
uint32_t DxtEncodeHelper::NextRow(uint32_t seen) {
  const auto until = std::chrono::steady_clock::now() + kWatchForNextRow;
  do {
    const uint32_t generation = Generation(claims_.load(std::memory_order_acquire));
    if (generation != seen) return generation;
    std::this_thread::yield();
  } while (std::chrono::steady_clock::now() < until);
  std::unique_lock<std::mutex> lock(mutex_);
  wake_.wait(lock, [&] { return generation_ != seen; });
  return generation_;
}

void DxtEncodeHelper::CompressChunks(uint32_t generation) {
  uint32_t chunk;
  while (Claim(generation, chunk)) {
    const uint64_t first = chunk * kChunkBlocks;
    const uint64_t count = std::min(kChunkBlocks, count_ - first);
    encode_(texels_ + 16 * first, static_cast<int>(count), blocks_ + blockSize_ * first);
    finished_.fetch_add(1, std::memory_order_release);
  }
}

// Takes the next chunk of the row of this generation, if any is left. The row's fields are
// read only after a successful claim, which the caller cannot outrun.
bool DxtEncodeHelper::Claim(uint32_t generation, uint32_t& chunk) {
  uint64_t claims = claims_.load(std::memory_order_acquire);
  do {
    if (Generation(claims) != generation || NextChunk(claims) >= ChunkCount(claims)) return false;
  } while (!claims_.compare_exchange_weak(claims, claims + 1, std::memory_order_acq_rel));
  chunk = NextChunk(claims);
  return true;
}
