/*
 * Converts JSON values into typed fields and reports those that do not fit through the
 * LoadContext. The helpers in `detail` check kind and range before narrowing, and the Color and
 * Template codecs build on them or on the context's template loading. It also holds the checks on
 * asset names and the Instantiate functions, which hand a Template's asset to InstantiateTemplate
 * in the current Runtime.
 */
#include "engine/content/FieldCodec.h"

#include <cxxabi.h>

#include <cstdlib>
#include <limits>

#include "engine/app/Runtime.h"
#include "engine/base/Log.h"
#include "engine/content/Content.h"

namespace engine {

std::string JsonKind(const nlohmann::json& j) {
  switch (j.type()) {
    case nlohmann::json::value_t::null: return "null";
    case nlohmann::json::value_t::boolean: return "bool";
    case nlohmann::json::value_t::number_integer:
    case nlohmann::json::value_t::number_unsigned: return "integer";
    case nlohmann::json::value_t::number_float: return "number";
    case nlohmann::json::value_t::string: return "string \"" + j.get<std::string>() + "\"";
    case nlohmann::json::value_t::array: return "array";
    case nlohmann::json::value_t::object: return "object";
    default: return "value";
  }
}

// Returns an empty string for an acceptable name. Otherwise the text starts with a verb ("is
// empty", "holds a NUL byte"), so a caller can put the name in front of it.
std::string AssetNameProblem(std::string_view name) {
  // A file or folder name leaves room for the suffix the loader adds (".controller.json").
  constexpr std::size_t kMaxPart = 200, kMaxName = 1024;
  if (name.empty()) return "is empty; name a file";
  if (name.find('\0') != std::string_view::npos) return "holds a NUL byte";
  if (name.front() == '/' || name.front() == '\\')
    return "is an absolute path; name a file inside the assets folder";
  if (name.size() > kMaxName)
    return "is too long (" + std::to_string(name.size()) + " characters; at most " +
           std::to_string(kMaxName) + ")";
  std::size_t start = 0;
  // Walks the parts between separators, taking both slash kinds on every platform. Only a whole
  // part equal to ".." is refused: "a/../b" fails and "a..b" passes. The last part sets `end` to
  // the size, so `start` moves one past it and the loop ends.
  while (start <= name.size()) {
    std::size_t end = name.find_first_of("/\\", start);
    if (end == std::string_view::npos) end = name.size();
    std::string_view part = name.substr(start, end - start);
    if (part == "..") return "leaves the assets folder (\"..\"); name a file inside it";
    if (part.size() > kMaxPart)
      return "is too long for a file name (" + std::to_string(part.size()) +
             " characters in one name; at most " + std::to_string(kMaxPart) + ")";
    start = end + 1;
  }
  return "";
}

namespace detail {

// Accepts whole numbers written as floats too: 5.0 reads as 5, while 5.5 falls through to the
// "expected" message. `out` is written only on success.
bool ReadInteger(const nlohmann::json& j, long long min, long long max, const char* type, long long& out,
                 LoadContext& ctx) {
  auto outOfRange = [&] {
    ctx.Error("integer " + j.dump() + " is beyond the range of " + type + " (" + std::to_string(min) +
              " to " + std::to_string(max) + ")");
    return false;
  };
  // Has to come before the signed case, because is_number_integer is also true for unsigned
  // values, and one above the long long range would turn negative when read as signed.
  if (j.is_number_unsigned()) {
    if (j.get<std::uint64_t>() > static_cast<std::uint64_t>(max)) return outOfRange();
    out = static_cast<long long>(j.get<std::uint64_t>());
    return true;
  }
  if (j.is_number_integer()) {
    long long n = j.get<long long>();
    if (n < min || n > max) return outOfRange();
    out = n;
    return true;
  }
  if (j.is_number_float() && std::isfinite(j.get<double>()) &&
      std::floor(j.get<double>()) == j.get<double>()) {
    double d = j.get<double>();
    if (d < static_cast<double>(min) || d > static_cast<double>(max)) return outOfRange();
    out = static_cast<long long>(d);
    return true;
  }
  ctx.Error(std::string("expected ") + type + ", got " + JsonKind(j));
  return false;
}

// Needs a JSON number, as get<double> throws for other kinds. The comparison is made in double
// because casting an out-of-range value to float is undefined; 1e39 is refused here.
std::string FloatProblem(const nlohmann::json& j) {
  double d = j.get<double>();
  if (!std::isfinite(d)) return "expected a finite float";
  if (std::abs(d) > static_cast<double>(std::numeric_limits<float>::max()))
    return "the number " + j.dump() + " is beyond the range of float (about 3.4e38)";
  return "";
}

// Fills `out` element by element, so a failure at index 2 leaves the first two already
// overwritten. Callers that must keep the old value on error should read into a temporary, as the
// Color codec does.
bool ReadFloats(const nlohmann::json& j, float* out, int count, LoadContext& ctx, const char* what) {
  if (!j.is_array() || static_cast<int>(j.size()) != count) {
    ctx.Error(std::string("expected ") + what + ", got " + JsonKind(j));
    return false;
  }
  for (int i = 0; i < count; ++i) {
    if (!j[i].is_number() || !std::isfinite(j[i].get<double>())) {
      ctx.Error(std::string("expected ") + what + " of finite numbers");
      return false;
    }
    if (std::string why = FloatProblem(j[i]); !why.empty()) {
      // Adds the index to the error's location, so the message points at the offending element.
      LoadContext::Segment seg(ctx, static_cast<std::size_t>(i));
      ctx.Error(why);
      return false;
    }
    out[i] = static_cast<float>(j[i].get<double>());
  }
  return true;
}

// Null is a valid reference and returns true without touching `id`. Pass in an empty string to
// tell null from a named id.
bool ReadRefId(const nlohmann::json& j, std::string& id, LoadContext& ctx) {
  if (j.is_null()) return true;
  // The size test makes "ref" the sole key, so an object with extra keys is refused instead of
  // having them ignored.
  if (j.is_object() && j.size() == 1 && j.contains("ref") && j["ref"].is_string()) {
    id = j["ref"].get<std::string>();
    return true;
  }
  ctx.Error("expected a reference {\"ref\": \"id\"} or null, got " + JsonKind(j));
  return false;
}

nlohmann::json WriteObjectRef(const GameObject* go) {
  if (!go) return nullptr;
  return go->Path();
}

// Prefers the registered name, then the demangled C++ name without its namespace, as in
// "engine::Foo" to "Foo". If demangling fails, the raw type name is used.
std::string TypeNameOf(const std::type_info& type) {
  if (const TypeInfo* info = TypeRegistry::Global().Find(type)) return info->name;
  int status = 0;
  char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
  std::string name = status == 0 && demangled ? demangled : type.name();
  // __cxa_demangle allocates with malloc, so the buffer is released with free, after it was copied
  // into `name`. Freeing null after a failure does nothing.
  std::free(demangled);
  if (auto colon = name.rfind("::"); colon != std::string::npos) name = name.substr(colon + 2);
  return name;
}

}  // namespace detail

// Assigns `v` only once the whole value has been read, so a malformed colour leaves the field as
// it was.
void FieldCodec<Color>::Read(const nlohmann::json& j, Color& v, LoadContext& ctx) {
  if (j.is_string()) {
    std::string s = j.get<std::string>();
    auto hex = [](char c) -> int {
      if (c >= '0' && c <= '9') return c - '0';
      if (c >= 'a' && c <= 'f') return c - 'a' + 10;
      if (c >= 'A' && c <= 'F') return c - 'A' + 10;
      return -1;
    };
    if (!s.empty() && s[0] == '#' && (s.size() == 7 || s.size() == 9)) {
      // Alpha starts at 1 and stays there for the six-digit form.
      float parts[4] = {1, 1, 1, 1};
      bool ok = true;
      // Takes two digits per step: "#FF8000" gives 255/255 = 1, 128/255 = about 0.502 and 0. The
      // length check admits only 7 or 9 characters, which keeps i / 2 within the four parts.
      for (std::size_t i = 0; i + 1 < s.size(); i += 2) {
        int hi = hex(s[i + 1]), lo = i + 2 < s.size() ? hex(s[i + 2]) : -1;
        if (hi < 0 || lo < 0) {
          ok = false;
          break;
        }
        parts[i / 2] = static_cast<float>(hi * 16 + lo) / 255.0f;
      }
      if (ok) {
        v = {parts[0], parts[1], parts[2], parts[3]};
        return;
      }
    }
    return ctx.Error("expected a colour \"#RRGGBB\" or \"#RRGGBBAA\", got " + JsonKind(j));
  }
  if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
    // The fourth element keeps its 1 when the array has three numbers, which makes the colour
    // opaque.
    float f[4] = {1, 1, 1, 1};
    if (detail::ReadFloats(j, f, static_cast<int>(j.size()), ctx, "Color [r, g, b(, a)]")) v = {f[0], f[1], f[2], f[3]};
    return;
  }
  ctx.Error("expected Color [r, g, b(, a)] or \"#RRGGBB\", got " + JsonKind(j));
}

