#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace engine {

struct Ray {
  vec3 origin{0.0f};
  vec3 direction{0.0f, 0.0f, 1.0f};
};

class Camera;

// Projects points through one camera pose onto one screen, the matrices built once: for code that
// projects many points in a frame. Gives exactly what Camera::WorldToScreenPoint gives.
class ScreenProjector {
 public:
  ScreenProjector(const Camera& camera, vec2 screenSize);
  // x, y in pixels, z the distance along the view direction.
  vec3 operator()(vec3 world) const;

 private:
  mat4 viewProjection_;
  vec2 screen_;
};

// A perspective camera looking along its object's +z. Screen points are pixels from the bottom
// left of the device screen. The renderer draws through the highest-depth enabled camera.
class Camera final : public Component {
 public:
  float fieldOfView = 60.0f;  // vertical, degrees
  float nearClip = 0.3f;
  float farClip = 1000.0f;
  float depth = 0.0f;
  vec4 clearColor{0.55f, 0.75f, 0.9f, 1.0f};
  // Moves the picture down by this share of the screen's height (a lens shift: no change of scale
  // or angle), so a band of HUD along the top hides nothing that is in view.
  float lensShift = 0.0f;

  mat4 ViewMatrix() const;
  mat4 ProjectionMatrix(float aspect) const;
  mat4 ViewProjection(vec2 screenSize) const;

  // x, y in pixels, z the distance along the view direction.
  vec3 WorldToScreenPoint(vec3 world, vec2 screenSize) const;
  Ray ScreenPointToRay(vec2 screenPoint, vec2 screenSize) const;

  // Every camera of the world that has woken (stale entries read null). A camera on an active
  // object has always woken, so the camera in use is found here without a search of the scene.
  static const std::vector<Ref<Camera>>& Woken(World& world);

  std::string TypeName() const override { return "Camera"; }
  void DumpFields(FieldWriter& out) const override;

 protected:
  void Awake() override;
};

}  // namespace engine
