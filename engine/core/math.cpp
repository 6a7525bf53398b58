#include "engine/core/math.h"

#include <algorithm>
#include <cmath>

namespace engine::math {

namespace {

// Float sinf, cosf, asinf and atan2f differ in the last bit between C libraries (glibc, and the
// browser build's musl), so a replay would drift apart between the builds. Taken in double and
// rounded, they agree.
float Sin(float radians) {
  return static_cast<float>(std::sin(static_cast<double>(radians)));
}
float Asin(float x) {
  return static_cast<float>(std::asin(static_cast<double>(x)));
}
float Acos(float x) {
  return static_cast<float>(std::acos(static_cast<double>(x)));
}
float Atan2(float y, float x) {
  return static_cast<float>(std::atan2(static_cast<double>(y), static_cast<double>(x)));
}

// glm::slerp, step for step, on the functions above.
quat Slerp(quat x, quat y, float a) {
  quat z = y;
  float cosTheta = glm::dot(x, y);
  // Below 0 it would take the long way round.
  if (cosTheta < 0.0f) {
    z = -y;
    cosTheta = -cosTheta;
  }
  if (cosTheta > 1.0f - glm::epsilon<float>()) {
    // Nearly the same: sin(angle) would be close to 0, so interpolate linearly.
    return quat(glm::mix(x.w, z.w, a), glm::mix(x.x, z.x, a), glm::mix(x.y, z.y, a), glm::mix(x.z, z.z, a));
  }
  const float angle = Acos(cosTheta);
  return (Sin((1.0f - a) * angle) * x + Sin(a * angle) * z) / Sin(angle);
}

float Wrap360(float degrees) {
  float d = std::fmod(degrees, 360.0f);
  if (d < 0.0f) d += 360.0f;
  if (d >= 360.0f - 1e-4f) d = 0.0f;
  return d;
}
}  // namespace

quat AngleAxis(float degrees, vec3 axis) {
  // glm::angleAxis, with the sine and cosine taken in double (see Sin).
  const double half = static_cast<double>(glm::radians(degrees)) * 0.5;
  return quat(static_cast<float>(std::cos(half)), glm::normalize(axis) * static_cast<float>(std::sin(half)));
}

quat FromEuler(vec3 degrees) {
  return AngleAxis(degrees.y, kUp) * AngleAxis(degrees.x, kRight) * AngleAxis(degrees.z, kForward);
}

vec3 ToEuler(quat q) {
  // Inverse of y * x * z: read the angles back from the rotation matrix.
  glm::mat3 m = glm::mat3_cast(glm::normalize(q));
  // m[col][row]; the row-2/column-1 entry is -sin(x).
  float sx = -m[2][1];
  sx = std::clamp(sx, -1.0f, 1.0f);
  float x = Asin(sx);
  float y;
  float z;
  if (std::abs(sx) < 0.9999f) {
    y = Atan2(m[2][0], m[2][2]);
    z = Atan2(m[0][1], m[1][1]);
  } else {
    // Gimbal lock: fold the roll into the yaw.
    y = Atan2(-m[0][2], m[0][0]);
    z = 0.0f;
  }
  return {Wrap360(glm::degrees(x)), Wrap360(glm::degrees(y)), Wrap360(glm::degrees(z))};
}

quat LookRotation(vec3 forward, vec3 up) {
  if (glm::dot(forward, forward) < 1e-12f) return Identity();
  vec3 z = glm::normalize(forward);
  vec3 x = glm::cross(up, z);
  if (glm::dot(x, x) < 1e-12f) {
    // Looking along `up`: any perpendicular will do.
    x = glm::cross(std::abs(z.y) < 0.99f ? kUp : kRight, z);
  }
  x = glm::normalize(x);
  vec3 y = glm::cross(z, x);
  return glm::normalize(glm::quat_cast(glm::mat3(x, y, z)));
}

float Angle(quat a, quat b) {
  // atan2 keeps precision near 0, where acos of a dot product close to 1 does not.
  quat d = glm::inverse(a) * b;
  float s = glm::length(vec3(d.x, d.y, d.z));
  return glm::degrees(2.0f * Atan2(s, std::abs(d.w)));
}

quat RotateTowards(quat from, quat to, float maxDegrees) {
  float angle = Angle(from, to);
  if (angle <= 1e-4f) return to;
  float t = std::min(1.0f, maxDegrees / angle);
  return glm::normalize(Slerp(from, to, t));
}

float MoveTowards(float current, float target, float maxDelta) {
  if (std::abs(target - current) <= maxDelta) return target;
  return current + (target > current ? maxDelta : -maxDelta);
}

vec3 MoveTowards(vec3 current, vec3 target, float maxDelta) {
  vec3 d = target - current;
  float len = glm::length(d);
  if (len <= maxDelta || len == 0.0f) return target;
  return current + d / len * maxDelta;
}

float Clamp01(float v) {
  return std::clamp(v, 0.0f, 1.0f);
}
float Lerp(float a, float b, float t) {
  return a + (b - a) * Clamp01(t);
}

}  // namespace engine::math
