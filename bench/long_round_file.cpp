/*
 * Creates the file, lets the application's own start-up code open it through a fake app, then adds
 * the long round on that connection.
 */
#include "long_round_file.h"

#include <iostream>

#include "app/open_database.h"
#include "application_file.h"
#include "long_round.h"
#include "shell/app_context.h"
#include "support/fake_app.h"

namespace bench {

Result<std::int64_t> write_long_round_file(const std::filesystem::path& folder) {
  // The connection made here ends with this if statement, before start-up opens the file.
  if (Result<db::Connection> made = create_application_file(folder, ""); !made) return error(made.error());
  testing_support::FakeApp app;
  app.set_data_directory(folder / "data" / shell::Identity{}.identifier);
  std::cout.setstate(std::ios::failbit);  // the start-up lines would bury the figures
  Result<db::Connection> opened = app::open_database(app);
  std::cout.clear();
  if (!opened) return error(opened.error());
  return add_long_round(*opened);
}

}  // namespace bench
