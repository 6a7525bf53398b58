/*
 * Builds matrices from a camera's pose and lens fields and maps points between world and screen.
 * ViewProjection is the common root: ScreenProjector applies it and ScreenPointToRay inverts it,
 * so both directions agree on aspect and lens shift. Each world also holds a list of woken cameras
 * as a service, created on first request, which Awake extends and Woken reads.
 */
#include "engine/core/camera.h"

#include <glm/gtc/matrix_transform.hpp>
#include <memory>

#include "engine/core/field_writer.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"

namespace engine {
namespace {

struct WokenCameras {
  std::vector<Ref<Camera>> cameras;
};

WokenCameras& WokenOf(World& world) {
  if (WokenCameras* w = world.GetService<WokenCameras>()) return *w;
  return world.SetService(std::make_unique<WokenCameras>());
}

}  // namespace

const std::vector<Ref<Camera>>& Camera::Woken(World& world) {
  return WokenOf(world).cameras;
}

void Camera::Awake() {
  std::vector<Ref<Camera>>& cameras = WokenOf(world()).cameras;
  // Clearing stale entries on each wake keeps the list from growing as cameras come and go.
  std::erase_if(cameras, [](const Ref<Camera>& c) { return !c; });
  cameras.emplace_back(*this);
}

mat4 Camera::ViewMatrix() const {
  const Transform& t = transform();
  // Left-handed view: +z into the screen.
  return glm::lookAtLH(t.position(), t.position() + t.forward(), t.up());
}

mat4 Camera::ProjectionMatrix(float aspect) const {
  return glm::perspectiveLH_NO(glm::radians(fieldOfView), aspect, nearClip, farClip);
}

mat4 Camera::ViewProjection(vec2 screenSize) const {
  float aspect = screenSize.y > 0.0f ? screenSize.x / screenSize.y : 1.0f;
  mat4 shift(1.0f);
  // A lensShift of 0.1 moves y by -0.2 in NDC, a tenth of the screen's height.
  shift[3][1] = -2.0f * lensShift;  // in clip space: y - 2 * shift * w, half the NDC height being 1
  return shift * ProjectionMatrix(aspect) * ViewMatrix();
}

ScreenProjector::ScreenProjector(const Camera& camera, vec2 screenSize)
    : viewProjection_(camera.ViewProjection(screenSize)), screen_(screenSize) {}

vec3 ScreenProjector::operator()(vec3 world) const {
  vec4 clip = viewProjection_ * vec4(world, 1.0f);
  // The perspective's last row copies the view's depth into w (the lens shift leaves w alone).
  const float depth = clip.w;
  // A point level with the camera has w 0, which must not be divided by; the returned depth still
  // says 0.
  float w = clip.w != 0.0f ? clip.w : 1e-6f;
  vec3 ndc = vec3(clip) / w;
  return {(ndc.x * 0.5f + 0.5f) * screen_.x, (ndc.y * 0.5f + 0.5f) * screen_.y, depth};
}

vec3 Camera::WorldToScreenPoint(vec3 world, vec2 screenSize) const {
  return ScreenProjector(*this, screenSize)(world);
}

Ray Camera::ScreenPointToRay(vec2 p, vec2 screenSize) const {
  mat4 inverse = glm::inverse(ViewProjection(screenSize));
  // The reverse of the projector's pixel mapping: x 600 on a screen 800 wide gives 0.5.
  vec2 ndc{p.x / screenSize.x * 2.0f - 1.0f, p.y / screenSize.y * 2.0f - 1.0f};
  // NDC depth runs from -1 at the near plane to 1 at the far plane, so the ray starts on the near
  // plane, not at the camera's position.
  vec4 nearPoint = inverse * vec4(ndc, -1.0f, 1.0f);
  vec4 farPoint = inverse * vec4(ndc, 1.0f, 1.0f);
  vec3 a = vec3(nearPoint) / nearPoint.w;
  vec3 b = vec3(farPoint) / farPoint.w;
  return {a, glm::normalize(b - a)};
}

void Camera::DumpFields(FieldWriter& out) const { out.Float("fieldOfView", fieldOfView); }

}  // namespace engine
