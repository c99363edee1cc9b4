// The one client of the hosted AI chat service (an OpenAI-compatible
// chat-completions endpoint): a list of messages and a temperature in, the
// first choice's message text out.
//
// Every call opens its own connection, is bounded in time and body size and
// stops when its task is cancelled. Nothing is logged or retried. Thread-safe.
#pragma once

#include <cstdint>
#include <stop_token>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "common/result.h"
#include "http/client.h"

namespace ai {

struct ChatService {
  std::string base_url;  // the path "/v1/chat/completions" is appended
  std::string key;       // the bearer credential
  http::Limits limits;
};

// QUOREL_AI_BASE_URL (default https://api.groq.com/openai) and
// QUOREL_AI_API_KEY, else GROQ_API_KEY; fails naming the variable to set when
// there is no key.
Result<ChatService> chat_service_from_environment();

// messages: [{"role": ..., "content": ...}, ...], sent unchanged.
Result<std::string> call_proxy_chat_content(const nlohmann::json& messages, double temperature,
                                            const std::stop_token& stop);

// The same against a given service.
Result<std::string> call_chat_service(const ChatService& service, const nlohmann::json& messages, double temperature,
                                      const std::stop_token& stop);

// The text for an unsuccessful answer: the body's "message" when it is a JSON
// object with a string there, else "Quorel access error ({status}): {the first
// 240 characters of the body}".
std::string friendly_proxy_error(std::uint16_t status, std::string_view body);

}  // namespace ai
