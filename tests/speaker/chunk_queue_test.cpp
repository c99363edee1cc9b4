/*
 * Exercises the queue that carries audio chunks from a pushing thread to a reading one. Chunks go
 * in through push and come out of receive oldest first, or receive gives nullopt when its wait
 * runs out. The bounds on samples and on chunks are met by discarding from the old end, and the
 * loss shows up both in dropped_samples and in the log stream passed at construction.
 */
#include "speaker/chunk_queue.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstddef>
#include <future>
#include <memory>
#include <sstream>
#include <thread>

#include "support/eventually.h"

namespace {

using namespace std::chrono_literals;

// With the default of one sample per chunk, chunk counts and sample counts are the same number,
// which the bound tests rely on.
std::unique_ptr<speaker::Chunk> chunk_of(float value, std::size_t samples = 1) {
  return std::make_unique<speaker::Chunk>(samples, value);
}

TEST(ChunkQueueTest, AReaderWaitingForAChunkWakesWhenOneArrives) {
  std::ostringstream log;
  speaker::ChunkQueue queue(1000, log);
  EXPECT_EQ(queue.receive(1ms), std::nullopt);

  const auto started = std::chrono::steady_clock::now();
  std::future<std::optional<speaker::Chunk>> received =
      std::async(std::launch::async, [&] { return queue.receive(5min); });
  // Gives the reader time to block first, so that the push has to wake a waiting receive.
  std::this_thread::sleep_for(20ms);
  queue.push(chunk_of(0.5f));
  ASSERT_EQ(received.wait_for(testing_support::kPatience), std::future_status::ready);
  EXPECT_EQ(received.get(), speaker::Chunk{0.5f});
  EXPECT_LT(std::chrono::steady_clock::now() - started, testing_support::kPatience);
}

// Both sides at full speed, fewer chunks in all than either bound: nothing
// lost, nothing reordered.
TEST(ChunkQueueTest, ChunksPushedWhileTheReaderReadsArriveInOrder) {
  constexpr int kChunks = speaker::ChunkQueue::kMaxChunks - 16;
  std::ostringstream log;
  speaker::ChunkQueue queue(kChunks, log);
  // Declared after the queue, so it is joined before the queue goes away, even when an assertion
  // leaves the test early.
  std::jthread producer([&] {
    for (int i = 0; i < kChunks; ++i) queue.push(chunk_of(static_cast<float>(i)));
  });
  for (int expected = 0; expected < kChunks; ++expected) {
    std::optional<speaker::Chunk> chunk = queue.receive(testing_support::kPatience);
    ASSERT_TRUE(chunk) << "chunk " << expected << " never came";
    ASSERT_EQ(chunk->front(), static_cast<float>(expected));
  }
  EXPECT_EQ(queue.dropped_samples(), 0u);
  EXPECT_EQ(log.str(), "");
}

// Many tiny buffers reach the bound on chunks before the bound on samples.
TEST(ChunkQueueTest, BeyondItsChunkCountTheOldestChunksGoToo) {
  constexpr std::size_t kPushed = speaker::ChunkQueue::kMaxChunks + 500;
  std::ostringstream log;
  speaker::ChunkQueue queue(kPushed, log);
  for (std::size_t i = 0; i < kPushed; ++i) queue.push(chunk_of(static_cast<float>(i)));

  std::size_t received = 0;
  float last = -1.0f;
  while (std::optional<speaker::Chunk> chunk = queue.receive(0s)) {
    // Values may skip where chunks were discarded but must still rise, so a gap passes and a
    // reordering fails.
    ASSERT_GT(chunk->front(), last);
    last = chunk->front();
    ++received;
  }
  EXPECT_LE(received, speaker::ChunkQueue::kMaxChunks);
  EXPECT_EQ(received + queue.dropped_samples(), kPushed);
  EXPECT_EQ(last, static_cast<float>(kPushed - 1));
  // One line with the full count, not one line per discarded chunk.
  EXPECT_EQ(log.str(), "AUDIO: Microphone queue full, dropped " + std::to_string(queue.dropped_samples()) +
                           " samples (" + std::to_string(queue.dropped_samples()) + " in total)\n");
}

}  // namespace
