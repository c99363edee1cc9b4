// Prepared statements of one connection kept for reuse, so that a statement
// run again and again (a count per role, a read per candidate) is compiled by
// SQLite once rather than on every call.
//
// A statement is keyed by its exact SQL text. take() hands it out and removes
// it from the cache, so two users never share one; give_back() resets it and
// clears its bindings before keeping it, so a reused statement starts as a
// freshly prepared one would, whatever its last step did (a row left unread,
// a failure). SQLite recompiles a kept statement by itself when the schema
// changes. At most kCapacity statements are kept, the least recently given
// back going first. Not thread-safe: the connection's user serialises it.
#pragma once

#include <sqlite3.h>

#include <cstddef>
#include <list>
#include <string>
#include <string_view>
#include <unordered_map>

namespace db {

class StatementCache {
 public:
  static constexpr std::size_t kCapacity = 128;

  StatementCache() = default;
  StatementCache(const StatementCache&) = delete;
  StatementCache& operator=(const StatementCache&) = delete;
  ~StatementCache();

  // The kept statement of exactly this text, now the caller's; nullptr when
  // none is kept.
  sqlite3_stmt* take(std::string_view sql);

  // Keeps statement (prepared from sql) for the next take(), or finalizes it
  // once the cache is closed or already keeps one of that text.
  void give_back(std::string_view sql, sqlite3_stmt* statement);

  // Finalizes every kept statement; from now on statements given back are
  // finalized at once. REQUIRES: called before the connection is closed.
  void close();

 private:
  struct Kept {
    std::string sql;
    sqlite3_stmt* statement;
  };
  using Order = std::list<Kept>;  // most recently given back first

  Order order_;
  std::unordered_map<std::string_view, Order::iterator> by_text_;  // views into order_'s texts
  bool closed_ = false;
};

}  // namespace db
