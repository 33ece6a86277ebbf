// The GPU side the passes share: programs, quad streaming, uploads, the framebuffer drawn into.
#include "engine/gfx/gpu_context.h"

#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <vector>

#include "engine/core/log.h"
#include "engine/gfx/gpu_trash.h"
#include "engine/gfx/mesh.h"
#include "engine/gfx/shaders.h"

namespace pb::gfx {

namespace {

// Returns 0 after logging when the shader does not compile. GL joins the parts into one source;
// the null length array means that each part ends at its terminating zero.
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

// The vertex array records the index buffer bound while it is bound, and each attribute pointer
// records the vertex buffer bound at that moment. Both buffers must therefore be bound before the
// attributes are set.
void make_quad_buffers(GLuint& vao, GLuint& vbo, GLuint& ibo) {
  glGenVertexArrays(1, &vao);
  glGenBuffers(1, &vbo);
  glGenBuffers(1, &ibo);
  glBindVertexArray(vao);
  glBindBuffer(GL_ARRAY_BUFFER, vbo);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
  const GLsizei stride = sizeof(ColorVertex);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(ColorVertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(ColorVertex, uv)));
  glEnableVertexAttribArray(2);
  // GL_TRUE scales each byte from 0..255 to 0..1 for the shader.
  glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<void*>(offsetof(ColorVertex, rgba)));
  glBindVertexArray(0);
}

// `scratch` holds a one-channel texture on its way up where it must be widened first.
void upload_pixels(const Texture& tex, [[maybe_unused]] std::vector<std::uint8_t>& scratch) {
  // GL assumes rows padded to 4 bytes by default. A one-channel image 5 wide would then be read 8
  // bytes a row, skewed and past its end.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  if (tex.format() == TextureFormat::Alpha8) {
#ifdef __EMSCRIPTEN__
    // WebGL 2 has no texture swizzle; luminance-alpha samples as white with the texel as alpha.
    const std::size_t texels = static_cast<std::size_t>(tex.width()) * static_cast<std::size_t>(tex.height());
    // The loop writes only the odd bytes (texel 3 goes to byte 7). The even ones keep the 255 they
    // were created with, also when the buffer is reused for another texture.
    scratch.resize(texels * 2, 255);
    for (std::size_t i = 0; i < texels; ++i) scratch[i * 2 + 1] = tex.data()[i];
    glTexImage2D(GL_TEXTURE_2D, 0, GL_LUMINANCE_ALPHA, tex.width(), tex.height(), 0, GL_LUMINANCE_ALPHA,
                 GL_UNSIGNED_BYTE, scratch.data());
#else
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, tex.width(), tex.height(), 0, GL_RED, GL_UNSIGNED_BYTE, tex.data());
    // Makes the shader read white with the single channel as alpha, the same result as the
    // luminance-alpha branch.
    const GLint swizzle[4] = {GL_ONE, GL_ONE, GL_ONE, GL_RED};
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_R, swizzle[0]);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_G, swizzle[1]);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_B, swizzle[2]);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, swizzle[3]);
#endif
  } else {
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, tex.width(), tex.height(), 0, GL_RGBA, GL_UNSIGNED_BYTE, tex.data());
  }
}

// Works on the texture currently bound. The minifying filter has to be set even for plain
// sampling: GL's default expects mipmaps, and a texture with only level 0 would count as
// incomplete.
void apply_sampling(const Texture& tex) {
  const GLint filter = tex.filter() == TextureFilter::Bilinear ? GL_LINEAR : GL_NEAREST;
  const GLint wrap = tex.wrap() == TextureWrap::Clamp ? GL_CLAMP_TO_EDGE : GL_REPEAT;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
}

}  // namespace

