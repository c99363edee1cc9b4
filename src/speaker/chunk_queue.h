// ChunkQueue: microphone chunks on their way from the input callback to the
// one reader.
//
// Bounded, so that a reader held up (a slow speech request) cannot make the
// process grow without end: it holds at most max_samples samples in at most
// kMaxChunks chunks, and a push that goes beyond drops the oldest chunks, so
// the reader resumes with the most recent audio. push() is lock-free and never
// waits, so the audio callback may call it; it frees dropped chunks but
// allocates nothing. One thread pushes, one thread receives.
//
// The reader reports what was dropped: receive() prints "AUDIO: Microphone
// queue full, dropped {} samples ({} in total)" with the samples dropped since
// its last such line, at most once a second by the given clock.
//
// The producer closes the queue when its stream fails; the reader then
// receives what came before and learns from drained() that nothing follows.
#pragma once

#include <atomic>
#include <boost/lockfree/queue.hpp>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <semaphore>
#include <vector>

namespace speaker {

using Chunk = std::vector<float>;

class ChunkQueue {
 public:
  using Clock = std::function<std::chrono::steady_clock::time_point()>;

  // Enough for a minute of 4 ms buffers; the sound server's usual buffers
  // are 10 to 20 ms.
  static constexpr std::size_t kMaxChunks = 16'384;

  // REQUIRES: log outlives the queue.
  ChunkQueue(std::size_t max_samples, std::ostream& log, Clock now = std::chrono::steady_clock::now);
  ~ChunkQueue();
  ChunkQueue(const ChunkQueue&) = delete;
  ChunkQueue& operator=(const ChunkQueue&) = delete;

  // Producer side. A null chunk is ignored, and so is any chunk after close().
  void push(std::unique_ptr<Chunk> chunk) noexcept;

  // Producer side: no chunk follows.
  void close() noexcept { closed_.store(true, std::memory_order_release); }

  // Reader side: closed, and every chunk pushed before was received or dropped.
  bool drained() const { return closed_.load(std::memory_order_acquire) && chunks_.empty(); }

  // Reader side: the oldest chunk, waiting at most timeout for one.
  std::optional<Chunk> receive(std::chrono::steady_clock::duration timeout);

  // Samples dropped since the queue was made.
  std::uint64_t dropped_samples() const { return dropped_total_.load(std::memory_order_acquire); }

 private:
  // Either side; false when the queue was empty.
  bool drop_oldest() noexcept;
  std::unique_ptr<Chunk> pop() noexcept;
  void report_drops();

  const std::int64_t max_samples_;
  std::ostream& log_;
  const Clock now_;
  boost::lockfree::queue<Chunk*> chunks_;
  std::counting_semaphore<> available_{0};
  std::atomic<std::int64_t> queued_samples_{0};
  std::atomic<std::uint64_t> dropped_total_{0};
  std::atomic<bool> closed_{false};
  // Reader only.
  std::uint64_t reported_total_ = 0;
  std::optional<std::chrono::steady_clock::time_point> last_report_;
};

}  // namespace speaker
