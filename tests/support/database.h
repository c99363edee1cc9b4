// Helpers for tests that start the database on a temporary data directory.
#pragma once

#include <sqlite3.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/open_database.h"
#include "support/captured_output.h"
#include "support/fake_app.h"
#include "support/temp_dir.h"

namespace testing_support {

// A data directory of its own and an application handle that points at it.
struct DatabaseFixture {
  DatabaseFixture() { app.set_data_directory(dir.path() / "data"); }

  std::filesystem::path file() const { return dir.path() / "data" / "quorel.db"; }

  // Writes a file from SQL text, as an earlier version would have left it.
  void write_legacy_file(const std::string& sql) const {
    std::filesystem::create_directories(dir.path() / "data");
    auto connection = db::Connection::open(file());
    auto written = connection->execute_batch(sql);
    if (!written) throw std::runtime_error("fixture: " + written.error());
  }

  Result<db::Connection> start() { return app::open_database(app); }

  // start() without its log lines.
  Result<db::Connection> start_quietly() {
    CapturedOutput quiet(stdout);
    return start();
  }

  TempDir dir;
  FakeApp app;
};

// Every row of one query, each value as text ("NULL" for null).
inline std::vector<std::vector<std::string>> rows(db::Connection& connection, const std::string& sql) {
  std::vector<std::vector<std::string>> result;
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_prepare_v2(connection.handle(), sql.c_str(), -1, &statement, nullptr) != SQLITE_OK) {
    throw std::runtime_error(sqlite3_errmsg(connection.handle()));
  }
  while (sqlite3_step(statement) == SQLITE_ROW) {
    std::vector<std::string> row;
    for (int i = 0; i < sqlite3_column_count(statement); ++i) {
      const auto* text = sqlite3_column_text(statement, i);
      row.push_back(text ? reinterpret_cast<const char*>(text) : "NULL");
    }
    result.push_back(std::move(row));
  }
  sqlite3_finalize(statement);
  return result;
}

// The first value of the first row, as text.
inline std::string scalar(db::Connection& connection, const std::string& sql) {
  auto found = rows(connection, sql);
  return found.empty() ? "<no row>" : found[0][0];
}

// The whole file: every definition and every row of every table, sorted (a
// copy may number hidden row ids differently).
inline std::vector<std::vector<std::string>> dump(db::Connection& connection) {
  std::vector<std::vector<std::string>> all = rows(connection, "SELECT type, name, sql FROM sqlite_master ORDER BY name");
  for (const auto& table : rows(connection, "SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name")) {
    auto table_rows = rows(connection, "SELECT * FROM " + table[0]);
    std::sort(table_rows.begin(), table_rows.end());
    for (auto& row : table_rows) {
      row.insert(row.begin(), table[0]);
      all.push_back(std::move(row));
    }
  }
  return all;
}

inline db::Connection open_file(const std::filesystem::path& path) { return std::move(db::Connection::open(path).value()); }

}  // namespace testing_support
