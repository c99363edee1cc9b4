/*
 * Sends an instruction and a prompt to the chat client as a two-message conversation. The JSON
 * function is built on the text function, so both share the messages, the temperature and the
 * cancellation, and differ in how they read the reply.
 */
#include "reports/report_request.h"

#include "ai/chat_client.h"
#include "ai/json_request.h"
#include "json/json.h"

namespace reports {
namespace {

constexpr double kTemperature = 0.35;

}  // namespace

Result<std::string> request_report_text(std::string_view instruction, const std::string& prompt,
                                        const std::stop_token& stop) {
  const nlohmann::json messages = nlohmann::json::array(
      {{{"role", "system"}, {"content", instruction}}, {{"role", "user"}, {"content", prompt}}});
  return ai::call_proxy_chat_content(messages, kTemperature, stop);
}

Result<nlohmann::json> request_report_json(std::string_view instruction, const std::string& prompt,
                                           std::string_view invalid_reply, const std::stop_token& stop) {
  Result<std::string> reply = request_report_text(instruction, prompt, stop);
  if (!reply) return error(reply.error());
  if (Result<nlohmann::json> payload = ai::extract_json_payload(*reply)) return payload;
  // The extraction's own error is dropped here: a reply it cannot read still succeeds when it
  // parses as a whole.
  Result<nlohmann::json> whole = json::parse(*reply);
  if (!whole) return error(std::string(invalid_reply) + whole.error());
  return whole;
}

}  // namespace reports
