/*
 * Hands db::init_db two functions from the team and sessions parts as its migration steps and
 * returns its result unchanged.
 */
#include "app/open_database.h"

#include "db/init_db.h"
#include "sessions/session_summaries.h"
#include "team/permission_seed.h"

namespace app {

Result<db::Connection> open_database(host::AppHandle& app) {
  const db::MigrationSteps steps{
      .seed_permissions = team::seed_permission_matrix,
      .refresh_round_summaries = sessions::refresh_candidate_session_summaries,
  };
  return db::init_db(app, steps);
}

}  // namespace app
