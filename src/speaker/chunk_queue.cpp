#include "speaker/chunk_queue.h"

#include <utility>

namespace speaker {

ChunkQueue::ChunkQueue(std::size_t max_samples, std::ostream& log, Clock now)
    : max_samples_(static_cast<std::int64_t>(max_samples)), log_(log), now_(std::move(now)), chunks_(kMaxChunks) {}

ChunkQueue::~ChunkQueue() {
  while (pop()) {
  }
}

std::unique_ptr<Chunk> ChunkQueue::pop() noexcept {
  Chunk* raw = nullptr;
  if (!chunks_.pop(raw)) return nullptr;
  std::unique_ptr<Chunk> chunk(raw);
  queued_samples_.fetch_sub(static_cast<std::int64_t>(chunk->size()), std::memory_order_acq_rel);
  return chunk;
}

bool ChunkQueue::drop_oldest() noexcept {
  std::unique_ptr<Chunk> oldest = pop();
  if (!oldest) return false;
  (void)available_.try_acquire();
  dropped_total_.fetch_add(oldest->size(), std::memory_order_acq_rel);
  return true;
}

void ChunkQueue::push(std::unique_ptr<Chunk> chunk) noexcept {
  if (!chunk || closed_.load(std::memory_order_acquire)) return;
  const auto size = static_cast<std::int64_t>(chunk->size());
  Chunk* raw = chunk.release();
  // bounded_push takes only preallocated nodes: no allocation, no lock.
  while (!chunks_.bounded_push(raw)) {
    if (!drop_oldest()) {
      // Every node taken by a chunk the reader is just removing: rare enough
      // to lose this one instead of waiting.
      dropped_total_.fetch_add(raw->size(), std::memory_order_acq_rel);
      delete raw;
      return;
    }
  }
  queued_samples_.fetch_add(size, std::memory_order_acq_rel);
  available_.release();
  while (queued_samples_.load(std::memory_order_acquire) > max_samples_ && drop_oldest()) {
  }
}

std::optional<Chunk> ChunkQueue::receive(std::chrono::steady_clock::duration timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  report_drops();
  // A permit may outlive its chunk (dropped meanwhile) or a chunk its permit
  // (taken by a drop), so the queue itself is what decides.
  for (;;) {
    if (std::unique_ptr<Chunk> chunk = pop()) {
      (void)available_.try_acquire();
      return std::move(*chunk);
    }
    if (!available_.try_acquire_until(deadline)) break;
  }
  if (std::unique_ptr<Chunk> chunk = pop()) return std::move(*chunk);
  return std::nullopt;
}

void ChunkQueue::report_drops() {
  const std::uint64_t total = dropped_total_.load(std::memory_order_acquire);
  if (total == reported_total_) return;
  const auto now = now_();
  if (last_report_ && now - *last_report_ < std::chrono::seconds(1)) return;
  log_ << "AUDIO: Microphone queue full, dropped " << total - reported_total_ << " samples (" << total
       << " in total)" << std::endl;
  reported_total_ = total;
  last_report_ = now;
}

}  // namespace speaker
