/*
 * Sends a navigation agent to a target and turns its progress into repeated arrival calls.
 * SetTarPos stores the target, starts the walk and arms waitNav. Each physics step then compares
 * the remaining distance with checkRange, clears waitNav once the agent is farther off than that,
 * and only afterwards lets a near agent face lookPos and reach Arrived. Arrived comes last in the
 * step, so a SetTarPos made inside it keeps its walk animation and its armed waitNav.
 */
#include "game/npc/ai_normal.h"

#include <cstdio>

#include "engine/compat/charconv.h"
#include "engine/core/field_writer.h"
#include "engine/core/world.h"

namespace game {

namespace {

// The usual text forms: vectors with two decimals, "(1.00, 0.00, -6.00)"; floats as short as exact.
std::string VectorText(engine::vec3 v) {
  char buffer[96];
  std::snprintf(buffer, sizeof buffer, "(%.2f, %.2f, %.2f)", static_cast<double>(v.x), static_cast<double>(v.y),
                static_cast<double>(v.z));
  return buffer;
}

std::string FloatText(float f) {
  char buffer[32];
  auto [end, error] = engine::compat::ToChars(buffer, buffer + sizeof buffer, f);
  return error == std::errc() ? std::string(buffer, end) : std::string("?");
}

}  // namespace

void AINormal::Awake() {
  agent = GetComponent<engine::NavAgent>();
  if (agent) agent->stoppingDistance = kStoppingDistance;
}

void AINormal::SetTarPos(engine::vec3 pos, bool reverse) {
  tarPos = pos;
  // For a target at z = 4 the look point lies at z = 6, or at z = -2 when reversed, since 2 * -3 =
  // -6.
  engine::vec3 look = pos + engine::math::kForward * kLookAhead * (reverse ? kReverseFactor : 1.0f);
  if (anm && anm->GetBool(kCar)) look += engine::math::kRight * kCarShift;
  lookPos = look;
  final = reverse;
  if (agent) agent->SetDestination(tarPos);
  SetWalk(true);
  waitNav = true;
}

void AINormal::FixedUpdate() {
  engine::NavAgent* nav = agent.get();
  if (!nav) {
    if (!missingAgentLogged_) world().log().Warning("AINormal: '" + gameObject().name() + "' has no navigation agent");
    missingAgentLogged_ = true;
    return;
  }
  // Beyond the slack too, it is neither near nor arrived; that is often known without measuring.
  const bool far = nav->RemainingDistanceExceeds(checkRange + kStopSlack);
  // With checkRange 1.75 a distance of 1.8 clears waitNav, although Near may still accept it from
  // an agent that has come to rest.
  if (far || nav->remainingDistance() > checkRange) waitNav = false;
  if (far || !Near(*nav)) {
    collect = false;
    SetWalk(true);
    return;
  }
  // Right after SetTarPos the agent may still report 0 or the old path's length.
  if (waitNav) return;
  FaceLookPos();
  collect = true;
  SetWalk(false);
  Arrived();
}

void AINormal::FaceLookPos() {
  engine::Transform& own = transform();
  const engine::vec3 at = own.position();
  // The look point takes the character's own height, so the turn never tilts it up or down.
  const engine::vec3 target(lookPos.x, at.y, lookPos.z);
  const engine::Transform* parent = own.parent();
  const engine::quat parentTurn = parent ? parent->rotation() : engine::math::Identity();
  if (faced_ && at == facedFrom_ && target == facedTarget_ && parentTurn == facedParentTurn_ &&
      own.localRotation() == facedTurn_) {
    return;
  }
  own.LookAt(target);
  faced_ = true;
  facedFrom_ = at;
  facedTarget_ = target;
  facedParentTurn_ = parentTurn;
  // Read back after the turn, so that a later rotation by other code differs from it and makes the
  // next call turn the character again.
  facedTurn_ = own.localRotation();
}

bool AINormal::Near(const engine::NavAgent& nav) const {
  const float d = nav.remainingDistance();
  if (d <= checkRange) return true;
  const bool still = glm::length(nav.velocity()) < kStillSpeed;
  // The stopping distance counts too: with checkRange 3 and a stopping distance of 1.75, an agent
  // halted at 3.05 was held up on its way and has not arrived.
  return still && !nav.pathPending() && d <= checkRange + kStopSlack && d <= nav.stoppingDistance + kStopSlack;
}

void AINormal::TakeOver() {
  const engine::NavAgent* nav = agent.get();
  const engine::vec3 now = nav ? nav->transform().position() : transform().position();
  const float dis = nav ? nav->remainingDistance() : 0.0f;
  world().log().Info("tar:" + VectorText(tarPos) + " now:" + VectorText(now) + " dis:" + FloatText(dis));
}

void AINormal::SetWalk(bool walking) {
  if (anm) anm->SetBool(kWalk, walking);
}

void AINormal::DumpFields(engine::FieldWriter& out) const {
  out.Vec3("tarPos", tarPos);
  out.Vec3("lookPos", lookPos);
  out.Bool("collect", collect);
  out.Float("checkRange", checkRange);
  out.Bool("waitNav", waitNav);
  out.Bool("final", final);
}

}  // namespace game
