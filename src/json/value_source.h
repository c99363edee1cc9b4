// ValueSource: reads an already parsed JSON value (a command's arguments).
//
// Its errors carry no position. The value is borrowed and must outlive the source.
#pragma once

#include <vector>

#include "json/source.h"

namespace json {

class ValueSource final : public Source {
 public:
  explicit ValueSource(const nlohmann::json& value) : root_(&value) {}

  Kind peek() override;
  void read_null() override;
  bool read_bool() override;
  Number read_number() override;
  std::string read_string() override;
  void begin_array() override;
  bool next_item() override;
  void begin_object() override;
  bool next_key(std::string& key) override;
  void skip_value() override;
  std::string where() const override { return ""; }

 private:
  // The value the next read consumes.
  const nlohmann::json& current() const;
  void consume();

  struct Open {
    const nlohmann::json* container;
    nlohmann::json::const_iterator next;
    const nlohmann::json* element = nullptr;  // the element being read
  };
  const nlohmann::json* root_;
  bool root_consumed_ = false;
  std::vector<Open> open_;
};

}  // namespace json
