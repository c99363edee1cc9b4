#include "db/migrations.h"

#include <iostream>
#include <string>
#include <vector>

#include "db/derived_values.h"
#include "db/schema.h"

namespace db {
namespace {

// One column that ALTER TABLE can add. Both views point at literals and are pasted into the SQL
// unquoted. On a table with rows SQLite refuses a NOT NULL column without a default, and a default
// that is an expression such as (datetime('now')), so a declaration here has a constant default or
// allows NULL.
struct ColumnAddition {
  std::string_view column;
  std::string_view declaration;
};

// Added columns land at the end of the table in this order, so column positions in a migrated file
// differ from those in a new one. Queries have to name their columns.
constexpr ColumnAddition kRoleCompanyColumns[] = {
    {"company_name", "TEXT NOT NULL DEFAULT ''"},  {"company_description", "TEXT NOT NULL DEFAULT ''"},
    {"target_market", "TEXT NOT NULL DEFAULT ''"}, {"tech_stack", "TEXT NOT NULL DEFAULT ''"},
    {"employee_count", "TEXT NOT NULL DEFAULT ''"}, {"work_mode", "TEXT NOT NULL DEFAULT ''"},
    {"location", "TEXT NOT NULL DEFAULT ''"},
};

// In kCreateTables updated_at defaults to the current time, but an added column cannot, so it
// defaults to '' here. Existing rows therefore start with an empty updated_at, and so does a later
// INSERT into a migrated table that leaves the column out.
constexpr ColumnAddition kRoleLifecycleColumns[] = {
    {"status", "TEXT NOT NULL DEFAULT 'active'"},
    {"previous_status", "TEXT NOT NULL DEFAULT 'active'"},
    {"closing_date", "TEXT NOT NULL DEFAULT ''"},
    {"hiring_target", "INTEGER NOT NULL DEFAULT 1"},
    {"updated_at", "TEXT NOT NULL DEFAULT ''"},
    {"primary_language", "TEXT NOT NULL DEFAULT 'mixed'"},
    {"recruiter_bank_json", "TEXT NOT NULL DEFAULT '[]'"},
    {"hiring_manager_bank_json", "TEXT NOT NULL DEFAULT '[]'"},
    {"interviewer_bank_json", "TEXT NOT NULL DEFAULT '[]'"},
    {"role_profile_json", "TEXT NOT NULL DEFAULT '{}'"},
    {"scoring_rubric_json", "TEXT NOT NULL DEFAULT '{}'"},
};

// latest_session_id and final_decision_by have no default, so old rows read NULL, meaning there is
// none. status_changed_at starts as '' and is filled from created_at by derive_pipeline_stages.
constexpr ColumnAddition kCandidateColumns[] = {
    {"manager_notes", "TEXT NOT NULL DEFAULT ''"},
    {"profile_json", "TEXT NOT NULL DEFAULT '{}'"},
    {"pipeline_stage", "TEXT NOT NULL DEFAULT 'not_started'"},
    {"status_changed_at", "TEXT NOT NULL DEFAULT ''"},
    {"previous_pipeline_stage", "TEXT NOT NULL DEFAULT 'not_started'"},
    {"preferred_language", "TEXT NOT NULL DEFAULT 'mixed'"},
    {"total_sessions_count", "INTEGER NOT NULL DEFAULT 0"},
    {"latest_session_id", "INTEGER"},
    {"session_history_json", "TEXT NOT NULL DEFAULT '[]'"},
    {"final_decision", "TEXT NOT NULL DEFAULT ''"},
    {"final_decision_by", "INTEGER"},
    {"final_decision_at", "TEXT NOT NULL DEFAULT ''"},
    {"sme_analysis_json", "TEXT NOT NULL DEFAULT '{}'"},
    {"is_archived", "INTEGER NOT NULL DEFAULT 0"},
    {"analysis_error", "TEXT NOT NULL DEFAULT ''"},
};

// suggestion_language and planned_duration_minutes are not in kCreateTables, so a brand-new file
// gets them from this list as well. A role_id of 0 matches no role, since AUTOINCREMENT ids start
// at 1.
constexpr ColumnAddition kSessionColumns[] = {
    {"final_scores_json", "TEXT NOT NULL DEFAULT '{}'"},
    {"ai_summary_text", "TEXT NOT NULL DEFAULT ''"},
    {"transcript_summary", "TEXT NOT NULL DEFAULT ''"},
    {"decision", "TEXT NOT NULL DEFAULT ''"},
    {"completed_at", "TEXT NOT NULL DEFAULT ''"},
    {"duration_minutes", "REAL NOT NULL DEFAULT 0"},
    {"manager_notes", "TEXT NOT NULL DEFAULT ''"},
    {"decision_overridden", "INTEGER NOT NULL DEFAULT 0"},
    {"custom_category_scores_json", "TEXT NOT NULL DEFAULT '[]'"},
    {"follow_up_at", "TEXT NOT NULL DEFAULT ''"},
    {"session_number", "INTEGER NOT NULL DEFAULT 1"},
    {"role_id", "INTEGER NOT NULL DEFAULT 0"},
    {"interviewer_id", "INTEGER"},
    {"interviewer_name", "TEXT NOT NULL DEFAULT ''"},
    {"interviewer_type", "TEXT NOT NULL DEFAULT 'interviewer'"},
    {"question_mode", "TEXT NOT NULL DEFAULT 'interviewer'"},
    {"session_type", "TEXT NOT NULL DEFAULT 'screening'"},
    {"status", "TEXT NOT NULL DEFAULT 'in_progress'"},
    {"started_at", "TEXT NOT NULL DEFAULT ''"},
    {"archived_at", "TEXT NOT NULL DEFAULT ''"},
    {"previous_session_summary", "TEXT NOT NULL DEFAULT ''"},
    {"suggestion_language", "TEXT NOT NULL DEFAULT 'en'"},
    {"planned_duration_minutes", "REAL NOT NULL DEFAULT 0"},
};

Error failed(std::string_view what, const std::string& cause) { return error(std::string(what) + cause); }

// Runs one statement; a failure becomes what + SQLite's text.
Result<void> run(Connection& connection, std::string_view sql, std::string_view what,
                 std::initializer_list<SqlValue> values = {}) {
  // The changed-row count is dropped; only success or failure matters to the steps.
  Result<std::int64_t> done = connection.execute(sql, values);
  if (!done) return failed(what, done.error());
  return {};
}

// Adds column to table when it is missing: "Failed to migrate {table}.{column}: {}".
Result<void> add_column_if_missing(Connection& connection, std::string_view table, const ColumnAddition& addition) {
  // has_column also answers false when its own query fails. The ALTER is then tried anyway, and if
  // the column does exist SQLite's duplicate-column error stops the migration instead of the
  // trouble passing unnoticed.
  if (has_column(connection, table, addition.column)) return {};
  // SQL parameters cannot stand for names or declarations, so the text is joined, for example
  // "ALTER TABLE roles ADD COLUMN notes TEXT NOT NULL DEFAULT ''". Pass constants only, never user
  // input.
  const std::string sql = "ALTER TABLE " + std::string(table) + " ADD COLUMN " + std::string(addition.column) + " " +
                          std::string(addition.declaration);
  return run(connection, sql, "Failed to migrate " + std::string(table) + "." + std::string(addition.column) + ": ");
}

// Stops at the first failure. Outside a transaction the columns added before it stay, and the next
// start skips them and goes on with the rest.
template <std::size_t N>
Result<void> add_columns_if_missing(Connection& connection, std::string_view table, const ColumnAddition (&additions)[N]) {
  for (const ColumnAddition& addition : additions) {
    if (Result<void> added = add_column_if_missing(connection, table, addition); !added) return added;
  }
  return {};
}

// A failed query counts as "no such table", and the name is compared case-sensitively.
bool table_exists(Connection& connection, std::string_view table) {
  Result<std::int64_t> count = connection.query_row<std::int64_t>(
      "SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name = ?1", {table},
      [](const Row& row) { return row.integer(0); });
  return count && *count > 0;
}

// Files whose candidates or sessions cannot be tied to their role or candidate
// are refused before any step writes.
Result<void> refuse_legacy_tables(Connection& connection) {
  // The test for id stands for "the table exists". With no candidates table both calls return
  // false, and the file is not refused for it.
  if (has_column(connection, "candidates", "id") && !has_column(connection, "candidates", "role_id")) {
    return error("Legacy candidates table missing role_id. Delete quorel.db or migrate manually.");
  }
  if (has_column(connection, "sessions", "id") && !has_column(connection, "sessions", "candidate_id")) {
    return error("Legacy sessions table missing candidate_id. Delete quorel.db or migrate manually.");
  }
  return {};
}

constexpr std::string_view kTeamUsersFailure = "Failed to migrate team users: ";

// An earlier version rebuilt the single-user table one statement at a time; a
// crash in between left the team's rows in users_singleton_legacy. Copy the
// rows the new table lacks and drop the leftover.
Result<void> finish_interrupted_users_rebuild(Connection& connection) {
  // The usual case: no leftover, nothing to do. This has to run before rebuild_single_user_table,
  // whose RENAME would fail while the leftover still holds that name.
  if (!table_exists(connection, "users_singleton_legacy")) return {};
  return in_transaction(connection, [&]() -> Result<void> {
    // Where both tables have the same id, the row in users wins. With ids 1 and 2 in the leftover
    // and 1 in users, only 2 is copied. Copied rows get a NULL created_by, as the leftover's
    // columns named here do not include one.
    if (Result<void> copied = run(connection,
                                  "INSERT INTO users (id, name, email, role, created_at, updated_at) "
                                  "SELECT id, name, email, role, created_at, updated_at FROM users_singleton_legacy "
                                  "WHERE id NOT IN (SELECT id FROM users)",
                                  kTeamUsersFailure);
        !copied) {
      return copied;
    }
    return run(connection, "DROP TABLE users_singleton_legacy", kTeamUsersFailure);
  });
}

// Files of the single-user era declare users with "CHECK (id = 1)".
Result<void> rebuild_single_user_table(Connection& connection) {
  // table_info does not report CHECK constraints, so the stored CREATE text is searched. COALESCE
  // is there because Row::text refuses NULL.
  Result<std::string> declaration = connection.query_row<std::string>(
      "SELECT COALESCE(sql, '') FROM sqlite_master WHERE type = 'table' AND name = 'users'", {},
      [](const Row& row) { return row.text(0); });
  // No users row, or a failed read, counts as nothing to rebuild. The search needs this exact
  // spelling and spacing, because SQLite keeps the declaration as it was typed.
  if (!declaration || declaration->find("CHECK (id = 1)") == std::string::npos) return {};

  return in_transaction(connection, [&]() -> Result<void> {
    // execute_batch is needed because prepare compiles a single statement. Ids are copied
    // unchanged, so user ids stored in other tables still point at the same people, and
    // AUTOINCREMENT goes on after the highest one.
    Result<void> rebuilt = connection.execute_batch(R"SQL(
ALTER TABLE users RENAME TO users_singleton_legacy;
CREATE TABLE users (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  name TEXT NOT NULL,
  email TEXT NOT NULL DEFAULT '',
  role TEXT NOT NULL,
  created_by INTEGER,
  created_at TEXT NOT NULL DEFAULT (datetime('now')),
  updated_at TEXT NOT NULL DEFAULT (datetime('now'))
);
INSERT INTO users (id, name, email, role, created_at, updated_at)
SELECT id, name, email, role, created_at, updated_at FROM users_singleton_legacy;
DROP TABLE users_singleton_legacy;
)SQL");
    if (!rebuilt) return failed(kTeamUsersFailure, rebuilt.error());
    return {};
  });
}

// Several steps are one statement each; the transaction still keeps a crash
// inside SQLite's own statement journal from mattering.
Result<void> rewrite(Connection& connection, std::string_view sql, std::string_view what) {
  // Both callers already run inside the transaction of migrate_candidates_and_sessions, so in
  // practice this opens a savepoint within it.
  return in_transaction(connection, [&] { return run(connection, sql, what); });
}

// What the file looked like before any column was added. False means the values still have to be
// derived.
struct LegacyFacts {
  bool candidates_had_pipeline_stage = false;
  bool sessions_had_question_mode = false;
};

// Only the cache column and its first values share a transaction. The later columns commit one by
// one, which is enough because their constant defaults need no second statement. When the cache is
// filled, a role whose bank is '[]' is left alone, as the new column already holds that text.
Result<void> migrate_roles(Connection& connection) {
  if (!has_column(connection, "roles", "question_bank_cache_json")) {
    // The column and its first values commit together: once the column is
    // there, no later start fills it.
    Result<void> cached = in_transaction(connection, [&]() -> Result<void> {
      if (Result<void> added = run(connection,
                                   "ALTER TABLE roles ADD COLUMN question_bank_cache_json TEXT NOT NULL DEFAULT '[]'",
                                   "Failed to migrate roles.cache: ");
          !added) {
        return added;
      }
      // Best effort: a role without its cache only regenerates it later.
      (void)connection.execute(
          "UPDATE roles SET question_bank_cache_json = question_bank_json "
          "WHERE question_bank_cache_json = '[]' AND question_bank_json != '[]'");
      return {};
    });
    if (!cached) return cached;
  }
  if (Result<void> added = add_column_if_missing(connection, "roles", {"notes", "TEXT NOT NULL DEFAULT ''"}); !added) {
    return added;
  }
  if (Result<void> added =
          add_column_if_missing(connection, "roles", {"company_context", "TEXT NOT NULL DEFAULT ''"});
      !added) {
    return added;
  }
  return add_columns_if_missing(connection, "roles", kRoleCompanyColumns);
}

// Adding pipeline_stage gives every old candidate 'not_started' for the moment;
// derive_pipeline_stages replaces it later in the same transaction.
Result<void> migrate_candidates(Connection& connection) {
  if (Result<void> added =
          add_column_if_missing(connection, "candidates", {"resume_file_path", "TEXT NOT NULL DEFAULT ''"});
      !added) {
    return added;
  }
  return add_columns_if_missing(connection, "candidates", kCandidateColumns);
}

// Candidates of files from before the pipeline take their stage from their
// sessions, once. It reads sessions.completed_at, so it runs after the session
// columns are in place: a file that lacked both would otherwise never open.
Result<void> derive_pipeline_stages(Connection& connection, const LegacyFacts& facts) {
  // A stage column that was already there holds stages that may have moved on since, and deriving
  // them again would overwrite those changes.
  if (facts.candidates_had_pipeline_stage) return {};
  // The first matching WHEN wins. A candidate with one finished and one open session becomes
  // 'completed', one with only open sessions becomes 'in_progress', and one with none keeps
  // 'not_started'. A completed_at of spaces counts as unfinished.
  return rewrite(connection, R"SQL(
UPDATE candidates
SET pipeline_stage = CASE
      WHEN EXISTS (
        SELECT 1 FROM sessions s
        WHERE s.candidate_id = candidates.id
          AND TRIM(COALESCE(s.completed_at, '')) != ''
      ) THEN 'completed'
      WHEN EXISTS (
        SELECT 1 FROM sessions s
        WHERE s.candidate_id = candidates.id
      ) THEN 'in_progress'
      ELSE COALESCE(NULLIF(pipeline_stage, ''), 'not_started')
    END,
    status_changed_at = CASE
      WHEN TRIM(COALESCE(status_changed_at, '')) = '' THEN created_at
      ELSE status_changed_at
    END
)SQL",
                 "Failed to backfill candidate pipeline stages: ");
}

Result<void> migrate_sessions(Connection& connection, const LegacyFacts& facts) {
  if (Result<void> added = add_columns_if_missing(connection, "sessions", kSessionColumns); !added) return added;
  if (Result<void> stages = derive_pipeline_stages(connection, facts); !stages) return stages;
  // The test makes this a one-time step, since DROP COLUMN fails on a column that is gone.
  if (has_column(connection, "sessions", "session_focus")) {
    if (Result<void> dropped = run(connection, "ALTER TABLE sessions DROP COLUMN session_focus",
                                   "Failed to remove sessions.session_focus: ");
        !dropped) {
      return dropped;
    }
  }
  // The freshly added question_mode holds its default 'interviewer' in every row, so copying
  // interviewer_type over it loses nothing. If interviewer_type was added in this run too, both
  // hold the same default.
  if (facts.sessions_had_question_mode) return {};
  return rewrite(connection, "UPDATE sessions SET question_mode = interviewer_type",
                 "Failed to backfill session question modes: ");
}

// The stages and the question modes are derived once, when their columns are
// added; whether to derive them is read from the columns' presence. So the
// additions and the derivations commit together: a start killed in between
// leaves the file as it was, and the next start does both.
Result<void> migrate_candidates_and_sessions(Connection& connection) {
  return in_transaction(connection, [&]() -> Result<void> {
    // Must stay ahead of the two calls below: once they have run, both columns exist and both
    // answers would be true for every file.
    const LegacyFacts facts{has_column(connection, "candidates", "pipeline_stage"),
                            has_column(connection, "sessions", "question_mode")};
    if (Result<void> candidates = migrate_candidates(connection); !candidates) return candidates;
    return migrate_sessions(connection, facts);
  });
}

}  // namespace

