// The GLES 3.0 forward renderer: lit meshes, blended sprites and particles, then the 2D overlay.
#include "engine/gfx/renderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cstddef>

#include "engine/core/log.h"
#include "engine/gfx/camera.h"
#include "engine/gfx/gpu_trash.h"
#include "engine/gfx/particles.h"
#include "engine/gfx/renderers.h"
#include "engine/gfx/screen.h"

namespace pb::gfx {

namespace {

const char* kLitVertex = R"(#version 300 es
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
uniform mat4 u_mvp;
uniform mat3 u_normal;
out vec3 v_normal;
out vec2 v_uv;
void main() {
  v_normal = u_normal * a_normal;
  v_uv = a_uv;
  gl_Position = u_mvp * vec4(a_position, 1.0);
})";

const char* kLitFragment = R"(#version 300 es
precision mediump float;
in vec3 v_normal;
in vec2 v_uv;
uniform vec4 u_color;
uniform vec3 u_light_dir;   // towards the light
uniform vec3 u_light_color;
uniform vec3 u_ambient;
uniform float u_lit;
uniform sampler2D u_texture;
out vec4 o_color;
void main() {
  vec4 base = u_color * texture(u_texture, v_uv);
  vec3 n = normalize(v_normal);
  // Wrapped diffuse keeps the shadow side readable on small phone screens.
  float d = max(dot(n, u_light_dir) * 0.8 + 0.2, 0.0);
  vec3 shade = mix(vec3(1.0), u_ambient + u_light_color * d, u_lit);
  o_color = vec4(base.rgb * shade, base.a);
})";

const char* kColorVertex = R"(#version 300 es
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
uniform mat4 u_mvp;
out vec2 v_uv;
out vec4 v_color;
void main() {
  v_uv = a_uv;
  v_color = a_color;
  gl_Position = u_mvp * vec4(a_position, 1.0);
})";

const char* kColorFragment = R"(#version 300 es
precision mediump float;
in vec2 v_uv;
in vec4 v_color;
uniform sampler2D u_texture;
out vec4 o_color;
void main() { o_color = v_color * texture(u_texture, v_uv); })";

GLuint compile(GLenum kind, const char* source) {
  GLuint s = glCreateShader(kind);
  glShaderSource(s, 1, &source, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[1024] = {};
    glGetShaderInfoLog(s, sizeof log, nullptr, log);
    Log::error("Renderer: shader does not compile: {}", log);
    glDeleteShader(s);
    return 0;
  }
  return s;
}

GLuint link(const char* vs, const char* fs) {
  GLuint v = compile(GL_VERTEX_SHADER, vs);
  GLuint f = compile(GL_FRAGMENT_SHADER, fs);
  if (!v || !f) {
    glDeleteShader(v);  // deleting shader 0 is ignored
    glDeleteShader(f);
    return 0;
  }
  GLuint p = glCreateProgram();
  glAttachShader(p, v);
  glAttachShader(p, f);
  glLinkProgram(p);
  glDeleteShader(v);
  glDeleteShader(f);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[1024] = {};
    glGetProgramInfoLog(p, sizeof log, nullptr, log);
    Log::error("Renderer: shader program does not link: {}", log);
    glDeleteProgram(p);
    return 0;
  }
  return p;
}

struct ColorVertex {
  vec3 position;
  vec2 uv;
  std::uint32_t rgba;
};

struct ColorRun {
  const Texture* texture;
  std::uint32_t first_quad;
  std::uint32_t quad_count;
};

Renderer* g_current = nullptr;

}  // namespace

struct Renderer::Gl {
  std::uint64_t context = 0;
  GLuint lit = 0, colour = 0;
  GLint lit_mvp = -1, lit_normal = -1, lit_color = -1, lit_light_dir = -1, lit_light_color = -1, lit_ambient = -1,
        lit_lit = -1, lit_tex = -1;
  GLint col_mvp = -1, col_tex = -1;
  GLuint quad_vao = 0, quad_vbo = 0, quad_ibo = 0;
  std::size_t quad_capacity = 0;  // quads the index buffer covers
  std::size_t vbo_bytes = 0;
  Texture white{1, 1};
  std::vector<ColorVertex> world_vertices;
  std::vector<ColorRun> world_runs;
  std::vector<Camera*> cameras;
  std::vector<MeshRenderer*> blended;
  std::vector<SpriteRenderer*> sprites;
  std::vector<ColorVertex> overlay_vertices;

