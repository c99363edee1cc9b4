/*
 * Lists the sound server's inputs or outputs through one shared routine, chosen by a flag.
 * list_devices connects, fetches the names of the default devices, then sends a single list query
 * and waits. Callbacks on the loop's thread meanwhile fill a ListQuery on the caller's stack and
 * signal when the list ends; the default is marked afterwards by comparing names.
 */
#include "speaker/audio_devices.h"

#include <pulse/pulseaudio.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/pulse_connection.h"
#include "platform/pulse_server_defaults.h"

namespace speaker::commands {
namespace {

using platform::PulseConnection;

// What a list query gathers on the loop's thread.
struct ListQuery {
  // Borrowed for signalling; the shared pointer in list_devices keeps it alive.
  PulseConnection* connection;
  std::vector<AudioDevice> devices;
  bool failed = false;
};

// Called from libpulse's C code, which an exception must not unwind through, so a failed
// allocation is kept as a flag and reported after the wait. Null strings become empty ones.
void add_device(ListQuery& query, const char* name, const char* description) noexcept {
  try {
    query.devices.push_back({name ? name : "", description ? description : "", false});
  } catch (...) {
    query.failed = true;
  }
}

Result<std::vector<AudioDevice>> list_devices(bool inputs, const std::string& failure) {
  Result<std::shared_ptr<PulseConnection>> connection = PulseConnection::connect("Quorel");
  if (!connection) return error(failure + connection.error());
  const Result<platform::PulseServerDefaults> defaults = platform::server_defaults(**connection);
  if (!defaults) return error(failure + defaults.error());

  ListQuery query{connection->get(), {}};
  PulseConnection::Lock lock(**connection);
  pa_context* context = (*connection)->context();
  pa_operation* op =
      inputs ? pa_context_get_source_info_list(
                   context,
                   [](pa_context*, const pa_source_info* info, int end, void* data) noexcept {
                     auto* query = static_cast<ListQuery*>(data);
                     if (end < 0) query->failed = true;
                     // end is 0 for each device, positive after the last and negative on an error.
                     // A valid monitor_of_sink marks a sink's monitor, which is left out.
                     if (end == 0 && info && info->monitor_of_sink == PA_INVALID_INDEX) {
                       add_device(*query, info->name, info->description);
                     }
                     // The end and an error must both signal, or the caller would wait until its
                     // time limit.
                     if (end != 0) query->connection->signal();
                   },
                   &query)
             : pa_context_get_sink_info_list(
                   context,
                   [](pa_context*, const pa_sink_info* info, int end, void* data) noexcept {
                     auto* query = static_cast<ListQuery*>(data);
                     if (end < 0) query->failed = true;
                     if (end == 0 && info) add_device(*query, info->name, info->description);
                     if (end != 0) query->connection->signal();
                   },
                   &query);
  if (Result<void> answered = (*connection)->wait_for(op); !answered) return error(failure + answered.error());
  if (query.failed) return error(failure + (*connection)->last_error());

  const std::optional<std::string>& default_name = inputs ? defaults->source : defaults->sink;
  // With no default name known, no device is marked.
  for (AudioDevice& device : query.devices) device.is_default = default_name && device.id == *default_name;
  // A member is not moved implicitly on return, so without std::move the list would be copied.
  return std::move(query.devices);
}

}  // namespace

Result<std::vector<AudioDevice>> get_input_devices() {
  return list_devices(/*inputs=*/true, "Failed to get input devices: ");
}

Result<std::vector<AudioDevice>> get_output_devices() {
  return list_devices(/*inputs=*/false, "Failed to get output devices: ");
}

}  // namespace speaker::commands
