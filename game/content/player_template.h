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

namespace player_layout {
inline constexpr int kBodyChild = 0;    // of the root
inline constexpr int kCameraChild = 1;  // of the root
inline constexpr int kPlayerChild = 0;  // of the body: "Player", whose child 0 is the hand
inline constexpr int kModelChild = 1;   // of the body
inline constexpr int kCatchZoneChild = 2;  // of the body
inline constexpr int kMaxLabelChild = 3;   // of the body
}  // namespace player_layout

void RegisterPlayerTemplate(engine::Templates& templates);

// The joystick on a HUD canvas: base ring (child 0) and knob disc (child 1), both hidden, and the
// press-test label (child 2), at the canvas origin unscaled. Returns the joystick object, whose
// UI_Control the HUD publishes through UI_Manager::Init.
engine::GameObject* BuildJoystick(engine::World& world, engine::Transform& canvas);

}  // namespace game
