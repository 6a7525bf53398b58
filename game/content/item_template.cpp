/*
 * Builds the item object that spawners copy and registers its builder under the shared template
 * name. The builder makes one root with an ItemControl and hangs nine look groups below it, one
 * for each item kind. Three kinds have a single look; the other six split theirs into a carried
 * group and a displayed group through a shared helper. The looks are found by child position, so
 * the order of the builder calls matters as much as the shapes themselves.
 */
#include "game/content/item_template.h"

#include "engine/core/world.h"
#include "game/content/template_parts.h"
#include "game/production/item_control.h"

namespace game {

using engine::MeshKind;
using engine::Transform;
using engine::vec3;
using engine::vec4;
using engine::World;

namespace {

// Items stack 0.75 apart in a hand, so every carried look stays under about 0.7 high.
constexpr vec4 kWoolWhite{0.96f, 0.95f, 0.90f, 1.0f};
constexpr vec4 kYarnRed{0.86f, 0.27f, 0.30f, 1.0f};
constexpr vec4 kSweaterRed{0.78f, 0.18f, 0.22f, 1.0f};
// Also colours the strand round the carried yarn ball, so a change here shows on two kinds.
constexpr vec4 kSweaterRib{0.95f, 0.85f, 0.80f, 1.0f};
constexpr vec4 kCocoonCream{1.0f, 0.96f, 0.78f, 1.0f};
// Shared by the thread spool's end discs and the core of the fabric roll.
constexpr vec4 kSpoolWood{0.72f, 0.52f, 0.32f, 1.0f};
constexpr vec4 kThreadGold{0.98f, 0.78f, 0.25f, 1.0f};
constexpr vec4 kDressPurple{0.62f, 0.32f, 0.80f, 1.0f};
constexpr vec4 kDressSash{0.98f, 0.86f, 0.96f, 1.0f};
constexpr vec4 kCottonWhite{1.0f, 1.0f, 1.0f, 1.0f};
constexpr vec4 kBollBrown{0.45f, 0.30f, 0.18f, 1.0f};
constexpr vec4 kFabricBlue{0.30f, 0.55f, 0.90f, 1.0f};
constexpr vec4 kFabricEdge{0.20f, 0.40f, 0.72f, 1.0f};
constexpr vec4 kShirtBlue{0.62f, 0.82f, 0.98f, 1.0f};
constexpr vec4 kShirtButtons{0.98f, 0.98f, 0.98f, 1.0f};
// Used for the knitting needle on the shelved yarn as well as the dress hanger.
constexpr vec4 kHanger{0.55f, 0.55f, 0.58f, 1.0f};

// Adds an empty child that only holds parts, appended after the children the parent already has,
// so call order sets the child index. The returned reference points into an object made by the
// world; the caller must not delete it.
Transform& Group(World& world, Transform& parent, std::string name, bool active = true) {
  engine::GameObject* object = world.CreateObject(std::move(name), &parent);
  object->SetActive(active);
  return object->transform();
}

// A made kind's look: child 0 the carried look, child 1 the displayed look (hidden until shelved).
struct MadeLook {
  Transform& carried;
  Transform& displayed;
};

// The two groups must be made in this order, carried first, to get child indices 0 and 1. Their
// names come from ItemControl's constants so that both sides agree on them. Only the carried group
// starts active, so a new item shows its hand look.
MadeLook AddMadeLook(World& world, Transform& item, std::string name) {
  Transform& look = Group(world, item, std::move(name));
  Transform& carried = Group(world, look, std::string(ItemControl::kCarriedName));
  Transform& displayed = Group(world, look, std::string(ItemControl::kDisplayedName), false);
  return {carried, displayed};
}

void BuildWool(World& world, Transform& item) {  // i10: a fleece tuft of three puffs
  // A kind with one look: the parts hang straight from this group, with no carried or displayed
  // child between.
  Transform& look = Group(world, item, "i10_Wool");
  AddPart(world, look, "Puff", MeshKind::Sphere, vec3(0.0f, 0.3f, 0.0f), vec3(0.6f, 0.5f, 0.6f), kWoolWhite);
  AddPart(world, look, "Puff", MeshKind::Sphere, vec3(0.3f, 0.25f, 0.1f), vec3(0.4f), kWoolWhite);
  AddPart(world, look, "Puff", MeshKind::Sphere, vec3(-0.28f, 0.25f, -0.1f), vec3(0.4f), kWoolWhite);
}

void BuildYarn(World& world, Transform& item) {  // i11: a ball of yarn; shelved as a wound skein
  MadeLook look = AddMadeLook(world, item, "i11_Yarn");
  // Centre 0.32 plus half of 0.62 puts the top at 0.63, within the carried height limit.
  AddPart(world, look.carried, "Ball", MeshKind::Sphere, vec3(0.0f, 0.32f, 0.0f), vec3(0.62f), kYarnRed);
  // Slightly wider than the ball, 0.66 against 0.62, so the thin disc shows as a band round it
  // instead of vanishing inside.
  AddPart(world, look.carried, "Strand", MeshKind::Cylinder, vec3(0.0f, 0.32f, 0.0f), vec3(0.66f, 0.03f, 0.66f), kSweaterRib);
  AddPart(world, look.displayed, "Ball", MeshKind::Sphere, vec3(-0.22f, 0.3f, 0.0f), vec3(0.55f), kYarnRed);
  AddPart(world, look.displayed, "Ball", MeshKind::Sphere, vec3(0.25f, 0.25f, 0.05f), vec3(0.45f), kYarnRed);
  AddPart(world, look.displayed, "Needle", MeshKind::Cylinder, vec3(0.0f, 0.45f, 0.0f), vec3(0.04f, 0.4f, 0.04f), kHanger)
      ->transform()
      .SetLocalEulerAngles(vec3(0.0f, 0.0f, 60.0f));
}

void BuildSweater(World& world, Transform& item) {  // i12: folded when carried, spread out on a shelf
  MadeLook look = AddMadeLook(world, item, "i12_Sweater");
  AddPart(world, look.carried, "Fold", MeshKind::RoundedBox, vec3(0.0f, 0.15f, 0.0f), vec3(1.0f, 0.3f, 0.8f), kSweaterRed);
  // A little larger than the fold in width and height, so its faces do not coincide with the
  // fold's and flicker.
  AddPart(world, look.carried, "Rib", MeshKind::Box, vec3(0.0f, 0.15f, -0.38f), vec3(1.02f, 0.31f, 0.08f), kSweaterRib);
  // Reaches about 1.0 high, which is fine here because the carried limit does not apply to shelved
  // looks.
  AddPart(world, look.displayed, "Body", MeshKind::RoundedBox, vec3(0.0f, 0.55f, 0.0f), vec3(0.8f, 0.9f, 0.3f), kSweaterRed);
  // The inner edge is at -0.55 + 0.15 = -0.4, exactly the side of the 0.8 wide body.
  AddPart(world, look.displayed, "SleeveL", MeshKind::RoundedBox, vec3(-0.55f, 0.6f, 0.0f), vec3(0.3f, 0.8f, 0.25f), kSweaterRed);
  AddPart(world, look.displayed, "SleeveR", MeshKind::RoundedBox, vec3(0.55f, 0.6f, 0.0f), vec3(0.3f, 0.8f, 0.25f), kSweaterRed);
  AddPart(world, look.displayed, "Rib", MeshKind::Box, vec3(0.0f, 0.12f, 0.0f), vec3(0.82f, 0.1f, 0.32f), kSweaterRib);
}

void BuildCocoon(World& world, Transform& item) {  // i20: a silk cocoon
  Transform& look = Group(world, item, "i20_Cocoon");
  AddPart(world, look, "Shell", MeshKind::Capsule, vec3(0.0f, 0.3f, 0.0f), vec3(0.4f, 0.25f, 0.4f), kCocoonCream)
      ->transform()
      .SetLocalEulerAngles(vec3(0.0f, 0.0f, 90.0f));
}

void BuildThread(World& world, Transform& item) {  // i21: a spool of silk thread
  MadeLook look = AddMadeLook(world, item, "i21_Thread");
  // Both looks get the same upright spool; only the displayed one is then turned.
  for (Transform* spool : {&look.carried, &look.displayed}) {
    AddPart(world, *spool, "Wound", MeshKind::Cylinder, vec3(0.0f, 0.3f, 0.0f), vec3(0.45f, 0.22f, 0.45f), kThreadGold);
    AddPart(world, *spool, "Bottom", MeshKind::Cylinder, vec3(0.0f, 0.04f, 0.0f), vec3(0.6f, 0.04f, 0.6f), kSpoolWood);
    AddPart(world, *spool, "Top", MeshKind::Cylinder, vec3(0.0f, 0.56f, 0.0f), vec3(0.6f, 0.04f, 0.6f), kSpoolWood);
  }
  // Shelved spools lie on their side with a loose end, like in a haberdashery.
  look.displayed.SetLocalEulerAngles(vec3(0.0f, 0.0f, 90.0f));
  // The turn swings the spool's centre from y 0.3 to x -0.3. This offset brings it back to x 0 and
  // lifts it to y 0.3, so it does not sink into the shelf.
  look.displayed.SetLocalPosition(vec3(0.3f, 0.3f, 0.0f));
  // Placed in the turned group's own axes, so y 0.3 here is halfway along the spool and not a
  // height.
  AddPart(world, look.displayed, "End", MeshKind::Box, vec3(0.0f, 0.3f, 0.3f), vec3(0.03f, 0.03f, 0.3f), kThreadGold);
}

void BuildDress(World& world, Transform& item) {  // i22: folded when carried, on a hanger when shelved
  MadeLook look = AddMadeLook(world, item, "i22_Dress");
  AddPart(world, look.carried, "Fold", MeshKind::RoundedBox, vec3(0.0f, 0.15f, 0.0f), vec3(0.9f, 0.3f, 0.8f), kDressPurple);
  AddPart(world, look.carried, "Sash", MeshKind::Box, vec3(0.0f, 0.15f, 0.0f), vec3(0.92f, 0.31f, 0.1f), kDressSash);
  AddPart(world, look.displayed, "Skirt", MeshKind::Cone, vec3(0.0f, 0.45f, 0.0f), vec3(0.9f, 0.9f, 0.9f), kDressPurple);
  AddPart(world, look.displayed, "Bodice", MeshKind::RoundedBox, vec3(0.0f, 1.0f, 0.0f), vec3(0.4f, 0.35f, 0.25f), kDressPurple);
  // Covers the joint between skirt and bodice, whose lower edge is at 1.0 - 0.175 = 0.825.
  AddPart(world, look.displayed, "Sash", MeshKind::Cylinder, vec3(0.0f, 0.82f, 0.0f), vec3(0.36f, 0.03f, 0.36f), kDressSash);
  AddPart(world, look.displayed, "Hanger", MeshKind::Box, vec3(0.0f, 1.25f, 0.0f), vec3(0.5f, 0.04f, 0.04f), kHanger);
}

void BuildCotton(World& world, Transform& item) {  // i30: a cotton boll in its husk
  Transform& look = Group(world, item, "i30_Cotton");
  AddPart(world, look, "Husk", MeshKind::Cone, vec3(0.0f, 0.12f, 0.0f), vec3(0.4f, 0.24f, 0.4f), kBollBrown)
      ->transform()
      .SetLocalEulerAngles(vec3(180.0f, 0.0f, 0.0f));
  AddPart(world, look, "Boll", MeshKind::Sphere, vec3(0.0f, 0.38f, 0.0f), vec3(0.5f), kCottonWhite);
  AddPart(world, look, "Boll", MeshKind::Sphere, vec3(0.15f, 0.45f, 0.1f), vec3(0.3f), kCottonWhite);
}

void BuildFabric(World& world, Transform& item) {  // i31: a rolled bolt of fabric; shelved folded
  MadeLook look = AddMadeLook(world, item, "i31_Fabric");
  AddPart(world, look.carried, "Roll", MeshKind::Cylinder, vec3(0.0f, 0.25f, 0.0f), vec3(0.5f, 0.5f, 0.5f), kFabricBlue)
      ->transform()
      .SetLocalEulerAngles(vec3(0.0f, 0.0f, 90.0f));
  // Longer than the roll, 0.52 against 0.5, so the core sticks out at both ends. It needs the same
  // turn as the roll to stay on its axis.
  AddPart(world, look.carried, "Core", MeshKind::Cylinder, vec3(0.0f, 0.25f, 0.0f), vec3(0.2f, 0.52f, 0.2f), kSpoolWood)
      ->transform()
      .SetLocalEulerAngles(vec3(0.0f, 0.0f, 90.0f));
  for (int i = 0; i < 3; ++i) {
    // Gives heights 0.1, 0.3 and 0.5. The folds are 0.18 thick, so a gap of 0.02 separates them,
    // and the colours run blue, edge, blue.
    const float y = 0.1f + 0.2f * static_cast<float>(i);
    AddPart(world, look.displayed, "Fold", MeshKind::Box, vec3(0.0f, y, 0.0f), vec3(0.9f, 0.18f, 0.7f),
            i % 2 == 0 ? kFabricBlue : kFabricEdge);
  }
}

void BuildShirt(World& world, Transform& item) {  // i32: folded with its collar up; shelved upright
  MadeLook look = AddMadeLook(world, item, "i32_Shirt");
  AddPart(world, look.carried, "Fold", MeshKind::Box, vec3(0.0f, 0.12f, 0.0f), vec3(0.9f, 0.24f, 0.8f), kShirtBlue);
  AddPart(world, look.carried, "Collar", MeshKind::Box, vec3(0.0f, 0.28f, 0.3f), vec3(0.4f, 0.08f, 0.15f), kShirtButtons);
  AddPart(world, look.displayed, "Body", MeshKind::Box, vec3(0.0f, 0.55f, 0.0f), vec3(0.75f, 0.95f, 0.2f), kShirtBlue);
  AddPart(world, look.displayed, "SleeveL", MeshKind::Box, vec3(-0.48f, 0.75f, 0.0f), vec3(0.25f, 0.5f, 0.18f), kShirtBlue);
  AddPart(world, look.displayed, "SleeveR", MeshKind::Box, vec3(0.48f, 0.75f, 0.0f), vec3(0.25f, 0.5f, 0.18f), kShirtBlue);
  AddPart(world, look.displayed, "Collar", MeshKind::Box, vec3(0.0f, 1.02f, 0.0f), vec3(0.35f, 0.08f, 0.22f), kShirtButtons);
  // A thin strip centred just outside the body's face at z -0.1, so it stays visible.
  AddPart(world, look.displayed, "Buttons", MeshKind::Box, vec3(0.0f, 0.55f, -0.11f), vec3(0.05f, 0.85f, 0.02f), kShirtButtons);
}

engine::GameObject* BuildItem(World& world) {
  engine::GameObject* item = world.CreateObject(std::string(kItemTemplate));
  item->AddComponent<ItemControl>();
  Transform& root = item->transform();
  // Child order is ItemType order: the look of kind i is child i.
  BuildWool(world, root);
  BuildYarn(world, root);
  BuildSweater(world, root);
  // The fourth call, so the cocoon is child 3. A new kind must be inserted at its ItemType
  // position, or the later looks shift to the wrong kinds.
  BuildCocoon(world, root);
  BuildThread(world, root);
  BuildDress(world, root);
  BuildCotton(world, root);
  BuildFabric(world, root);
  BuildShirt(world, root);
  return item;
}

}  // namespace

// The name is a string_view, which does not convert to std::string implicitly, hence the explicit
// copy.
void RegisterItemTemplate(engine::Templates& templates) { templates.Register(std::string(kItemTemplate), BuildItem); }

}  // namespace game
