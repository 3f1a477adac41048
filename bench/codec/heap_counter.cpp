#include "bench/codec/heap_counter.h"

#include <cstdlib>
#include <new>

namespace codec_bench {

namespace {

// The benchmarks run on one thread; the counts are the process's, as the allocator's are.
std::size_t in_use = 0;
std::size_t peak = 0;

// Each block carries its size in front, kept at the alignment new guarantees.
constexpr std::size_t kHeader = alignof(std::max_align_t);

void* Allocate(std::size_t size) {
  auto* block = static_cast<unsigned char*>(std::malloc(size + kHeader));
  if (block == nullptr) throw std::bad_alloc();
  *reinterpret_cast<std::size_t*>(block) = size;
  in_use += size;
  if (in_use > peak) peak = in_use;
  return block + kHeader;
}

void Release(void* pointer) {
  if (pointer == nullptr) return;
  auto* block = static_cast<unsigned char*>(pointer) - kHeader;
  in_use -= *reinterpret_cast<std::size_t*>(block);
  std::free(block);
}

}  // namespace

std::size_t HeapInUse() {
  return in_use;
}
std::size_t HeapPeak() {
  return peak;
}
void ResetHeapPeak() {
  peak = in_use;
}

}  // namespace codec_bench

void* operator new(std::size_t size) {
  return codec_bench::Allocate(size);
}
void* operator new[](std::size_t size) {
  return codec_bench::Allocate(size);
}
void operator delete(void* pointer) noexcept {
  codec_bench::Release(pointer);
}
void operator delete[](void* pointer) noexcept {
  codec_bench::Release(pointer);
}
void operator delete(void* pointer, std::size_t) noexcept {
  codec_bench::Release(pointer);
}
void operator delete[](void* pointer, std::size_t) noexcept {
  codec_bench::Release(pointer);
}
