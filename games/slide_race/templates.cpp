// Rider models sitting in a float ring (the ring's centre is the model's origin, facing +z).
#include "games/slide_race/templates.h"

#include <glm/gtc/matrix_transform.hpp>
#include <memory>

#include "engine/core/engine.h"
#include "engine/gfx/mesh.h"
#include "engine/gfx/renderers.h"
#include "games/slide_race/color_changer_char.h"

namespace pb::slide {

namespace {

// Appends `part` moved by `m` to `into`.
void merge(Mesh& into, const Mesh& part, const mat4& m) {
  const auto base = static_cast<std::uint32_t>(into.positions.size());
  const glm::mat3 nm = glm::transpose(glm::inverse(glm::mat3(m)));
  for (std::size_t i = 0; i < part.positions.size(); ++i) {
    into.positions.push_back(vec3(m * vec4(part.positions[i], 1.0f)));
    into.normals.push_back(glm::normalize(nm * part.normals[i]));
    into.uvs.push_back(part.uvs[i]);
  }
  for (const std::uint32_t i : part.indices) into.indices.push_back(base + i);
}

// A capsule from a to b.
void limb(Mesh& into, const vec3& a, const vec3& b, float radius) {
  const vec3 d = b - a;
  const float len = glm::length(d);
  const auto cap = meshes::capsule(radius, len + 2.0f * radius, 12, 4);
  const quat turn(vec3(0.0f, 1.0f, 0.0f), d / len);
  merge(into, *cap, glm::translate(mat4(1.0f), (a + b) * 0.5f) * glm::mat4_cast(turn));
}

void ball(Mesh& into, const vec3& at, const vec3& scale, float radius = 0.5f) {
  const auto s = meshes::sphere(radius, 16, 10);
  merge(into, *s, glm::translate(mat4(1.0f), at) * glm::scale(mat4(1.0f), scale));
}

struct Parts {
  std::shared_ptr<Mesh> eyes, skin, shirt, hair, woman_skin, top, skirt, long_hair;
};

const Parts& parts() {
  static const Parts* p = [] {
    auto* out = new Parts();
    out->eyes = std::make_shared<Mesh>("slide/eyes");
    ball(*out->eyes, vec3(-0.08f, 1.0f, 0.2f), vec3(0.05f, 0.07f, 0.04f), 1.0f);
    ball(*out->eyes, vec3(0.08f, 1.0f, 0.2f), vec3(0.05f, 0.07f, 0.04f), 1.0f);
    auto skin = [](Mesh& m, float legs) {
      ball(m, vec3(0.0f, 0.97f, 0.0f), vec3(0.48f, 0.5f, 0.46f));
      limb(m, vec3(-0.26f, 0.66f, 0.0f), vec3(-0.62f, 0.32f, 0.12f), 0.075f);
      limb(m, vec3(0.26f, 0.66f, 0.0f), vec3(0.62f, 0.32f, 0.12f), 0.075f);
      limb(m, vec3(-0.13f, 0.14f, 0.2f), vec3(-0.14f, 0.24f, 0.95f), legs);
      limb(m, vec3(0.13f, 0.14f, 0.2f), vec3(0.14f, 0.24f, 0.95f), legs);
    };
    out->skin = std::make_shared<Mesh>("slide/skin");
    skin(*out->skin, 0.095f);
    out->woman_skin = std::make_shared<Mesh>("slide/woman_skin");
    skin(*out->woman_skin, 0.085f);
    out->shirt = std::make_shared<Mesh>("slide/shirt");
    limb(*out->shirt, vec3(0.0f, 0.2f, 0.0f), vec3(0.0f, 0.58f, 0.0f), 0.24f);
    out->hair = std::make_shared<Mesh>("slide/hair");
    ball(*out->hair, vec3(0.0f, 1.07f, -0.03f), vec3(0.5f, 0.34f, 0.48f));
    out->long_hair = std::make_shared<Mesh>("slide/long_hair");
    ball(*out->long_hair, vec3(0.0f, 1.06f, -0.04f), vec3(0.52f, 0.38f, 0.5f));
    limb(*out->long_hair, vec3(0.0f, 1.0f, -0.14f), vec3(0.0f, 0.62f, -0.2f), 0.17f);
    out->top = std::make_shared<Mesh>("slide/top");
    limb(*out->top, vec3(0.0f, 0.4f, 0.0f), vec3(0.0f, 0.6f, 0.0f), 0.2f);
    out->skirt = std::make_shared<Mesh>("slide/skirt");
    limb(*out->skirt, vec3(0.0f, 0.16f, 0.02f), vec3(0.0f, 0.32f, 0.02f), 0.25f);
    return out;
  }();
  return *p;
}

void part(Object& root, const char* name, const std::shared_ptr<Mesh>& mesh, const Color& colour) {
  Object& o = root.engine()->create_object(name, &root);
  o.add_component<MeshRenderer>(mesh, std::make_shared<Material>(std::string("slide/") + name, colour));
}

void colours(Object& root) {
  auto& c = root.add_component<ColorChangerChar>();
  const RiderColours& lists = rider_colours();
  c.HairColor = lists.hair;
  c.ClothesColor = lists.clothes;
  c.BodyColor = lists.body;
}

}  // namespace

const RiderColours& rider_colours() {
  static const RiderColours lists{
      {Color::rgba8(60, 40, 28), Color::rgba8(230, 190, 90), Color::rgba8(170, 70, 40), Color::rgba8(30, 30, 36),
       Color::rgba8(240, 120, 170), Color::rgba8(120, 200, 240), Color::rgba8(250, 250, 250)},
      {Color::rgba8(255, 90, 90), Color::rgba8(60, 140, 255), Color::rgba8(255, 200, 40), Color::rgba8(80, 210, 120),
       Color::rgba8(190, 100, 240), Color::rgba8(255, 140, 40), Color::rgba8(40, 40, 40)},
      {Color::rgba8(255, 222, 196), Color::rgba8(240, 196, 160), Color::rgba8(214, 160, 120),
       Color::rgba8(176, 120, 84), Color::rgba8(130, 88, 60), Color::rgba8(96, 64, 44), Color::rgba8(200, 200, 200)},
  };
  return lists;
}

void register_templates(Registry& registry) {
  registry.add_template(kManTemplate, [](Object& root) {
    const Parts& p = parts();
    root.set_name("Man");
    root.set_tag("Man");
    part(root, "Eyes", p.eyes, Color::rgba8(30, 30, 40));
    part(root, "Body", p.skin, rider_colours().body[0]);
    part(root, "Clothes", p.shirt, rider_colours().clothes[0]);
    part(root, "Hair", p.hair, rider_colours().hair[0]);
    colours(root);
  });
  registry.add_template(kWomenTemplate, [](Object& root) {
    const Parts& p = parts();
    root.set_name("Women");
    root.set_tag("Women");
    part(root, "Eyes", p.eyes, Color::rgba8(30, 30, 40));
    part(root, "Top", p.top, rider_colours().clothes[0]);
    part(root, "Hair", p.long_hair, rider_colours().hair[0]);
    part(root, "Body", p.woman_skin, rider_colours().body[0]);
    part(root, "Skirt", p.skirt, rider_colours().clothes[0]);
    colours(root);
  });
}

}  // namespace pb::slide
