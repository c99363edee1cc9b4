/*
 * Pairs a recency list that owns the statements with a hash index whose keys view the list's own
 * strings, so every removal erases the index entry before its list node.
 */
#include "db/statement_cache.h"

namespace db {

StatementCache::~StatementCache() { close(); }

sqlite3_stmt* StatementCache::take(std::string_view sql) {
  const auto found = by_text_.find(sql);
  if (found == by_text_.end()) return nullptr;
  sqlite3_stmt* statement = found->second->statement;
  const Order::iterator kept = found->second;
  by_text_.erase(found);
  order_.erase(kept);
  return statement;
}

void StatementCache::give_back(std::string_view sql, sqlite3_stmt* statement) {
  // Two statements of one text exist when a second take() came while the first was out; the later
  // one returned is dropped.
  if (closed_ || by_text_.contains(sql)) {
    sqlite3_finalize(statement);
    return;
  }
  sqlite3_reset(statement);
  sqlite3_clear_bindings(statement);
  if (order_.size() >= kCapacity) {
    sqlite3_finalize(order_.back().statement);
    by_text_.erase(order_.back().sql);
    order_.pop_back();
  }
  order_.push_front(Kept{std::string(sql), statement});
  // The key views the node's string, as the caller's sql may not outlive this call.
  by_text_.emplace(order_.front().sql, order_.begin());
}

void StatementCache::close() {
  closed_ = true;
  by_text_.clear();
  for (const Kept& kept : order_) sqlite3_finalize(kept.statement);
  order_.clear();
}

}  // namespace db
