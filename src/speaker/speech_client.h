// The one client of the hosted speech-to-text service: a 16 kHz WAV in, the
// transcript out.
//
// Each call opens its own connection and sends one multipart form ("file",
// "model", "response_format", then "language" when the hint is "ar" or "en").
// A call is bounded: 10 s to connect and 30 s plus twice the audio's length in
// all, so a stalled service cannot hold live transcription; it ends as soon as
// the caller's stop token fires. Nothing is retried. Progress lines go to
// standard output. Thread-safe.
#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>

#include "common/result.h"
#include "http/client.h"

namespace speaker {

struct SpeechService {
  std::string base_url = "https://api.groq.com";  // "/openai/v1/audio/transcriptions" is appended
  std::chrono::milliseconds connect_limit{10'000};
  std::chrono::milliseconds total_limit{30'000};  // before twice the audio's length is added
  std::size_t max_body = 8u << 20;
};

// The default service at QUOREL_STT_BASE_URL when that is set and not empty.
SpeechService speech_service_from_environment();

// The limits of one request carrying wav.
http::Limits speech_request_limits(const SpeechService& service, std::string_view wav);

// Posts wav with "Authorization: Bearer {api_key}" (the key as given, not
// trimmed) and returns the reply's "text" exactly as sent (not trimmed), or
// the error text: "Failed to send request to Groq: {}" (no answer, a time-out
// or the stop), "Groq API error ({status reason}): {body}", "Failed to parse
// response: {}" or "No transcription in response".
Result<std::string> send_to_groq(const SpeechService& service, const std::string& wav, const std::string& api_key,
                                 const std::optional<std::string>& language, const std::stop_token& stop);

}  // namespace speaker
