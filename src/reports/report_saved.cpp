/*
 * Builds a small JSON payload about a stored report and emits it as an application event. The
 * payload starts with the session id alone; one query tries to add the candidate and the role, and
 * the event goes out whether or not that worked.
 */
#include "reports/report_saved.h"

#include <optional>
#include <string_view>

#include "json/json.h"

namespace reports {
namespace {

struct ReportSavedPayload {
  std::int64_t report_id = 0;
  std::optional<std::int64_t> candidate_id;
  std::optional<std::int64_t> role_id;
};

// A session role_id of 1 or more wins; 0 and NULL both reach the ELSE branch, so role_id 0 with a
// candidate whose role is 7 gives 7. The LEFT JOIN keeps the session's row when no candidate
// matches.
constexpr std::string_view kRoundPlace =
    "SELECT s.candidate_id, CASE WHEN s.role_id >= 1 THEN s.role_id ELSE c.role_id END "
    "FROM sessions s LEFT JOIN candidates c ON c.id = s.candidate_id WHERE s.id = ?1";

}  // namespace
}  // namespace reports

template <>
struct json::Record<reports::ReportSavedPayload> {
  using P = reports::ReportSavedPayload;
  static constexpr std::string_view name = "ReportSavedPayload";
  static constexpr auto fields = std::make_tuple(json::required("reportId", &P::report_id),
                                                 json::optional("candidateId", &P::candidate_id),
                                                 json::optional("roleId", &P::role_id));
};

namespace reports {

void announce_report_saved(host::AppHandle& app, db::DbState& db, std::int64_t session_id) {
  ReportSavedPayload payload{session_id, std::nullopt, std::nullopt};
  if (auto locked = db.lock()) {
    (void)(*locked)->query_row<bool>(kRoundPlace, {session_id}, [&payload](const db::Row& row) -> Result<bool> {
      // The columns are read independently: one that fails leaves its id empty without costing the
      // other.
      if (Result<std::optional<std::int64_t>> candidate = row.optional_integer(0)) payload.candidate_id = *candidate;
      if (Result<std::optional<std::int64_t>> role = row.optional_integer(1)) payload.role_id = *role;
      return true;
    });
  }
  app.emit("interview-report-saved", json::to_text(payload));
}

}  // namespace reports
