// Rendering keeps to OpenGL ES 3.0, the API of the phones these games are for: every GL function and
// constant the code names is one the ES 3.0 header declares, every shader is GLSL ES 3.00 without
// desktop-only constructs, and the context asked for is an ES one. A desktop driver accepts much
// more, so without this check a desktop-only call would first fail on a phone.
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/gfx/offscreen.h"
#include "engine/gfx/shaders.h"

namespace pb {
namespace {

namespace fs = std::filesystem;

std::string read_text(const fs::path& file) {
  std::stringstream s;
  s << std::ifstream(file).rdbuf();
  return s.str();
}

// The names GLES3/gl3.h declares: its functions and its constants (ES 2.0's are part of it).
struct Es3Names {
  std::set<std::string> functions;
  std::set<std::string> constants;
};

Es3Names es3_names() {
  Es3Names names;
  const std::string header = read_text(PLAYBOX_GLES3_HEADER);
  static const std::regex function(R"(GL_APIENTRY\s+(gl[A-Za-z0-9_]+)\s*\()");
  static const std::regex constant(R"(#define\s+(GL_[A-Z0-9_]+))");
  for (std::sregex_iterator i(header.begin(), header.end(), function), end; i != end; ++i)
    names.functions.insert((*i)[1]);
  for (std::sregex_iterator i(header.begin(), header.end(), constant), end; i != end; ++i)
    names.constants.insert((*i)[1]);
  return names;
}

// Every GL function called and every GL constant named in `code` that ES 3.0 lacks, in order.
std::vector<std::string> outside_es3(const std::string& code, const Es3Names& es3) {
  // Not SDL_GL_..., EGL_... or glm: the word must start at "gl" / "GL_".
  static const std::regex name(R"(\b(gl[A-Z][A-Za-z0-9_]*)\s*\(|\b(GL_[A-Z0-9_]+)\b)");
  std::vector<std::string> found;
  for (std::sregex_iterator i(code.begin(), code.end(), name), end; i != end; ++i) {
    const bool call = (*i)[1].matched;
    const std::string n = call ? (*i)[1].str() : (*i)[2].str();
    if (!(call ? es3.functions : es3.constants).contains(n)) found.push_back(n);
  }
  return found;
}

// GLSL constructs a desktop compiler takes and GLSL ES 3.00 does not, or that belong to later ES.
std::vector<std::string> desktop_glsl(const std::string& source, bool fragment) {
  struct Rule {
    const char* pattern;
    const char* what;
  };
  static const std::vector<Rule> rules = {
      {R"(\bgl_Frag(Color|Data)\b)", "gl_FragColor/gl_FragData (declare an out variable)"},
      {R"(\b(texture(1D|2D|3D|Cube|2DProj|2DLod)|shadow2D)\s*\()", "a GLSL 1.x texture function"},
      {R"(\b(attribute|varying)\b)", "attribute/varying (in/out in GLSL ES 3.00)"},
      {R"(\b(double|[du]?dvec[234]|dmat[234])\b)", "double precision"},
      {R"(\bnoperspective\b)", "noperspective"},
      {R"(\bgl_(ClipDistance|ClipVertex|ModelView\w*|ProjectionMatrix\w*|Vertex|Normal|MultiTexCoord\d)\b)",
       "a desktop built-in"},
      {R"(\bftransform\s*\()", "ftransform"},
      {R"(\blayout\s*\([^)]*\bbinding\b)", "layout(binding) (ES 3.1)"},
      {R"(\b(textureGather\w*|imageLoad|imageStore|textureQueryLevels)\s*\()", "an ES 3.1 function"},
      {R"(\bsampler(1D\w*|2DRect\w*|Buffer|2DMS\w*|CubeArray\w*)\b)", "a sampler type ES 3.0 lacks"},
      {R"(#\s*extension\b)", "an extension"},
  };
  std::vector<std::string> found;
  for (const Rule& r : rules) {
    if (std::regex_search(source, std::regex(r.pattern))) found.emplace_back(r.what);
  }
  static const std::regex version(R"(#\s*version\s+([^\n]*))");
  std::smatch m;
  if (!std::regex_search(source, m, version) || m[1].str() != "300 es") found.emplace_back("not #version 300 es");
  if (fragment && !std::regex_search(source, std::regex(R"(\bprecision\s+(lowp|mediump|highp)\s+float\s*;)")))
    found.emplace_back("no default float precision");
  return found;
}

std::string joined(const std::vector<std::string>& v) {
  std::string s;
  for (const auto& x : v) s += (s.empty() ? "" : ", ") + x;
  return s;
}

TEST(Gles3, TheHeaderIsReadWhole) {
  // The checks below are only as good as this list: a header not found or misread would pass all.
  const Es3Names es3 = es3_names();
  EXPECT_GE(es3.functions.size(), 240u);
  EXPECT_TRUE(es3.functions.contains("glBlitFramebuffer"));
  EXPECT_TRUE(es3.constants.contains("GL_TEXTURE_COMPARE_MODE"));
  EXPECT_FALSE(es3.functions.contains("glPolygonMode"));
  EXPECT_FALSE(es3.functions.contains("glDispatchCompute"));  // ES 3.1
}

TEST(Gles3, TheCheckersRefuseDesktopCode) {
  const Es3Names es3 = es3_names();
  struct Case {
    const char* code;
    const char* flagged;
  };
  const Case calls[] = {
      {"glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);", "glPolygonMode, GL_LINE"},
      {"glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA16, w, h, 0, GL_RGBA, GL_UNSIGNED_SHORT, p);", "GL_RGBA16"},
      {"glDispatchCompute (1, 1, 1);", "glDispatchCompute"},
      {"glClearDepth(1.0); glBindVertexArray(vao);", "glClearDepth"},
      {"SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3); glm::vec3 v; EGL_NONE;", ""},
  };
  for (const Case& c : calls) EXPECT_EQ(joined(outside_es3(c.code, es3)), c.flagged) << c.code;

  const Case shaders[] = {
      {"#version 330\nvoid main() { gl_Position = ftransform(); }",
       "ftransform, not #version 300 es, no default float precision"},
      {"#version 300 es\nprecision mediump float;\nuniform sampler2D t; varying vec2 uv;\n"
       "void main() { gl_FragColor = texture2D(t, uv); }",
       "gl_FragColor/gl_FragData (declare an out variable), a GLSL 1.x texture function, "
       "attribute/varying (in/out in GLSL ES 3.00)"},
      {"#version 300 es\nlayout(binding = 0) uniform sampler2D t; out vec4 c;\nvoid main() { c = vec4(1); }",
       "layout(binding) (ES 3.1), no default float precision"},
      {"#version 300 es\nprecision highp float; out vec4 c; void main() { c = vec4(1); }", ""},
  };
  for (const Case& c : shaders) EXPECT_EQ(joined(desktop_glsl(c.code, true)), c.flagged) << c.code;
}

TEST(Gles3, EveryGlNameInTheSourcesIsEs3) {
  const Es3Names es3 = es3_names();
  int files = 0;
  std::string faults;
  for (const char* dir : {"engine", "games", "hub", "services", "device", "app", "tools", "bench"}) {
    const fs::path root = fs::path(PLAYBOX_SOURCE_DIR) / dir;
    if (!fs::exists(root)) continue;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
      const auto ext = entry.path().extension();
      if (ext != ".cpp" && ext != ".h") continue;
      ++files;
      const auto outside = outside_es3(read_text(entry.path()), es3);
      if (!outside.empty()) faults += entry.path().string() + ": " + joined(outside) + "\n";
    }
  }
  EXPECT_GT(files, 100);
  EXPECT_EQ(faults, "");
}

TEST(Gles3, EveryShaderIsGlslEs300) {
  // As the renderer compiles them: its version line and a variant's defines in front.
  const std::string head = "#version 300 es\n#define LIT\n#define SHADOW\n#define FOG\n";
  const struct {
    const char* name;
    const char* source;
    bool fragment;
  } shaders[] = {
      {"lit vertex", gfx::shaders::kLitVertex, false},      {"lit fragment", gfx::shaders::kLitFragment, true},
      {"colour vertex", gfx::shaders::kColorVertex, false}, {"colour fragment", gfx::shaders::kColorFragment, true},
      {"depth vertex", gfx::shaders::kDepthVertex, false},  {"depth fragment", gfx::shaders::kDepthFragment, true},
  };
  for (const auto& s : shaders) {
    std::string source = s.source;
    // The lit pair is stored without its first line; the others carry their own.
    if (source.find("#version") == std::string::npos) source = head + source;
    EXPECT_EQ(joined(desktop_glsl(source, s.fragment)), "") << s.name;
  }
}

TEST(Gles3, TheContextIsAnEsOne) {
  std::string error;
  auto ctx = gfx::OffscreenContext::create(8, 8, error);
  if (!ctx) GTEST_SKIP() << "no GL context: " << error;
  EXPECT_FALSE(epoxy_is_desktop_gl());
  const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  ASSERT_NE(version, nullptr);
  EXPECT_EQ(std::string(version).rfind("OpenGL ES 3.", 0), 0u) << version;
  // The windowed host asks SDL for the same profile.
  const std::string host = read_text(fs::path(PLAYBOX_SOURCE_DIR) / "engine/host/window_host.cpp");
  EXPECT_NE(host.find("SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES)"),
            std::string::npos);
}

}  // namespace
}  // namespace pb
