// The queue of GPU names to free, shared by every texture and mesh of the process.
#include "engine/gfx/gpu_trash.h"

namespace pb::gfx {

namespace {
// Keeps one list per kind of GPU name waiting to be deleted, and takes a name only when its
// context is the live one.
std::uint64_t g_live = 0;
std::uint64_t g_next = 1;
std::vector<std::uint32_t> g_textures;
std::vector<std::uint32_t> g_buffers;
std::vector<std::uint32_t> g_arrays;
}  // namespace

std::uint64_t live_context() { return g_live; }
// Drops the queued names without deleting them: they belong to the previous context, and the same
// numbers may name other objects in the new one.
void set_live_context(std::uint64_t id) {
  g_live = id;
  g_textures.clear();
  g_buffers.clear();
  g_arrays.clear();
}
// Counts from 1, so an id never equals the 0 that stands for no context.
std::uint64_t new_context_id() { return g_next++; }

void release_texture_name(std::uint32_t name, std::uint64_t context) {
  if (name != 0 && context != 0 && context == g_live) g_textures.push_back(name);
}
void release_buffer_name(std::uint32_t name, std::uint64_t context) {
  if (name != 0 && context != 0 && context == g_live) g_buffers.push_back(name);
}
void release_vertex_array_name(std::uint32_t name, std::uint64_t context) {
  if (name != 0 && context != 0 && context == g_live) g_arrays.push_back(name);
}
std::vector<std::uint32_t>& vertex_array_trash() { return g_arrays; }
std::vector<std::uint32_t>& texture_trash() { return g_textures; }
std::vector<std::uint32_t>& buffer_trash() { return g_buffers; }

}  // namespace pb::gfx
