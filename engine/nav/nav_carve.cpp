#include "engine/nav/nav_carve.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace engine {

namespace {

constexpr int kMaxSplitDepth = 12;

// Float atan2f, cosf and sinf differ in the last bit between C libraries; both builds must turn
// a box alike, so these are taken in double and rounded.
float Atan2(float y, float x) {
  return static_cast<float>(std::atan2(static_cast<double>(y), static_cast<double>(x)));
}
float Cos(float radians) {
  return static_cast<float>(std::cos(static_cast<double>(radians)));
}
float Sin(float radians) {
  return static_cast<float>(std::sin(static_cast<double>(radians)));
}
constexpr float kAxisAlignedDegrees = 0.5f;

// A footprint rectangle turned by `yaw` and a height range, already widened by the agent radius.
struct Piece {
  float x;
  float z;
  float halfX;
  float halfZ;
  float yaw;
  float minY;
  float maxY;
  bool aligned;
};

void AddPiece(const Piece& piece, const NavSettings& settings, const std::function<int(vec3, vec3)>& countTiles,
              std::vector<CarveBox>& out, int depth) {
  // Cells are marked by their centres: shrink by half a cell so a cell counts when its centre is
  // inside the widened box (the tile cache tests cell corners).
  const float half = settings.cellSize * 0.5f;
  CarveBox carve;
  carve.aligned = piece.aligned;
  if (piece.aligned) {
    carve.bmin = vec3(piece.x - piece.halfX + half, piece.minY, piece.z - piece.halfZ + half);
    carve.bmax = vec3(piece.x + piece.halfX - half, piece.maxY, piece.z + piece.halfZ - half);
  } else {
    carve.center = vec3(piece.x - half, (piece.minY + piece.maxY) * 0.5f, piece.z - half);
    carve.extents = vec3(piece.halfX - half, (piece.maxY - piece.minY) * 0.5f, piece.halfZ - half);
    carve.yaw = piece.yaw;
    float reach = 1.41f * std::max(carve.extents.x, carve.extents.z);  // the bounds dtTileCache itself uses
    carve.bmin = vec3(carve.center.x - reach, carve.center.y - carve.extents.y, carve.center.z - reach);
    carve.bmax = vec3(carve.center.x + reach, carve.center.y + carve.extents.y, carve.center.z + reach);
  }
  const int count = countTiles(carve.bmin, carve.bmax);
  if (count == 0) return;
  if (count > kMaxTouchedTiles && depth < kMaxSplitDepth) {
    // Split it in two along its longer side.
    Piece a = piece;
    Piece b = piece;
    vec3 along = piece.halfX >= piece.halfZ ? vec3(Cos(piece.yaw), 0.0f, -Sin(piece.yaw))
                                            : vec3(Sin(piece.yaw), 0.0f, Cos(piece.yaw));
    float& halfA = piece.halfX >= piece.halfZ ? a.halfX : a.halfZ;
    float& halfB = piece.halfX >= piece.halfZ ? b.halfX : b.halfZ;
    halfA *= 0.5f;
    halfB *= 0.5f;
    a.x -= along.x * halfA;
    a.z -= along.z * halfA;
    b.x += along.x * halfB;
    b.z += along.z * halfB;
    AddPiece(a, settings, countTiles, out, depth + 1);
    AddPiece(b, settings, countTiles, out, depth + 1);
    return;
  }
  carve.tiles = std::min(count, kMaxTouchedTiles);
  out.push_back(carve);
}

}  // namespace

std::vector<CarveBox> CarveBoxes(const NavBox& box, const NavSettings& settings,
                                 const std::function<int(vec3, vec3)>& countTiles) {
  std::vector<CarveBox> out;
  Piece piece{};
  piece.minY = box.Min().y - settings.agentHeight;  // low enough to cut the floor it stands on
  piece.maxY = box.Max().y + settings.maxClimb;
  const vec3 up = glm::length(box.halfAxes[1]) > 1e-5f ? glm::normalize(box.halfAxes[1]) : math::kUp;
  const float lengthX = glm::length(box.halfAxes[0]);
  const float lengthZ = glm::length(box.halfAxes[2]);
  piece.x = box.center.x;
  piece.z = box.center.z;
  if (std::abs(up.y) > 0.999f && (lengthX > 1e-5f || lengthZ > 1e-5f)) {
    // Upright: a footprint turned about y. Yaw from whichever horizontal axis has length.
    float yaw =
        lengthZ >= lengthX ? Atan2(box.halfAxes[2].x, box.halfAxes[2].z) : Atan2(-box.halfAxes[0].z, box.halfAxes[0].x);
    piece.halfX = lengthX;
    piece.halfZ = lengthZ;
    float quarterTurns = yaw / (glm::pi<float>() * 0.5f);
    float nearest = std::round(quarterTurns);
    if (std::abs(quarterTurns - nearest) * 90.0f < kAxisAlignedDegrees) {
      if (static_cast<int>(nearest) % 2 != 0) std::swap(piece.halfX, piece.halfZ);
      piece.aligned = true;
      piece.yaw = 0.0f;
    } else {
      piece.aligned = false;
      piece.yaw = yaw;
    }
  } else {
    // Tilted: carve its bounding box.
    vec3 min = box.Min();
    vec3 max = box.Max();
    piece.halfX = (max.x - min.x) * 0.5f;
    piece.halfZ = (max.z - min.z) * 0.5f;
    piece.aligned = true;
    piece.yaw = 0.0f;
  }
  piece.halfX += settings.agentRadius;
  piece.halfZ += settings.agentRadius;
  AddPiece(piece, settings, countTiles, out, 0);
  return out;
}

}  // namespace engine
