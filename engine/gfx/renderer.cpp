// The GLES 3.0 forward renderer in passes: shadow map, then per camera background, opaque,
// transparent and sprites, then the 2D overlay. Every list it keeps is reserved once and reused,
// so a frame in steady state allocates nothing.
#include "engine/gfx/renderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <initializer_list>
#include <type_traits>

#include "engine/core/log.h"
#include "engine/gfx/camera.h"
#include "engine/gfx/gpu_trash.h"
#include "engine/gfx/particles.h"
#include "engine/gfx/renderers.h"
#include "engine/gfx/screen.h"
#include "engine/gfx/shaders.h"

namespace pb::gfx {

namespace {

constexpr int kShadowMapSize = 512;

// `parts` are joined into one source.
GLuint compile(GLenum kind, std::initializer_list<const char*> parts) {
  GLuint s = glCreateShader(kind);
  glShaderSource(s, static_cast<GLsizei>(parts.size()), parts.begin(), nullptr);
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

GLuint link(std::initializer_list<const char*> vs, std::initializer_list<const char*> fs) {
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

// An axis-aligned box in world space.
struct Bounds {
  vec3 lo{0.0f}, hi{0.0f};
  [[nodiscard]] vec3 centre() const { return (lo + hi) * 0.5f; }
};

// The box around `b` once moved by `m`.
Bounds world_bounds_in(const Bounds& b, const mat4& m) {
  const vec3 c = vec3(m * vec4(b.centre(), 1.0f));
  const vec3 e = (b.hi - b.lo) * 0.5f;
  vec3 me(0.0f);
  for (int col = 0; col < 3; ++col) me += glm::abs(vec3(m[col])) * e[col];
  return {c - me, c + me};
}

// The six planes of a view-projection matrix, pointing inwards.
struct Frustum {
  vec4 planes[6];
  explicit Frustum(const mat4& vp) {
    const glm::mat4 t = glm::transpose(vp);
    planes[0] = t[3] + t[0];
    planes[1] = t[3] - t[0];
    planes[2] = t[3] + t[1];
    planes[3] = t[3] - t[1];
    planes[4] = t[3] + t[2];
    planes[5] = t[3] - t[2];
  }
  [[nodiscard]] bool may_see(const Bounds& b) const {
    for (const vec4& p : planes) {
      // The corner furthest along the plane's normal; if even it is behind, all of the box is.
      const vec3 far{p.x >= 0 ? b.hi.x : b.lo.x, p.y >= 0 ? b.hi.y : b.lo.y, p.z >= 0 ? b.hi.z : b.lo.z};
      if (p.x * far.x + p.y * far.y + p.z * far.z + p.w < 0.0f) return false;
    }
    return true;
  }
};

// Colours are written in sRGB; the shaders light in linear light with gamma 2.
vec3 linear(const Color& c) { return {c.r * c.r, c.g * c.g, c.b * c.b}; }

// FNV-1a over the bytes of what decides the picture.
struct Signature {
  std::uint64_t h = 1469598103934665603ull;
  void add(const void* data, std::size_t n) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
  }
  template <class T>
  requires(!std::is_pointer_v<T>) void add(const T& value) { add(&value, sizeof value); }
  // Which object, not what it holds.
  void add(const void* identity) {
    const auto bits = reinterpret_cast<std::uintptr_t>(identity);
    add(&bits, sizeof bits);
  }
};

}  // namespace

// A mesh renderer as this frame sees it.
struct DrawItem {
  MeshRenderer* renderer;
  mat4 model;
  Bounds bounds;
  std::uint32_t order;  // position in the engine's list, to break ties the same way every frame
  bool blended;
  bool lit;
  bool shadowed;        // some other caster lies between it and the light (the map is looked up)
  float distance;       // from the camera being drawn
  Bounds light_bounds;  // in the light's view space, this frame (shadow pass)
};

struct Renderer::View {
  Camera* camera = nullptr;
  int index = 0;
  mat4 view{1.0f}, projection{1.0f}, view_projection{1.0f};
  vec3 eye{0.0f};
};

struct Renderer::Gl {
  std::uint64_t context = 0;
  // The mesh program in each of its variants (kLit | kShadow | kFog), built when first needed.
  static constexpr int kLit = 1, kShadow = 2, kFog = 4;
  struct LitProgram {
    GLuint id = 0;
    bool failed = false;
    GLint model, view_projection, normal, shadow_matrix, shadow_offset, color, texture, light_dir, light_color, sky,
        ground, eye, surface, shadow_strength, shadow_map, fog_color, fog;
    std::uint64_t view_serial = 0;  // the view whose uniforms it holds
  };
  LitProgram lit_programs[8];
  LitProgram* current_lit = nullptr;
  const View* lit_view = nullptr;
  std::uint64_t view_serial = 0;
  GLuint colour = 0, depth = 0;
  GLint col_mvp = -1, col_tex = -1, depth_mvp = -1;
  GLuint quad_vao = 0, quad_vbo = 0, quad_ibo = 0;
  std::size_t quad_capacity = 0;  // quads the index buffer covers
  std::size_t vbo_bytes = 0;
  Texture white{1, 1};
  Sprite blob = sprites::soft_dot(64);

