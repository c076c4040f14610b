/* Writes one byte in every 4 KiB page of MEGABYTES of fresh memory, asked for
   in huge pages as the viewer asks for its pictures: what first touches of
   that much memory cost on this machine at this moment, with no work besides. */
#include <stdlib.h>
#include <sys/mman.h>

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  size_t bytes = (size_t)atol(argv[1]) << 20;
  char* memory = mmap(NULL, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (memory == MAP_FAILED) return 1;
  madvise(memory, bytes, MADV_HUGEPAGE);
  for (size_t at = 0; at < bytes; at += 4096) memory[at] = 1;
  return 0;
}
