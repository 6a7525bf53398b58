#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

using glm::quat;
using glm::vec2;
using glm::vec3;
using glm::vec4;
using glm::mat4;

// Left-handed, +x right, +y up, +z forward; angles in degrees. Positive yaw turns +z toward +x
// (clockwise seen from above).
namespace math {

constexpr vec3 kForward{0.0f, 0.0f, 1.0f};
constexpr vec3 kUp{0.0f, 1.0f, 0.0f};
constexpr vec3 kRight{1.0f, 0.0f, 0.0f};

inline quat Identity() { return quat(1.0f, 0.0f, 0.0f, 0.0f); }

// Euler angles apply z, then x, then y.
quat FromEuler(vec3 degrees);
vec3 ToEuler(quat q);  // each angle in [0, 360)
quat AngleAxis(float degrees, vec3 axis);
// Turns +z onto `forward` with +y as close to `up` as possible; identity for a zero forward.
quat LookRotation(vec3 forward, vec3 up = kUp);
// Rotates `from` toward `to` by at most `maxDegrees`.
quat RotateTowards(quat from, quat to, float maxDegrees);
float Angle(quat a, quat b);

float MoveTowards(float current, float target, float maxDelta);
vec3 MoveTowards(vec3 current, vec3 target, float maxDelta);
float Clamp01(float v);
float Lerp(float a, float b, float t);  // t clamped to [0, 1]

}  // namespace math
}  // namespace engine
