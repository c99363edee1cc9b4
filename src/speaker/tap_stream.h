// TapStream: the consumer end of the system-audio tap, a SampleStream over a
// TapContext whose producer runs on another thread.
//
// next() hands out what the ring holds and parks on the waker when it is
// empty. Once terminate is set it drains the ring, then reports the end on
// this and every later call, even if the producer still delivers. Destroying
// the stream sets terminate, then destroys the producer (which must stop
// calling into the context before its destructor returns), and only then
// frees the context. Read by one thread at a time.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "common/result.h"
#include "speaker/input_backend.h"
#include "speaker/sample_stream.h"
#include "speaker/tap_context.h"

namespace speaker {

class TapStream final : public SampleStream {
 public:
  // Makes a context at sample_rate and hands it to start_producer, which
  // returns a running producer that delivers into it (process_audio_data,
  // end_audio_data). Its error is returned as is; the context is then freed.
  using ProducerStart = std::function<Result<std::unique_ptr<InputStream>>(TapContext&)>;
  static Result<std::unique_ptr<TapStream>> start(std::uint32_t sample_rate, const ProducerStart& start_producer);

  ~TapStream() override;
  TapStream(const TapStream&) = delete;
  TapStream& operator=(const TapStream&) = delete;

  NextSample next(const std::stop_token& stop,
                  std::optional<std::chrono::steady_clock::duration> limit = std::nullopt) override;

  // Acquire load of the context's current rate.
  std::uint32_t sample_rate() const override;

 private:
  TapStream(std::unique_ptr<TapContext> context, std::unique_ptr<InputStream> producer);

  std::unique_ptr<TapContext> context_;
  std::unique_ptr<InputStream> producer_;
  bool ended_ = false;
};

}  // namespace speaker
