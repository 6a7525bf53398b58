#include "game/npc/bubble_layout.h"

#include <algorithm>

#include "engine/core/camera.h"
#include "engine/core/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_layout.h"
#include "game/core/edge_arrow.h"
#include "game/core/game_services.h"
#include "game/core/ui_manager.h"
#include "game/core/ui_rotate.h"
#include "game/npc/ai_cus.h"
#include "game/npc/all_customer.h"
#include "game/npc/bubble_placement.h"

namespace game {

using engine::Rect;
using engine::vec2;
using engine::vec3;

namespace {

// The screen rectangle around the bubble's corners; false when a corner lies behind the camera.
bool ScreenRect(const engine::ScreenProjector& project, float nearClip, const std::array<vec3, 4>& corners, Rect& out,
                float& depth) {
  vec2 lo(1e30f);
  vec2 hi(-1e30f);
  depth = 1e30f;
  for (const vec3& corner : corners) {
    const vec3 p = project(corner);
    if (p.z <= nearClip) return false;
    lo = glm::min(lo, vec2(p));
    hi = glm::max(hi, vec2(p));
    depth = std::min(depth, p.z);
  }
  out = Rect::MinMax(lo, hi);
  return true;
}

bool Touches(const Rect& r, vec2 screen) {
  return r.x < screen.x && r.x + r.width > 0.0f && r.y < screen.y && r.y + r.height > 0.0f;
}

// The screen below the HUD's top row (the coin bar, the level label, the gear), which would hide a
// bubble; the whole screen when there is no HUD.
Rect FreeArea(vec2 screen) {
  const engine::Text* coins = UI_Manager::CoinText.get();
  const engine::Canvas* hud = coins ? engine::Canvas::RootOf(coins->gameObject()) : nullptr;
  const auto* hudRect = hud ? hud->gameObject().GetComponent<engine::RectTransform>() : nullptr;
  const float canvasHeight = hudRect ? hudRect->rect().height : 0.0f;
  if (canvasHeight <= 0.0f) return {0.0f, 0.0f, screen.x, screen.y};
  const float top = std::min(EdgeArrow::kTopInset * screen.y / canvasHeight, screen.y * 0.5f);
  return {0.0f, 0.0f, screen.x, screen.y - top};
}

}  // namespace

std::size_t BubbleLayout::Track(engine::Transform& bubble) {
  for (std::size_t i = 0; i < tracked_.size(); ++i) {
    if (tracked_[i].bubble == &bubble) return i;
  }
  engine::GameObject& object = bubble.gameObject();
  engine::Canvas* own = object.GetComponent<engine::Canvas>();
  if (own && (own->isScreenSpace() || engine::Canvas::RootOf(object) != own)) own = nullptr;
  // The layout turns the bubble square to the screen every frame; a label turn of its own would
  // only be undone.
  if (auto* turn = object.GetComponent<UIRotate>()) turn->SetEnabled(false);
  tracked_.push_back(Tracked{&bubble, bubble.localPosition(), vec2(0.0f), object.GetComponent<engine::RectTransform>(), own});
  return tracked_.size() - 1;
}

// A bubble that is a world canvas of its own has its rectangle through its own matrix: what
// RectTransform::WorldCorners gives, without looking up the tree for the canvas above.
std::array<vec3, 4> BubbleLayout::WorldCorners(const Tracked& t, vec2 screen) {
  const engine::RectTransform& rect = *t.rect;
  const engine::Canvas* canvas = t.ownCanvas.get();
  Rect local;
  float scale = 1.0f;
  if (!canvas || !engine::UiLayout::RootRectOf(*canvas, &rect, screen, local, scale)) return rect.WorldCorners();
  std::array<vec3, 4> corners = local.Corners();
  const engine::mat4 m = t.bubble->localToWorldMatrix();
  for (vec3& c : corners) c = vec3(m * engine::vec4(c, 1.0f));
  return corners;
}

void BubbleLayout::LateUpdate() {
  std::erase_if(tracked_, [](const Tracked& t) { return !t.bubble; });
  if (!camera) camera = FindMainCamera(world());
  const engine::Camera* view = camera.get();
  const AllCustomer* spawner = GetComponent<AllCustomer>();
  const engine::Transform* container = spawner ? spawner->Container() : nullptr;
  const vec2 screen(world().device().ScreenSize());
  if (!view || !container || screen.x <= 0.0f || screen.y <= 0.0f) return;
  const engine::Transform& eye = view->transform();
  const engine::ScreenProjector project(*view, screen);

  std::vector<OnScreen>& shown = shown_;
  shown.clear();
  for (int i = 0; i < container->childCount(); ++i) {
    const auto* customer = container->GetChild(i)->gameObject().GetComponent<AICus>();
    engine::Transform* bubble = customer ? customer->NeedBubble() : nullptr;
    if (!bubble || !bubble->gameObject().activeInHierarchy()) continue;
    const std::size_t index = Track(*bubble);
    Tracked& t = tracked_[index];
    if (!t.rect) continue;
    // Square to the screen, so that a move across it moves every corner alike.
    bubble->SetLocalPosition(t.home);
    bubble->SetRotation(eye.rotation());
    OnScreen s{bubble, index, {}, 0.0f, bubble->position()};
    if (!ScreenRect(project, view->nearClip, WorldCorners(t, screen), s.rect, s.depth) || !Touches(s.rect, screen)) {
      t.shift = vec2(0.0f);
      continue;
    }
    shown.push_back(s);
  }
  // The nearest customers keep their bubbles where they are; those behind make room. An insertion
  // sort: stable, in place (std::stable_sort asks for a buffer), and the list is a dozen at most.
  for (std::size_t i = 1; i < shown.size(); ++i) {
    for (std::size_t j = i; j > 0 && shown[j].depth < shown[j - 1].depth; --j) std::swap(shown[j], shown[j - 1]);
  }

  const Rect area = FreeArea(screen);
  std::vector<Rect>& placed = placed_;
  placed.clear();
  for (OnScreen& s : shown) {
    vec2& kept = tracked_[s.tracked].shift;
    const vec2 shift = BubblePlacement::Place(s.rect, placed, area, kept);
    kept = shift;
    placed.push_back(BubblePlacement::Shifted(s.rect, shift));
    if (shift == vec2(0.0f)) continue;
    // Pixels to world units at the bubble's depth, measured along the screen's own axes.
    const float perUnit = project(s.centre + eye.right()).x - project(s.centre).x;
    if (perUnit <= 0.0f) continue;
    s.bubble->SetPosition(s.centre + (eye.right() * shift.x + eye.up() * shift.y) / perUnit);
  }
}

}  // namespace game
