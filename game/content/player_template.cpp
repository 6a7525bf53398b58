/*
 * Builds the player character, the joystick and the "Max" label from engine objects, and registers
 * the character as a template. BuildPlayer creates the parts from the root outwards and hands
 * their pointers to the components that use them, with one Animator shared by the hand, the pose
 * and the mover. PlayerMove is filled last because its fields refer to the body, camera, catch
 * zone, hand and net made before it. Children are found by index elsewhere, so the order in which
 * siblings are created is part of the layout that the header describes.
 */
#include "game/content/player_template.h"

#include <string>

#include "engine/anim/animator.h"
#include "engine/core/camera.h"
#include "engine/core/templates.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/ui.h"
#include "game/content/template_parts.h"
#include "game/core/ui_rotate.h"
#include "game/player/camera_back.h"
#include "game/player/catch_thief.h"
#include "game/player/player_move.h"
#include "game/player/player_pose.h"
#include "game/player/ui_control.h"
#include "game/production/player_hand.h"

namespace game {

using engine::vec2;
using engine::vec3;
using engine::vec4;

namespace {

constexpr vec4 kJoystickBase{1.0f, 1.0f, 1.0f, 0.55f};
constexpr vec4 kJoystickKnob{1.0f, 1.0f, 1.0f, 0.85f};
constexpr vec2 kBaseSize{150.0f, 150.0f};
constexpr vec2 kKnobSize{70.0f, 70.0f};

// The RectTransform is added here, so callers can fetch it from the returned node, as
// BuildJoystick does for the circles and the label.
engine::GameObject* JoystickNode(engine::World& world, std::string name, engine::Transform& parent, vec2 size) {
  engine::GameObject* node = world.CreateObject(std::move(name), &parent);
  auto* rect = node->AddComponent<engine::RectTransform>();
  rect->SetSizeDelta(size);
  return node;
}

// The circles must never take the pointer: they sit under the thumb, which would count as a press
// on the UI from the next touch move on.
engine::Image* AddCircle(engine::GameObject& node, engine::SpriteShape shape, vec4 color) {
  // The image is returned so that a caller can still tune its sprite; BuildJoystick sets the
  // ring's thickness that way.
  auto* image = node.AddComponent<engine::Image>(engine::Sprite(shape));
  image->color = color;
  image->raycastTarget = false;
  return image;
}

using engine::MeshKind;
using engine::Transform;

constexpr vec4 kSkin{0.96f, 0.8f, 0.66f, 1.0f};
constexpr vec4 kShirt{0.93f, 0.42f, 0.35f, 1.0f};
constexpr vec4 kTrousers{0.25f, 0.32f, 0.5f, 1.0f};
constexpr vec4 kHair{0.35f, 0.22f, 0.13f, 1.0f};
constexpr vec4 kShoe{0.2f, 0.2f, 0.22f, 1.0f};
constexpr vec4 kPole{0.55f, 0.38f, 0.2f, 1.0f};
constexpr vec4 kNet{0.95f, 0.95f, 0.9f, 1.0f};

constexpr float kCameraFieldOfView = 34.0f;  // the camera is far up: wide enough to show the stations around the character
constexpr float kHandScale = 0.3f;           // the stack's slots are laid out for this scale
constexpr float kMaxLabelScale = 0.008f;

// A joint: an empty object at the hip or shoulder that the pose turns, with the limb hanging below.
Transform& AddLimb(engine::World& world, Transform& parent, std::string name, vec3 joint, float length, float width,
                   vec4 color) {
  engine::GameObject* pivot = world.CreateObject(std::move(name), &parent);
  pivot->transform().SetLocalPosition(joint);
  // The limb's centre lies half its length below the pivot, so its top end meets the joint and
  // turning the pivot swings it from there. The y size is also half the length: a 0.7 leg is
  // centred at -0.35 with a y size of 0.35.
  AddPart(world, pivot->transform(), "Limb", MeshKind::Capsule, vec3(0.0f, -length * 0.5f, 0.0f),
          vec3(width, length * 0.5f, width), color);
  return pivot->transform();
}

// The character, about two units tall, facing +z.
void BuildModel(engine::World& world, Transform& model, PlayerPose& pose) {
  // The hips are at 0.75 and the shoes 0.7 below them, so a shoe's centre is at 0.05; with a
  // height of 0.1 its sole rests at the model's zero. The shoes are children of the leg pivots and
  // swing with them.
  Transform& legL = AddLimb(world, model, "LegL", vec3(-0.17f, 0.75f, 0.0f), 0.7f, 0.24f, kTrousers);
  Transform& legR = AddLimb(world, model, "LegR", vec3(0.17f, 0.75f, 0.0f), 0.7f, 0.24f, kTrousers);
  AddPart(world, legL, "Shoe", MeshKind::RoundedBox, vec3(0.0f, -0.7f, 0.06f), vec3(0.22f, 0.1f, 0.32f), kShoe);
  AddPart(world, legR, "Shoe", MeshKind::RoundedBox, vec3(0.0f, -0.7f, 0.06f), vec3(0.22f, 0.1f, 0.32f), kShoe);

  engine::GameObject* torso = world.CreateObject("Torso", &model);
  torso->transform().SetLocalPosition(vec3(0.0f, 1.1f, 0.0f));
  AddPart(world, torso->transform(), "Shirt", MeshKind::Capsule, vec3(0.0f), vec3(0.62f, 0.42f, 0.42f), kShirt);
  AddPart(world, torso->transform(), "Head", MeshKind::Sphere, vec3(0.0f, 0.68f, 0.0f), vec3(0.5f), kSkin);
  AddPart(world, torso->transform(), "Hair", MeshKind::Sphere, vec3(0.0f, 0.78f, -0.04f), vec3(0.52f, 0.36f, 0.5f),
          kHair);
  // The arms hang from the torso, so they follow when the pose turns it, while the legs hang from
  // the model and do not. The shoulders are at 1.1 + 0.3 = 1.4 above the model's origin.
  Transform& armL = AddLimb(world, torso->transform(), "ArmL", vec3(-0.4f, 0.3f, 0.0f), 0.6f, 0.17f, kShirt);
  Transform& armR = AddLimb(world, torso->transform(), "ArmR", vec3(0.4f, 0.3f, 0.0f), 0.6f, 0.17f, kShirt);
  AddPart(world, armL, "HandL", MeshKind::Sphere, vec3(0.0f, -0.62f, 0.0f), vec3(0.17f), kSkin);
  AddPart(world, armR, "HandR", MeshKind::Sphere, vec3(0.0f, -0.62f, 0.0f), vec3(0.17f), kSkin);

  pose.legL = legL;
  pose.legR = legR;
  pose.armL = armL;
  pose.armR = armR;
  pose.torso = torso->transform();
}

// The catching prop: a net on a pole, held in the right hand; hidden until a chase.
engine::GameObject* BuildWang(engine::World& world, Transform& hand) {
  // The parent passed in is the right arm's pivot, not the hand's mesh. The offset of -0.62 puts
  // the net's origin where HandR sits, so the prop swings with the arm.
  engine::GameObject* wang = world.CreateObject("Wang", &hand);
  wang->transform().SetLocalPosition(vec3(0.0f, -0.62f, 0.0f));
  AddPart(world, wang->transform(), "Pole", MeshKind::Cylinder, vec3(0.0f, -0.5f, 0.0f), vec3(0.06f, 0.6f, 0.06f),
          kPole);
  AddPart(world, wang->transform(), "Net", MeshKind::Sphere, vec3(0.0f, -1.25f, 0.0f), vec3(0.5f, 0.35f, 0.5f), kNet);
  wang->SetActive(false);
  return wang;
}

engine::GameObject* BuildPlayer(engine::World& world) {
  engine::GameObject* root = world.CreateObject("PlayerRoot");
  auto* anm = root->AddComponent<engine::Animator>();
  // A solid body for the walls and the stations' trigger volumes; moved by code, never by forces.
  auto* solid = root->AddComponent<engine::CapsuleCollider>();
  // With its centre at half its height, the capsule spans 0 to 2 above the root, so the root's
  // origin is at the character's feet.
  solid->radius = 0.45f;
  solid->height = 2.0f;
  solid->center = vec3(0.0f, 1.0f, 0.0f);
  auto* rigidbody = root->AddComponent<engine::Rigidbody>();
  rigidbody->isKinematic = true;
  rigidbody->useGravity = false;
  root->AddComponent<engine::BlobShadow>()->radius = 0.55f;

  // Child 0: the body that turns toward the walking direction.
  engine::GameObject* body = world.CreateObject(std::string(PlayerHand::kRotateBodyName), &root->transform());
  // Must stay the first child made under the body: "Player", the model, the catch zone and the
  // label take the indices 0 to 3 that player_layout names. An object inserted between them would
  // shift those after it.
  engine::GameObject* player = world.CreateObject("Player", &body->transform());
  player->SetTag("Player");
  // As wide as the solid capsule (2 x 0.45 = 0.9) and as tall, but a separate volume on the tagged
  // object.
  AddTriggerVolume(*player, vec3(0.9f, 2.0f, 0.9f), vec3(0.0f, 1.0f, 0.0f));

  engine::GameObject* handObject = world.CreateObject(std::string(PlayerHand::kObjectName), &player->transform());
  handObject->SetTag("Player");
  handObject->transform().SetLocalPosition(vec3(0.0f, -0.55f, 0.3f));
  handObject->transform().SetLocalScale(vec3(kHandScale));
  // These sizes are in the hand's scaled space: at 0.3, the 2 x 6 x 2 volume becomes 0.6 x 1.8 x
  // 0.6, centred 1.2 above the hand.
  AddTriggerVolume(*handObject, vec3(2.0f, 6.0f, 2.0f), vec3(0.0f, 4.0f, 0.0f));
  auto* hand = handObject->AddComponent<PlayerHand>();
  hand->anm = anm;

  engine::GameObject* model = world.CreateObject("Model", &body->transform());
  // The pose has to exist before BuildModel runs, which stores the joints in it.
  auto* pose = root->AddComponent<PlayerPose>();
  pose->anm = anm;
  BuildModel(world, model->transform(), *pose);

  engine::GameObject* catchZone = world.CreateObject("CatchZone", &body->transform());
  catchZone->transform().SetLocalPosition(vec3(0.0f, 1.0f, 1.0f));
  catchZone->AddComponent<CatchThief>();
  catchZone->SetActive(false);

  // The label rides on the turning body, so it turns back to the camera every frame to stay readable.
  engine::GameObject* maxLabel = AddMaxLabel(world, body->transform(), vec3(0.0f, 3.4f, 0.0f));
  maxLabel->AddComponent<UIRotate>();
  maxLabel->SetActive(false);
  hand->maxCvs = maxLabel;

  // Child 1: the game camera, above, behind and a little left of the character, looking at it.
  engine::GameObject* cameraObject = world.CreateObject("GameCamera", &root->transform());
  // The camera hangs from the root and not from the body, so the view does not swing round when
  // the character turns.
  cameraObject->SetTag("MainCamera");
  cameraObject->transform().SetLocalPosition(kCameraFollowOffset);
  // Looking along the negated offset aims the camera back at the root's origin. The offset is
  // about 42 units long.
  cameraObject->transform().SetLocalRotation(engine::math::LookRotation(-kCameraFollowOffset));
  auto* camera = cameraObject->AddComponent<engine::Camera>();
  camera->fieldOfView = kCameraFieldOfView;
  cameraObject->AddComponent<CameraBack>();

  auto* mover = root->AddComponent<PlayerMove>();
  mover->anm = anm;
  mover->body = &body->transform();
  mover->mainCamera = camera;
  mover->catchZone = catchZone->GetComponent<CatchThief>();
  mover->handHolder = handObject;
  // Found by name, so renaming "Torso" or "ArmR" in BuildModel breaks this lookup; the character
  // is then built without a net and wang stays null.
  Transform* armR = model->transform().Find("Torso/ArmR");
  mover->wang = armR ? BuildWang(world, *armR) : nullptr;
  return root;
}

}  // namespace

engine::GameObject* AddMaxLabel(engine::World& world, engine::Transform& body, vec3 position) {
  engine::Text* text = AddWorldLabel(world, body, "MaxCanvas", "Max", position, kMaxLabelScale);
  // AddWorldLabel returns the text, whose parent is the canvas object. That parent is what gets
  // shown and hidden, so it is the one returned.
  engine::GameObject* label = &text->transform().parent()->gameObject();
  // The background is created after the text and would come second; moving it to the front makes
  // it child 0 and the text child 1, the order the header promises.
  world.CreateObject("Background", &label->transform())->transform().SetAsFirstSibling();
  return label;
}

engine::GameObject* BuildJoystick(engine::World& world, engine::Transform& canvas) {
  // The parent has no size of its own and stays active; only its circles and label start hidden,
  // so the control added to it below is not switched off along with them.
  engine::GameObject* joystick = JoystickNode(world, "Joystick", canvas, vec2(0.0f));
  engine::GameObject* base = JoystickNode(world, "BigCircle", joystick->transform(), kBaseSize);
  AddCircle(*base, engine::SpriteShape::Ring, kJoystickBase)->sprite.thickness = 0.12f;
  base->SetActive(false);
  engine::GameObject* knob = JoystickNode(world, "Circle", joystick->transform(), kKnobSize);
  AddCircle(*knob, engine::SpriteShape::Circle, kJoystickKnob);
  knob->SetActive(false);
  engine::GameObject* label = JoystickNode(world, "InUIText", joystick->transform(), vec2(160.0f, 60.0f));
  label->GetComponent<engine::RectTransform>()->SetAnchoredPosition(vec2(0.0f, -880.0f));
  auto* text = label->AddComponent<engine::Text>();
  text->text = "out";
  text->fontSize = 30;
  // Only a development aid: it keeps reporting the press test while hidden.
  label->SetActive(false);
  auto* control = joystick->AddComponent<UI_Control>();
  control->bigCircle = base->GetComponent<engine::RectTransform>();
  control->circle = knob->GetComponent<engine::RectTransform>();
  control->pressLabel = text;
  return joystick;
}

// The template's name is also the name of the tagged object inside the character, while the built
// root is called "PlayerRoot"; a search for "Player" by name therefore does not mean the root.
void RegisterPlayerTemplate(engine::Templates& templates) {
  templates.Register(std::string(kPlayerTemplateName), BuildPlayer);
}

}  // namespace game