  void bind_texture(const Texture* t) {
    if (!t) t = &white;
    auto* tex = const_cast<Texture*>(t);
    if (tex->gpu_context != context) {
      tex->gpu_name = 0;
      tex->gpu_version = 0;
      tex->gpu_params_dirty = true;
    }
    if (tex->gpu_name == 0) {
      glGenTextures(1, &tex->gpu_name);
      tex->gpu_context = context;
    }
    glBindTexture(GL_TEXTURE_2D, tex->gpu_name);
    if (tex->gpu_version != tex->version()) {
      glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
      if (tex->format() == TextureFormat::Alpha8) {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, tex->width(), tex->height(), 0, GL_RED, GL_UNSIGNED_BYTE, tex->data());
        const GLint swizzle[4] = {GL_ONE, GL_ONE, GL_ONE, GL_RED};
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_R, swizzle[0]);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_G, swizzle[1]);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_B, swizzle[2]);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, swizzle[3]);
      } else {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, tex->width(), tex->height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     tex->data());
      }
      tex->gpu_version = tex->version();
    }
    if (tex->gpu_params_dirty) {
      const GLint filter = tex->filter() == TextureFilter::Bilinear ? GL_LINEAR : GL_NEAREST;
      const GLint wrap = tex->wrap() == TextureWrap::Clamp ? GL_CLAMP_TO_EDGE : GL_REPEAT;
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
      tex->gpu_params_dirty = false;
    }
  }

  bool upload(Mesh& m) {
    if (m.gpu_context != context) {
      m.gpu_vao = m.gpu_vbo = m.gpu_ibo = 0;
      m.gpu_version = 0;
    }
    if (m.gpu_version == m.version && m.gpu_vao) return true;
    if (m.positions.empty() || m.indices.empty()) return false;
    if (!m.gpu_vao) {
      glGenVertexArrays(1, &m.gpu_vao);
      glGenBuffers(1, &m.gpu_vbo);
      glGenBuffers(1, &m.gpu_ibo);
      m.gpu_context = context;
    }
    const std::size_t n = m.positions.size();
    std::vector<float> data(n * 8);
    for (std::size_t i = 0; i < n; ++i) {
      const vec3 nm = i < m.normals.size() ? m.normals[i] : vec3_up;
      const vec2 uv = i < m.uvs.size() ? m.uvs[i] : vec2(0.0f);
      const float v[8] = {m.positions[i].x, m.positions[i].y, m.positions[i].z, nm.x, nm.y, nm.z, uv.x, uv.y};
      std::copy_n(v, 8, &data[i * 8]);
    }
    glBindVertexArray(m.gpu_vao);
    glBindBuffer(GL_ARRAY_BUFFER, m.gpu_vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.gpu_ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.indices.size() * 4), m.indices.data(),
                 GL_STATIC_DRAW);
    const GLsizei stride = 8 * sizeof(float);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(6 * sizeof(float)));
    glBindVertexArray(0);
    m.gpu_version = m.version;
    return true;
  }

  // Streams quads (4 vertices each) and draws them run by run.
  void draw_quads(const std::vector<ColorVertex>& vertices, const mat4& mvp) {
    const std::size_t quads = vertices.size() / 4;
    if (quads == 0) return;
    glBindVertexArray(quad_vao);
    if (quads > quad_capacity) {
      quad_capacity = std::max<std::size_t>(quads, quad_capacity * 2);
      std::vector<std::uint32_t> idx(quad_capacity * 6);
      for (std::uint32_t q = 0; q < quad_capacity; ++q) {
        const std::uint32_t b = q * 4;
        const std::uint32_t six[6] = {b, b + 1, b + 2, b, b + 2, b + 3};
        std::copy_n(six, 6, &idx[static_cast<std::size_t>(q) * 6]);
      }
      glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, quad_ibo);
      glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * 4), idx.data(), GL_STATIC_DRAW);
    }
    glBindBuffer(GL_ARRAY_BUFFER, quad_vbo);
    const std::size_t bytes = vertices.size() * sizeof(ColorVertex);
    if (bytes > vbo_bytes) {
      vbo_bytes = std::max(bytes, vbo_bytes * 2);
      glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vbo_bytes), nullptr, GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), vertices.data());
    glUseProgram(colour);
    glUniformMatrix4fv(col_mvp, 1, GL_FALSE, &mvp[0][0]);
    glUniform1i(col_tex, 0);
  }

  void draw_run(const Texture* texture, std::uint32_t first_quad, std::uint32_t quad_count) {
    glActiveTexture(GL_TEXTURE0);
    bind_texture(texture);
    glBindVertexArray(quad_vao);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(quad_count * 6), GL_UNSIGNED_INT,
                   reinterpret_cast<void*>(static_cast<std::uintptr_t>(first_quad) * 6 * 4));
  }

  void world_quad(const Texture* texture, const vec3 (&corners)[4], const ScreenRect& uv, std::uint32_t rgba) {
    const vec2 uvs[4] = {{uv.x, uv.y + uv.h}, {uv.x + uv.w, uv.y + uv.h}, {uv.x + uv.w, uv.y}, {uv.x, uv.y}};
    if (world_runs.empty() || world_runs.back().texture != texture) {
      world_runs.push_back({texture, static_cast<std::uint32_t>(world_vertices.size() / 4), 0});
    }
    ++world_runs.back().quad_count;
    for (int i = 0; i < 4; ++i) world_vertices.push_back({corners[i], uvs[i], rgba});
  }
};