  // The framebuffer drawn into: the target, or the multisampled one resolved into it.
  GLuint msaa_fbo = 0, msaa_colour = 0, msaa_depth = 0;
  int msaa_width = 0, msaa_height = 0, msaa_samples = 0;
  int max_samples = 1;
  GLuint draw_fbo = 0;

  GLuint shadow_fbo = 0, shadow_texture = 0;
  bool shadow_ready = false;      // the map holds this frame's casters
  bool shadow_map_valid = false;  // the map holds what shadow_signature describes
  std::uint64_t shadow_signature = 0;
  mat4 shadow_matrix{1.0f};
  float shadow_offset = 0.0f;

  // This frame's light and fog.
  vec3 light_dir{0.0f, 1.0f, 0.0f}, light_color{1.0f}, sky{0.2f}, ground{0.1f};
  float shadow_strength = 0.0f, shadow_distance = 40.0f;
  vec3 fog_color{1.0f};
  vec2 fog{0.0f};

  std::vector<DrawItem> items;                 // every mesh renderer with a mesh, once a frame
  std::vector<std::uint32_t> opaque, blended;  // indices into items, per camera
  std::vector<ColorVertex> world_vertices;
  std::vector<ColorRun> world_runs;
  std::vector<ColorVertex> blob_vertices;
  std::vector<Camera*> cameras;
  std::vector<View> views;  // one per camera, in drawing order
  std::vector<SpriteRenderer*> sprites;
  std::vector<ColorVertex> overlay_vertices;
  FrameReport* report = nullptr;

  void draw_elements(GLsizei count, const void* offset) {
    glDrawElements(GL_TRIANGLES, count, GL_UNSIGNED_INT, offset);
    ++report->draw_calls;
    if (report->pass_count > 0) ++report->passes[report->pass_count - 1].draw_calls;
  }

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

  // Streams quads (4 vertices each) for draw_run to draw run by run.
  void stream_quads(const std::vector<ColorVertex>& vertices, const mat4& mvp) {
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
    draw_elements(static_cast<GLsizei>(quad_count * 6),
                  reinterpret_cast<void*>(static_cast<std::uintptr_t>(first_quad) * 6 * 4));
  }

  static void quad(std::vector<ColorVertex>& out, const vec3 (&corners)[4], const ScreenRect& uv, std::uint32_t rgba) {
    const vec2 uvs[4] = {{uv.x, uv.y + uv.h}, {uv.x + uv.w, uv.y + uv.h}, {uv.x + uv.w, uv.y}, {uv.x, uv.y}};
    for (int i = 0; i < 4; ++i) out.push_back({corners[i], uvs[i], rgba});
  }

  void world_quad(const Texture* texture, const vec3 (&corners)[4], const ScreenRect& uv, std::uint32_t rgba) {
    if (world_runs.empty() || world_runs.back().texture != texture) {
      world_runs.push_back({texture, static_cast<std::uint32_t>(world_vertices.size() / 4), 0});
    }
    ++world_runs.back().quad_count;
    quad(world_vertices, corners, uv, rgba);
  }

  LitProgram* lit_program(int variant) {
    LitProgram& p = lit_programs[variant];
    if (p.id || p.failed) return p.id ? &p : nullptr;
    const char* defines[3] = {(variant & kLit) ? "#define LIT\n" : "", (variant & kShadow) ? "#define SHADOW\n" : "",
                              (variant & kFog) ? "#define FOG\n" : ""};
    const char* version = "#version 300 es\n";
    p.id = link({version, defines[0], defines[1], defines[2], shaders::kLitVertex},
                {version, defines[0], defines[1], defines[2], shaders::kLitFragment});
    if (!p.id) {
      p.failed = true;
      return nullptr;
    }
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
    return &p;
  }

  // The camera's meshes are drawn next (with the lit programs).
  void begin_meshes(const View& view) {
    lit_view = &view;
    ++view_serial;
    current_lit = nullptr;
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, shadow_texture);
    glActiveTexture(GL_TEXTURE0);
  }

  // Switches to a variant, giving it this camera's uniforms the first time it is used for it.
  LitProgram* use_lit(int variant) {
    LitProgram* p = lit_program(variant);
    if (!p || p == current_lit) return p;
    glUseProgram(p->id);
    current_lit = p;
    if (p->view_serial == view_serial) return p;
    p->view_serial = view_serial;
    const View& view = *lit_view;
    glUniformMatrix4fv(p->view_projection, 1, GL_FALSE, &view.view_projection[0][0]);
    glUniformMatrix4fv(p->shadow_matrix, 1, GL_FALSE, &shadow_matrix[0][0]);
    glUniform1f(p->shadow_offset, shadow_offset);
    glUniform1f(p->shadow_strength, shadow_strength);
    glUniform3fv(p->light_dir, 1, &light_dir[0]);
    glUniform3fv(p->light_color, 1, &light_color[0]);
    glUniform3fv(p->sky, 1, &sky[0]);
    glUniform3fv(p->ground, 1, &ground[0]);
    glUniform3fv(p->eye, 1, &view.eye[0]);
    glUniform3fv(p->fog_color, 1, &fog_color[0]);
    glUniform2fv(p->fog, 1, &fog[0]);
    glUniform1i(p->texture, 0);
    glUniform1i(p->shadow_map, 1);
    return p;
  }

