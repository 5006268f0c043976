// A game module's state store: a fixed set of typed fields (flags, whole numbers, texts) with
// their initial values, reached by name, also by names built at run time ("star" + "2" +
// "Hitted"). A name that names no field is a content error; the store never grows a field.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace engine {

using FieldValue = std::variant<bool, std::int64_t, std::string>;

struct FieldSpec {
  std::string name;
  FieldValue initial;
};

// Text of a value as scripts and dumps show it: true/false, a number, a quoted text.
std::string format_value(const FieldValue& v);

class Var {
 public:
  // The engine's own fields, present in every game.
  static constexpr const char* kPause = "Pause";
  static constexpr const char* kGameScore = "gameScore";
  static constexpr const char* kCframe = "cframe";

  // A store of the game's fields plus the engine's; a repeated name is a content error.
  explicit Var(const std::vector<FieldSpec>& game_fields);

  bool has(std::string_view name) const { return index_.count(name) != 0; }
  std::size_t size() const { return values_.size(); }

  bool flag(std::string_view name) const;
  void set_flag(std::string_view name, bool v);
  std::int64_t number(std::string_view name) const;
  void set_number(std::string_view name, std::int64_t v);
  const std::string& text(std::string_view name) const;
  void set_text(std::string_view name, std::string v);
  // The value of a field, or nothing when the store has no such field (no content error).
  std::optional<FieldValue> value(std::string_view name) const;

  // Every field back to its initial value.
  void resetVar();

  // Names in the order they were declared, the engine's first.
  const std::vector<std::string>& names() const { return names_; }

 private:
  // The slot of `name` holding a value of type T, or null after reporting the content error.
  template <class T>
  const T* slot(std::string_view name) const;
  template <class T>
  T* slot(std::string_view name) {
    return const_cast<T*>(static_cast<const Var*>(this)->slot<T>(name));
  }
  void add(const FieldSpec& f);

  std::vector<std::string> names_;
  std::vector<FieldValue> initial_;
  std::vector<FieldValue> values_;
  std::map<std::string, std::size_t, std::less<>> index_;
};

}  // namespace engine
