/*
 * Posts a message list to a chat-completions endpoint and turns what comes back into either the
 * reply's text or an error text. call_proxy_chat_content reads the service from the environment on
 * each call and hands it to call_chat_service, which builds the request, posts it and decodes the
 * answer to UTF-8 before looking at the status. A status outside 200 to 299 goes through
 * friendly_proxy_error; otherwise the body is parsed as JSON and the content string picked out.
 * Nothing is kept between calls.
 */
#include "ai/chat_client.h"

#include <cstdlib>

#include "json/json.h"
#include "text/charset.h"
#include "text/utf8.h"

namespace ai {
namespace {

constexpr const char* kDefaultBaseUrl = "https://api.groq.com/openai";
constexpr const char* kModel = "openai/gpt-oss-20b";
constexpr std::size_t kErrorBodyCharacters = 240;

std::string environment(const char* name) {
  const char* value = std::getenv(name);
  // getenv gives null for an unset variable, and a std::string must not be built from null. Unset
  // and empty therefore look the same to the callers, which test only for empty.
  return value == nullptr ? "" : value;
}

// The first count characters of UTF-8 text, never cutting one apart.
std::string_view first_characters(std::string_view text, std::size_t count) {
  std::size_t at = 0;
  for (std::size_t taken = 0; taken < count && at < text.size(); ++taken) {
    const std::size_t length = text::utf8_sequence_length(text, at);
    // A length of 0 is stepped over as one byte, so every pass moves forward. With "é!" and a
    // count of 1, at goes from 0 to 2 and both bytes of é are kept.
    at += length == 0 ? 1 : length;
  }
  return text.substr(0, at);
}

std::string request_body(const nlohmann::json& messages, double temperature) {
  // A generic object: its keys, and those of the messages, go out in byte order.
  const nlohmann::json body = {{"messages", messages},
                               {"model", kModel},
                               {"response_format", {{"type", "json_object"}}},
                               {"temperature", temperature}};
  return json::to_text(body);
}

}  // namespace

Result<ChatService> chat_service_from_environment() {
  ChatService service;
  service.base_url = environment("QUOREL_AI_BASE_URL");
  if (service.base_url.empty()) service.base_url = kDefaultBaseUrl;
  service.key = environment("QUOREL_AI_API_KEY");
  if (service.key.empty()) service.key = environment("GROQ_API_KEY");
  if (service.key.empty()) {
    return error("The AI service key is not set: set QUOREL_AI_API_KEY (or GROQ_API_KEY) in the environment or a .env file");
  }
  return service;
}

Result<std::string> call_proxy_chat_content(const nlohmann::json& messages, double temperature,
                                            const std::stop_token& stop) {
  Result<ChatService> service = chat_service_from_environment();
  if (!service) return error(service.error());
  return call_chat_service(*service, messages, temperature, stop);
}

Result<std::string> call_chat_service(const ChatService& service, const nlohmann::json& messages, double temperature,
                                      const std::stop_token& stop) {
  http::Request request;
  std::string base = service.base_url;
  // Drops one trailing slash, because the path appended next brings its own and the URL would
  // otherwise hold a double slash.
  if (base.ends_with('/')) base.pop_back();
  request.url = base + "/v1/chat/completions";
  request.headers = {{"Authorization", "Bearer " + service.key},
                     {"Content-Type", "application/json"},
                     {"User-Agent", "Quorel/0.1"}};
  request.body = request_body(messages, temperature);

  auto answer = http::post(request, service.limits, stop);
  if (const auto* failure = std::get_if<http::Failure>(&answer)) {
    if (failure->stage == http::Failure::Stage::Body) return error("Failed to read AI response: " + failure->message);
    return error("Failed to call Quorel AI proxy: " + failure->message);
  }
  const http::Response& response = std::get<http::Response>(answer);
  // Decoded ahead of the status check because both ways on need UTF-8: the error text quotes the
  // body and the JSON parser reads it.
  const std::string body =
      text::decode_to_utf8(response.body, text::charset_of_content_type(response.content_type));
  if (response.status < 200 || response.status > 299) {
    return error(friendly_proxy_error(static_cast<std::uint16_t>(response.status), body));
  }

  Result<nlohmann::json> parsed = json::parse(body);
  if (!parsed) return error("Failed to parse AI response: " + parsed.error());
  const auto content = nlohmann::json::json_pointer("/choices/0/message/content");
  // The order matters: operator[] on a document that can be changed may add a missing member
  // instead of reporting it, so contains is asked first. An empty choices array and a null content
  // both end in this error.
  if (!parsed->contains(content) || !(*parsed)[content].is_string()) {
    return error("AI response missing message content");
  }
  return (*parsed)[content].get<std::string>();
}

std::string friendly_proxy_error(std::uint16_t status, std::string_view body) {
  Result<nlohmann::json> parsed = json::parse(body);
  if (parsed && parsed->is_object()) {
    // Only a string directly under the top-level object counts. Without one, status 503 and the
    // body "busy" give "Quorel access error (503): busy".
    auto message = parsed->find("message");
    if (message != parsed->end() && message->is_string()) return message->get<std::string>();
  }
  return "Quorel access error (" + std::to_string(status) + "): " +
         std::string(first_characters(body, kErrorBodyCharacters));
}

}  // namespace ai