bool has_column(Connection& connection, std::string_view table, std::string_view column) {
  bool found = false;
  const std::string sql = "PRAGMA table_info(" + std::string(table) + ")";
  // Column 1 of table_info is the column's name. The scan runs on after a match, because the
  // callback can only stop it by returning an error.
  Result<void> scanned = connection.for_each_row(sql, {}, [&](const Row& row) -> Result<void> {
    Result<std::string> name = row.text(1);
    if (!name) return error(name.error());
    if (*name == column) found = true;
    return {};
  });
  return scanned && found;
}

Result<void> migrate(Connection& connection, const MigrationSteps& steps) {
  if (Result<void> refused = refuse_legacy_tables(connection); !refused) return refused;
  // These indexes use candidates.role_id and sessions.candidate_id, so they come after the
  // refusal; otherwise an old file would fail here with a less helpful text.
  if (Result<void> indexed = connection.execute_batch(kCreateLookupIndexes); !indexed) {
    return failed("Failed to create tables: ", indexed.error());
  }

  if (Result<void> finished = finish_interrupted_users_rebuild(connection); !finished) return finished;
  if (Result<void> rebuilt = rebuild_single_user_table(connection); !rebuilt) return rebuilt;
  // Covers team tables that lack created_by; a table rebuilt just above already has it.
  if (Result<void> added = add_column_if_missing(connection, "users", {"created_by", "INTEGER"}); !added) {
    return added;
  }
  if (Result<void> seeded = in_transaction(connection, [&] { return steps.seed_permissions(connection); });
      !seeded) {
    return seeded;
  }
  // OR IGNORE keeps a choice already stored. With users 3 and 7 and no setting, '3' is stored.
  // HAVING suppresses the row an aggregate would otherwise return for an empty users table, whose
  // MIN(id) is NULL.
  if (Result<void> active = run(connection,
                                "INSERT OR IGNORE INTO app_settings (key, value) "
                                "SELECT 'current_user_id', CAST(MIN(id) AS TEXT) FROM users HAVING COUNT(*) > 0",
                                "Failed to initialize active user: ");
      !active) {
    return active;
  }

  if (Result<void> roles = migrate_roles(connection); !roles) return roles;
  if (Result<void> added = add_columns_if_missing(connection, "roles", kRoleLifecycleColumns); !added) return added;
  if (Result<void> added =
          add_column_if_missing(connection, "sessions", {"questions_asked_json", "TEXT NOT NULL DEFAULT '[]'"});
      !added) {
    return added;
  }
  if (Result<void> rounds = migrate_candidates_and_sessions(connection); !rounds) return rounds;
  // Has to follow the column steps, because these indexes name completed_at, decision and
  // pipeline_stage.
  if (Result<void> indexed = connection.execute_batch(kCreateIndexesOnMigratedColumns); !indexed) {
    return failed("Failed to create tables: ", indexed.error());
  }
  if (Result<void> derived = refresh_derived_values(connection, steps.refresh_round_summaries); !derived) {
    return derived;
  }

  std::cout << "DB: schema ready (roles, candidates, sessions)" << std::endl;
  return {};
}

}  // namespace db
