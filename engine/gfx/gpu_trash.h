// GPU names whose owners died between frames, freed by the renderer while their context lives.
#pragma once

#include <cstdint>
#include <vector>

namespace pb::gfx {

// The id of the live GL context (0: none). A context that is destroyed never comes back, so a
// name made under an older id is simply forgotten.
[[nodiscard]] std::uint64_t live_context();
void set_live_context(std::uint64_t id);
[[nodiscard]] std::uint64_t new_context_id();

// Queues a texture / buffer name for deletion on the next render; ignored for 0 or a dead context.
void release_texture_name(std::uint32_t name, std::uint64_t context);
void release_buffer_name(std::uint32_t name, std::uint64_t context);
void release_vertex_array_name(std::uint32_t name, std::uint64_t context);
// Taken by the renderer (with the context current).
std::vector<std::uint32_t>& texture_trash();
std::vector<std::uint32_t>& buffer_trash();
std::vector<std::uint32_t>& vertex_array_trash();

}  // namespace pb::gfx
