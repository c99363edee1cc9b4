/*
 * Holds the database layout as three batches of SQL text; nothing is executed here. The table
 * batch runs first, and migrate() then runs the lookup indexes near its start and the remaining
 * indexes after it has added columns. Each statement says IF NOT EXISTS, so repeating a batch is
 * harmless, but editing a definition does not reach files that already have that table or index. A
 * new table column therefore also needs an entry in migrations.cpp. The include must stay, since
 * the extern declarations in schema.h are what make these constants visible to other files.
 */
#include "db/schema.h"

namespace db {

// With foreign keys enabled on the connection, deleting a role removes its candidates, their
// sessions and those sessions' scores. sessions.role_id is a plain number outside that chain.
// AUTOINCREMENT never reuses an id, so an id left in audit_logs cannot come to mean a newer row.
// interview_scores accepts 1 to 5, so 0 and 6 fail, and takes one row per question text and
// session. datetime('now') stores UTC text that sorts in time order.
const std::string_view kCreateTables = R"SQL(
CREATE TABLE IF NOT EXISTS roles (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  title TEXT NOT NULL,
  seniority TEXT NOT NULL,
  jd_text TEXT NOT NULL,
  notes TEXT NOT NULL DEFAULT '',
  company_context TEXT NOT NULL DEFAULT '',
  company_name TEXT NOT NULL DEFAULT '',
  company_description TEXT NOT NULL DEFAULT '',
  target_market TEXT NOT NULL DEFAULT '',
  tech_stack TEXT NOT NULL DEFAULT '',
  employee_count TEXT NOT NULL DEFAULT '',
  work_mode TEXT NOT NULL DEFAULT '',
  location TEXT NOT NULL DEFAULT '',
  question_bank_json TEXT NOT NULL DEFAULT '[]',
  question_bank_cache_json TEXT NOT NULL DEFAULT '[]',
  recruiter_bank_json TEXT NOT NULL DEFAULT '[]',
  hiring_manager_bank_json TEXT NOT NULL DEFAULT '[]',
  interviewer_bank_json TEXT NOT NULL DEFAULT '[]',
  role_profile_json TEXT NOT NULL DEFAULT '{}',
  scoring_rubric_json TEXT NOT NULL DEFAULT '{}',
  status TEXT NOT NULL DEFAULT 'active',
  previous_status TEXT NOT NULL DEFAULT 'active',
  closing_date TEXT NOT NULL DEFAULT '',
  hiring_target INTEGER NOT NULL DEFAULT 1,
  primary_language TEXT NOT NULL DEFAULT 'mixed',
  created_at TEXT NOT NULL DEFAULT (datetime('now')),
  updated_at TEXT NOT NULL DEFAULT (datetime('now'))
);
CREATE TABLE IF NOT EXISTS candidates (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  role_id INTEGER NOT NULL,
  name TEXT NOT NULL,
  email TEXT NOT NULL DEFAULT '',
  resume_text TEXT NOT NULL DEFAULT '',
  resume_analysis_json TEXT NOT NULL DEFAULT '',
  sme_analysis_json TEXT NOT NULL DEFAULT '{}',
  resume_file_path TEXT NOT NULL DEFAULT '',
  analysis_error TEXT NOT NULL DEFAULT '',
  status TEXT NOT NULL DEFAULT 'active',
  is_archived INTEGER NOT NULL DEFAULT 0,
  manager_notes TEXT NOT NULL DEFAULT '',
  profile_json TEXT NOT NULL DEFAULT '{}',
  pipeline_stage TEXT NOT NULL DEFAULT 'not_started',
  status_changed_at TEXT NOT NULL DEFAULT (datetime('now')),
  previous_pipeline_stage TEXT NOT NULL DEFAULT 'not_started',
  preferred_language TEXT NOT NULL DEFAULT 'mixed',
  total_sessions_count INTEGER NOT NULL DEFAULT 0,
  latest_session_id INTEGER,
  session_history_json TEXT NOT NULL DEFAULT '[]',
  final_decision TEXT NOT NULL DEFAULT '',
  final_decision_by INTEGER,
  final_decision_at TEXT NOT NULL DEFAULT '',
  created_at TEXT NOT NULL DEFAULT (datetime('now')),
  FOREIGN KEY (role_id) REFERENCES roles(id) ON DELETE CASCADE
);
CREATE TABLE IF NOT EXISTS sessions (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  candidate_id INTEGER NOT NULL,
  role_id INTEGER NOT NULL DEFAULT 0,
  interviewer_id INTEGER,
  interviewer_name TEXT NOT NULL DEFAULT '',
  interviewer_type TEXT NOT NULL DEFAULT 'interviewer',
  question_mode TEXT NOT NULL DEFAULT 'interviewer',
  session_type TEXT NOT NULL DEFAULT 'screening',
  status TEXT NOT NULL DEFAULT 'in_progress',
  started_at TEXT NOT NULL DEFAULT (datetime('now')),
  archived_at TEXT NOT NULL DEFAULT '',
  transcript_json TEXT NOT NULL DEFAULT '[]',
  report_json TEXT NOT NULL DEFAULT '',
  final_scores_json TEXT NOT NULL DEFAULT '{}',
  ai_summary_text TEXT NOT NULL DEFAULT '',
  transcript_summary TEXT NOT NULL DEFAULT '',
  decision TEXT NOT NULL DEFAULT '',
  completed_at TEXT NOT NULL DEFAULT '',
  duration_minutes REAL NOT NULL DEFAULT 0,
  question_bank_snapshot_json TEXT NOT NULL DEFAULT '[]',
  questions_asked_json TEXT NOT NULL DEFAULT '[]',
  manager_notes TEXT NOT NULL DEFAULT '',
  decision_overridden INTEGER NOT NULL DEFAULT 0,
  custom_category_scores_json TEXT NOT NULL DEFAULT '[]',
  follow_up_at TEXT NOT NULL DEFAULT '',
  session_number INTEGER NOT NULL DEFAULT 1,
  previous_session_summary TEXT NOT NULL DEFAULT '',
  created_at TEXT NOT NULL DEFAULT (datetime('now')),
  FOREIGN KEY (candidate_id) REFERENCES candidates(id) ON DELETE CASCADE
);
CREATE TABLE IF NOT EXISTS interview_scores (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  session_id INTEGER NOT NULL,
  question_text TEXT NOT NULL,
  category TEXT NOT NULL,
  score INTEGER NOT NULL CHECK(score BETWEEN 1 AND 5),
  rationale TEXT NOT NULL DEFAULT '',
  asked_at TEXT NOT NULL DEFAULT (datetime('now')),
  FOREIGN KEY(session_id) REFERENCES sessions(id) ON DELETE CASCADE,
  UNIQUE(session_id, question_text)
);
CREATE INDEX IF NOT EXISTS idx_interview_scores_session ON interview_scores(session_id);
CREATE TABLE IF NOT EXISTS users (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  name TEXT NOT NULL,
  email TEXT NOT NULL DEFAULT '',
  role TEXT NOT NULL,
  created_by INTEGER,
  created_at TEXT NOT NULL DEFAULT (datetime('now')),
  updated_at TEXT NOT NULL DEFAULT (datetime('now'))
);
CREATE TABLE IF NOT EXISTS app_settings (
  key TEXT PRIMARY KEY,
  value TEXT NOT NULL DEFAULT ''
);
CREATE TABLE IF NOT EXISTS role_permissions (
  user_role TEXT NOT NULL,
  action TEXT NOT NULL,
  allowed INTEGER NOT NULL DEFAULT 0,
  PRIMARY KEY (user_role, action)
);
CREATE TABLE IF NOT EXISTS audit_logs (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  user_id INTEGER,
  user_name TEXT NOT NULL DEFAULT '',
  action TEXT NOT NULL,
  entity_type TEXT NOT NULL DEFAULT '',
  entity_id INTEGER,
  details TEXT NOT NULL DEFAULT '',
  created_at TEXT NOT NULL DEFAULT (datetime('now'))
);
)SQL";

