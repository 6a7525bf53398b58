#pragma once

#include <string_view>

#include "engine/core/math.h"

namespace engine {
class GameObject;
class Templates;
class Transform;
class World;
}  // namespace engine

namespace game {

// The player character. Root "PlayerRoot" (PlayerMove); child 0 "PlayerRotateBody", the body that
// turns; child 1 the game camera (CameraBack). Body child 0 "Player" (tag "Player") holds the hand
// "PlayerHand" (tag "Player") as its child 0; body child 1 the model; body child 2 the catch zone.
inline constexpr std::string_view kPlayerTemplateName = "Player";

// Where the game camera sits relative to the point it looks at: above, behind and a little left.
inline constexpr engine::vec3 kCameraFollowOffset{-2.9f, 32.44f, -26.87f};

// Children of the body (the root: the body at 0, the game camera at 1), as the tests read them.
namespace player_layout {
inline constexpr int kPlayerChild = 0;  // of the body: "Player", whose child 0 is the hand
inline constexpr int kModelChild = 1;   // of the body
inline constexpr int kCatchZoneChild = 2;  // of the body
inline constexpr int kMaxLabelChild = 3;   // of the body
}  // namespace player_layout

void RegisterPlayerTemplate(engine::Templates& templates);

// The "Max" label over a carried stack, on `body`: a world canvas with a background at child 0 and
// the text the hand writes. Returns the label object, for PlayerHand::maxCvs.
engine::GameObject* AddMaxLabel(engine::World& world, engine::Transform& body, engine::vec3 position);

// The joystick on a HUD canvas: base ring (child 0) and knob disc (child 1), both hidden, and the
// press-test label (child 2), at the canvas origin unscaled. Returns the joystick object, whose
// UI_Control the HUD publishes through UI_Manager::Init.
engine::GameObject* BuildJoystick(engine::World& world, engine::Transform& canvas);

}  // namespace game
