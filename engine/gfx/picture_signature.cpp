// What the picture of a frame depends on, hashed, so an unchanged frame is not drawn again.
#include "engine/gfx/camera.h"
#include "engine/gfx/particles.h"
#include "engine/gfx/renderer.h"
#include "engine/gfx/renderers.h"
#include "engine/gfx/signature.h"

namespace pb::gfx {

// Everything the picture depends on, hashed: the same signature means the same picture.
std::uint64_t Renderer::picture_signature() const {
  Signature s;
  const Engine* engine = &this->engine();
  s.add(target_);
  s.add(width_);
  s.add(height_);
  auto colour = [&](const Color& c) { s.add(c); };
  for (const Camera* c : ComponentList<Camera>::members(engine)) {
    s.add(c->object().world_matrix());
    s.add(c->projection);
    s.add(c->field_of_view);
    s.add(c->orthographic_size);
    s.add(c->near_clip);
    s.add(c->far_clip);
    colour(c->background);
    // Hashed on its own, so gaining or losing the second colour counts although a missing one adds
    // no colour.
    s.add(c->background_bottom.has_value());
    if (c->background_bottom) colour(*c->background_bottom);
    s.add(c->clear);
    s.add(c->depth);
  }
  for (const Light* l : ComponentList<Light>::members(engine)) {
    s.add(l->object().world_matrix());
    colour(l->color);
    colour(l->ambient);
    colour(l->ground_ambient);
    s.add(l->intensity);
    s.add(l->shadow_strength);
    s.add(l->shadow_distance);
  }
  for (const DistanceFog* f : ComponentList<DistanceFog>::members(engine)) {
    colour(f->color);
    s.add(f->start);
    s.add(f->end);
  }
  for (const MeshRenderer* r : ComponentList<MeshRenderer>::members(engine)) {
    s.add(r);
    s.add(r->object().world_matrix());
    s.add(r->mesh().get());
    // An edit in place keeps the mesh's address, so only the version can show it; without a mesh
    // just the null pointer goes in.
    if (r->mesh()) s.add(r->mesh()->version);
    const Material* m = r->material().get();
    s.add(m);
    // The resolved colour: an override in the property block counts, and a material colour hidden
    // by one does not.
    colour(r->color());
    s.add(r->shadow);
    s.add(r->receive_shadows);
    if (m) {
      s.add(m->shading());
      s.add(m->transparent());
      s.add(m->specular());
      s.add(m->shininess());
      s.add(m->rim());
      const Texture* t = m->main_texture().get();
      s.add(t);
      if (t) s.add(t->version());
    }
  }
  for (const SpriteRenderer* r : ComponentList<SpriteRenderer>::members(engine)) {
    s.add(r->object().world_matrix());
    colour(r->color);
    s.add(r->sorting_order);
    s.add(r->sprite.texture.get());
    if (r->sprite.texture) s.add(r->sprite.texture->version());
    s.add(r->sprite.uv);
    s.add(r->sprite.pixels_per_unit);
  }
  for (const ParticleSystem* p : ComponentList<ParticleSystem>::members(engine)) {
    s.add(p->alive_count());
    // Only the live range goes in, as pool entries from alive_count_ on are dead. A particle is
    // hashed with its age, so a system with live particles alters the signature as simulate
    // advances.
    for (std::size_t i = 0; i < p->alive_count(); ++i) s.add(p->particles()[i]);
  }
  const auto& vertices = overlay_.vertices();
  // The vertices go in as one run of raw bytes, so the length is the count times the vertex size.
  if (!vertices.empty()) s.add(vertices.data(), vertices.size() * sizeof(Vertex2D));
  // The same vertices can be drawn with another texture, another clip box or other runs, so the
  // commands are hashed as well.
  for (const Batch2DCommand& c : overlay_.commands()) {
    s.add(c.texture);
    if (c.texture) s.add(c.texture->version());
    s.add(c.clipped);
    s.add(c.clip);
    s.add(c.first_quad);
    s.add(c.quad_count);
  }
  return s.h;
}

}  // namespace pb::gfx
