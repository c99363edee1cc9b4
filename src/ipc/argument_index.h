// ArgumentIndex: where each key of an argument object lies in the page's text.
//
// The object is walked once, when the index is made; each value is then read
// from its own stretch of the text. A command that reads several keys thus
// passes over a long value (a file's bytes as numbers) once, not once a key.
// Lookups fail with the texts a walk over the whole object for that key would
// give. Not thread-safe; an index belongs to one call, decoded on one thread.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "json/source.h"

namespace ipc {

class ArgumentIndex {
 public:
  // Never throws for a malformed text: the walk's failure is kept for lookups.
  // REQUIRES: text outlives the index.
  explicit ArgumentIndex(std::string_view text);

  // Hands the value under key to reader, which consumes it; false when the key
  // is absent or the text is no object. Throws json::ReadError with the first
  // failure met walking the object up to its end: reader's own, then
  // "duplicate field `{key}`" for a second key, then a malformed text's.
  bool read(const std::string& key, const std::function<void(json::Source&)>& reader) const;

 private:
  struct Member {
    std::size_t start = 0;   // just after the key's colon
    std::size_t length = 0;  // up to where the walk passed the value
    bool repeated = false;
  };

  void walk();

  std::string_view text_;
  std::unordered_map<std::string, Member> members_;  // first occurrence of each key
  std::optional<std::string> failure_;               // what stopped the walk before the object's end
};

}  // namespace ipc