  // One mesh, after begin_meshes.
  void draw_lit(const DrawItem& item) {
    MeshRenderer& r = *item.renderer;
    Mesh& mesh = *r.mesh();
    if (!upload(mesh)) return;
    const bool shadowed = shadow_ready && item.shadowed;
    const int variant = (item.lit ? kLit : 0) | (shadowed ? kShadow : 0) | (fog.y > 0.0f ? kFog : 0);
    LitProgram* p = use_lit(variant);
    if (!p) return;
    const glm::mat3 normal = glm::transpose(glm::inverse(glm::mat3(item.model)));
    glUniformMatrix4fv(p->model, 1, GL_FALSE, &item.model[0][0]);
    glUniformMatrix3fv(p->normal, 1, GL_FALSE, &normal[0][0]);
    const Color c = r.color();
    glUniform4f(p->color, c.r, c.g, c.b, c.a);
    const Material* m = r.material().get();
    if (item.lit) {
      static const Material fallback;  // the default surface, for renderers without a material
      const Material& surface = m ? *m : fallback;
      glUniform3f(p->surface, surface.specular(), surface.shininess(), surface.rim());
    }
    glActiveTexture(GL_TEXTURE0);
    bind_texture(m ? m->main_texture().get() : nullptr);
    glBindVertexArray(mesh.gpu_vao);
    draw_elements(static_cast<GLsizei>(mesh.indices.size()), nullptr);
    ++report->meshes_drawn;
  }

  // The multisampled framebuffer for an offscreen target of this size (made or remade as needed).
  void ensure_msaa(int width, int height, int samples) {
    if (msaa_fbo && msaa_width == width && msaa_height == height && msaa_samples == samples) return;
    free_msaa();
    glGenFramebuffers(1, &msaa_fbo);
    glGenRenderbuffers(1, &msaa_colour);
    glGenRenderbuffers(1, &msaa_depth);
    glBindRenderbuffer(GL_RENDERBUFFER, msaa_colour);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, msaa_depth);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, msaa_fbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, msaa_colour);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, msaa_depth);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
      Log::error("Renderer: no {}x multisampled framebuffer; drawing without", samples);
      free_msaa();
      return;
    }
    msaa_width = width;
    msaa_height = height;
    msaa_samples = samples;
  }
  void free_msaa() {
    if (!msaa_fbo) return;
    glDeleteFramebuffers(1, &msaa_fbo);
    glDeleteRenderbuffers(1, &msaa_colour);
    glDeleteRenderbuffers(1, &msaa_depth);
    msaa_fbo = msaa_colour = msaa_depth = 0;
    msaa_width = msaa_height = msaa_samples = 0;
  }

  bool make_shadow_map() {
    glGenTextures(1, &shadow_texture);
    glBindTexture(GL_TEXTURE_2D, shadow_texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, kShadowMapSize, kShadowMapSize, 0, GL_DEPTH_COMPONENT,
                 GL_UNSIGNED_INT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &shadow_fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, shadow_fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadow_texture, 0);
    const GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    const bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!ok) {
      Log::error("Renderer: no shadow map framebuffer; drawing without shadows");
      glDeleteFramebuffers(1, &shadow_fbo);
      glDeleteTextures(1, &shadow_texture);
      shadow_fbo = shadow_texture = 0;
    }
    return ok;
  }
};

Renderer::Renderer() = default;

Renderer::~Renderer() {
  if (gl_) detach_context();
}

void Renderer::set_target(std::uint32_t framebuffer, int width, int height) {
  target_ = framebuffer;
  width_ = std::max(1, width);
  height_ = std::max(1, height);
  overlay_.set_screen_size(width_, height_);
  force_redraw_ = true;
}

void Renderer::set_multisample(int samples) {
  samples_wanted_ = std::max(1, samples);
  force_redraw_ = true;
}

int Renderer::multisample() const {
  if (!gl_ || target_ == 0) return 1;
  return gl_->msaa_fbo ? gl_->msaa_samples : 1;
}

