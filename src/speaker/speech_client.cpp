/*
 * Sends one recording to the speech-to-text service and turns the outcome into a transcript or an
 * error text. send_to_groq builds the address and the form and posts them under limits that grow
 * with the audio. It then sorts the answer in order: failures before a reply, statuses outside
 * 2xx, bodies that did not arrive whole, and last the JSON. The settings come in as a
 * SpeechService, so the code here keeps no state between calls.
 */
#include "speaker/speech_client.h"

#include <cstdlib>
#include <iostream>

#include "http/status.h"
#include "json/json.h"
#include "speaker/wav.h"
#include "text/charset.h"
#include "text/log_line.h"

namespace speaker {
namespace {

constexpr const char* kTranscriptionPath = "/openai/v1/audio/transcriptions";
constexpr const char* kModel = "whisper-large-v3";
constexpr const char* kResponseFormat = "verbose_json";

// Another hint, such as "fr" or "AR", is neither sent nor logged, which leaves the form the same
// as one without a hint.
std::vector<http::FormPart> transcription_form(const std::string& wav, const std::optional<std::string>& language) {
  std::vector<http::FormPart> form = {{"file", wav, "audio.wav", "audio/wav"},
                                      {"model", kModel, "", ""},
                                      {"response_format", kResponseFormat, "", ""}};
  if (!language) {
    std::cout << "GROQ: Omitting language (auto-detect Arabic/English)" << std::endl;
  } else if (*language == "ar" || *language == "en") {
    std::cout << "GROQ: Using language hint '" << *language << "'" << std::endl;
    form.push_back({"language", *language, "", ""});
  }
  return form;
}

Result<std::string> transcript_of(const std::string& body) {
  Result<nlohmann::json> reply = json::parse(body);
  if (!reply) return error("Failed to parse response: " + reply.error());
  if (!reply->is_object()) return error("No transcription in response");
  const auto text = reply->find("text");
  // An empty string still counts as a transcript; a null or a number does not, and get would throw
  // on it.
  if (text == reply->end() || !text->is_string()) return error("No transcription in response");
  return text->get<std::string>();
}

}  // namespace

SpeechService speech_service_from_environment() {
  SpeechService service;
  const char* base_url = std::getenv("QUOREL_STT_BASE_URL");
  if (base_url != nullptr && *base_url != '\0') service.base_url = base_url;
  return service;
}

http::Limits speech_request_limits(const SpeechService& service, std::string_view wav) {
  http::Limits limits;
  limits.connect = service.connect_limit;
  // Five seconds of audio with the default limit give 30 + 2 * 5 = 40 seconds in all.
  limits.total = service.total_limit + 2 * wav_duration(wav);
  limits.max_body = service.max_body;
  return limits;
}

Result<std::string> send_to_groq(const SpeechService& service, const std::string& wav, const std::string& api_key,
                                 const std::optional<std::string>& language, const std::stop_token& stop) {
  std::cout << "GROQ: Received audio chunk, " << wav.size() << " bytes\n"
            << "GROQ: Sending request..." << std::endl;

  http::Request request;
  std::string base = service.base_url;
  // The path starts with a slash, so one trailing slash is dropped to avoid a double one; any
  // further ones stay.
  if (base.ends_with('/')) base.pop_back();
  request.url = base + kTranscriptionPath;
  request.headers = {{"Authorization", "Bearer " + api_key}};
  request.form = transcription_form(wav, language);

  const auto answer = http::post(request, speech_request_limits(service, wav), stop);
  const auto* failure = std::get_if<http::Failure>(&answer);
  if (failure != nullptr && failure->stage == http::Failure::Stage::Form) {
    return error("Failed to create audio part: " + failure->message);
  }
  if (failure != nullptr && failure->stage == http::Failure::Stage::Request) {
    return error("Failed to send request to Groq: " + failure->message);
  }

  // From here on the answer's head arrived; only its body may have failed.
  const auto* response = std::get_if<http::Response>(&answer);
  // A failure past the two stages above still carries the status, which lets an error status win
  // over a broken body.
  const long status = response != nullptr ? response->status : failure->status;
  const std::string status_text = http::status_with_reason(status);
  std::cout << "GROQ: Response status: " << status_text << std::endl;

  // The status is judged before the body: a 500 whose body was lost reports "Unknown error", while
  // a 200 in the same state becomes a parse failure below.
  if (status < 200 || status > 299) {
    const std::string body =
        response != nullptr
            ? text::decode_to_utf8(response->body, text::charset_of_content_type(response->content_type))
            : "Unknown error";
    return error("Groq API error (" + status_text + "): " + body);
  }
  if (response == nullptr) return error("Failed to parse response: " + failure->message);

  Result<std::string> transcript = transcript_of(response->body);
  if (transcript) std::cout << "GROQ: Transcript received: " << text::log_line(*transcript) << std::endl;
  return transcript;
}

}  // namespace speaker
