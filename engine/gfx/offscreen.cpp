// Offscreen GLES contexts through EGL (via epoxy) and PNG screenshots through stb_image_write,
// read back through stb_image.
#include "engine/gfx/offscreen.h"

#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#include <dlfcn.h>
#include <epoxy/egl.h>
#include <epoxy/gl.h>
#include <link.h>
#endif

#include <algorithm>
#include <climits>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/resources.h"

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wdouble-promotion"
#endif
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace pb::gfx {

#ifndef __EMSCRIPTEN__
struct OffscreenContext::Egl {
  EGLDisplay display = EGL_NO_DISPLAY;
  EGLContext context = EGL_NO_CONTEXT;
  EGLSurface surface = EGL_NO_SURFACE;
};

namespace {
std::vector<std::string> loaded_libraries() {
  std::vector<std::string> names;
  dl_iterate_phdr(
      [](dl_phdr_info* info, std::size_t /*size*/, void* out) {
        if (info->dlpi_name != nullptr && info->dlpi_name[0] != '\0') {
          static_cast<std::vector<std::string>*>(out)->emplace_back(info->dlpi_name);
        }
        return 0;
      },
      &names);
  return names;
}

// The GL driver's libraries, loaded while the context was made, stay loaded until the process ends:
// a driver unloaded at exit leaves its few bytes of leaks in an unknown module, which no leak
// suppression can name. A second reference that is never given back keeps each one.
void keep_loaded_since(const std::vector<std::string>& before) {
  for (const std::string& name : loaded_libraries()) {
    if (std::find(before.begin(), before.end(), name) != before.end()) continue;
    (void)dlopen(name.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
  }
}

bool try_display(EGLDisplay display, OffscreenContext* /*unused*/, EGLDisplay& out_display, EGLContext& out_context,
                 EGLSurface& out_surface, std::string& error) {
  if (display == EGL_NO_DISPLAY) return false;
  EGLint major = 0, minor = 0;
  if (!eglInitialize(display, &major, &minor)) {
    error = "eglInitialize failed";
    return false;
  }
  if (!eglBindAPI(EGL_OPENGL_ES_API)) {
    error = "EGL has no OpenGL ES";
    eglTerminate(display);
    return false;
  }
  const EGLint attrs[] = {EGL_RENDERABLE_TYPE,
                          EGL_OPENGL_ES3_BIT,
                          EGL_SURFACE_TYPE,
                          EGL_PBUFFER_BIT,
                          EGL_RED_SIZE,
                          8,
                          EGL_GREEN_SIZE,
                          8,
                          EGL_BLUE_SIZE,
                          8,
                          EGL_NONE};
  EGLConfig config = nullptr;
  EGLint count = 0;
  if (!eglChooseConfig(display, attrs, &config, 1, &count) || count < 1) {
    error = "no EGL config for OpenGL ES 3";
    eglTerminate(display);
    return false;
  }
  const EGLint ctx_attrs[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 0, EGL_NONE};
  EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, ctx_attrs);
  if (context == EGL_NO_CONTEXT) {
    error = "eglCreateContext (OpenGL ES 3.0) failed";
    eglTerminate(display);
    return false;
  }
  // A 1x1 pbuffer keeps drivers without surfaceless contexts happy; drawing goes to our framebuffer.
  const EGLint pb_attrs[] = {EGL_WIDTH, 1, EGL_HEIGHT, 1, EGL_NONE};
  EGLSurface surface = eglCreatePbufferSurface(display, config, pb_attrs);
  if (!eglMakeCurrent(display, surface, surface, context)) {
    error = "eglMakeCurrent failed";
    if (surface != EGL_NO_SURFACE) eglDestroySurface(display, surface);
    eglDestroyContext(display, context);
    eglTerminate(display);
    return false;
  }
  out_display = display;
  out_context = context;
  out_surface = surface;
  return true;
}
}  // namespace

std::unique_ptr<OffscreenContext> OffscreenContext::create(int width, int height, std::string& error) {
  if (width < 1 || height < 1 || width > 8192 || height > 8192) {
    error = "offscreen size out of range";
    return nullptr;
  }
  std::unique_ptr<OffscreenContext> ctx(new OffscreenContext());
  ctx->egl_ = std::make_unique<Egl>();
  Egl& e = *ctx->egl_;
  const std::vector<std::string> libraries_before = loaded_libraries();
  bool ok = false;
  // Mesa's surfaceless platform needs no display server at all; the default display is the fallback.
  const char* exts = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
  if (exts && std::strstr(exts, "EGL_MESA_platform_surfaceless")) {
    EGLDisplay d = eglGetPlatformDisplayEXT(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    ok = try_display(d, ctx.get(), e.display, e.context, e.surface, error);
  }
  if (!ok) ok = try_display(eglGetDisplay(EGL_DEFAULT_DISPLAY), ctx.get(), e.display, e.context, e.surface, error);
  if (!ok) {
    if (error.empty()) error = "no EGL display";
    ctx->egl_.reset();
    return nullptr;
  }
  keep_loaded_since(libraries_before);
  ctx->width_ = width;
  ctx->height_ = height;
  glGenFramebuffers(1, &ctx->fbo_);
  glGenRenderbuffers(1, &ctx->colour_);
  glGenRenderbuffers(1, &ctx->depth_);
  glBindRenderbuffer(GL_RENDERBUFFER, ctx->colour_);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
  glBindRenderbuffer(GL_RENDERBUFFER, ctx->depth_);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
  glBindFramebuffer(GL_FRAMEBUFFER, ctx->fbo_);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, ctx->colour_);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, ctx->depth_);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
    error = "offscreen framebuffer incomplete";
    return nullptr;
  }
  return ctx;
}