bool Renderer::attach_context() {
  if (gl_) detach_context();
  auto gl = std::make_unique<Gl>();
  gl->context = new_context_id();
  set_live_context(gl->context);
  gl->colour = link({shaders::kColorVertex}, {shaders::kColorFragment});
  gl->depth = link({shaders::kDepthVertex}, {shaders::kDepthFragment});
  // The plain lit and unlit variants are built now, so a driver that cannot take them is known at once.
  if (!gl->colour || !gl->depth || !gl->lit_program(0) || !gl->lit_program(Gl::kLit)) {
    Log::error("Renderer: no shaders; drawing nothing");
    for (const auto& p : gl->lit_programs) glDeleteProgram(p.id);
    glDeleteProgram(gl->colour);
    glDeleteProgram(gl->depth);
    set_live_context(0);
    return false;
  }
  gl->col_mvp = glGetUniformLocation(gl->colour, "u_mvp");
  gl->col_tex = glGetUniformLocation(gl->colour, "u_texture");
  gl->depth_mvp = glGetUniformLocation(gl->depth, "u_mvp");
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
  glGetIntegerv(GL_MAX_SAMPLES, &gl->max_samples);
  gl->make_shadow_map();
  gl->items.reserve(1024);
  gl->opaque.reserve(1024);
  gl->blended.reserve(256);
  gl->world_vertices.reserve(std::size_t{4096} * 4);
  gl->world_runs.reserve(256);
  gl->blob_vertices.reserve(std::size_t{64} * 4);
  gl->cameras.reserve(8);
  gl->views.reserve(8);
  gl->sprites.reserve(256);
  gl->overlay_vertices.reserve(std::size_t{4096} * 4);
  gl->report = &report_;
  report_.cameras.reserve(8);
  gl_ = std::move(gl);
  force_redraw_ = true;
  return true;
}

void Renderer::detach_context() {
  if (!gl_) return;
  for (const auto& p : gl_->lit_programs) glDeleteProgram(p.id);
  glDeleteProgram(gl_->colour);
  glDeleteProgram(gl_->depth);
  glDeleteVertexArrays(1, &gl_->quad_vao);
  glDeleteBuffers(1, &gl_->quad_vbo);
  glDeleteBuffers(1, &gl_->quad_ibo);
  gl_->free_msaa();
  if (gl_->shadow_fbo) {
    glDeleteFramebuffers(1, &gl_->shadow_fbo);
    glDeleteTextures(1, &gl_->shadow_texture);
  }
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

// ---- the frame

void Renderer::render() {
  drew_last_frame_ = false;
  if (!gl_) {
    overlay_.clear();
    overlay_.set_screen_size(Screen::width(), Screen::height());
    return;
  }
  if (skip_unchanged_) {
    const std::uint64_t signature = picture_signature();
    const bool same = !force_redraw_ && signature == last_signature_;
    last_signature_ = signature;
    if (same) {
      overlay_.clear();
      overlay_.set_screen_size(width_, height_);
      return;
    }
  }
  force_redraw_ = false;
  Gl& gl = *gl_;
  report_.pass_count = 0;
  report_.cameras.clear();
  report_.draw_calls = report_.meshes_drawn = report_.meshes_culled = 0;
  report_.shadow_casters = report_.blob_shadows = 0;
  report_.shadow_map_reused = false;
  free_dead_names();

  // Offscreen targets are drawn multisampled and resolved at the end.
  // (The multisampled buffers stay while unused, so turning samples off and on costs nothing.)
  gl.draw_fbo = target_;
  const int samples = std::min(samples_wanted_, gl.max_samples);
  if (target_ != 0 && samples > 1) {
    gl.ensure_msaa(width_, height_, samples);
    if (gl.msaa_fbo) gl.draw_fbo = gl.msaa_fbo;
  }

  collect_lights();
  sort_cameras();
  gl.items.clear();
  const Engine* engine = &this->engine();
  const auto& renderers = ComponentList<MeshRenderer>::members(engine);
  for (std::uint32_t i = 0; i < renderers.size(); ++i) {
    MeshRenderer* r = renderers[i];
    if (!r->mesh()) continue;
    Mesh& mesh = *r->mesh();
    if (mesh.bounds_version != mesh.version) {
      mesh.cached_bounds_min = mesh.bounds_min();
      mesh.cached_bounds_max = mesh.bounds_max();
      mesh.bounds_version = mesh.version;
    }
    const Material* m = r->material().get();
    DrawItem item{r,
                  r->object().world_matrix(),
                  {},
                  i,
                  (m && m->transparent()) || r->color().a < 0.999f,
                  !(m && m->shading() == Shading::Unlit),
                  false,
                  0.0f,
                  {}};
    item.bounds = world_bounds_in({mesh.cached_bounds_min, mesh.cached_bounds_max}, item.model);
    gl.items.push_back(item);
  }

  std::vector<View>& views = gl.views;
  views.resize(gl.cameras.size());
  const std::size_t view_count = views.size();
  const float aspect = static_cast<float>(width_) / static_cast<float>(height_);
  for (std::size_t i = 0; i < view_count; ++i) {
    View& v = views[i];
    v.camera = gl.cameras[i];
    v.index = static_cast<int>(i);
    v.view = v.camera->view_matrix();
    v.projection = v.camera->projection_matrix(aspect);
    v.view_projection = v.projection * v.view;
    v.eye = v.camera->object().position();
    report_.cameras.push_back(v.camera);
  }

  // The shadow map follows the primary camera.
  gl.shadow_ready = false;
  if (view_count > 0 && gl.shadow_strength > 0.0f && gl.shadow_fbo) {
    const Camera* main = Camera::primary(this->engine());
    std::size_t pick = 0;
    for (std::size_t i = 0; i < view_count; ++i) {
      if (views[i].camera == main) pick = i;
    }
    shadow_pass(views[pick]);
  }

  glBindFramebuffer(GL_FRAMEBUFFER, gl.draw_fbo);
  glViewport(0, 0, width_, height_);
  glDisable(GL_SCISSOR_TEST);
  if (view_count == 0) {
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }
  for (std::size_t i = 0; i < view_count; ++i) {
    View& v = views[i];
    collect(v);
    background_pass(v);
    opaque_pass(v);
    transparent_pass(v);
    sprite_pass(v);
  }
  overlay_pass();

  if (gl.draw_fbo != target_) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, gl.draw_fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, target_);
    glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    // The samples are not needed again; tiled phone GPUs then never write them out.
    const GLenum attachments[2] = {GL_COLOR_ATTACHMENT0, GL_DEPTH_ATTACHMENT};
    glInvalidateFramebuffer(GL_READ_FRAMEBUFFER, 2, attachments);
    glBindFramebuffer(GL_FRAMEBUFFER, target_);
  }
  glBindVertexArray(0);
  ++frames_drawn_;
  drew_last_frame_ = true;
}

