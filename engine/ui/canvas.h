#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/ui/canvas_tree.h"

namespace engine {

enum class RenderMode : std::uint8_t {
  ScreenSpace,  // an overlay over the whole screen, drawn above every world canvas
  WorldSpace,   // a rectangle placed in the scene by its Transform (labels above stations)
};

// How a screen canvas turns the reference resolution into screen pixels.
enum class CanvasScaleMode : std::uint8_t {
  Shrink,              // scale = min(width ratio, height ratio): the whole reference area stays visible
  ShrinkTurned,        // Shrink, with the reference turned on its side when the screen is wider than tall,
                       // so a landscape window shows the UI as large as the portrait one
  MatchWidthOrHeight,  // the two ratios blended in log space by matchWidthOrHeight (0 width, 1 height)
  ConstantPixelSize,   // scale = scaleFactor
};

// The root of a UI tree. Only the topmost Canvas of a tree counts; a Canvas nested under another
// is laid out as part of the outer one.
// Enabling a canvas makes sure the world has an EventSystem (see EventSystem::Of).
//
// A screen canvas ignores its own Transform and anchors: its rectangle is the screen, measured in
// canvas units (screen size / ScaleFactor), its local origin at its RectTransform's pivot (the
// centre by default, or when it has none). A screen canvas drawn through a UI camera in the
// original layout gives the same picture, so screen canvases take no camera.
//
// A world canvas is placed by its Transform; its rectangle is its RectTransform's sizeDelta around
// its pivot, in its own local units (scale the object to size it in the world).
class Canvas final : public Component {
 public:
  static constexpr vec2 kReferenceResolution{1080.0f, 1920.0f};

  RenderMode renderMode = RenderMode::ScreenSpace;
  int sortingOrder = 0;  // higher draws on top, within screen canvases and within world canvases
  CanvasScaleMode scaleMode = CanvasScaleMode::Shrink;
  vec2 referenceResolution = kReferenceResolution;
  float matchWidthOrHeight = 0.5f;
  float scaleFactor = 1.0f;  // ConstantPixelSize only

  bool isScreenSpace() const { return renderMode == RenderMode::ScreenSpace; }
  // Screen pixels per canvas unit for a screen canvas (1 for a world canvas).
  float ScaleFactor(vec2 screenSize) const;
  // The topmost canvas above (or on) `object`, whatever its enabled state; null outside a canvas.
  static Canvas* RootOf(const GameObject& object);

  std::string TypeName() const override { return "Canvas"; }
  void DumpFields(FieldWriter& out) const override;

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  friend class UiLayout;

  // The canvases on `node` and below it now have a canvas more above them, or one fewer.
  static void ForgetRootsFrom(const Transform& node);

  CanvasTree layoutTree_;  // kept by the UI sync between frames
};

}  // namespace engine
