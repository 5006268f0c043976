/*
 * Keeps a fixed list of typed fields in parallel vectors, with a map from each name to its
 * position. Access by name goes through `slot` and access by handle through `at`; both give a
 * pointer into `values_`, or null. Readers turn null into false, 0 or an empty text, and writers
 * then change nothing, so a wrong name or type does not stop the caller. Positions are settled in
 * the constructor and do not move afterwards, which is what lets a handle be a bare position.
 */
#include "engine/var.h"

#include "engine/content_error.h"

namespace engine {

namespace {

const char* type_name(const FieldValue& v) {
  if (std::holds_alternative<bool>(v)) return "flag";
  if (std::holds_alternative<std::int64_t>(v)) return "whole number";
  return "text";
}

template <class T>
const char* type_name_of() {
  if constexpr (std::is_same_v<T, bool>) return "flag";
  if constexpr (std::is_same_v<T, std::int64_t>) return "whole number";
  return "text";
}

}  // namespace

std::string format_value(const FieldValue& v) {
  if (const bool* b = std::get_if<bool>(&v)) return *b ? "true" : "false";
  if (const std::int64_t* n = std::get_if<std::int64_t>(&v)) return std::to_string(*n);
  return "\"" + std::get<std::string>(v) + "\"";
}

Var::Var(const std::vector<FieldSpec>& game_fields) {
  add({kPause, false});
  // The alternative stored here is also the field's type: later typed access is checked against
  // it, and setters replace the value but not the alternative.
  add({kGameScore, std::int64_t{0}});
  add({kCframe, std::string{}});
  for (const FieldSpec& f : game_fields) add(f);
}

void Var::add(const FieldSpec& f) {
  if (has(f.name)) {
    content_error("the state store declares the field '" + f.name + "' twice");
    return;
  }
  // Taken before the pushes below, the size is the position they are about to fill: after the
  // engine's three fields, the first game field gets 3.
  index_.emplace(f.name, values_.size());
  names_.push_back(f.name);
  initial_.push_back(f.initial);
  values_.push_back(f.initial);
}

template <class T>
const T* Var::slot(std::string_view name) const {
  auto it = index_.find(name);
  if (it == index_.end()) {
    content_error("the state store has no field '" + std::string(name) + "'");
    return nullptr;
  }
  const T* v = std::get_if<T>(&values_[it->second]);
  if (v == nullptr) {
    content_error("the state store's field '" + std::string(name) + "' is a " +
                  type_name(values_[it->second]) + ", not a " + type_name_of<T>());
  }
  return v;
}

bool Var::flag(std::string_view name) const {
  const bool* v = slot<bool>(name);
  return v != nullptr && *v;
}

void Var::set_flag(std::string_view name, bool v) {
  if (bool* s = slot<bool>(name)) *s = v;
}

std::int64_t Var::number(std::string_view name) const {
  const std::int64_t* v = slot<std::int64_t>(name);
  return v != nullptr ? *v : 0;
}

void Var::set_number(std::string_view name, std::int64_t v) {
  if (std::int64_t* s = slot<std::int64_t>(name)) *s = v;
}

const std::string& Var::text(std::string_view name) const {
  // Static because a reference is returned: it has to outlive the call.
  static const std::string kEmpty;
  const std::string* v = slot<std::string>(name);
  return v != nullptr ? *v : kEmpty;
}

void Var::set_text(std::string_view name, std::string v) {
  if (std::string* s = slot<std::string>(name)) *s = std::move(v);
}

std::optional<FieldValue> Var::value(std::string_view name) const {
  auto it = index_.find(name);
  if (it == index_.end()) return std::nullopt;
  return values_[it->second];
}

template <class T>
FieldRef<T> Var::ref(std::string_view name) const {
  auto it = index_.find(name);
  if (it == index_.end() || !std::holds_alternative<T>(values_[it->second])) return {};
  return FieldRef<T>(it->second);
}
// The template's body is in this source file, so the three field types are instantiated here for
// callers elsewhere.
template FlagRef Var::ref<bool>(std::string_view) const;
template NumberRef Var::ref<std::int64_t>(std::string_view) const;
template TextRef Var::ref<std::string>(std::string_view) const;

template <class T>
T* Var::at(FieldRef<T> f) {
  // An empty handle holds the largest `std::size_t`, so this one range test catches it too.
  if (f.index_ >= values_.size()) {
    content_error("a handle names no field of the state store");
    return nullptr;
  }
  return std::get_if<T>(&values_[f.index_]);
}

bool Var::flag(FlagRef f) const {
  const bool* v = at(f);
  return v != nullptr && *v;
}

void Var::set_flag(FlagRef f, bool v) {
  if (bool* s = at(f)) *s = v;
}

std::int64_t Var::number(NumberRef n) const {
  const std::int64_t* v = at(n);
  return v != nullptr ? *v : 0;
}

void Var::set_number(NumberRef n, std::int64_t v) {
  if (std::int64_t* s = at(n)) *s = v;
}

const std::string& Var::text(TextRef t) const {
  static const std::string kEmpty;
  const std::string* v = at(t);
  return v != nullptr ? *v : kEmpty;
}

void Var::set_text(TextRef t, std::string v) {
  if (std::string* s = at(t)) *s = std::move(v);
}

void Var::resetVar() {
  // Both vectors have the same length and the same types by position, so names and handles taken
  // earlier stay good.
  values_ = initial_;
}

}  // namespace engine