void Renderer::begin_pass(RenderPass pass, int camera) {
  if (report_.pass_count < FrameReport::kMaxPasses) report_.passes[report_.pass_count++] = {pass, camera, 0};
}

void Renderer::free_dead_names() {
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
}

// The first enabled light (else a soft default from above, without shadows) and the first fog.
void Renderer::collect_lights() {
  Gl& gl = *gl_;
  const Engine* engine = &this->engine();
  gl.light_dir = glm::normalize(vec3(-0.35f, 0.85f, -0.4f));
  gl.light_color = linear(Color{0.75f, 0.75f, 0.75f, 1.0f});
  gl.sky = linear(Color{0.42f, 0.44f, 0.5f, 1.0f});
  gl.ground = linear(Color{0.36f, 0.33f, 0.32f, 1.0f});
  gl.shadow_strength = 0.0f;
  const auto& lights = ComponentList<Light>::members(engine);
  if (!lights.empty()) {
    const Light* l = lights.front();
    gl.light_dir = -l->object().forward();
    gl.light_color = linear(l->color) * l->intensity;
    gl.sky = linear(l->ambient);
    gl.ground = linear(l->ground_ambient);
    gl.shadow_strength = std::clamp(l->shadow_strength, 0.0f, 1.0f);
    gl.shadow_distance = std::max(l->shadow_distance, 0.1f);
  }
  gl.fog = vec2(0.0f);
  const auto& fogs = ComponentList<DistanceFog>::members(engine);
  if (!fogs.empty()) {
    const DistanceFog* f = fogs.front();
    gl.fog_color = linear(f->color);
    gl.fog = vec2(f->start, 1.0f / std::max(f->end - f->start, 1e-3f));
  }
}

// Cameras draw by depth, then in the order they were made, whatever order the list holds them in.
void Renderer::sort_cameras() {
  Gl& gl = *gl_;
  gl.cameras.clear();
  for (Camera* c : ComponentList<Camera>::members(&engine())) gl.cameras.push_back(c);
  std::sort(gl.cameras.begin(), gl.cameras.end(), [](const Camera* a, const Camera* b) {
    if (a->depth != b->depth) return a->depth < b->depth;
    return a->creation_order() < b->creation_order();
  });
}

// Culls the frame's meshes to the camera's view and splits them into opaque (near to far, so
// hidden surfaces are rejected early) and blended (far to near, so they layer correctly).
void Renderer::collect(View& view) {
  Gl& gl = *gl_;
  const Frustum frustum(view.view_projection);
  gl.opaque.clear();
  gl.blended.clear();
  for (std::uint32_t i = 0; i < gl.items.size(); ++i) {
    DrawItem& item = gl.items[i];
    if (!frustum.may_see(item.bounds)) {
      ++report_.meshes_culled;
      continue;
    }
    item.distance = glm::distance(item.renderer->object().position(), view.eye);
    (item.blended ? gl.blended : gl.opaque).push_back(i);
  }
  const auto by = [&](bool far_first) {
    return [&gl, far_first](std::uint32_t a, std::uint32_t b) {
      const DrawItem& x = gl.items[a];
      const DrawItem& y = gl.items[b];
      if (x.distance != y.distance) return far_first ? x.distance > y.distance : x.distance < y.distance;
      return x.order < y.order;
    };
  };
  std::sort(gl.opaque.begin(), gl.opaque.end(), by(false));
  std::sort(gl.blended.begin(), gl.blended.end(), by(true));
}

