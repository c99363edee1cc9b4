#include "app/managed_state.h"

#include <memory>

#include "shortcuts/registry.h"
#include "speaker/audio_state.h"
#include "suggestions/session_cache.h"

namespace app {

void register_managed_state(host::StateRegistry& states) {
  states.manage(std::make_shared<speaker::AudioState>());
  states.manage(std::make_shared<ActiveInterview>());
  states.manage(std::make_shared<shortcuts::RegisteredShortcuts>());
  states.manage(std::make_shared<shortcuts::MoveWindowState>());
  states.manage(std::make_shared<suggestions::SessionCache>());
}

}  // namespace app
