#include "game/content/hud_template.h"

#include <string>

#include "engine/core/camera.h"
#include "engine/core/world.h"
#include "engine/ui/ui.h"
#include "game/content/content_templates.h"
#include "game/content/player_template.h"
#include "game/core/hud_band.h"
#include "game/core/setting_control.h"
#include "game/core/sound_btn_ui.h"
#include "game/core/tips_btn_ui.h"
#include "game/core/ui_manager.h"
#include "game/core/vibrator_btn_ui.h"
#include "game/player/thief_alert.h"
#include "game/player/ui_control.h"
#include "game/unlock/pad_price_tag.h"
#include "game/unlock/shop_complete.h"
#include "game/unlock/tip_arrow.h"

namespace game {
namespace {

using engine::vec2;
using engine::vec4;

constexpr vec4 kInk{0.16f, 0.16f, 0.2f, 1.0f};
constexpr vec4 kPanel{0.97f, 0.96f, 0.93f, 1.0f};
constexpr vec4 kBar{1.0f, 1.0f, 1.0f, 1.0f};  // opaque: the scene never shows through the counts
constexpr vec4 kGold{1.0f, 0.78f, 0.15f, 1.0f};
constexpr vec4 kAccent{0.3f, 0.62f, 0.95f, 1.0f};
constexpr vec4 kBandColor{0.91f, 0.89f, 0.84f, 1.0f};
constexpr vec4 kAlarm{0.86f, 0.18f, 0.16f, 1.0f};
constexpr vec4 kWhite{1.0f, 1.0f, 1.0f, 1.0f};

// A UI node: anchors and pivot as fractions of the parent, position and size in canvas units.
engine::GameObject* Node(engine::World& world, std::string name, engine::Transform& parent, vec2 anchor, vec2 pivot,
                         vec2 position, vec2 size) {
  engine::GameObject* node = world.CreateObject(std::move(name), &parent);
  auto* rect = node->AddComponent<engine::RectTransform>();
  rect->SetAnchors(anchor, anchor);
  rect->SetPivot(pivot);
  rect->SetSizeDelta(size);
  rect->SetAnchoredPosition(position);
  return node;
}

engine::Image* AddImage(engine::GameObject& node, engine::Sprite sprite, vec4 color) {
  auto* image = node.AddComponent<engine::Image>(std::move(sprite));
  image->color = color;
  image->preserveAspect = true;
  return image;
}

engine::Text* AddText(engine::GameObject& node, std::string text, int fontSize, engine::TextAnchor alignment) {
  auto* label = node.AddComponent<engine::Text>();
  label->text = std::move(text);
  label->fontSize = fontSize;
  label->alignment = alignment;
  label->color = kInk;
  return label;
}

constexpr vec2 kCentre{0.5f, 0.5f};
constexpr vec2 kTopLeft{0.0f, 1.0f};
constexpr vec2 kTop{0.5f, 1.0f};
constexpr vec2 kTopRight{1.0f, 1.0f};
constexpr vec2 kLeft{0.0f, 0.5f};

// The guidance arrow: hidden until the pad to go to is off screen. The holder carries the
// component and stays active; the arrow under it is what shows.
void BuildTipArrow(engine::World& world, engine::Transform& canvas) {
  engine::GameObject* guide = Node(world, "TipGuide", canvas, kCentre, kCentre, {0, 0}, {0, 0});
  auto* tips = guide->AddComponent<TipArrow>();
  tips->canvas = canvas.gameObject().GetComponent<engine::RectTransform>();
  engine::GameObject* arrow = Node(world, "TipArrow", guide->transform(), kCentre, kCentre, {0, 0}, {0, 0});
  tips->arrow = arrow;
  engine::GameObject* pointer = Node(world, "Arrow", arrow->transform(), kCentre, kCentre, {0, 0}, {120, 120});
  AddImage(*pointer, engine::Sprite(engine::SpriteShape::Arrow), kGold)->raycastTarget = false;
  tips->pointer = pointer->GetComponent<engine::RectTransform>();
  engine::GameObject* tag = Node(world, "TipTag", arrow->transform(), kCentre, kCentre, {0, 0}, {170, 84});
  auto* back = AddImage(*tag, engine::Sprite(engine::SpriteShape::RoundedRect), kPanel);
  back->preserveAspect = false;
  back->raycastTarget = false;
  tips->tag = tag->GetComponent<engine::RectTransform>();
  engine::GameObject* price = Node(world, "TipPrice", tag->transform(), kCentre, kCentre, {0, 0}, {170, 84});
  tips->price = AddText(*price, "", 56, engine::TextAnchor::MiddleCenter);
  tips->price->bold = true;
  arrow->SetActive(false);
}

// The thief warning: a red banner in the top row and an edge arrow toward the runner, both
// hidden until a thief runs off with money.
void BuildThiefAlert(engine::World& world, engine::Transform& canvas) {
  engine::GameObject* holder = Node(world, "ThiefAlert", canvas, kCentre, kCentre, {0, 0}, {0, 0});
  auto* alert = holder->AddComponent<ThiefAlert>();
  alert->canvas = canvas.gameObject().GetComponent<engine::RectTransform>();
  // In the top band, over the level label (built after it): nothing in view is ever under it.
  engine::GameObject* warning = Node(world, "ThiefWarning", canvas, kTop, kTop, {0, -40}, {340, 110});
  auto* back = AddImage(*warning, engine::Sprite(engine::SpriteShape::RoundedRect), kAlarm);
  back->preserveAspect = false;
  back->raycastTarget = false;
  engine::GameObject* words = Node(world, "Text", warning->transform(), kCentre, kCentre, {0, 0}, {330, 100});
  auto* text = AddText(*words, "Catch the thief!", 38, engine::TextAnchor::MiddleCenter);
  text->bold = true;
  text->color = kWhite;
  alert->warning = warning;
  engine::GameObject* arrow = Node(world, "ThiefArrow", holder->transform(), kCentre, kCentre, {0, 0}, {0, 0});
  engine::GameObject* pointer = Node(world, "Arrow", arrow->transform(), kCentre, kCentre, {0, 0}, {130, 130});
  AddImage(*pointer, engine::Sprite(engine::SpriteShape::Arrow), kAlarm)->raycastTarget = false;
  alert->arrow = arrow;
  alert->pointer = pointer->GetComponent<engine::RectTransform>();
  warning->SetActive(false);
  arrow->SetActive(false);
}

// The price of the pad the player walks onto, repeated clear of the thumb; hidden until then.
void BuildPadPriceTag(engine::World& world, engine::Transform& canvas, UI_Manager& manager) {
  engine::GameObject* holder = Node(world, "PadPriceTag", canvas, kCentre, kCentre, {0, 0}, {0, 0});
  auto* priceTag = holder->AddComponent<PadPriceTag>();
  manager.padPriceTag = priceTag;
  priceTag->canvas = canvas.gameObject().GetComponent<engine::RectTransform>();
  engine::GameObject* tag = Node(world, "PadPrice", holder->transform(), kCentre, kCentre, {0, 0}, {200, 96});
  auto* back = AddImage(*tag, engine::Sprite(engine::SpriteShape::RoundedRect), kPanel);
  back->preserveAspect = false;
  back->raycastTarget = false;
  engine::GameObject* coin = Node(world, "Coin", tag->transform(), kLeft, kCentre, {44, 0}, {60, 60});
  AddImage(*coin, engine::Sprite(engine::SpriteShape::Coin), kGold)->raycastTarget = false;
  engine::GameObject* price = Node(world, "Text", tag->transform(), kLeft, kLeft, {84, 0}, {110, 90});
  priceTag->price = AddText(*price, "", 56, engine::TextAnchor::MiddleLeft);
  priceTag->price->bold = true;
  priceTag->tag = tag;
  tag->SetActive(false);
}

// The "shop complete" panel, hidden until a shop is finished; over everything but the joystick.
void BuildShopComplete(engine::World& world, engine::Transform& canvas, UI_Manager& manager) {
  engine::GameObject* holder = Node(world, "ShopComplete", canvas, kCentre, kCentre, {0, 0}, {0, 0});
  auto* complete = holder->AddComponent<ShopComplete>();
  manager.shopComplete = complete;
  engine::GameObject* panel = Node(world, "ShopCompletePanel", holder->transform(), kCentre, kCentre, {0, 60}, {860, 760});
  AddImage(*panel, engine::Sprite(engine::SpriteShape::RoundedRect), kPanel)->preserveAspect = false;
  complete->panel = panel;
  engine::GameObject* title = Node(world, "Title", panel->transform(), kTop, kTop, {0, -50}, {800, 120});
  auto* heading = AddText(*title, "Shop complete!", 84, engine::TextAnchor::MiddleCenter);
  heading->bold = true;
  heading->color = kAccent;
  engine::GameObject* star = Node(world, "Icon", panel->transform(), kTop, kTop, {0, -200}, {130, 130});
  AddImage(*star, engine::Sprite(engine::SpriteShape::Coin), kGold)->raycastTarget = false;
  const struct {
    const char* name;
    float y;
    engine::Ref<engine::Text> ShopComplete::*field;
  } lines[] = {{"TimePlayed", -340, &ShopComplete::timeText},
               {"CoinsEarned", -430, &ShopComplete::coinsText},
               {"StationsBuilt", -520, &ShopComplete::stationsText}};
  for (const auto& line : lines) {
    engine::GameObject* row = Node(world, line.name, panel->transform(), kTop, kTop, {0, line.y}, {800, 80});
    complete->*line.field = AddText(*row, "", 56, engine::TextAnchor::MiddleCenter);
  }
  engine::GameObject* hint = Node(world, "Hint", panel->transform(), {0.5f, 0.0f}, {0.5f, 0.0f}, {0, 50}, {800, 70});
  AddText(*hint, "Tap to play the next shop", 46, engine::TextAnchor::MiddleCenter)->color = kAccent;
  panel->SetActive(false);
}

engine::GameObject* BuildHud(engine::World& world) {
  engine::GameObject* hud = world.CreateObject(std::string(kHudTemplate));
  auto* manager = hud->AddComponent<UI_Manager>();

  // Child 0: the canvas; its child 0: the UI camera. A screen canvas needs no camera to be drawn,
  // so this one stays switched off and never competes with the scene's camera.
  engine::GameObject* canvasObject = world.CreateObject("Canvas", &hud->transform());
  canvasObject->AddComponent<engine::RectTransform>();
  // A landscape window keeps the portrait sizes: the reference turns with the screen.
  canvasObject->AddComponent<engine::Canvas>()->scaleMode = engine::CanvasScaleMode::ShrinkTurned;
  engine::Transform& canvas = canvasObject->transform();
  engine::GameObject* uiCamera = world.CreateObject("UICamera", &canvas);
  auto* camera = uiCamera->AddComponent<engine::Camera>();
  camera->depth = -100.0f;
  camera->SetEnabled(false);
  manager->canvas = &canvas;
  manager->uiCamera = camera;

  // Coin count: the icon first, the label beside it (the pulse finds the icon that way).
  // The band the top row stands on; the game camera's picture starts below it (HudBand).
  engine::GameObject* band = Node(world, "TopBand", canvas, kTop, kTop, {0, 0}, {0, HudBand::kHeight});
  band->GetComponent<engine::RectTransform>()->SetAnchors({0.0f, 1.0f}, {1.0f, 1.0f});
  auto* bandImage = AddImage(*band, engine::Sprite(engine::SpriteShape::Rect), kBandColor);
  bandImage->preserveAspect = false;
  band->AddComponent<HudBand>()->canvas = canvasObject->GetComponent<engine::RectTransform>();

  engine::GameObject* coinBar = Node(world, "CoinBar", canvas, kTopLeft, kTopLeft, {40, -40}, {320, 110});
  AddImage(*coinBar, engine::Sprite(engine::SpriteShape::RoundedRect), kBar)->preserveAspect = false;
  engine::GameObject* coinIcon = Node(world, "CoinIcon", coinBar->transform(), kLeft, kCentre, {60, 0}, {84, 84});
  AddImage(*coinIcon, engine::Sprite(engine::SpriteShape::Coin), kGold)->raycastTarget = false;
  engine::GameObject* coinLabel = Node(world, "CoinText", coinBar->transform(), kLeft, kLeft, {120, 0}, {190, 90});
  manager->coinText = AddText(*coinLabel, "0", 60, engine::TextAnchor::MiddleLeft);
  coinLabel->GetComponent<engine::Text>()->bold = true;

  // The level label and the settings button sit on light backs, as the coin count does, so they
  // stay readable over dark furniture.
  engine::GameObject* levelBack = Node(world, "LevelBack", canvas, kTop, kTop, {0, -40}, {300, 110});
  AddImage(*levelBack, engine::Sprite(engine::SpriteShape::RoundedRect), kBar)->preserveAspect = false;
  levelBack->GetComponent<engine::Image>()->raycastTarget = false;
  engine::GameObject* levelLabel = Node(world, "LevelText", canvas, kTop, kTop, {0, -45}, {420, 100});
  manager->levelText = AddText(*levelLabel, "", 64, engine::TextAnchor::MiddleCenter);
  levelLabel->GetComponent<engine::Text>()->bold = true;

  // The settings panel, hidden until the button opens it. Child 2 is the toggle with its mark;
  // the sound toggle comes after it (child 3) but sits beside the vibration toggle.
  engine::GameObject* panel = Node(world, "SettingPanel", canvas, kCentre, kCentre, {0, 0}, {720, 520});
  AddImage(*panel, engine::Sprite(engine::SpriteShape::RoundedRect), kPanel)->preserveAspect = false;
  engine::GameObject* title = Node(world, "Title", panel->transform(), kTop, kTop, {0, -30}, {600, 90});
  AddText(*title, "Settings", 60, engine::TextAnchor::MiddleCenter)->bold = true;

  engine::GameObject* vibration =
      Node(world, "VibratorBtn", panel->transform(), kCentre, kCentre, {-220, -30}, {170, 170});
  AddImage(*vibration, engine::Sprite(engine::SpriteShape::Vibrate), kAccent);
  vibration->AddComponent<engine::Button>();
  auto* toggle = vibration->AddComponent<VibratorBtnUI>();
  toggle->vibratorOnSprite = engine::Sprite(engine::SpriteShape::Vibrate, "vibrate_on");
  toggle->vibratorOffSprite = engine::Sprite(engine::SpriteShape::VibrateOff, "vibrate_off");
  engine::GameObject* vibrationCaption =
      Node(world, "Caption", vibration->transform(), {0.5f, 0.0f}, kTop, {0, -10}, {300, 60});
  AddText(*vibrationCaption, "Vibration", 40, engine::TextAnchor::MiddleCenter);

  engine::GameObject* tips = Node(world, "TipsToggle", panel->transform(), kCentre, kCentre, {220, -30}, {170, 170});
  AddImage(*tips, engine::Sprite(engine::SpriteShape::RoundedRect), kBar)->preserveAspect = false;
  tips->AddComponent<engine::Button>();
  engine::GameObject* mark = Node(world, "Mark", tips->transform(), kCentre, kCentre, {0, 0}, {120, 120});
  AddImage(*mark, engine::Sprite(engine::SpriteShape::Check), kAccent)->raycastTarget = false;
  tips->AddComponent<TipsBtnUI>()->mark = mark;
  engine::GameObject* tipsCaption = Node(world, "Caption", tips->transform(), {0.5f, 0.0f}, kTop, {0, -10}, {300, 60});
  AddText(*tipsCaption, "Tips", 40, engine::TextAnchor::MiddleCenter);

  engine::GameObject* sound = Node(world, "SoundBtn", panel->transform(), kCentre, kCentre, {0, -30}, {170, 170});
  AddImage(*sound, engine::Sprite(engine::SpriteShape::Speaker), kAccent);
  sound->AddComponent<engine::Button>();
  auto* soundToggle = sound->AddComponent<SoundBtnUI>();
  soundToggle->soundOnSprite = engine::Sprite(engine::SpriteShape::Speaker, "sound_on");
  soundToggle->soundOffSprite = engine::Sprite(engine::SpriteShape::SpeakerOff, "sound_off");
  engine::GameObject* soundCaption = Node(world, "Caption", sound->transform(), {0.5f, 0.0f}, kTop, {0, -10}, {300, 60});
  AddText(*soundCaption, "Sound", 40, engine::TextAnchor::MiddleCenter);
  panel->SetActive(false);

  engine::GameObject* settings = Node(world, "SettingButton", canvas, kTopRight, kTopRight, {-40, -35}, {120, 120});
  AddImage(*settings, engine::Sprite(engine::SpriteShape::Circle), kBar);
  engine::GameObject* gear = Node(world, "Icon", settings->transform(), kCentre, kCentre, {0, 0}, {92, 92});
  AddImage(*gear, engine::Sprite(engine::SpriteShape::Gear), kInk)->raycastTarget = false;
  settings->AddComponent<engine::Button>();
  settings->AddComponent<SettingControl>()->show = panel;

  BuildTipArrow(world, canvas);
  BuildThiefAlert(world, canvas);
  BuildPadPriceTag(world, canvas, *manager);
  BuildShopComplete(world, canvas, *manager);

  // The joystick comes last so its circles are drawn over everything else. It runs the press
  // test the panel relies on, so the HUD's own copy of that test stays off from the start.
  engine::GameObject* joystick = BuildJoystick(world, canvas);
  manager->UI_Control = joystick->GetComponent<UI_Control>();
  manager->pressTest = false;
  return hud;
}

}  // namespace

void RegisterHudTemplate(engine::World& world) {
  world.templates().Register(std::string(kHudTemplate), BuildHud);
}

}  // namespace game