// Depth of the opaque lit casters from the light, over an orthographic box fitted to what the
// camera sees up to the shadow distance and to where casters and receivers are.
void Renderer::shadow_pass(const View& view) {
  Gl& gl = *gl_;
  const vec3 to_light = glm::normalize(gl.light_dir);
  const vec3 up = std::abs(to_light.y) > 0.99f ? vec3(0.0f, 0.0f, 1.0f) : vec3(0.0f, 1.0f, 0.0f);
  const mat4 light_view = glm::lookAt(vec3(0.0f), -to_light, up);

  // The camera's view up to the shadow distance, in light space.
  const Camera& cam = *view.camera;
  const float near_d = std::max(cam.near_clip, 1e-3f);
  const float far_d = std::max(std::min(cam.far_clip, gl.shadow_distance), near_d + 1e-3f);
  const float aspect = static_cast<float>(width_) / static_cast<float>(height_);
  const Object& co = cam.object();
  const vec3 fwd = co.forward(), right = co.right(), cup = co.up();
  vec3 view_lo(1e30f), view_hi(-1e30f);
  for (float d : {near_d, far_d}) {
    const float hh = cam.orthographic() ? cam.orthographic_size : d * std::tan(glm::radians(cam.field_of_view) * 0.5f);
    const float hw = hh * aspect;
    for (float sx : {-1.0f, 1.0f}) {
      for (float sy : {-1.0f, 1.0f}) {
        const vec3 p = view.eye + fwd * d + right * (hw * sx) + cup * (hh * sy);
        const vec3 l = vec3(light_view * vec4(p, 1.0f));
        view_lo = glm::min(view_lo, l);
        view_hi = glm::max(view_hi, l);
      }
    }
  }
  // Where shadows can be cast and received, in light space.
  vec3 scene_lo(1e30f), scene_hi(-1e30f);
  bool any_caster = false;
  for (DrawItem& item : gl.items) {
    if (!item.lit || item.blended) continue;
    const bool casts = item.renderer->shadow == ShadowStyle::Map;
    if (!casts && !item.renderer->receive_shadows) continue;
    any_caster = any_caster || casts;
    const Bounds lb = world_bounds_in(item.bounds, light_view);
    item.light_bounds = lb;
    scene_lo = glm::min(scene_lo, lb.lo);
    scene_hi = glm::max(scene_hi, lb.hi);
  }
  // Only a receiver with another caster over it, as the light sees them, looks the map up; the
  // rest of the screen skips the look-up, the dearest part of a shadow.
  for (DrawItem& r : gl.items) {
    r.shadowed = false;
    if (!r.lit || r.blended || !r.renderer->receive_shadows) continue;
    for (const DrawItem& c : gl.items) {
      if (&c == &r || !c.lit || c.blended || c.renderer->shadow != ShadowStyle::Map) continue;
      const Bounds& a = r.light_bounds;
      const Bounds& b = c.light_bounds;
      // Light space looks down -z: the caster must reach nearer the light than the receiver's far side.
      if (b.lo.x < a.hi.x && b.hi.x > a.lo.x && b.lo.y < a.hi.y && b.hi.y > a.lo.y && b.hi.z > a.lo.z) {
        r.shadowed = true;
        break;
      }
    }
  }
  vec2 lo = glm::max(vec2(view_lo), vec2(scene_lo));
  vec2 hi = glm::min(vec2(view_hi), vec2(scene_hi));
  if (!any_caster || lo.x >= hi.x || lo.y >= hi.y) return;
  // Square texels, snapped to the texel grid so the shadows of still things stay still.
  const float extent = std::max(hi.x - lo.x, hi.y - lo.y) * 1.02f + 1e-3f;
  const float texel = extent / static_cast<float>(kShadowMapSize);
  const vec2 centre = glm::floor((lo + hi) * 0.5f / texel) * texel;
  lo = centre - vec2(extent * 0.5f);
  hi = centre + vec2(extent * 0.5f);
  // Light space looks down -z: the nearest caster has the largest z.
  const float z_near = -(scene_hi.z + 0.5f), z_far = -(scene_lo.z - 0.5f);
  const mat4 light_proj = glm::ortho(lo.x, hi.x, lo.y, hi.y, z_near, z_far);
  const mat4 light_vp = light_proj * light_view;
  const mat4 to_texture = glm::translate(mat4(1.0f), vec3(0.5f)) * glm::scale(mat4(1.0f), vec3(0.5f));
  gl.shadow_matrix = to_texture * light_vp;
  gl.shadow_offset = texel * 1.5f;

  // A map drawn for the same light box and the same casters in the same places is still right.
  const Frustum light_box(light_vp);
  Signature casters;
  casters.add(light_vp);
  for (const DrawItem& item : gl.items) {
    if (!item.lit || item.blended || item.renderer->shadow != ShadowStyle::Map) continue;
    if (!light_box.may_see(item.bounds)) continue;
    casters.add(item.model);
    casters.add(item.renderer->mesh().get());
    casters.add(item.renderer->mesh()->version);
  }
  if (gl.shadow_map_valid && casters.h == gl.shadow_signature) {
    gl.shadow_ready = true;
    report_.shadow_map_reused = true;
    return;
  }
  gl.shadow_signature = casters.h;
  gl.shadow_map_valid = true;

  begin_pass(RenderPass::Shadow, -1);
  glBindFramebuffer(GL_FRAMEBUFFER, gl.shadow_fbo);
  glViewport(0, 0, kShadowMapSize, kShadowMapSize);
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_BLEND);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_TRUE);
  glClear(GL_DEPTH_BUFFER_BIT);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glFrontFace(GL_CW);
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(1.5f, 2.0f);
  glUseProgram(gl.depth);
  for (const DrawItem& item : gl.items) {
    if (!item.lit || item.blended || item.renderer->shadow != ShadowStyle::Map) continue;
    if (!light_box.may_see(item.bounds)) continue;
    Mesh& mesh = *item.renderer->mesh();
    if (!gl.upload(mesh)) continue;
    const mat4 mvp = light_vp * item.model;
    glUniformMatrix4fv(gl.depth_mvp, 1, GL_FALSE, &mvp[0][0]);
    glBindVertexArray(mesh.gpu_vao);
    gl.draw_elements(static_cast<GLsizei>(mesh.indices.size()), nullptr);
    ++report_.shadow_casters;
  }
  glDisable(GL_POLYGON_OFFSET_FILL);
  gl.shadow_ready = true;
  glBindFramebuffer(GL_FRAMEBUFFER, gl.draw_fbo);
  glViewport(0, 0, width_, height_);
}

