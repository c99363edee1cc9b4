/*
 * Requests the server's information and copies the default names out in the callback, on the
 * loop's thread, while the caller sleeps in wait_for().
 */
#include "platform/pulse_server_defaults.h"

namespace platform {

Result<PulseServerDefaults> server_defaults(PulseConnection& connection) {
  struct Query {
    PulseConnection* connection;
    PulseServerDefaults defaults;
  } query{&connection, {}};
  // Held from the request to the return, so that the callback can run only while wait_for()
  // sleeps, and query is read without a race.
  PulseConnection::Lock lock(connection);
  pa_operation* op = pa_context_get_server_info(
      connection.context(),
      [](pa_context*, const pa_server_info* info, void* data) noexcept {
        auto* query = static_cast<Query*>(data);
        // An exception must not leave a noexcept callback, as that ends the process. A failed copy
        // drops both names and still reaches signal().
        try {
          if (info && info->default_source_name && *info->default_source_name) {
            query->defaults.source = info->default_source_name;
          }
          if (info && info->default_sink_name && *info->default_sink_name) {
            query->defaults.sink = info->default_sink_name;
          }
        } catch (...) {
          query->defaults = {};
        }
        query->connection->signal();
      },
      &query);
  if (Result<void> answered = connection.wait_for(op); !answered) return error(answered.error());
  return query.defaults;
}

}  // namespace platform