// Returns 0 when either shader or the link fails, with the reason logged, and leaves no GL objects
// behind in that case.
GLuint link_program(std::initializer_list<const char*> vs, std::initializer_list<const char*> fs) {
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
  // Attached shaders are only marked for deletion here; GL frees them together with the program.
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

bool GpuContext::create(FrameReport& report) {
  // Kept by pointer and written by begin_pass and draw_elements, so the report must outlive the
  // drawing done through this object.
  report_ = &report;
  // bind_texture and upload compare this id with the one stored in each texture and mesh to tell
  // whether their GL names belong here.
  context_ = new_context_id();
  set_live_context(context_);
  colour_ = link_program({shaders::kColorVertex}, {shaders::kColorFragment});
  depth_ = link_program({shaders::kDepthVertex}, {shaders::kDepthFragment});
  // The plain lit and unlit variants are built now, so a driver that cannot take them is known at once.
  if (!colour_ || !depth_ || !lit_program(0) || !lit_program(kLit)) {
    Log::error("Renderer: no shaders; drawing nothing");
    for (const auto& p : lit_programs_) glDeleteProgram(p.id);
    // GL ignores deleting program 0, so it does not matter which of the programs failed.
    glDeleteProgram(colour_);
    glDeleteProgram(depth_);
    set_live_context(0);
    return false;
  }
  col_mvp_ = glGetUniformLocation(colour_, "u_mvp");
  col_tex_ = glGetUniformLocation(colour_, "u_texture");
  depth_mvp_ = glGetUniformLocation(depth_, "u_mvp");
  white_.fill(Color::white());
  make_quad_buffers(quad_vao_, quad_vbo_, quad_ibo_);
  glGetIntegerv(GL_MAX_SAMPLES, &max_samples_);
  return true;
}

// The GL context must still be current, since the names are deleted directly.
void GpuContext::destroy() {
  for (const auto& p : lit_programs_) glDeleteProgram(p.id);
  glDeleteProgram(colour_);
  glDeleteProgram(depth_);
  glDeleteVertexArrays(1, &quad_vao_);
  glDeleteBuffers(1, &quad_vbo_);
  glDeleteBuffers(1, &quad_ibo_);
  free_msaa();
  // Textures and meshes still holding names of this context forget them when they meet a new one.
  set_live_context(0);
}

// Call with the context current. Each list is cleared once deleted: GL may hand out the same
// number again, and deleting it a second time would destroy a live object.
void GpuContext::free_dead_names() {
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

// Offscreen targets are drawn multisampled and resolved at the end. (The multisampled buffers
// stay while unused, so turning samples off and on costs nothing.)
void GpuContext::choose_framebuffer(std::uint32_t target, int width, int height, int samples_wanted) {
  draw_fbo_ = target;
  // Asking for 8 samples where the driver allows 4 gives 4.
  const int samples = std::min(samples_wanted, max_samples_);
  if (target != 0 && samples > 1) {
    ensure_msaa(width, height, samples);
    // When the multisampled buffer could not be made its name is 0, and drawing goes straight into
    // the target.
    if (msaa_fbo_) draw_fbo_ = msaa_fbo_;
  }
}

// To be called after the passes, with the target and size given to choose_framebuffer. The two
// framebuffers differ only when the multisampled one was chosen; otherwise the picture is already
// in place.
void GpuContext::resolve(std::uint32_t target, int width, int height) {
  if (draw_fbo_ != target) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, draw_fbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, target);
    // The blit averages the samples into one pixel. Source and destination have the same size, as
    // a multisample resolve requires, and only colour is copied, so the target gets no depth from
    // it.
    glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    // The samples are not needed again; tiled phone GPUs then never write them out.
    const GLenum attachments[2] = {GL_COLOR_ATTACHMENT0, GL_DEPTH_ATTACHMENT};
    // Has to follow the blit: once invalidated, the contents are undefined.
    glInvalidateFramebuffer(GL_READ_FRAMEBUFFER, 2, attachments);
    // The blit left different framebuffers bound for reading and drawing; this sets both to the
    // target.
    glBindFramebuffer(GL_FRAMEBUFFER, target);
  }
  glBindVertexArray(0);
}

