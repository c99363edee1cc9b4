/*
 * Encodes the payload once and emits it one or two times: the first overload looks up whether the
 * overlay exists and hands the answer to the second, which does the emitting.
 */
#include "speaker/frontend_events.h"

#include "host/windows.h"
#include "json/json.h"

namespace speaker {

void emit_to_frontend(host::AppHandle& app, const std::string& event, const std::optional<std::string>& payload) {
  emit_to_frontend(app, app.windows().exists(host::kOverlay), event, payload);
}

void emit_to_frontend(host::AppHandle& app, bool overlay_exists, const std::string& event,
                      const std::optional<std::string>& payload) {
  const std::string payload_json = payload ? json::to_text(*payload) : "null";
  app.emit(event, payload_json);
  if (overlay_exists) app.emit(event, payload_json);
}

}  // namespace speaker