void FieldCodec<Template>::Read(const nlohmann::json& j, Template& v, LoadContext& ctx) {
  // Cleared first, so null, a malformed value or a template that fails to load all leave the field
  // unset.
  v = Template{};
  if (j.is_null()) return;
  if (!(j.is_object() && j.size() == 1 && j.contains("template") && j["template"].is_string()))
    return ctx.Error("expected a template {\"template\": \"Name\"} or null, got " + JsonKind(j));
  if (auto asset = ctx.LoadTemplate(j["template"].get<std::string>())) v = Template(asset);
}

nlohmann::json FieldCodec<Template>::Write(const Template& v) {
  if (!v) return nullptr;
  return {{"template", v.Name()}};
}

const std::string& Template::Name() const {
  // A static string gives the unset case something that outlives the call, since the result is a
  // reference.
  static const std::string none;
  return asset_ ? asset_->name : none;
}

GameObject* Instantiate(const Template& source, const Vector3& position, const Quaternion& rotation,
                        Transform* parent) {
  if (!source) {
    Log("Instantiate: the template is not set");
    return nullptr;
  }
  // Needs a current Runtime with its content set, as both are dereferenced here.
  Runtime& rt = Runtime::Current();
  std::vector<ContentError> errors;
  GameObject* go = InstantiateTemplate(rt.world, *rt.content, *source.Asset(), parent, &position, &rotation, errors);
  // Errors are logged and not returned; the caller sees only the pointer that InstantiateTemplate
  // gave back.
  for (const auto& e : errors) Log(e.Message());
  return go;
}

GameObject* Instantiate(const Template& source) {
  if (!source) {
    Log("Instantiate: the template is not set");
    return nullptr;
  }
  Runtime& rt = Runtime::Current();
  std::vector<ContentError> errors;
  // The null pointers are, in order, the parent, the position and the rotation: the instance gets
  // no parent and keeps the template's own placement.
  GameObject* go = InstantiateTemplate(rt.world, *rt.content, *source.Asset(), nullptr, nullptr, nullptr, errors);
  for (const auto& e : errors) Log(e.Message());
  return go;
}

}  // namespace engine
