/*
 * Walks a parsed document in place, with the same typed reads as for text. Each open container has
 * an entry on the open_ stack: begin_array() and begin_object() push it, next_item() and
 * next_key() point its element at the next value, and a read clears that pointer through
 * consume(). At the container's end the entry is popped. The root sits in no container, so
 * root_consumed_ does this job for it.
 */
#include "json/value_source.h"

namespace json {

const nlohmann::json& ValueSource::current() const {
  if (open_.empty()) {
    if (root_consumed_) throw ReadError("no value left to read");
    return *root_;
  }
  // Null between elements: either none was stepped to yet or it has been read, so no element is
  // read twice.
  if (open_.back().element == nullptr) throw ReadError("no value left to read");
  return *open_.back().element;
}

void ValueSource::consume() {
  if (open_.empty()) {
    root_consumed_ = true;
  } else {
    open_.back().element = nullptr;
  }
}

Kind ValueSource::peek() {
  switch (current().type()) {
    case nlohmann::json::value_t::null: return Kind::Null;
    case nlohmann::json::value_t::boolean: return Kind::Bool;
    case nlohmann::json::value_t::number_integer:
    case nlohmann::json::value_t::number_unsigned:
    case nlohmann::json::value_t::number_float: return Kind::Number;
    case nlohmann::json::value_t::string: return Kind::String;
    case nlohmann::json::value_t::array: return Kind::Array;
    case nlohmann::json::value_t::object: return Kind::Object;
    default: throw ReadError("unsupported JSON value");
  }
}

void ValueSource::read_null() {
  if (peek() != Kind::Null) throw_invalid_type(*this, "null");
  consume();
}

bool ValueSource::read_bool() {
  if (peek() != Kind::Bool) throw_invalid_type(*this, "a boolean");
  const bool value = current().get<bool>();
  consume();
  return value;
}

Number ValueSource::read_number() {
  if (peek() != Kind::Number) throw_invalid_type(*this, "a number");
  const nlohmann::json& value = current();
  Number number;
  number.as_float = value.get<double>();
  // Tested first because is_number_integer() is also true for unsigned values.
  if (value.is_number_unsigned()) {
    number.as_unsigned = value.get<std::uint64_t>();
  } else if (value.is_number_integer()) {
    const auto signed_value = value.get<std::int64_t>();
    // Keeps Form::Signed for negatives only: a 5 stored as signed is reported as unsigned, as it
    // would be from text.
    if (signed_value >= 0) {
      number.as_unsigned = static_cast<std::uint64_t>(signed_value);
    } else {
      number.form = Number::Form::Signed;
      number.as_signed = signed_value;
    }
  } else {
    number.form = Number::Form::Float;
  }
  consume();
  return number;
}

std::string ValueSource::read_string() {
  if (peek() != Kind::String) throw_invalid_type(*this, "a string");
  std::string value = current().get<std::string>();
  consume();
  return value;
}

void ValueSource::begin_array() {
  if (peek() != Kind::Array) throw_invalid_type(*this, "a sequence");
  if (open_.size() >= static_cast<std::size_t>(kMaxDepth)) throw ReadError("recursion limit exceeded");
  const nlohmann::json& array = current();
  // Must come before the push: consume() acts on the innermost entry, and here that is still the
  // parent. The array reference points into the document, so it stays valid.
  consume();
  open_.push_back(Open{&array, array.begin()});
}

bool ValueSource::next_item() {
  Open& open = open_.back();
  // The step follows the iterator alone; an element left unread is passed over without an error.
  if (open.next == open.container->end()) {
    open_.pop_back();
    return false;
  }
  open.element = &*open.next;
  ++open.next;
  return true;
}

void ValueSource::begin_object() {
  if (peek() != Kind::Object) throw_invalid_type(*this, "a map");
  if (open_.size() >= static_cast<std::size_t>(kMaxDepth)) throw ReadError("recursion limit exceeded");
  const nlohmann::json& object = current();
  consume();
  open_.push_back(Open{&object, object.begin()});
}

bool ValueSource::next_key(std::string& key) {
  Open& open = open_.back();
  if (open.next == open.container->end()) {
    open_.pop_back();
    return false;
  }
  key = open.next.key();
  open.element = &open.next.value();
  ++open.next;
  return true;
}

void ValueSource::skip_value() {
  // Called for its check alone: it throws if no value is left. One consume() then drops a whole
  // subtree.
  current();
  consume();
}

}  // namespace json