Renderer::Renderer() { g_current = this; }

Renderer::~Renderer() {
  if (gl_) detach_context();
  if (g_current == this) g_current = nullptr;
}

Renderer* renderer() {
  Engine* e = Engine::current();
  return e ? e->system<Renderer>() : nullptr;
}

void Renderer::set_target(std::uint32_t framebuffer, int width, int height) {
  target_ = framebuffer;
  width_ = std::max(1, width);
  height_ = std::max(1, height);
  overlay_.set_screen_size(width_, height_);
}

bool Renderer::attach_context() {
  if (gl_) detach_context();
  auto gl = std::make_unique<Gl>();
  gl->context = new_context_id();
  set_live_context(gl->context);
  gl->lit = link(kLitVertex, kLitFragment);
  gl->colour = link(kColorVertex, kColorFragment);
  if (!gl->lit || !gl->colour) {
    Log::error("Renderer: no shaders; drawing nothing");
    set_live_context(0);
    return false;
  }
  gl->lit_mvp = glGetUniformLocation(gl->lit, "u_mvp");
  gl->lit_normal = glGetUniformLocation(gl->lit, "u_normal");
  gl->lit_color = glGetUniformLocation(gl->lit, "u_color");
  gl->lit_light_dir = glGetUniformLocation(gl->lit, "u_light_dir");
  gl->lit_light_color = glGetUniformLocation(gl->lit, "u_light_color");
  gl->lit_ambient = glGetUniformLocation(gl->lit, "u_ambient");
  gl->lit_lit = glGetUniformLocation(gl->lit, "u_lit");
  gl->lit_tex = glGetUniformLocation(gl->lit, "u_texture");
  gl->col_mvp = glGetUniformLocation(gl->colour, "u_mvp");
  gl->col_tex = glGetUniformLocation(gl->colour, "u_texture");
  gl->white.fill(Color::white());
  glGenVertexArrays(1, &gl->quad_vao);
  glGenBuffers(1, &gl->quad_vbo);
  glGenBuffers(1, &gl->quad_ibo);
  glBindVertexArray(gl->quad_vao);
  glBindBuffer(GL_ARRAY_BUFFER, gl->quad_vbo);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gl->quad_ibo);
  const GLsizei stride = sizeof(ColorVertex);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(ColorVertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(ColorVertex, uv)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<void*>(offsetof(ColorVertex, rgba)));
  glBindVertexArray(0);
  gl->world_vertices.reserve(std::size_t{4096} * 4);
  gl->world_runs.reserve(256);
  gl->cameras.reserve(8);
  gl->blended.reserve(256);
  gl->sprites.reserve(256);
  gl->overlay_vertices.reserve(std::size_t{4096} * 4);
  gl_ = std::move(gl);
  return true;
}

void Renderer::detach_context() {
  if (!gl_) return;
  glDeleteProgram(gl_->lit);
  glDeleteProgram(gl_->colour);
  glDeleteVertexArrays(1, &gl_->quad_vao);
  glDeleteBuffers(1, &gl_->quad_vbo);
  glDeleteBuffers(1, &gl_->quad_ibo);
  // Textures and meshes still holding names of this context forget them when they meet a new one.
  set_live_context(0);
  gl_.reset();
}

