/*
 * Joins a producer and its reader through one heap-allocated TapContext. start() creates the
 * context first and the producer second, and the destructor takes them down in reverse. In
 * between, next() alternates between popping the ring and parking on the waker.
 */
#include "speaker/tap_stream.h"

#include <optional>
#include <utility>

namespace speaker {

Result<std::unique_ptr<TapStream>> TapStream::start(std::uint32_t sample_rate, const ProducerStart& start_producer) {
  auto context = std::make_unique<TapContext>(sample_rate);
  // The producer may deliver before this call returns; its samples wait in the ring for the first
  // next().
  Result<std::unique_ptr<InputStream>> producer = start_producer(*context);
  if (!producer) return error(producer.error());
  return std::unique_ptr<TapStream>(new TapStream(std::move(context), std::move(*producer)));
}

TapStream::TapStream(std::unique_ptr<TapContext> context, std::unique_ptr<InputStream> producer)
    : context_(std::move(context)), producer_(std::move(producer)) {}

TapStream::~TapStream() {
  context_->terminate.store(true, std::memory_order_release);
  // The producer may be inside process_audio_data right now; its destructor
  // waits that out, so only after it may the context go.
  producer_.reset();
  context_.reset();
}

NextSample TapStream::next(const std::stop_token& stop, std::optional<std::chrono::steady_clock::duration> limit) {
  if (ended_) return {NextSample::Kind::ended};
  TapWaker::Deadline deadline;
  // Fixed once, so wakes do not extend it: with a 100 ms limit, a wake after 60 ms that brings
  // nothing leaves 40 ms.
  if (limit) deadline = std::chrono::steady_clock::now() + *limit;
  const auto ready = [this] {
    return context_->ring.has_samples() || context_->terminate.load(std::memory_order_acquire);
  };
  for (;;) {
    // The ring is read before any look at stop, so a backlog is still handed out after stop was
    // requested.
    if (std::optional<float> sample = context_->ring.pop()) return {NextSample::Kind::sample, *sample};
    if (context_->terminate.load(std::memory_order_acquire)) {
      // A sample pushed between the look above and the flag's store still counts.
      if (std::optional<float> sample = context_->ring.pop()) return {NextSample::Kind::sample, *sample};
      ended_ = true;
      return {NextSample::Kind::ended};
    }
    switch (context_->waker.park(stop, deadline, ready)) {
      case TapWaker::Wait::woken:
        break;
      case TapWaker::Wait::stopped:
        return {NextSample::Kind::stopped};
      case TapWaker::Wait::timed_out:
        return {NextSample::Kind::timed_out};
    }
  }
}

std::uint32_t TapStream::sample_rate() const { return context_->sample_rate.load(std::memory_order_acquire); }

}  // namespace speaker
