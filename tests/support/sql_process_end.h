// An SQL function, end_process(), that ends the process on the spot as a kill
// would: no rollback, the journal left behind for the next start to find.
// A test puts it in a trigger of its fixture to kill a start at a chosen row.
#pragma once

#include <sqlite3.h>

#include <cstdlib>

namespace testing_support {

inline void end_process_now(sqlite3_context*, int, sqlite3_value**) { std::_Exit(9); }

inline int register_end_process(sqlite3* connection, char**, const sqlite3_api_routines*) {
  return sqlite3_create_function(connection, "end_process", 0, SQLITE_UTF8, nullptr, end_process_now, nullptr, nullptr);
}

// Every connection opened afterwards in this process has end_process().
// Call it in a death test's child, which the kill is meant to end (exit code 9).
inline void arm_end_process() { sqlite3_auto_extension(reinterpret_cast<void (*)()>(register_end_process)); }

}  // namespace testing_support