// Only columns present before any migration step may appear here, since the batch runs ahead of
// them. The first two also serve the cascading deletes: without an index on the child's key
// column, SQLite scans the whole child table for each parent row deleted. The third holds both id
// and created_at, so a lookup by id is answered from the index alone.
const std::string_view kCreateLookupIndexes = R"SQL(
CREATE INDEX IF NOT EXISTS idx_sessions_candidate ON sessions(candidate_id);
CREATE INDEX IF NOT EXISTS idx_candidates_role ON candidates(role_id);
CREATE INDEX IF NOT EXISTS idx_roles_created_at ON roles(id, created_at);
)SQL";

// NULLIF turns an empty completed_at into NULL, so COALESCE falls back to created_at and an
// unfinished session is indexed by when it was created. datetime() is allowed in an index because
// its argument is column data and not 'now'. A decision of ' Hire ' is trimmed and lowered to
// 'hire' and lands in the hired index, while 'maybe' is in neither partial index and costs them
// nothing. The batch stops at its first failing statement, leaving the indexes created before it.
const std::string_view kCreateIndexesOnMigratedColumns = R"SQL(
CREATE INDEX IF NOT EXISTS idx_sessions_finished_or_opened
  ON sessions(datetime(COALESCE(NULLIF(completed_at, ''), created_at)));
CREATE INDEX IF NOT EXISTS idx_sessions_hired
  ON sessions(candidate_id, decision, completed_at)
  WHERE LOWER(TRIM(decision)) IN ('yes', 'strong yes', 'hire', 'hired');
CREATE INDEX IF NOT EXISTS idx_sessions_rejected
  ON sessions(candidate_id, decision)
  WHERE LOWER(TRIM(decision)) IN ('no', 'strong no', 'reject', 'rejected');
CREATE INDEX IF NOT EXISTS idx_candidates_role_stage ON candidates(role_id, pipeline_stage);
CREATE INDEX IF NOT EXISTS idx_candidates_id_role ON candidates(id, role_id);
)SQL";

}  // namespace db