// The camera's clear: its flat colour, or the vertical gradient it asks for; or only depth.
void Renderer::background_pass(const View& view) {
  Gl& gl = *gl_;
  begin_pass(RenderPass::Background, view.index);
  const Camera& cam = *view.camera;
  glDepthMask(GL_TRUE);
  if (!cam.clear) {
    glClear(GL_DEPTH_BUFFER_BIT);
    return;
  }
  const Color top = cam.background;
  glClearColor(top.r, top.g, top.b, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  if (!cam.background_bottom) return;
  const std::uint32_t a = Batch2D::pack(top.with_alpha(1.0f));
  const std::uint32_t b = Batch2D::pack(cam.background_bottom->with_alpha(1.0f));
  gl.world_vertices.clear();
  gl.world_vertices.push_back({{-1.0f, 1.0f, 0.0f}, {0.0f, 0.0f}, a});
  gl.world_vertices.push_back({{1.0f, 1.0f, 0.0f}, {0.0f, 0.0f}, a});
  gl.world_vertices.push_back({{1.0f, -1.0f, 0.0f}, {0.0f, 0.0f}, b});
  gl.world_vertices.push_back({{-1.0f, -1.0f, 0.0f}, {0.0f, 0.0f}, b});
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  gl.stream_quads(gl.world_vertices, mat4(1.0f));
  gl.draw_run(nullptr, 0, 1);
}

// Opaque meshes near to far, then the blob shadows of renderers that ask for one, laid on the
// top of the nearest opaque mesh below them.
void Renderer::opaque_pass(const View& view) {
  Gl& gl = *gl_;
  begin_pass(RenderPass::Opaque, view.index);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_TRUE);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  // View space mirrors Z (see Camera::view_matrix), so outward-facing triangles turn clockwise.
  glFrontFace(GL_CW);
  glDisable(GL_BLEND);
  gl.begin_meshes(view);
  for (std::uint32_t i : gl.opaque) gl.draw_lit(gl.items[i]);

  gl.blob_vertices.clear();
  for (const DrawItem& item : gl.items) {
    if (item.renderer->shadow != ShadowStyle::Blob) continue;
    const vec3 c = item.bounds.centre();
    const float bottom = item.bounds.lo.y;
    const float ground_y = [&] {
      float best = -1e30f;
      for (const DrawItem& g : gl.items) {
        if (&g == &item || g.blended || g.renderer->shadow == ShadowStyle::Blob || !g.renderer->receive_shadows) {
          continue;
        }
        const Bounds& b = g.bounds;
        if (c.x < b.lo.x || c.x > b.hi.x || c.z < b.lo.z || c.z > b.hi.z) continue;
        if (b.hi.y <= bottom + 0.05f && b.hi.y > best) best = b.hi.y;
      }
      return best;
    }();
    if (ground_y < -1e29f) continue;
    const float radius = std::max(item.bounds.hi.x - item.bounds.lo.x, item.bounds.hi.z - item.bounds.lo.z) * 0.6f;
    if (radius <= 0.0f) continue;
    // Fainter and wider the higher the object floats.
    const float height = std::max(bottom - ground_y, 0.0f);
    const float fade = std::clamp(1.0f - height / (radius * 4.0f), 0.0f, 1.0f);
    if (fade <= 0.0f) continue;
    const float rr = radius * (1.0f + 0.5f * (1.0f - fade));
    const float y = ground_y + 0.01f;
    const vec3 corners[4] = {
        {c.x - rr, y, c.z + rr}, {c.x + rr, y, c.z + rr}, {c.x + rr, y, c.z - rr}, {c.x - rr, y, c.z - rr}};
    const float strength = gl.shadow_strength > 0.0f ? gl.shadow_strength : 0.5f;
    gl.quad(gl.blob_vertices, corners, gl.blob.uv, Batch2D::pack(Color{0.0f, 0.0f, 0.0f, 0.75f * strength * fade}));
    ++report_.blob_shadows;
  }
  if (!gl.blob_vertices.empty()) {
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(-1.0f, -2.0f);
    gl.stream_quads(gl.blob_vertices, view.view_projection);
    gl.draw_run(gl.blob.texture.get(), 0, static_cast<std::uint32_t>(gl.blob_vertices.size() / 4));
    glDisable(GL_POLYGON_OFFSET_FILL);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glEnable(GL_CULL_FACE);
  }
}

