// The blocking loop of live transcription: microphone utterances in, one
// transcript handed on per utterance, one speech request at a time.
//
// The loop owns the microphone for its whole run and ends only through its
// run's stop or with the first error (microphone, its stream failing while
// running included; encoding; speech request).
// It runs on one blocking worker; what it shares with other threads is the
// RunStop and the muted flag.
#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <iostream>
#include <optional>
#include <ostream>
#include <stop_token>
#include <string>

#include "common/result.h"
#include "speaker/input_backend.h"
#include "speaker/utterance_collector.h"

namespace speaker {

// The stop of one run: a flag for the collector's checks and a stop token for
// the speech request in flight, set together. Set once, by the run's watcher;
// read from any thread.
class RunStop {
 public:
  void request() {
    flag_.store(true, std::memory_order_release);
    source_.request_stop();
  }
  bool requested() const { return flag_.load(std::memory_order_acquire); }
  const std::atomic<bool>& flag() const { return flag_; }
  std::stop_token token() const { return source_.get_token(); }

 private:
  std::atomic<bool> flag_{false};
  std::stop_source source_;
};

struct LiveTranscription {
  using Transcribe = std::function<Result<std::string>(const std::string& wav,
                                                       const std::optional<std::string>& language,
                                                       const std::stop_token& stop)>;

  InputBackend& microphone;
  const std::atomic<bool>& muted;
  const RunStop& stop;
  // The language hint for each utterance, read anew each time.
  std::function<std::optional<std::string>()> language_hint;
  // The speech request (send_to_groq with this run's service and key); it
  // must end soon after stop fires.
  Transcribe transcribe;
  // Hands on one trimmed transcript that passed the filler filter.
  std::function<void(const std::string&)> deliver;
  std::chrono::steady_clock::duration receive_timeout = kReceiveTimeout;
};

// Runs until the stop or the first error, whose text it returns; a failed
// microphone stream (the sound server gone) is "Mic stream failed: {}" with
// the stream's error text, after the utterance it cut short. A transcript
// whose request comes back after the stop is dropped, never delivered:
// it belongs to an interview that has ended.
Result<void> run_live_transcription(const LiveTranscription& run, std::ostream& out = std::cout);

}  // namespace speaker