void Renderer::finish_frame() {
  if (!gl_) return;
  GLsync done = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
  if (!done) {
    glFinish();
    return;
  }
  // The first wait flushes; a driver that times out a single long wait is asked again.
  constexpr GLuint64 kWaitNs = 1'000'000'000;
  GLenum state = glClientWaitSync(done, GL_SYNC_FLUSH_COMMANDS_BIT, kWaitNs);
  while (state == GL_TIMEOUT_EXPIRED) state = glClientWaitSync(done, 0, kWaitNs);
  glDeleteSync(done);
}

void Renderer::render() {
  if (!gl_) {
    overlay_.clear();
    overlay_.set_screen_size(Screen::width(), Screen::height());
    return;
  }
  Gl& gl = *gl_;
  Engine* engine = Engine::current();
  // Names of textures and meshes that died since the last frame.
  if (!texture_trash().empty()) {
    glDeleteTextures(static_cast<GLsizei>(texture_trash().size()), texture_trash().data());
    texture_trash().clear();
  }
  if (!buffer_trash().empty()) {
    glDeleteBuffers(static_cast<GLsizei>(buffer_trash().size()), buffer_trash().data());
    buffer_trash().clear();
  }
  if (!vertex_array_trash().empty()) {
    glDeleteVertexArrays(static_cast<GLsizei>(vertex_array_trash().size()), vertex_array_trash().data());
    vertex_array_trash().clear();
  }

  glBindFramebuffer(GL_FRAMEBUFFER, target_);
  glViewport(0, 0, width_, height_);
  glDisable(GL_SCISSOR_TEST);
  const float aspect = static_cast<float>(width_) / static_cast<float>(height_);

  // The light.
  vec3 light_dir = glm::normalize(vec3(-0.35f, 0.85f, -0.4f));
  vec3 light_color(0.75f);
  vec3 ambient(0.42f, 0.44f, 0.5f);
  for (Light* l : ComponentList<Light>::members()) {
    if (l->object().engine() != engine) continue;
    light_dir = -l->object().forward();
    light_color = vec3(l->color.r, l->color.g, l->color.b) * l->intensity;
    ambient = vec3(l->ambient.r, l->ambient.g, l->ambient.b);
    break;
  }

  gl.cameras.clear();
  for (Camera* c : ComponentList<Camera>::members()) {
    if (c->object().engine() == engine) gl.cameras.push_back(c);
  }
  std::sort(gl.cameras.begin(), gl.cameras.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });
  if (gl.cameras.empty()) {
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }

  for (Camera* cam : gl.cameras) {
    if (cam->clear) {
      const Color bg = cam->background;
      glClearColor(bg.r, bg.g, bg.b, 1.0f);
      glDepthMask(GL_TRUE);
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    } else {
      glClear(GL_DEPTH_BUFFER_BIT);
    }
    const mat4 vp = cam->view_projection(aspect);
    const vec3 eye = cam->object().position();
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    // View space mirrors Z (see Camera::view_matrix), so outward-facing triangles turn clockwise.
    glFrontFace(GL_CW);
    glUseProgram(gl.lit);
    glUniform3fv(gl.lit_light_dir, 1, &light_dir[0]);
    glUniform3fv(gl.lit_light_color, 1, &light_color[0]);
    glUniform3fv(gl.lit_ambient, 1, &ambient[0]);
    glUniform1i(gl.lit_tex, 0);
    glActiveTexture(GL_TEXTURE0);

    auto draw_mesh = [&](MeshRenderer& r) {
      Mesh& mesh = *r.mesh();
      if (!gl.upload(mesh)) return;
      const mat4 model = r.object().world_matrix();
      const mat4 mvp = vp * model;
      const glm::mat3 normal = glm::transpose(glm::inverse(glm::mat3(model)));
      glUseProgram(gl.lit);
      glUniformMatrix4fv(gl.lit_mvp, 1, GL_FALSE, &mvp[0][0]);
      glUniformMatrix3fv(gl.lit_normal, 1, GL_FALSE, &normal[0][0]);
      const Color c = r.color();
      glUniform4f(gl.lit_color, c.r, c.g, c.b, c.a);
      const Material* m = r.material().get();
      glUniform1f(gl.lit_lit, m && m->shading() == Shading::Unlit ? 0.0f : 1.0f);
      gl.bind_texture(m ? m->main_texture().get() : nullptr);
      glBindVertexArray(mesh.gpu_vao);
      glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(mesh.indices.size()), GL_UNSIGNED_INT, nullptr);
    };

    glDisable(GL_BLEND);
    gl.blended.clear();
    for (MeshRenderer* r : ComponentList<MeshRenderer>::members()) {
      if (r->object().engine() != engine || !r->mesh()) continue;
      const Material* m = r->material().get();
      if ((m && m->transparent()) || r->color().a < 0.999f) {
        gl.blended.push_back(r);
        continue;
      }
      draw_mesh(*r);
    }
    // Blended things, far to near, without writing depth.
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    std::sort(gl.blended.begin(), gl.blended.end(), [&](MeshRenderer* a, MeshRenderer* b) {
      return glm::distance(a->object().position(), eye) > glm::distance(b->object().position(), eye);
    });
    for (MeshRenderer* r : gl.blended) draw_mesh(*r);

    // Sprites and particles as camera-space quads.
    glDisable(GL_CULL_FACE);
    gl.world_vertices.clear();
    gl.world_runs.clear();
    gl.sprites.clear();
    for (SpriteRenderer* s : ComponentList<SpriteRenderer>::members()) {
      if (s->object().engine() == engine) gl.sprites.push_back(s);
    }
    std::sort(gl.sprites.begin(), gl.sprites.end(), [&](SpriteRenderer* a, SpriteRenderer* b) {
      if (a->sorting_order != b->sorting_order) return a->sorting_order < b->sorting_order;
      return glm::distance(a->object().position(), eye) > glm::distance(b->object().position(), eye);
    });
    for (SpriteRenderer* s : gl.sprites) {
      const vec2 h = s->sprite.world_size() * 0.5f;
      const Object& o = s->object();
      const vec3 corners[4] = {o.transform_point({-h.x, h.y, 0}), o.transform_point({h.x, h.y, 0}),
                               o.transform_point({h.x, -h.y, 0}), o.transform_point({-h.x, -h.y, 0})};
      gl.world_quad(s->sprite.texture.get(), corners, s->sprite.uv, Batch2D::pack(s->color));
    }
    const vec3 cam_right = cam->object().right();
    const vec3 cam_up = cam->object().up();
    for (ParticleSystem* ps : ComponentList<ParticleSystem>::members()) {
      if (ps->object().engine() != engine) continue;
      const auto& pool = ps->particles();
      for (std::size_t i = 0; i < ps->alive_count(); ++i) {
        const auto& p = pool[i];
        const float hs = ps->size_at(p) * 0.5f;
        const vec3 r = cam_right * hs, u = cam_up * hs;
        const vec3 corners[4] = {p.position - r + u, p.position + r + u, p.position + r - u, p.position - r - u};
        gl.world_quad(ps->sprite.texture.get(), corners, ps->sprite.uv, Batch2D::pack(ps->color_at(p)));
      }
    }
    gl.draw_quads(gl.world_vertices, vp);
    for (const ColorRun& run : gl.world_runs) gl.draw_run(run.texture, run.first_quad, run.quad_count);
    glDepthMask(GL_TRUE);
  }

  // The screen-space overlay, in pixels with y down.
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  if (overlay_.quad_count() > 0) {
    gl.overlay_vertices.clear();
    for (const Vertex2D& v : overlay_.vertices()) gl.overlay_vertices.push_back({{v.position, 0.0f}, v.uv, v.rgba});
    const mat4 ortho = glm::ortho(0.0f, static_cast<float>(width_), static_cast<float>(height_), 0.0f, -1.0f, 1.0f);
    gl.draw_quads(gl.overlay_vertices, ortho);
    for (const Batch2DCommand& c : overlay_.commands()) {
      if (c.clipped) {
        glEnable(GL_SCISSOR_TEST);
        glScissor(static_cast<GLint>(c.clip.x), static_cast<GLint>(height_ - (c.clip.y + c.clip.h)),
                  static_cast<GLsizei>(c.clip.w), static_cast<GLsizei>(c.clip.h));
      } else {
        glDisable(GL_SCISSOR_TEST);
      }
      gl.draw_run(c.texture, c.first_quad, c.quad_count);
    }
    glDisable(GL_SCISSOR_TEST);
  }
  overlay_.clear();
  overlay_.set_screen_size(width_, height_);
  glBindVertexArray(0);
  ++frames_drawn_;
}

}  // namespace pb::gfx
