// Meshes through the lit program: one variant per combination of lit, shadowed and fogged, each
// given a camera's uniforms the first time that camera uses it.
#include "engine/gfx/gpu_context.h"
#include "engine/gfx/material.h"
#include "engine/gfx/mesh.h"
#include "engine/gfx/shaders.h"

namespace pb::gfx {

namespace {

// Draws meshes with a program chosen per item from its lighting, shadow and fog needs.
// begin_meshes records the camera and light and raises a serial number; each draw_lit then uploads
// the mesh, picks a variant and goes through use_lit, which builds the program on first need and
// sends the camera's uniforms once per serial. The shadow map state must be filled in before
// begin_meshes, and the view and light must outlive the draws, since only their addresses are
// kept.
void locate_uniforms(LitProgram& p) {
  const GLuint id = p.id;
  p.model = glGetUniformLocation(id, "u_model");
  p.view_projection = glGetUniformLocation(id, "u_view_projection");
  p.normal = glGetUniformLocation(id, "u_normal");
  p.shadow_matrix = glGetUniformLocation(id, "u_shadow_matrix");
  p.shadow_offset = glGetUniformLocation(id, "u_shadow_offset");
  p.color = glGetUniformLocation(id, "u_color");
  p.texture = glGetUniformLocation(id, "u_texture");
  p.light_dir = glGetUniformLocation(id, "u_light_dir");
  p.light_color = glGetUniformLocation(id, "u_light_color");
  p.sky = glGetUniformLocation(id, "u_sky");
  p.ground = glGetUniformLocation(id, "u_ground");
  p.eye = glGetUniformLocation(id, "u_eye");
  p.surface = glGetUniformLocation(id, "u_surface");
  p.shadow_strength = glGetUniformLocation(id, "u_shadow_strength");
  p.shadow_map = glGetUniformLocation(id, "u_shadow_map");
  p.fog_color = glGetUniformLocation(id, "u_fog_color");
  p.fog = glGetUniformLocation(id, "u_fog");
}

}  // namespace

// The flags index the table directly: lit with fog is 1 | 4, so slot 5. A failed build is
// remembered, so it is not compiled again on each draw.
LitProgram* GpuContext::lit_program(int variant) {
  LitProgram& p = lit_programs_[variant];
  if (p.id || p.failed) return p.id ? &p : nullptr;
  const char* defines[3] = {(variant & kLit) ? "#define LIT\n" : "", (variant & kShadow) ? "#define SHADOW\n" : "",
                            (variant & kFog) ? "#define FOG\n" : ""};
  // GLSL wants the version directive ahead of the defines, so it is the first part of both
  // sources.
  const char* version = "#version 300 es\n";
  p.id = link_program({version, defines[0], defines[1], defines[2], shaders::kLitVertex},
                      {version, defines[0], defines[1], defines[2], shaders::kLitFragment});
  if (!p.id) {
    p.failed = true;
    return nullptr;
  }
  locate_uniforms(p);
  return &p;
}

void GpuContext::begin_meshes(const FrameView& view, const FrameLight& light) {
  lit_view_ = &view;
  lit_light_ = &light;
  ++view_serial_;
  // Forgetting the current program makes the next draw bind it again and reach the serial check,
  // even for the variant used last.
  current_lit_ = nullptr;
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, shadow_map.texture);
  // Leaves unit 0 active, so later texture binds do not replace the shadow map on unit 1.
  glActiveTexture(GL_TEXTURE0);
}

// Switches to a variant, giving it this camera's uniforms the first time it is used for it.
LitProgram* GpuContext::use_lit(int variant) {
  LitProgram* p = lit_program(variant);
  if (!p || p == current_lit_) return p;
  glUseProgram(p->id);
  current_lit_ = p;
  // Uniform values stay with their program, so returning to a variant within the same camera needs
  // only the bind above.
  if (p->view_serial == view_serial_) return p;
  p->view_serial = view_serial_;
  const FrameView& view = *lit_view_;
  const FrameLight& light = *lit_light_;
  glUniformMatrix4fv(p->view_projection, 1, GL_FALSE, &view.view_projection[0][0]);
  glUniformMatrix4fv(p->shadow_matrix, 1, GL_FALSE, &shadow_map.matrix[0][0]);
  glUniform1f(p->shadow_offset, shadow_map.offset);
  glUniform1f(p->shadow_strength, light.shadow_strength);
  glUniform3fv(p->light_dir, 1, &light.direction[0]);
  glUniform3fv(p->light_color, 1, &light.color[0]);
  glUniform3fv(p->sky, 1, &light.sky[0]);
  glUniform3fv(p->ground, 1, &light.ground[0]);
  glUniform3fv(p->eye, 1, &view.eye[0]);
  glUniform3fv(p->fog_color, 1, &light.fog_color[0]);
  glUniform2fv(p->fog, 1, &light.fog[0]);
  glUniform1i(p->texture, 0);
  glUniform1i(p->shadow_map, 1);
  return p;
}

void GpuContext::draw_lit(const DrawItem& item) {
  Mesh& mesh = *item.mesh;
  if (!upload(mesh)) return;
  const bool shadowed = shadow_map.ready && item.shadowed;
  const int variant = (item.lit ? kLit : 0) | (shadowed ? kShadow : 0) | (lit_light_->fog.y > 0.0f ? kFog : 0);
  LitProgram* p = use_lit(variant);
  if (!p) return;
  // The inverse transpose keeps normals perpendicular under uneven scale: a model stretched by 2
  // along x scales normal x by 0.5.
  const glm::mat3 normal = glm::transpose(glm::inverse(glm::mat3(item.model)));
  glUniformMatrix4fv(p->model, 1, GL_FALSE, &item.model[0][0]);
  glUniformMatrix3fv(p->normal, 1, GL_FALSE, &normal[0][0]);
  const Color c = item.color;
  glUniform4f(p->color, c.r, c.g, c.b, c.a);
  const Material* m = item.material;
  if (item.lit) {
    static const Material fallback;  // the default surface, for renderers without a material
    const Material& surface = m ? *m : fallback;
    glUniform3f(p->surface, surface.specular(), surface.shininess(), surface.rim());
  }
  glActiveTexture(GL_TEXTURE0);
  bind_texture(m ? m->main_texture().get() : nullptr);
  glBindVertexArray(mesh.gpu_vao);
  draw_elements(static_cast<GLsizei>(mesh.indices.size()), nullptr);
  ++report_->meshes_drawn;
}

}  // namespace pb::gfx