// Blended meshes, far to near, over the opaque ones without hiding each other.
void Renderer::transparent_pass(const View& view) {
  Gl& gl = *gl_;
  begin_pass(RenderPass::Transparent, view.index);
  if (gl.blended.empty()) return;
  glEnable(GL_DEPTH_TEST);
  glEnable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  gl.begin_meshes(view);
  for (std::uint32_t i : gl.blended) gl.draw_lit(gl.items[i]);
  glDepthMask(GL_TRUE);
}

// Sprites (by sorting order, then far to near) and particles as camera-facing quads.
void Renderer::sprite_pass(const View& view) {
  Gl& gl = *gl_;
  begin_pass(RenderPass::Sprites, view.index);
  const Engine* engine = &this->engine();
  gl.world_vertices.clear();
  gl.world_runs.clear();
  gl.sprites.clear();
  for (SpriteRenderer* s : ComponentList<SpriteRenderer>::members(engine)) gl.sprites.push_back(s);
  const vec3 eye = view.eye;
  std::sort(gl.sprites.begin(), gl.sprites.end(), [&](SpriteRenderer* a, SpriteRenderer* b) {
    if (a->sorting_order != b->sorting_order) return a->sorting_order < b->sorting_order;
    return glm::distance(a->object().position(), eye) > glm::distance(b->object().position(), eye);
  });
  for (SpriteRenderer* s : gl.sprites) {
    const vec2 h = s->sprite.world_size() * 0.5f;
    const Object& o = s->object();
    const vec3 corners[4] = {o.local_to_world({-h.x, h.y, 0}), o.local_to_world({h.x, h.y, 0}),
                             o.local_to_world({h.x, -h.y, 0}), o.local_to_world({-h.x, -h.y, 0})};
    gl.world_quad(s->sprite.texture.get(), corners, s->sprite.uv, Batch2D::pack(s->color));
  }
  const vec3 cam_right = view.camera->object().right();
  const vec3 cam_up = view.camera->object().up();
  for (ParticleSystem* ps : ComponentList<ParticleSystem>::members(engine)) {
    const auto& pool = ps->particles();
    for (std::size_t i = 0; i < ps->alive_count(); ++i) {
      const auto& p = pool[i];
      const float hs = ps->size_at(p) * 0.5f;
      const vec3 r = cam_right * hs, u = cam_up * hs;
      const vec3 corners[4] = {p.position - r + u, p.position + r + u, p.position + r - u, p.position - r - u};
      gl.world_quad(ps->sprite.texture.get(), corners, ps->sprite.uv, Batch2D::pack(ps->color_at(p)));
    }
  }
  if (gl.world_vertices.empty()) return;
  glEnable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  gl.stream_quads(gl.world_vertices, view.view_projection);
  for (const ColorRun& run : gl.world_runs) gl.draw_run(run.texture, run.first_quad, run.quad_count);
  glDepthMask(GL_TRUE);
}

// The screen-space batch, in pixels with y down, over every camera; emptied for the next frame.
void Renderer::overlay_pass() {
  Gl& gl = *gl_;
  begin_pass(RenderPass::Overlay, -1);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  if (overlay_.quad_count() > 0) {
    gl.overlay_vertices.clear();
    for (const Vertex2D& v : overlay_.vertices()) gl.overlay_vertices.push_back({{v.position, 0.0f}, v.uv, v.rgba});
    const mat4 ortho = glm::ortho(0.0f, static_cast<float>(width_), static_cast<float>(height_), 0.0f, -1.0f, 1.0f);
    gl.stream_quads(gl.overlay_vertices, ortho);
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
}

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
    if (r->mesh()) s.add(r->mesh()->version);
    const Material* m = r->material().get();
    s.add(m);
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
    for (std::size_t i = 0; i < p->alive_count(); ++i) s.add(p->particles()[i]);
  }
  const auto& vertices = overlay_.vertices();
  if (!vertices.empty()) s.add(vertices.data(), vertices.size() * sizeof(Vertex2D));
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
