/*
 * Notes in one walk where the first value of each key lies, so that a lookup parses only that
 * stretch. A failure of the walk is kept, and values that lie before it can still be read.
 */
#include "ipc/argument_index.h"

#include "json/text_source.h"

namespace ipc {

ArgumentIndex::ArgumentIndex(std::string_view text) : text_(text) {
  try {
    walk();
  } catch (const json::ReadError& failure) {
    failure_ = failure.what();
  }
}

void ArgumentIndex::walk() {
  json::TextSource source(text_);
  if (source.peek() != json::Kind::Object) return;
  source.begin_object();
  std::string key;
  while (source.next_key(key)) {
    // A value the walk stops inside stretches to the end of the text, so that
    // reading it meets the same failure.
    const auto [found, first] = members_.try_emplace(key, Member{source.offset(), text_.size() - source.offset()});
    if (!first) found->second.repeated = true;
    source.skip_value();
    // For {"a":12} the value starts at offset 5 and the walk stops at 7, so the length is 2.
    if (first) found->second.length = source.offset() - found->second.start;
  }
}

bool ArgumentIndex::read(const std::string& key, const std::function<void(json::Source&)>& reader) const {
  const auto found = members_.find(key);
  if (found != members_.end()) {
    const Member& member = found->second;
    json::TextSource value(text_.substr(member.start, member.length));
    reader(value);
    if (member.repeated) throw json::ReadError("duplicate field `" + key + "`");
  }
  // Thrown for an absent key too, since the key might have stood beyond the point where the walk
  // stopped.
  if (failure_) throw json::ReadError(*failure_);
  return found != members_.end();
}

}  // namespace ipc
