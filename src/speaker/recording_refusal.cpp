/*
 * Lets a start go ahead unless a registered function gives a reason, which then becomes the
 * error's text.
 */
#include "speaker/recording_refusal.h"

#include <memory>

namespace speaker {

Result<void> recording_allowed(host::AppHandle& app) {
  const std::shared_ptr<RecordingRefusal> refusal = app.states().find<RecordingRefusal>();
  if (!refusal || !refusal->reason) return {};
  if (std::optional<std::string> reason = refusal->reason(app)) return error(std::move(*reason));
  return {};
}

}  // namespace speaker