OffscreenContext::~OffscreenContext() {
  if (!egl_) return;
  if (fbo_) {
    glDeleteFramebuffers(1, &fbo_);
    glDeleteRenderbuffers(1, &colour_);
    glDeleteRenderbuffers(1, &depth_);
  }
  eglMakeCurrent(egl_->display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
  if (egl_->surface != EGL_NO_SURFACE) eglDestroySurface(egl_->display, egl_->surface);
  eglDestroyContext(egl_->display, egl_->context);
  eglTerminate(egl_->display);
  eglReleaseThread();  // the per-thread EGL state would otherwise outlive the display
}

#else
// A page draws only into its canvas.
struct OffscreenContext::Egl {};

std::unique_ptr<OffscreenContext> OffscreenContext::create(int /*width*/, int /*height*/, std::string& error) {
  error = "a browser has no offscreen context";
  return nullptr;
}

OffscreenContext::~OffscreenContext() = default;
#endif

std::vector<std::uint8_t> read_pixels(std::uint32_t framebuffer, int width, int height) {
  std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width) * height * 4);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  // GL's rows start at the bottom; images start at the top.
  const std::size_t row = static_cast<std::size_t>(width) * 4;
  std::vector<std::uint8_t> tmp(row);
  for (int y = 0; y < height / 2; ++y) {
    std::uint8_t* a = &rgba[static_cast<std::size_t>(y) * row];
    std::uint8_t* b = &rgba[static_cast<std::size_t>(height - 1 - y) * row];
    std::memcpy(tmp.data(), a, row);
    std::memcpy(a, b, row);
    std::memcpy(b, tmp.data(), row);
  }
  for (std::size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;  // the screen is opaque
  return rgba;
}

// Encoded in memory and written through the checked write, so a full disk leaves the old picture
// whole and is reported rather than leaving a cut PNG behind a success.
bool write_png(const std::filesystem::path& file, int width, int height, const std::vector<std::uint8_t>& rgba) {
  std::string png;
  const auto append = [](void* context, void* data, int size) {
    static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<std::size_t>(size));
  };
  if (rgba.size() < static_cast<std::size_t>(width) * height * 4 ||
      !stbi_write_png_to_func(append, &png, width, height, 4, rgba.data(), width * 4)) {
    Log::error("screenshot: cannot encode \"{}\"", file.string());
    return false;
  }
  return Resources::write_file(file, png);
}

namespace {

// Whether every chunk holds the bytes it claims and the first image-data chunk holds any. The
// decoder grows its buffer to what a chunk claims before it reads (a file of 80 bytes claiming a
// gigabyte takes two), and it copies an empty first chunk into a buffer it has not made yet.
bool chunks_are_sound(const std::uint8_t* data, std::size_t size) {
  constexpr std::size_t kSignature = 8, kHeader = 8, kCheck = 4;  // length and type; data; a check
  bool seen_image_data = false;
  for (std::size_t at = kSignature; at + kHeader <= size;) {
    const std::uint32_t length = (std::uint32_t{data[at]} << 24) | (std::uint32_t{data[at + 1]} << 16) |
                                 (std::uint32_t{data[at + 2]} << 8) | std::uint32_t{data[at + 3]};
    if (size - at < kHeader + kCheck || length > size - at - kHeader - kCheck) return false;
    if (std::memcmp(data + at + 4, "IDAT", 4) == 0) {
      if (!seen_image_data && length == 0) return false;
      seen_image_data = true;
    }
    at += kHeader + length + kCheck;
  }
  return true;
}

}  // namespace

Picture decode_png(const std::uint8_t* data, std::size_t size) {
  // Far above any screen's size, and a bound on what a small file may make us allocate.
  constexpr long long kMostPixels = 4096LL * 4096LL;
  int width = 0, height = 0, channels = 0;
  if (size == 0 || size > static_cast<std::size_t>(INT_MAX)) return {};
  const int length = static_cast<int>(size);
  if (stbi_info_from_memory(data, length, &width, &height, &channels) == 0) return {};
  if (width <= 0 || height <= 0 || static_cast<long long>(width) * height > kMostPixels) return {};
  if (!chunks_are_sound(data, size)) return {};
  unsigned char* pixels = stbi_load_from_memory(data, length, &width, &height, &channels, 4);
  if (pixels == nullptr) return {};
  Picture picture;
  picture.width = width;
  picture.height = height;
  picture.rgba.assign(pixels, pixels + static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
  stbi_image_free(pixels);
  return picture;
}

Picture read_png(const std::filesystem::path& file) {
  const std::optional<std::string> bytes = Resources::read_file(file);
  if (!bytes) return {};
  return decode_png(reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size());
}

}  // namespace pb::gfx