void GpuContext::ensure_msaa(int width, int height, int samples) {
  // Storage is kept only while size and sample count all match; any difference rebuilds all three
  // objects.
  if (msaa_fbo_ && msaa_width_ == width && msaa_height_ == height && msaa_samples_ == samples) return;
  free_msaa();
  glGenFramebuffers(1, &msaa_fbo_);
  glGenRenderbuffers(1, &msaa_colour_);
  glGenRenderbuffers(1, &msaa_depth_);
  glBindRenderbuffer(GL_RENDERBUFFER, msaa_colour_);
  glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, width, height);
  glBindRenderbuffer(GL_RENDERBUFFER, msaa_depth_);
  // Colour and depth need the same sample count, or the framebuffer is incomplete.
  glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, width, height);
  glBindFramebuffer(GL_FRAMEBUFFER, msaa_fbo_);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, msaa_colour_);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, msaa_depth_);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
    Log::error("Renderer: no {}x multisampled framebuffer; drawing without", samples);
    // Resets msaa_fbo_ to 0, which is how choose_framebuffer learns to do without.
    free_msaa();
    return;
  }
  msaa_width_ = width;
  msaa_height_ = height;
  msaa_samples_ = samples;
}

void GpuContext::free_msaa() {
  // The framebuffer name stands for all three objects, which are made and freed together.
  if (!msaa_fbo_) return;
  glDeleteFramebuffers(1, &msaa_fbo_);
  glDeleteRenderbuffers(1, &msaa_colour_);
  glDeleteRenderbuffers(1, &msaa_depth_);
  msaa_fbo_ = msaa_colour_ = msaa_depth_ = 0;
  msaa_width_ = msaa_height_ = msaa_samples_ = 0;
}

void GpuContext::begin_pass(RenderPass pass, int camera) {
  // Past kMaxPasses no entry is added, which keeps the write inside the array.
  if (report_->pass_count < FrameReport::kMaxPasses) report_->passes[report_->pass_count++] = {pass, camera, 0};
}

// `count` is in indices, not triangles, and `offset` is a byte offset into the index buffer of the
// bound vertex array, not a memory address. Drawing through here keeps the report's total and the
// current pass's count in step.
void GpuContext::draw_elements(GLsizei count, const void* offset) {
  glDrawElements(GL_TRIANGLES, count, GL_UNSIGNED_INT, offset);
  ++report_->draw_calls;
  if (report_->pass_count > 0) ++report_->passes[report_->pass_count - 1].draw_calls;
}

// Binds to whichever texture unit is active, so callers select the unit first. A null texture
// becomes the white one. Uploading is lazy: pixels go up on the first bind and again when the
// version has changed.
void GpuContext::bind_texture(const Texture* t) {
  if (!t) t = &white_;
  auto* tex = const_cast<Texture*>(t);
  if (tex->gpu_context != context_) {
    // Names from another context are forgotten, not deleted: here the same number may belong to
    // something else.
    tex->gpu_name = 0;
    tex->gpu_version = 0;
    tex->gpu_params_dirty = true;
  }
  if (tex->gpu_name == 0) {
    glGenTextures(1, &tex->gpu_name);
    tex->gpu_context = context_;
  }
  glBindTexture(GL_TEXTURE_2D, tex->gpu_name);
  if (tex->gpu_version != tex->version()) {
    upload_pixels(*tex, upload_scratch_);
    tex->gpu_version = tex->version();
  }
  // Sampling state belongs to the texture object, so it is set again only after a change or for a
  // new context.
  if (tex->gpu_params_dirty) {
    apply_sampling(*tex);
    tex->gpu_params_dirty = false;
  }
}

