/*
 * Replaces the global operator new and delete so that each block's usable size is added to a
 * running total, whose highest value is kept as the peak.
 */
#include "heap_counter.h"

#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<std::size_t> heap_in_use{0};
std::atomic<std::size_t> heap_peak{0};

void* counted_allocation(std::size_t size) {
  // malloc may return null for size 0, which would look like a failure here.
  void* block = std::malloc(size == 0 ? 1 : size);
  if (block == nullptr) throw std::bad_alloc();
  const std::size_t now = heap_in_use.fetch_add(malloc_usable_size(block)) + malloc_usable_size(block);
  std::size_t peak = heap_peak.load();
  // A failed exchange reloads peak, so the loop ends once another thread has stored a higher one.
  while (now > peak && !heap_peak.compare_exchange_weak(peak, now)) {
  }
  return block;
}

void counted_release(void* block) {
  if (block == nullptr) return;
  // The size must be read before free, while the block is still valid.
  heap_in_use.fetch_sub(malloc_usable_size(block));
  std::free(block);
}

}  // namespace

void* operator new(std::size_t size) { return counted_allocation(size); }
void* operator new[](std::size_t size) { return counted_allocation(size); }
void operator delete(void* block) noexcept { counted_release(block); }
void operator delete[](void* block) noexcept { counted_release(block); }
void operator delete(void* block, std::size_t) noexcept { counted_release(block); }
void operator delete[](void* block, std::size_t) noexcept { counted_release(block); }

namespace bench {

std::size_t restart_heap_peak() {
  const std::size_t now = heap_in_use.load();
  heap_peak.store(now);
  return now;
}

std::size_t heap_peak_beyond(std::size_t start) { return heap_peak.load() - start; }

}  // namespace bench
