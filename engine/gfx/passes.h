// The passes of a frame, as objects: each submits what the collect stage put in the FrameScene
// for it, owns the GL objects only it uses, and counts itself in the frame's report.
#pragma once

#include <cstdint>

#include "engine/gfx/frame_scene.h"
#include "engine/gfx/gpu_context.h"

namespace pb::gfx {

// Blending of straight-alpha colours, as every blended pass draws.
void blend_straight_alpha();

// Drawn once a frame.
class FramePass {
 public:
  virtual ~FramePass() = default;
  // With the context current: makes the pass's own GL objects (false: the pass draws nothing).
  virtual bool create() { return true; }
  virtual void destroy() {}
  virtual void draw(const FrameScene& scene, GpuContext& gpu) = 0;
};

// Drawn for each camera, in camera order, into the frame's framebuffer.
class CameraPass {
 public:
  virtual ~CameraPass() = default;
  virtual void draw(const FrameScene& scene, const FrameView& view, GpuContext& gpu) = 0;
};

// Depth of the opaque lit casters from the main light, into a map of its own; kept from the last
// frame while the box and the casters are the same. Sets gpu.shadow_map for the mesh passes.
class ShadowPass final : public FramePass {
 public:
  bool create() override;
  void destroy() override;
  void draw(const FrameScene& scene, GpuContext& gpu) override;

 private:
  GLuint fbo_ = 0, texture_ = 0;
  bool map_valid_ = false;  // the map holds what signature_ describes
  std::uint64_t signature_ = 0;
};

// The camera's clear: flat colour or vertical gradient; or only depth.
class BackgroundPass final : public CameraPass {
 public:
  void draw(const FrameScene& scene, const FrameView& view, GpuContext& gpu) override;
};

// Opaque meshes near to far, then the blob shadows over them.
class OpaquePass final : public CameraPass {
 public:
  void draw(const FrameScene& scene, const FrameView& view, GpuContext& gpu) override;
};

// Blended meshes far to near, without writing depth.
class TransparentPass final : public CameraPass {
 public:
  void draw(const FrameScene& scene, const FrameView& view, GpuContext& gpu) override;
};

// Sprites and particles as blended quads.
class SpritePass final : public CameraPass {
 public:
  void draw(const FrameScene& scene, const FrameView& view, GpuContext& gpu) override;
};

// The screen-space batch (UI, text) in pixels, over every camera.
class OverlayPass final : public FramePass {
 public:
  void draw(const FrameScene& scene, GpuContext& gpu) override;
};

}  // namespace pb::gfx