// Brings the mesh's GL buffers up to date with its version. False means there is nothing to draw,
// because positions or indices are empty.
bool GpuContext::upload(Mesh& m) {
  if (m.gpu_context != context_) {
    m.gpu_vao = m.gpu_vbo = m.gpu_ibo = 0;
    m.gpu_version = 0;
  }
  // The version alone is not enough: after the reset above, a mesh whose version is 0 would match
  // without having any buffers.
  if (m.gpu_version == m.version && m.gpu_vao) return true;
  if (m.positions.empty() || m.indices.empty()) return false;
  if (!m.gpu_vao) {
    glGenVertexArrays(1, &m.gpu_vao);
    glGenBuffers(1, &m.gpu_vbo);
    glGenBuffers(1, &m.gpu_ibo);
    m.gpu_context = context_;
  }
  const std::size_t n = m.positions.size();
  std::vector<float> data(n * 8);
  for (std::size_t i = 0; i < n; ++i) {
    // Normals and uvs may be shorter than positions; missing ones become straight up and (0, 0).
    const vec3 nm = i < m.normals.size() ? m.normals[i] : vec3_up;
    const vec2 uv = i < m.uvs.size() ? m.uvs[i] : vec2(0.0f);
    const float v[8] = {m.positions[i].x, m.positions[i].y, m.positions[i].z, nm.x, nm.y, nm.z, uv.x, uv.y};
    // Eight floats a vertex: position, normal, uv. Vertex 2 starts at float 16.
    std::copy_n(v, 8, &data[i * 8]);
  }
  // Bound before the index buffer, so that the index binding is recorded in this mesh's vertex
  // array.
  glBindVertexArray(m.gpu_vao);
  glBindBuffer(GL_ARRAY_BUFFER, m.gpu_vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(), GL_STATIC_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.gpu_ibo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.indices.size() * 4), m.indices.data(),
               GL_STATIC_DRAW);
  // 32 bytes, with the normal at byte 12 and the uv at byte 24, matching the packing above.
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

// Loads the quads and sets up the program; draw_run then draws ranges of them. Vertices come four
// to a quad. An empty list returns before any state is set.
void GpuContext::stream_quads(std::span<const ColorVertex> vertices, const mat4& mvp) {
  const std::size_t quads = vertices.size() / 4;
  if (quads == 0) return;
  glBindVertexArray(quad_vao_);
  if (quads > quad_capacity_) {
    // At least doubling keeps rebuilds rare: with room for 100 quads, asking for 101 makes room
    // for 200.
    quad_capacity_ = std::max<std::size_t>(quads, quad_capacity_ * 2);
    std::vector<std::uint32_t> idx(quad_capacity_ * 6);
    for (std::uint32_t q = 0; q < quad_capacity_; ++q) {
      const std::uint32_t b = q * 4;
      // Two triangles sharing the diagonal from the first to the third corner: quad 2 gives 8, 9,
      // 10 and 8, 10, 11. The pattern never depends on the vertices, so the index buffer is
      // rewritten only when it grows.
      const std::uint32_t six[6] = {b, b + 1, b + 2, b, b + 2, b + 3};
      std::copy_n(six, 6, &idx[static_cast<std::size_t>(q) * 6]);
    }
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, quad_ibo_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * 4), idx.data(), GL_STATIC_DRAW);
  }
  // Needed on each call, as the vertex array does not restore the GL_ARRAY_BUFFER binding.
  glBindBuffer(GL_ARRAY_BUFFER, quad_vbo_);
  const std::size_t bytes = vertices.size() * sizeof(ColorVertex);
  if (bytes > vbo_bytes_) {
    vbo_bytes_ = std::max(bytes, vbo_bytes_ * 2);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vbo_bytes_), nullptr, GL_STREAM_DRAW);
  }
  // Writes from the start of the buffer, replacing the previous quads, so the runs of one list
  // must be drawn before the next list is streamed.
  glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), vertices.data());
  glUseProgram(colour_);
  glUniformMatrix4fv(col_mvp_, 1, GL_FALSE, &mvp[0][0]);
  // Unit 0, the one draw_run binds its texture to.
  glUniform1i(col_tex_, 0);
}

// Relies on the last stream_quads for the vertices, program and matrix; `first_quad` counts from
// the start of that list.
void GpuContext::draw_run(const Texture* texture, std::uint32_t first_quad, std::uint32_t quad_count) {
  glActiveTexture(GL_TEXTURE0);
  bind_texture(texture);
  glBindVertexArray(quad_vao_);
  // Six indices a quad, four bytes each: first_quad 3 starts at byte 72.
  draw_elements(static_cast<GLsizei>(quad_count * 6),
                reinterpret_cast<void*>(static_cast<std::uintptr_t>(first_quad) * 6 * 4));
}

}  // namespace pb::gfx
