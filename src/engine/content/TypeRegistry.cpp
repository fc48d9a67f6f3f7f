/*
 * Keeps the run-time description of component types and enums, which content code looks up by name
 * or by C++ type. Insert creates an entry once per type; the name map owns it, and the type map
 * holds a plain pointer to the same object. Enum names live in a separate table that the enum
 * codec reads. Failed lookups return null, and ClosestName supplies the suggestions for messages.
 */
#include "engine/content/TypeRegistry.h"

#include <algorithm>

#include <nlohmann/json.hpp>

namespace engine {

const char* ArgKindName(ArgKind kind) {
  switch (kind) {
    case ArgKind::None: return "none";
    case ArgKind::Bool: return "bool";
    case ArgKind::Int: return "int";
    case ArgKind::Float: return "float";
    case ArgKind::String: return "string";
  }
  return "none";
}

// Exact, case-sensitive match. The pointer leads into the fields vector, so adding a field may
// invalidate it.
const FieldInfo* TypeInfo::FindField(std::string_view field) const {
  for (const auto& f : fields)
    if (f.name == field) return &f;
  return nullptr;
}

const OperationInfo* TypeInfo::FindOperation(std::string_view operation) const {
  for (const auto& o : operations)
    if (o.name == operation) return &o;
  return nullptr;
}

TypeRegistry& TypeRegistry::Global() {
  // Built on the first call, so registration from another file's static initialiser finds it
  // ready.
  static TypeRegistry registry;
  return registry;
}

TypeInfo& TypeRegistry::Insert(std::string name, std::type_index type, bool& isNew) {
  // A type already known keeps its first name; the name passed now is ignored, and isNew tells the
  // caller so.
  if (auto it = byType_.find(type); it != byType_.end()) {
    isNew = false;
    return *it->second;
  }
  isNew = true;
  auto info = std::make_unique<TypeInfo>();
  info->name = name;
  info->type = type;
  TypeInfo* raw = info.get();
  byName_[name] = std::move(info);
  byType_[type] = raw;
  return *raw;
}

const TypeInfo* TypeRegistry::Find(std::string_view name) const {
  auto it = byName_.find(name);
  return it == byName_.end() ? nullptr : it->second.get();
}

const TypeInfo* TypeRegistry::Find(const std::type_info& type) const {
  auto it = byType_.find(std::type_index(type));
  return it == byType_.end() ? nullptr : it->second;
}

std::vector<const TypeInfo*> TypeRegistry::All() const {
  std::vector<const TypeInfo*> out;
  for (const auto& [name, info] : byName_) out.push_back(info.get());
  return out;
}

std::string TypeRegistry::Suggest(std::string_view name) const {
  std::vector<std::string> names;
  // Types whose `add` is unset are left out of the suggestions.
  for (const auto& [n, info] : byName_)
    if (info->add) names.push_back(n);
  return ClosestName(name, names);
}

nlohmann::json TypeRegistry::Describe() const {
  nlohmann::json out = nlohmann::json::object();
  for (const auto& [name, info] : byName_) {
    nlohmann::json fields = nlohmann::json::object();
    // Field type names are computed at this moment, so enums registered by now appear under their
    // names.
    for (const auto& f : info->fields) fields[f.name] = f.typeName();
    nlohmann::json ops = nlohmann::json::object();
    for (const auto& o : info->operations) ops[o.name] = ArgKindName(o.arg);
    out[name] = {{"fields", fields}, {"operations", ops}};
  }
  return out;
}

void TypeRegistry::AddEnumNames(const std::type_info& type, std::string enumName,
                                std::vector<std::pair<int, std::string>> values) {
  enums_[std::type_index(type)] = {std::move(enumName), std::move(values)};
}

const TypeRegistry::EnumNames* TypeRegistry::FindEnum(const std::type_info& type) const {
  auto it = enums_.find(std::type_index(type));
  return it == enums_.end() ? nullptr : &it->second;
}

// Edit distance ignoring ASCII case; returns "" when nothing is close enough.
std::string ClosestName(std::string_view name, const std::vector<std::string>& candidates) {
  auto lower = [](char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c); };
  auto distance = [&](std::string_view a, std::string_view b) {
    // Two rows are enough: prev holds the distances for one letter fewer of a, and after the swap
    // it holds the finished row.
    std::vector<std::size_t> prev(b.size() + 1), cur(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j) prev[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
      cur[0] = i;
      for (std::size_t j = 1; j <= b.size(); ++j)
        cur[j] = std::min({prev[j] + 1, cur[j - 1] + 1, prev[j - 1] + (lower(a[i - 1]) == lower(b[j - 1]) ? 0 : 1)});
      std::swap(prev, cur);
    }
    return prev[b.size()];
  };
  std::string best;
  // The comparison below is strict, so 5 letters allow 2 edits and 12 letters allow 4. On a tie
  // the earlier candidate stays.
  std::size_t bestDistance = std::max<std::size_t>(2, name.size() / 3) + 1;
  for (const auto& c : candidates) {
    std::size_t d = distance(name, c);
    if (d < bestDistance) {
      bestDistance = d;
      best = c;
    }
  }
  return best;
}

}  // namespace engine
