/*
 * Looks the source up on every call and treats one without a function as unregistered.
 */
#include "speaker/language_hint_source.h"

namespace speaker {

std::optional<std::string> registered_language_hint(host::AppHandle& app) {
  const auto source = app.states().find<LanguageHintSource>();
  if (!source || !source->read) return std::nullopt;
  return source->read(app);
}

}  // namespace speaker
