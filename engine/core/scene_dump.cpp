/*
 * Turns the scene into JSON by walking depth-first from the world's roots, inactive objects
 * included. Each object gathers its own values, then its components, then its children in sibling
 * order. A component adds its fields through JsonFields to the same JSON object that already holds
 * its type and enabled flag.
 */
#include "engine/core/scene_dump.h"

#include <nlohmann/json.hpp>

#include "engine/core/component.h"
#include "engine/core/field_writer.h"
#include "engine/core/world.h"

namespace engine {

namespace {

using Json = nlohmann::ordered_json;

Json Vec(vec3 v) {
  return Json::array({v.x, v.y, v.z});
}

// Holds a reference to the caller's JSON, so it must not outlive it. A repeated name keeps the
// later value: a component field called "type" would replace the type name.
class JsonFields final : public FieldWriter {
 public:
  explicit JsonFields(Json& out) : out_(out) {}
  void Bool(std::string_view n, bool v) override { out_[std::string(n)] = v; }
  void Int(std::string_view n, long long v) override { out_[std::string(n)] = v; }
  void Float(std::string_view n, double v) override { out_[std::string(n)] = v; }
  void String(std::string_view n, std::string_view v) override { out_[std::string(n)] = std::string(v); }
  void Vec3(std::string_view n, vec3 v) override { out_[std::string(n)] = Vec(v); }
  void Ints(std::string_view n, std::span<const int> v) override { out_[std::string(n)] = Json(v); }

 private:
  Json& out_;
};

Json DumpObject(GameObject& o) {
  Json j;
  j["name"] = o.name();
  j["tag"] = o.tag();
  j["active"] = o.activeSelf();
  j["position"] = Vec(o.transform().position());
  j["scale"] = Vec(o.transform().localScale());
  Json components = Json::array();
  for (const auto& c : o.components()) {
    Json cj;
    cj["type"] = c->TypeName();
    cj["enabled"] = c->enabled();
    JsonFields fields(cj);
    c->DumpFields(fields);
    components.push_back(std::move(cj));
  }
  j["components"] = std::move(components);
  Json children = Json::array();
  for (Transform* child : o.transform().children()) children.push_back(DumpObject(child->gameObject()));
  j["children"] = std::move(children);
  return j;
}

}  // namespace

std::string DumpScene(World& world) {
  Json roots = Json::array();
  for (Transform* t : world.roots()) roots.push_back(DumpObject(t->gameObject()));
  Json out;
  out["frame"] = world.time().frameCount;
  out["time"] = world.time().time;
  out["objects"] = std::move(roots);
  // Invalid UTF-8 in a name becomes a replacement character, where the default handler would
  // throw.
  return out.dump(2, ' ', false, Json::error_handler_t::replace);
}

}  // namespace engine
