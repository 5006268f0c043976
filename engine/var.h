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

// A handle of one field of type T, looked up once by name (`Var::ref`). It is good for every
// store made from the same list of fields; an empty handle names no field.
template <class T>
class FieldRef {
 public:
  FieldRef() = default;
  bool valid() const { return index_ != kNone; }

 private:
  friend class Var;
  static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
  explicit FieldRef(std::size_t i) : index_(i) {}
  std::size_t index_ = kNone;
};
using FlagRef = FieldRef<bool>;
using NumberRef = FieldRef<std::int64_t>;
using TextRef = FieldRef<std::string>;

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

  // The handle of a field of type T, or an empty one when there is none of that name and type
  // (no content error: the caller reports it with what it knows of where the name came from).
  template <class T>
  FieldRef<T> ref(std::string_view name) const;
  // Fields through their handles; an empty handle is a content error.
  bool flag(FlagRef f) const;
  void set_flag(FlagRef f, bool v);
  std::int64_t number(NumberRef n) const;
  void set_number(NumberRef n, std::int64_t v);
  const std::string& text(TextRef t) const;
  void set_text(TextRef t, std::string v);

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
  // The slot of a handle, or null after reporting an empty or foreign handle.
  template <class T>
  T* at(FieldRef<T> f);
  template <class T>
  const T* at(FieldRef<T> f) const {
    return const_cast<Var*>(this)->at(f);
  }

  std::vector<std::string> names_;
  std::vector<FieldValue> initial_;
  std::vector<FieldValue> values_;
  std::map<std::string, std::size_t, std::less<>> index_;
};

}  // namespace engine
