#include "game/content/customer_templates.h"

#include <array>
#include <string>

#include "engine/anim/animator.h"
#include "engine/core/templates.h"
#include "engine/core/world.h"
#include "engine/nav/nav_agent.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/content/template_parts.h"
#include "game/core/ui_rotate.h"
#include "game/npc/ai_cus.h"
#include "game/player/player_pose.h"

namespace game {

using engine::MeshKind;
using engine::Transform;
using engine::vec2;
using engine::vec3;
using engine::vec4;
using engine::World;

namespace {

// The root is scaled down so that the hand, bubble and emoji places of the customer's code sit
// at a person's height; the rig scales the model back up to world units.
constexpr float kRootScale = 0.25f;
constexpr float kRigScale = 1.0f / kRootScale;
constexpr int kHandSlots = 12;  // the largest order: nine shelves on offer, plus three
constexpr int kBagSlotsPerSide = 3;
constexpr float kBubbleHeight = 11.0f;      // root units: 2.75 above the floor
constexpr float kBubbleScale = 0.04f;       // canvas units to root units
constexpr vec3 kBagLook{2.0f, 2.2f, 1.0f};  // a held paper bag, root units

struct Palette {
  vec4 skin;
  vec4 hair;
  vec4 trousers;
  float height;  // the model's scale
  bool longHair;
  std::array<vec4, 5> outfits;  // outfit colours by index; 2 is the everyday one
};

constexpr vec4 kShoe{0.22f, 0.2f, 0.2f, 1.0f};
constexpr vec4 kBag{0.86f, 0.72f, 0.5f, 1.0f};
constexpr vec4 kBubble{1.0f, 1.0f, 1.0f, 0.92f};
constexpr vec4 kCountColour{0.2f, 0.2f, 0.25f, 1.0f};

const Palette kPalettes[] = {
    {{0.98f, 0.84f, 0.7f, 1.0f},
     {0.92f, 0.75f, 0.3f, 1.0f},
     {0.3f, 0.3f, 0.36f, 1.0f},
     1.0f,
     true,
     {{{0.55f, 0.25f, 0.7f, 1.0f},
       {0.95f, 0.55f, 0.7f, 1.0f},
       {0.45f, 0.7f, 0.45f, 1.0f},
       {0.9f, 0.3f, 0.3f, 1.0f},
       {0.3f, 0.75f, 0.85f, 1.0f}}}},
    {{0.62f, 0.43f, 0.3f, 1.0f},
     {0.12f, 0.1f, 0.1f, 1.0f},
     {0.5f, 0.4f, 0.3f, 1.0f},
     1.1f,
     false,
     {{{0.85f, 0.6f, 0.2f, 1.0f},
       {0.3f, 0.35f, 0.8f, 1.0f},
       {0.95f, 0.9f, 0.75f, 1.0f},
       {0.75f, 0.2f, 0.25f, 1.0f},
       {0.2f, 0.55f, 0.5f, 1.0f}}}},
    {{0.9f, 0.72f, 0.58f, 1.0f},
     {0.55f, 0.25f, 0.12f, 1.0f},
     {0.2f, 0.25f, 0.4f, 1.0f},
     0.9f,
     false,
     {{{0.95f, 0.75f, 0.2f, 1.0f},
       {0.6f, 0.3f, 0.55f, 1.0f},
       {0.55f, 0.55f, 0.6f, 1.0f},
       {0.25f, 0.6f, 0.3f, 1.0f},
       {0.9f, 0.45f, 0.35f, 1.0f}}}},
};

// Outfits differ in cut as well as colour: 0 a long dress, 1 a sweater, 2 a tee, 3 a scarf and
// vest, 4 a coat.
void AddOutfit(World& world, Transform& outfits, int index, vec4 color) {
  Transform& outfit = AddChild(world, outfits, "Outfit" + std::to_string(index));
  switch (index) {
    case 0:
      AddPart(world, outfit, "Dress", MeshKind::Cone, vec3(0.0f, 0.85f, 0.0f), vec3(0.85f, 0.75f, 0.85f), color);
      break;
    case 1:
      AddPart(world, outfit, "Sweater", MeshKind::Capsule, vec3(0.0f, 1.1f, 0.0f), vec3(0.7f, 0.46f, 0.48f), color);
      AddPart(world, outfit, "Collar", MeshKind::Cylinder, vec3(0.0f, 1.45f, 0.0f), vec3(0.32f, 0.06f, 0.32f),
              vec4(vec3(color) * 0.8f, 1.0f));
      break;
    case 2:
      AddPart(world, outfit, "Tee", MeshKind::Capsule, vec3(0.0f, 1.1f, 0.0f), vec3(0.66f, 0.43f, 0.44f), color);
      break;
    case 3:
      AddPart(world, outfit, "Vest", MeshKind::Capsule, vec3(0.0f, 1.1f, 0.0f), vec3(0.66f, 0.43f, 0.44f), color);
      AddPart(world, outfit, "Scarf", MeshKind::Cylinder, vec3(0.0f, 1.42f, 0.0f), vec3(0.4f, 0.1f, 0.4f),
              vec4(1.0f, 1.0f, 1.0f, 1.0f));
      break;
    default:
      AddPart(world, outfit, "Coat", MeshKind::Capsule, vec3(0.0f, 0.95f, 0.0f), vec3(0.72f, 0.62f, 0.5f), color);
      break;
  }
  outfit.gameObject().SetActive(index == AICus::kEverydayOutfit);
}

// Root child 0, its child 0, its child 1: the model, with the body at 0, the head at 1 and the
// outfits at 2; the limbs follow.
struct ModelParts {
  engine::MeshRenderer* body = nullptr;
  Transform* outfits = nullptr;
};

ModelParts BuildModel(World& world, Transform& root, const Palette& look, PlayerPose& pose) {
  Transform& outer = AddChild(world, root, "Look");
  Transform& rig = AddChild(world, outer, "Rig");
  rig.SetLocalScale(vec3(kRigScale * look.height));
  world.CreateObject("Shadow", &rig)->AddComponent<engine::BlobShadow>()->radius = 0.5f;
  Transform& model = AddChild(world, rig, "Model");

  engine::GameObject* body =
      AddPart(world, model, "Body", MeshKind::Capsule, vec3(0.0f, 1.1f, 0.0f), vec3(0.6f, 0.42f, 0.4f), look.skin);
  Transform& head = AddChild(world, model, "Head", vec3(0.0f, 1.78f, 0.0f));
  AddPart(world, head, "Face", MeshKind::Sphere, vec3(0.0f), vec3(0.5f), look.skin);
  AddPart(world, head, "Hair", MeshKind::Sphere, vec3(0.0f, 0.1f, -0.04f), vec3(0.54f, 0.36f, 0.52f), look.hair);
  if (look.longHair) {
    AddPart(world, head, "Tail", MeshKind::Capsule, vec3(0.0f, -0.2f, -0.24f), vec3(0.26f, 0.3f, 0.16f), look.hair);
  }
  Transform& outfits = AddChild(world, model, "Outfits");
  for (int i = 0; i < static_cast<int>(look.outfits.size()); ++i)
    AddOutfit(world, outfits, i, look.outfits[static_cast<std::size_t>(i)]);

  Transform& legL = AddLimb(world, model, "LegL", vec3(-0.16f, 0.75f, 0.0f), 0.7f, 0.22f, look.trousers);
  Transform& legR = AddLimb(world, model, "LegR", vec3(0.16f, 0.75f, 0.0f), 0.7f, 0.22f, look.trousers);
  AddPart(world, legL, "Shoe", MeshKind::RoundedBox, vec3(0.0f, -0.7f, 0.06f), vec3(0.2f, 0.1f, 0.3f), kShoe);
  AddPart(world, legR, "Shoe", MeshKind::RoundedBox, vec3(0.0f, -0.7f, 0.06f), vec3(0.2f, 0.1f, 0.3f), kShoe);
  Transform& armL = AddLimb(world, model, "ArmL", vec3(-0.38f, 1.4f, 0.0f), 0.58f, 0.16f, look.skin);
  Transform& armR = AddLimb(world, model, "ArmR", vec3(0.38f, 1.4f, 0.0f), 0.58f, 0.16f, look.skin);
  pose.legL = legL;
  pose.legR = legR;
  pose.armL = armL;
  pose.armR = armR;
  return {body->GetComponent<engine::MeshRenderer>(), &outfits};
}

// Root child 1, its child 0: the hand; every slot at its origin, as the goods are placed inside
// their slot by the customer's code.
Transform& BuildHand(World& world, Transform& root) {
  Transform& holder = AddChild(world, root, "HandHolder");
  Transform& hand = AddChild(world, holder, "Hand");
  for (int i = 0; i < kHandSlots; ++i) AddChild(world, hand, "Slot" + std::to_string(i));
  return hand;
}

// Icon at the left, count at the right; the count text sits two levels below the bubble.
void BuildNeedBubble(World& world, Transform& root, AICus& cus) {
  engine::GameObject* bubble = world.CreateObject("NeedBubble", &root);
  bubble->transform().SetLocalPosition(vec3(0.0f, kBubbleHeight, 0.0f));
  bubble->transform().SetLocalScale(vec3(kBubbleScale));
  bubble->AddComponent<engine::Canvas>()->renderMode = engine::RenderMode::WorldSpace;
  bubble->AddComponent<engine::RectTransform>()->SetSizeDelta(vec2(180.0f, 90.0f));
  bubble->AddComponent<UIRotate>();
  auto* back = bubble->AddComponent<engine::Image>(engine::Sprite(engine::SpriteShape::RoundedRect));
  back->color = kBubble;
  back->raycastTarget = false;

  engine::GameObject* icon = world.CreateObject("Icon", &bubble->transform());
  auto* iconRect = icon->AddComponent<engine::RectTransform>();
  iconRect->SetSizeDelta(vec2(70.0f, 70.0f));
  iconRect->SetAnchoredPosition(vec2(-40.0f, 0.0f));
  auto* iconImage = icon->AddComponent<engine::Image>();
  iconImage->color = vec4(1.0f);  // each wish brings its good's colour
  iconImage->raycastTarget = false;
  iconImage->preserveAspect = true;

  engine::GameObject* group = world.CreateObject("CountGroup", &bubble->transform());
  auto* groupRect = group->AddComponent<engine::RectTransform>();
  groupRect->SetSizeDelta(vec2(80.0f, 80.0f));
  groupRect->SetAnchoredPosition(vec2(40.0f, 0.0f));
  engine::GameObject* count = world.CreateObject("Count", &group->transform());
  count->AddComponent<engine::RectTransform>()->Stretch();
  auto* text = count->AddComponent<engine::Text>();
  text->fontSize = 64;
  text->bold = true;
  text->color = kCountColour;

  cus.showText = text;
  cus.image = iconImage;
}

Transform& BuildBagSide(World& world, Transform& root, std::string name, float x) {
  Transform& side = AddChild(world, root, std::move(name), vec3(x, 1.8f, 0.3f));
  for (int i = 0; i < kBagSlotsPerSide; ++i) {
    // Side by side along the arm, each a bag the customer holds once it has landed.
    Transform& slot =
        AddChild(world, side, "BagSlot" + std::to_string(i), vec3(0.0f, 0.0f, 0.9f * static_cast<float>(i)));
    AddPart(world, slot, "Bag", MeshKind::RoundedBox, vec3(0.0f, -kBagLook.y * 0.5f, 0.0f), kBagLook, kBag);
    slot.gameObject().SetActive(false);
  }
  return side;
}

engine::GameObject* BuildCustomer(World& world, std::string_view name, const Palette& look) {
  engine::GameObject* root = world.CreateObject(std::string(name));
  root->transform().SetLocalScale(vec3(kRootScale));
  auto* agent = root->AddComponent<engine::NavAgent>();
  agent->speed = 4.0f;
  agent->radius = 0.45f;
  auto* anm = root->AddComponent<engine::Animator>();
  anm->SetFloat("Speed", 1.0f);  // the pose's walk cycle runs at full pace while "Walk" is set
  auto* pose = root->AddComponent<PlayerPose>();
  pose->anm = anm;
  const ModelParts model = BuildModel(world, root->transform(), look, *pose);
  Transform& hand = BuildHand(world, root->transform());
  auto* cus = root->AddComponent<AICus>();
  cus->anm = anm;
  cus->body = model.body;
  cus->outfits = model.outfits;
  cus->hand = &hand;
  BuildNeedBubble(world, root->transform(), *cus);
  cus->leftBag = BuildBagSide(world, root->transform(), "LeftBag", -1.9f);
  cus->rightBag = BuildBagSide(world, root->transform(), "RightBag", 1.9f);
  return root;
}

}  // namespace

void RegisterCustomerTemplates(engine::Templates& templates) {
  for (std::size_t i = 0; i < std::size(kCustomerTemplates); ++i) {
    templates.Register(std::string(kCustomerTemplates[i]),
                       [i](World& world) { return BuildCustomer(world, kCustomerTemplates[i], kPalettes[i]); });
  }
}

}  // namespace game
