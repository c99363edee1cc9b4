/*
 * Sends one prompt under a fixed system message through call_proxy_chat_content and digs a JSON
 * value out of the reply text. extract_json_payload goes from the strictest reading to looser ones
 * and takes the first that parses, so a reply that is already plain JSON is never cut up.
 */
#include "ai/json_request.h"

#include "ai/chat_client.h"
#include "json/json.h"
#include "text/text.h"

namespace ai {
namespace {

constexpr const char* kSystemMessage =
    "You are a universal hiring intelligence engine. Infer role-specific intelligence from the supplied evidence "
    "instead of relying on hardcoded job-title rules. Return valid JSON only.";

constexpr double kTemperature = 0.25;
constexpr std::string_view kFence = "```";

// The first fenced block's content, when it has a closing fence.
std::optional<std::string_view> first_fenced_block(std::string_view reply) {
  const std::size_t open = reply.find(kFence);
  if (open == std::string_view::npos) return std::nullopt;
  std::string_view rest = reply.substr(open + kFence.size());
  // The language tag would spoil the parse. From "```json\n[1]\n```" the tag's removal leaves
  // "\n[1]\n" between the fences, and trim makes that "[1]".
  if (rest.starts_with("json") || rest.starts_with("JSON")) rest.remove_prefix(4);
  const std::size_t close = rest.find(kFence);
  if (close == std::string_view::npos) return std::nullopt;
  return text::trim(rest.substr(0, close));
}

}  // namespace

Result<nlohmann::json> call_groq_json(const std::string& prompt, const std::stop_token& stop) {
  const nlohmann::json messages = nlohmann::json::array(
      {{{"role", "system"}, {"content", kSystemMessage}}, {{"role", "user"}, {"content", prompt}}});
  Result<std::string> reply = call_proxy_chat_content(messages, kTemperature, stop);
  if (!reply) return error(reply.error());
  return extract_json_payload(*reply);
}

Result<nlohmann::json> extract_json_payload(std::string_view reply) {
  const std::string_view trimmed = text::trim(reply);
  if (Result<nlohmann::json> whole = json::parse(trimmed)) return whole;
  if (std::optional<std::string_view> block = first_fenced_block(trimmed)) {
    // A block that does not parse is not final; the search by bracket below still gets its turn.
    if (Result<nlohmann::json> fenced = json::parse(*block)) return fenced;
  }
  const std::size_t bracket = trimmed.find_first_of("{[");
  if (bracket != std::string_view::npos) {
    // Cuts only what stands before the bracket: "Here it is: [1]" is parsed from "[1]", and the
    // tail runs to the end of the reply.
    if (Result<nlohmann::json> tail = json::parse(trimmed.substr(bracket))) return tail;
  }
  return error("Could not parse JSON from model response");
}

}  // namespace ai
