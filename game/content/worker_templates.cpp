#include "game/content/worker_templates.h"

#include <string>

#include "engine/anim/animator.h"
#include "engine/core/templates.h"
#include "engine/core/world.h"
#include "engine/nav/nav_agent.h"
#include "engine/render/mesh_renderer.h"
#include "game/content/template_parts.h"
#include "game/npc/ai_worker.h"
#include "game/player/player_pose.h"

namespace game {

using engine::MeshKind;
using engine::Transform;
using engine::vec3;
using engine::vec4;
using engine::World;

namespace {

// What tells the two kinds apart at a glance: the colour of the overalls and the cap.
struct Uniform {
  vec4 overalls;
  vec4 cap;
};

constexpr Uniform kShelfUniform{{0.2f, 0.62f, 0.36f, 1.0f}, {0.12f, 0.45f, 0.25f, 1.0f}};
constexpr Uniform kMakerUniform{{0.95f, 0.55f, 0.15f, 1.0f}, {0.8f, 0.38f, 0.08f, 1.0f}};
constexpr vec4 kSkin{0.87f, 0.68f, 0.52f, 1.0f};
constexpr vec4 kUndershirt{0.96f, 0.96f, 0.94f, 1.0f};
constexpr vec4 kBoot{0.32f, 0.22f, 0.14f, 1.0f};
constexpr vec4 kBadge{0.98f, 0.88f, 0.3f, 1.0f};

constexpr float kHandScale = 0.3f;  // the carried stack's heights are laid out for this scale
constexpr vec3 kHandAt{0.0f, -0.55f, 0.3f};
constexpr float kWalkPace = 1.0f;  // the pose's stride rate; workers always walk at full pace

Transform& AddLimb(World& world, Transform& parent, std::string name, vec3 joint, float length, float width,
                   vec4 color) {
  engine::GameObject* pivot = world.CreateObject(std::move(name), &parent);
  pivot->transform().SetLocalPosition(joint);
  AddPart(world, pivot->transform(), "Limb", MeshKind::Capsule, vec3(0.0f, -length * 0.5f, 0.0f),
          vec3(width, length * 0.5f, width), color);
  return pivot->transform();
}

// About two units tall, facing +z: overalls over a white shirt, boots, a cap with its peak forward.
void BuildModel(World& world, Transform& body, const Uniform& uniform, PlayerPose& pose) {
  Transform& legL = AddLimb(world, body, "LegL", vec3(-0.17f, 0.75f, 0.0f), 0.7f, 0.26f, uniform.overalls);
  Transform& legR = AddLimb(world, body, "LegR", vec3(0.17f, 0.75f, 0.0f), 0.7f, 0.26f, uniform.overalls);
  AddPart(world, legL, "Boot", MeshKind::RoundedBox, vec3(0.0f, -0.7f, 0.06f), vec3(0.24f, 0.14f, 0.34f), kBoot);
  AddPart(world, legR, "Boot", MeshKind::RoundedBox, vec3(0.0f, -0.7f, 0.06f), vec3(0.24f, 0.14f, 0.34f), kBoot);

  engine::GameObject* torso = world.CreateObject("Torso", &body);
  Transform& t = torso->transform();
  t.SetLocalPosition(vec3(0.0f, 1.1f, 0.0f));
  // Overalls all round, so the colour reads from behind too; the white shirt shows at the arms.
  AddPart(world, t, "Overalls", MeshKind::Capsule, vec3(0.0f), vec3(0.62f, 0.42f, 0.42f), uniform.overalls);
  AddPart(world, t, "Collar", MeshKind::Sphere, vec3(0.0f, 0.36f, 0.0f), vec3(0.34f, 0.16f, 0.3f), kUndershirt);
  AddPart(world, t, "Pocket", MeshKind::RoundedBox, vec3(0.0f, 0.02f, 0.2f), vec3(0.3f, 0.22f, 0.06f), uniform.cap);
  AddPart(world, t, "Badge", MeshKind::Cylinder, vec3(0.12f, 0.05f, 0.24f), vec3(0.09f, 0.02f, 0.09f), kBadge)
      ->transform()
      .SetLocalEulerAngles(vec3(90.0f, 0.0f, 0.0f));
  AddPart(world, t, "Head", MeshKind::Sphere, vec3(0.0f, 0.68f, 0.0f), vec3(0.5f), kSkin);
  AddPart(world, t, "Cap", MeshKind::Sphere, vec3(0.0f, 0.84f, 0.0f), vec3(0.54f, 0.3f, 0.54f), uniform.cap);
  AddPart(world, t, "Peak", MeshKind::Box, vec3(0.0f, 0.82f, 0.3f), vec3(0.4f, 0.04f, 0.26f), uniform.cap);
  Transform& armL = AddLimb(world, t, "ArmL", vec3(-0.4f, 0.3f, 0.0f), 0.6f, 0.17f, kUndershirt);
  Transform& armR = AddLimb(world, t, "ArmR", vec3(0.4f, 0.3f, 0.0f), 0.6f, 0.17f, kUndershirt);
  AddPart(world, armL, "HandL", MeshKind::Sphere, vec3(0.0f, -0.62f, 0.0f), vec3(0.17f), kSkin);
  AddPart(world, armR, "HandR", MeshKind::Sphere, vec3(0.0f, -0.62f, 0.0f), vec3(0.17f), kSkin);

  pose.legL = legL;
  pose.legR = legR;
  pose.armL = armL;
  pose.armR = armR;
  pose.torso = t;
}

engine::GameObject* BuildWorker(World& world, std::string_view name, int workerType, const Uniform& uniform) {
  engine::GameObject* root = world.CreateObject(std::string(name));
  auto* anm = root->AddComponent<engine::Animator>();
  anm->SetBool(AINormal::kWalk, false);
  anm->SetBool(AIWorker::kHand, false);
  anm->SetFloat("Speed", kWalkPace);
  root->AddComponent<engine::NavAgent>();
  root->AddComponent<engine::BlobShadow>()->radius = 0.55f;

  // Child 0: the body, what the camera flies to when the worker levels up.
  engine::GameObject* body = world.CreateObject("Body", &root->transform());
  body->SetTag(std::string(AIWorker::kBodyTag));
  auto* pose = root->AddComponent<PlayerPose>();
  pose->anm = anm;
  BuildModel(world, body->transform(), uniform, *pose);

  // Child 1: the hand; carried items are its children, the last one on top.
  engine::GameObject* hand = world.CreateObject("Hand", &root->transform());
  hand->transform().SetLocalPosition(kHandAt);
  hand->transform().SetLocalScale(vec3(kHandScale));

  auto* worker = root->AddComponent<AIWorker>();
  worker->workerType = workerType;
  worker->body = &body->transform();
  worker->hand = &hand->transform();
  worker->anm = anm;
  return root;
}

}  // namespace

void RegisterWorkerTemplates(engine::Templates& templates) {
  templates.Register(std::string(kShelfWorkerTemplate), [](World& world) {
    return BuildWorker(world, kShelfWorkerTemplate, AIWorker::kShelfWorker, kShelfUniform);
  });
  templates.Register(std::string(kMakerWorkerTemplate), [](World& world) {
    return BuildWorker(world, kMakerWorkerTemplate, AIWorker::kMakerWorker, kMakerUniform);
  });
}

}  // namespace game
