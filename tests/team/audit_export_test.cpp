/*
 * Runs the audit log and the bulk export through named commands, then checks the replies and what
 * is left in the database and on disk. The log tests fill or drop audit_logs by SQL and read it
 * back with get_audit_log. The export tests share a downloads directory, which must be handed to
 * the app before an export can succeed. An export ends under one fixed name, but is first written
 * beside it under a name ending in .partial- and the process id, and it leaves an audit row when
 * it succeeds.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <iterator>

#include "support/team_fixture.h"
#include "team/audit.h"
#include "team/export.h"

namespace {

namespace fs = std::filesystem;
using testing_support::dump;
using testing_support::open_file;
using testing_support::scalar;

// A file that cannot be opened reads as an empty string, just as an empty file does.
std::string read_bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class AuditLogTest : public testing_support::TeamFixture {};

TEST_F(AuditLogTest, ReturnsTheNewest250) {
  first_admin();
  EXPECT_EQ(ok("get_audit_log"), ipc::Json::array());
  // The query counts i from 1 to 300 into an empty table, so each row's id equals its i. The CASE
  // has no ELSE, so odd rows get a NULL entity_id and even rows get their own number.
  ASSERT_TRUE(connection().execute_batch(R"SQL(
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 300)
INSERT INTO audit_logs (user_id, user_name, action, entity_type, entity_id) SELECT 1, 'Ada', 'edit_role', 'role',
  CASE WHEN i % 2 = 0 THEN i END FROM n;
)SQL"));
  const ipc::Json log = ok("get_audit_log");
  ASSERT_EQ(log.size(), 250u);
  // The newest come first: of ids 300 down to 1, the first 250 end at 51.
  EXPECT_EQ(log.front()["id"], 300);
  EXPECT_EQ(log.back()["id"], 51);
  // Index 1 is id 299, an odd row, so its NULL must arrive as a JSON null.
  EXPECT_EQ(log[1]["entity_id"], nullptr);
  // The raw text is compared because parsed JSON would not show the order of the fields. It stops
  // before the value of created_at, which changes from run to run.
  EXPECT_TRUE(testing_support::invoke(dispatcher, "get_audit_log")
                  .json.starts_with(R"([{"id":300,"user_id":1,"user_name":"Ada","action":"edit_role",)"
                                    R"("entity_type":"role","entity_id":300,"details":"","created_at":")"));

  become(add_user("Ivo", "interviewer"));
  EXPECT_EQ(fails("get_audit_log"), "403 Forbidden: interviewer cannot perform manage_users");
}

TEST_F(AuditLogTest, ABrokenAuditTableNeverFailsTheChange) {
  first_admin();
  // With the table gone the save cannot write its audit row, yet it must still succeed. Only
  // reading the log reports the error.
  ASSERT_TRUE(connection().execute_batch("DROP TABLE audit_logs;"));
  EXPECT_EQ(ok("save_team_user", R"({"input":{"name":"Cy","email":"","role":"recruiter"}})")["name"], "Cy");
  EXPECT_EQ(fails("get_audit_log"), "Failed to prepare audit log: no such table: audit_logs");
}

class ExportTest : public testing_support::TeamFixture {
 protected:
  void SetUp() override {
    TeamFixture::SetUp();
    // The apostrophe would end an SQL string literal early if the path were put into a statement
    // unescaped.
    downloads = dir.path() / "home" / "O'Brien's files" / "Downloads";
    fs::create_directories(downloads);
    app.set_downloads_directory(downloads);
    first_admin();
  }
  fs::path export_file() const { return downloads / "quorel-all-data.sqlite3"; }
  fs::path downloads;
};

TEST_F(ExportTest, WritesACopyEqualToTheDatabase) {
  ASSERT_TRUE(connection().execute("INSERT INTO roles (title, seniority, jd_text) VALUES ('QA', 'mid', 'it''s')"));
  const ipc::Json path = ok("bulk_export_all_data");
  EXPECT_EQ(path, export_file().string());
  {
    // The block closes this connection before the second export below replaces the file.
    db::Connection copy = open_file(export_file());
    // The copy is taken before its own audit row is written.
    const auto without_audit = [](std::vector<std::vector<std::string>> all) {
      // The source is dumped after the export, so it has one audit row more than the copy. That
      // insert also moves the table's counter in sqlite_sequence, so both are left out on both
      // sides.
      std::erase_if(all, [](const auto& row) {
        return row[0] == "audit_logs" || (row[0] == "sqlite_sequence" && row[1] == "audit_logs");
      });
      return all;
    };
    const auto source_rows = without_audit(dump(connection()));
    const auto copy_rows = without_audit(dump(copy));
    EXPECT_EQ(copy_rows, source_rows);
  }
  EXPECT_EQ(testing_support::rows(connection(), "SELECT action, entity_type, entity_id, details FROM audit_logs"),
            (std::vector<std::vector<std::string>>{{"bulk_export", "database", "NULL", export_file().string()}}));
  EXPECT_EQ(ok("bulk_export_all_data"), export_file().string());  // a second export replaces the first
  EXPECT_EQ(fs::directory_iterator(downloads)->path(), export_file());
}

TEST_F(ExportTest, TheCopyIsPrivateAndCopiesLeftByKilledExportsGo) {
  const std::string left = export_file().string() + ".partial-";
  // 2147483647 is the largest 32-bit signed number, far above the process ids a system hands out,
  // so no running process owns these files. The second name is that of a rollback journal beside
  // the first.
  const std::vector<fs::path> stale = {left + "2147483647", left + "2147483647-journal"};
  // Not partial copies, or copies of a process that still runs (pid 1 always does).
  const std::vector<fs::path> kept = {left + "1", left + "abc", left + "12x", downloads / "notes.partial-2147483647"};
  for (const auto& path : stale) std::ofstream(path) << "half";
  for (const auto& path : kept) std::ofstream(path) << "mine";

  ok("bulk_export_all_data");
  // The struct keyword is needed because a function is also named stat.
  struct stat info {};
  ASSERT_EQ(stat(export_file().c_str(), &info), 0);
  // The mask drops the file type bits. What remains is reading and writing for the owner alone.
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  for (const auto& path : stale) EXPECT_FALSE(fs::exists(path)) << path;
  for (const auto& path : kept) EXPECT_TRUE(fs::exists(path)) << path;
}

TEST_F(ExportTest, AFailedExportKeepsTheEarlierOne) {
  ok("bulk_export_all_data");
  const std::string earlier = read_bytes(export_file());
  // The new row makes a fresh copy differ from the earlier one, so equal bytes below prove that
  // the old file stayed.
  ASSERT_TRUE(connection().execute("INSERT INTO roles (title, seniority, jd_text) VALUES ('New', 'mid', 'jd')"));

  // Something the copy cannot be written over stands where it would be written.
  const fs::path partial = export_file().string() + ".partial-" + std::to_string(getpid());
  // The commands run in this process, so getpid gives the name the export will use. The directory
  // has an entry inside, so a plain remove cannot clear it away either.
  fs::create_directories(partial / "in-the-way");
  const std::string failure = fails("bulk_export_all_data");
  EXPECT_EQ(failure.rfind("Failed to export data: ", 0), 0u) << failure;
  EXPECT_EQ(read_bytes(export_file()), earlier);
  // The one row is from the first export; the failed one adds none.
  EXPECT_EQ(scalar(connection(), "SELECT COUNT(*) FROM audit_logs WHERE action = 'bulk_export'"), "1");
}

TEST_F(ExportTest, RefusesADirectoryInTheWayAndNonAdministrators) {
  fs::create_directories(export_file());
  EXPECT_EQ(fails("bulk_export_all_data"), "Failed to replace previous export: Is a directory");
  // The directory is empty, so remove takes it away, and the last check can then tell that nothing
  // was exported.
  fs::remove(export_file());

  app.set_downloads_directory(error("no such folder"));
  EXPECT_EQ(fails("bulk_export_all_data"), "Failed to locate Downloads: no such folder");
  app.set_downloads_directory(downloads);

  become(add_user("Ivo", "interviewer"));
  EXPECT_EQ(fails("bulk_export_all_data"), "403 Forbidden: interviewer cannot perform manage_users");
  EXPECT_FALSE(fs::exists(export_file()));
}

}  // namespace
