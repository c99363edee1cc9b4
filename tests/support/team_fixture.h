// A started database behind the real dispatcher, driven the way the page
// drives it: a command name and JSON arguments in, JSON or an error text out.
#pragma once

#include <gtest/gtest.h>

#include "db/db_state.h"
#include "ipc/command_table.h"
#include "support/database.h"
#include "support/invoke.h"

namespace testing_support {

class TeamFixture : public ::testing::Test, public DatabaseFixture {
 protected:
  void SetUp() override {
    Result<db::Connection> connection = start_quietly();
    ASSERT_TRUE(connection) << connection.error();
    state = std::make_shared<db::DbState>(std::move(*connection));
    app.states().manage(state);
  }

  // The reply's JSON value; fails the test when the command failed.
  ipc::Json ok(const std::string& command, const std::string& args = "{}") {
    const ipc::Reply reply = invoke(dispatcher, command, args);
    EXPECT_TRUE(reply.ok) << command << " " << args << ": " << error_text(reply);
    return ipc::Json::parse(reply.json);
  }

  // The error text of the reply, or "<ok: ...>".
  std::string fails(const std::string& command, const std::string& args = "{}") {
    return error_text(invoke(dispatcher, command, args));
  }

  // Creates the first user (an admin) and users of the given roles; returns their ids.
  std::int64_t first_admin(const std::string& name = "Ada") {
    return ok("upsert_user_profile", R"({"input":{"name":")" + name + R"(","email":"","role":"admin"}})")["id"];
  }
  std::int64_t add_user(const std::string& name, const std::string& role) {
    return ok("save_team_user", R"({"input":{"name":")" + name + R"(","email":"","role":")" + role + R"("}})")["id"];
  }
  void become(std::int64_t user_id) { ok("switch_active_user", R"({"userId":)" + std::to_string(user_id) + "}"); }

  db::Connection& connection() { return *state->connection.lock_ignoring_poison(); }

  // Runs one statement on the test's connection; fails the test when it fails.
  void sql(const std::string& statement) {
    Result<std::int64_t> ran = connection().execute(statement);
    ASSERT_TRUE(ran) << statement << ": " << ran.error();
  }

  // Makes the active user one of the given team role ("" leaves no active user;
  // "admin" keeps the first administrator).
  void act_as(const std::string& team_role) {
    if (team_role == "admin") return;
    if (team_role.empty()) {
      sql("DELETE FROM app_settings WHERE key = 'current_user_id'");
      return;
    }
    become(add_user("Someone", team_role));
  }

  // The audit log, oldest first: action, entity type, entity id, details.
  std::vector<std::vector<std::string>> audit() {
    return rows(connection(), "SELECT action, entity_type, entity_id, details FROM audit_logs ORDER BY id");
  }

  // Marks the database lock poisoned, as a task that failed inside it would.
  void poison_database_lock() {
    try {
      auto guard = state->lock();
      throw std::runtime_error("failure while holding the lock");
    } catch (const std::runtime_error&) {
    }
  }

  std::shared_ptr<db::DbState> state;
  runtime::TaskPool tasks;
  ipc::Dispatcher dispatcher{ipc::command_table(), app, tasks};
};

}  // namespace testing_support
