/*
 * Draws small scenes through the real renderer and judges them by the colours of the pixels read
 * back. A test usually adds a camera first, then shapes or UI elements, calls Frame(), and only
 * then samples the result; after a change to the scene it needs another Frame() before sampling
 * again. Screen positions come from the camera or the UI layout rather than from fixed pixels,
 * with y counted upward from the bottom. Fixtures that need another GL context or font override
 * Config(), and the last test creates an app itself to see it fail.
 */
#include <cstdlib>
#include <filesystem>
#include <string>

#include <stb_image.h>

#include "tests/engine/render/render_scene.h"

namespace render_scene {
namespace {

constexpr vec4 kRed{1.0f, 0.0f, 0.0f, 1.0f};
constexpr vec4 kInk{0.02f, 0.02f, 0.02f, 1.0f};

// Pixels of the frame inside a screen rectangle, on a grid `step` pixels apart.
template <class Fn>
void ForEachInRect(vec2 min, vec2 max, int step, Fn&& fn) {
  // The lower edges are included and the upper ones are not, after both are cut to whole pixels:
  // 10.7 to 20.2 in steps of 4 visits 10, 14 and 18. Nothing is clipped to the frame, so a caller
  // that indexes a pixel buffer must pass a rectangle lying inside it.
  for (int y = static_cast<int>(min.y); y < static_cast<int>(max.y); y += step) {
    for (int x = static_cast<int>(min.x); x < static_cast<int>(max.x); x += step) fn(x, y);
  }
}

TEST_F(RenderScene, RedBoxInTheMiddleAndALabel) {
  AddCamera();
  AddShape(engine::MeshKind::Box, kRed);
  engine::RectTransform* labelRect = Element("Label", {0.0f, 700.0f}, {800.0f, 160.0f});
  auto* label = labelRect->gameObject().AddComponent<engine::Text>();
  label->text = "Hello HUD";
  label->fontSize = 100;
  label->color = kInk;
  Frame();

  // The scans below use kWindow.x as the row width, so a frame of another size has to stop the
  // test here.
  ASSERT_EQ(app->renderDevice().frameSize(), kWindow);
  EXPECT_TRUE(Reddish(Centre())) << Describe(Centre());
  for (glm::ivec2 corner : {glm::ivec2(0, 0), glm::ivec2(kWindow.x - 1, 0), glm::ivec2(0, kWindow.y - 1), kWindow - 1}) {
    EXPECT_TRUE(Near(At(corner.x, corner.y), kClear)) << corner.x << "," << corner.y << " " << Describe(At(corner.x, corner.y));
  }

  // The label's rectangle as the layout puts it on the screen.
  engine::UiQuad quad = engine::UiLayout::ScreenQuad(*labelRect, Size(), nullptr);
  ASSERT_TRUE(quad.visible);
  // At half scale the label covers about 400 x 80 pixels, or 32,000 samples, so more than 320 must
  // be ink and more than 16,000 background. Blended pixels at the edges of letters may count as
  // neither.
  int ink = 0, clear = 0, samples = 0;
  auto pixels = app->renderDevice().ReadPixels();
  ForEachInRect(quad.corners[0], quad.corners[2], 1, [&](int x, int y) {
    // Four bytes a pixel, row after row: with a width of 540, pixel (2, 1) starts at byte (540 +
    // 2) * 4 = 2168.
    const std::uint8_t* p = &pixels[static_cast<std::size_t>((y * kWindow.x + x) * 4)];
    Pixel px{p[0], p[1], p[2], p[3]};
    ++samples;
    if (Near(px, kInk, 30)) ++ink;
    if (Near(px, kClear)) ++clear;
  });
  // Letters, not a filled box: some ink, mostly background.
  EXPECT_GT(ink, samples / 100);
  EXPECT_GT(clear, samples / 2);

  // Nowhere else on the clear background is there ink.
  int strayInk = 0;
  // Covers the rows from the bottom of the screen to just under the label, taking every second
  // pixel both ways. The red box lies in this area but is not near the ink colour.
  ForEachInRect({0.0f, 0.0f}, {static_cast<float>(kWindow.x), quad.corners[0].y - 2.0f}, 2, [&](int x, int y) {
    const std::uint8_t* p = &pixels[static_cast<std::size_t>((y * kWindow.x + x) * 4)];
    if (Near(Pixel{p[0], p[1], p[2], p[3]}, kInk, 30)) ++strayInk;
  });
  EXPECT_EQ(strayInk, 0);
}

// On a desktop GL context and on a GLES one (the phone's and the browser's).
class UiKinds : public RenderScene, public ::testing::WithParamInterface<bool> {
 protected:
  engine::AppConfig Config() override {
    engine::AppConfig config;
    config.gles = GetParam();
    return config;
  }
};

// UI of several kinds (plain, shape, plain again, a partly filled bar, text) keeps its painting
// order and each kind its own look, however the renderer groups the triangles into draws.
TEST_P(UiKinds, DrawInOrderEachWithItsOwnLook) {
  constexpr vec4 kGreen{0.0f, 0.8f, 0.0f, 1.0f};
  constexpr vec4 kBlue{0.0f, 0.0f, 0.9f, 1.0f};
  constexpr vec4 kYellow{1.0f, 1.0f, 0.0f, 1.0f};
  // Elements are painted in the order they are created, so the order of the calls below decides
  // what covers what.
  auto image = [&](const std::string& name, engine::SpriteShape shape, vec2 position, vec2 size, vec4 color) {
    engine::Sprite sprite;
    sprite.shape = shape;
    auto* i = Element(name, position, size)->gameObject().AddComponent<engine::Image>(sprite);
    i->color = color;
    return i;
  };
  AddCamera();
  image("Panel", engine::SpriteShape::None, {0.0f, 0.0f}, {600.0f, 600.0f}, kGreen);
  image("Disc", engine::SpriteShape::Circle, {0.0f, 0.0f}, {300.0f, 300.0f}, kBlue);
  image("Cover", engine::SpriteShape::None, {0.0f, 0.0f}, {100.0f, 100.0f}, kYellow);
  engine::Image* bar = image("Bar", engine::SpriteShape::None, {0.0f, -600.0f}, {400.0f, 100.0f}, kRed);
  // The bar is 200 pixels wide on the screen, from -100 to 100 around the centre, and fills from
  // the left. That makes -70 red and leaves 70 empty. It lies 300 pixels below the centre, clear
  // of the panel, which ends at 150, so the empty half shows the background.
  bar->fillAmount = 0.5f;
  bar->fillMethod = engine::FillMethod::Horizontal;
  engine::RectTransform* labelRect = Element("Label", {0.0f, 700.0f}, {800.0f, 160.0f});
  auto* label = labelRect->gameObject().AddComponent<engine::Text>();
  label->text = "Kinds";
  label->fontSize = 100;
  label->color = kInk;
  Frame();

  // The 1080 x 1920 canvas on a 540 x 960 window: half a canvas unit a pixel.
  const vec2 centre = Size() * 0.5f;
  struct Probe {
    vec2 offset;
    vec4 color;
    const char* what;
  };
  // In pixels from the centre, the square reaches 25, the disc has a radius of 75 and the panel
  // reaches 150. An offset of 50 is therefore past the square but on the disc, and 120 is past the
  // disc but on the panel.
  const Probe probes[] = {
      {{0.0f, 0.0f}, kYellow, "the last plain square covers the disc"},
      {{50.0f, 0.0f}, kBlue, "the disc covers the panel"},
      {{0.0f, -50.0f}, kBlue, "the disc covers the panel below the square"},
      {{120.0f, 0.0f}, kGreen, "the panel outside the disc"},
      {{120.0f, 120.0f}, kGreen, "the panel's corner, outside the round disc"},
      {{-70.0f, -300.0f}, kRed, "the filled half of the bar"},
      {{70.0f, -300.0f}, kClear, "the unfilled half of the bar"},
  };
  for (const Probe& probe : probes) {
    const Pixel p = At(centre + probe.offset);
    EXPECT_TRUE(Near(p, probe.color)) << probe.what << ": " << Describe(p);
  }
  // The text's letters, from the font atlas.
  engine::UiQuad quad = engine::UiLayout::ScreenQuad(*labelRect, Size(), nullptr);
  ASSERT_TRUE(quad.visible);
  const auto pixels = app->renderDevice().ReadPixels();
  const int width = app->renderDevice().frameSize().x;
  int ink = 0;
  ForEachInRect(quad.corners[0], quad.corners[2], 2, [&](int x, int y) {
    const std::uint8_t* p = &pixels[static_cast<std::size_t>((y * width + x) * 4)];
    if (Near(Pixel{p[0], p[1], p[2], p[3]}, kInk, 30)) ++ink;
  });
  EXPECT_GT(ink, 10);
}

INSTANTIATE_TEST_SUITE_P(Contexts, UiKinds, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& context) { return context.param ? "Gles" : "Desktop"; });

TEST_F(RenderScene, ScreenshotIsThePngOfTheFrameTopRowFirst) {
  AddCamera();
  AddShape(engine::MeshKind::Box, kRed);
  // A green bar across the top of the screen tells top from bottom.
  engine::RectTransform* bar = Element("Bar", {0.0f, 0.0f}, {0.0f, 100.0f});
  // Anchored to both upper corners, the bar takes its width from the screen, and its own width of
  // 0 adds nothing to that.
  bar->SetAnchors({0.0f, 1.0f}, {1.0f, 1.0f});
  // The pivot on the upper edge makes the bar hang down from the top of the screen. Its 100 canvas
  // units are 50 pixels, so row 5 of the picture is well inside it.
  bar->SetPivot({0.5f, 1.0f});
  bar->SetAnchoredPosition({0.0f, 0.0f});
  bar->gameObject().AddComponent<engine::Image>()->color = vec4(0.0f, 1.0f, 0.0f, 1.0f);

  // The process id keeps test runs going on at the same time from sharing a file.
  std::string path = (std::filesystem::temp_directory_path() / ("render_shot_" + std::to_string(::getpid()) + ".png")).string();
  // A file left by an earlier run would break the check that nothing is written before the frame
  // is drawn.
  std::filesystem::remove(path);
  // Asked for during the frame, written once the frame is drawn.
  EXPECT_TRUE(world->screenshots().Capture(path));
  EXPECT_FALSE(std::filesystem::exists(path));
  Frame();
  ASSERT_TRUE(std::filesystem::exists(path));

  int w = 0, h = 0, channels = 0;
  // Asking for 4 channels fixes the layout at four bytes a pixel, whatever the file stores. The
  // buffer belongs to the test until stbi_image_free.
  unsigned char* png = stbi_load(path.c_str(), &w, &h, &channels, 4);
  ASSERT_NE(png, nullptr);
  EXPECT_EQ(w, kWindow.x);
  EXPECT_EQ(h, kWindow.y);
  // Rows count down from the top here, unlike the rows of the frame read back from the device.
  auto pngPixel = [&](int x, int row) {
    const unsigned char* p = png + (row * w + x) * 4;
    return Pixel{p[0], p[1], p[2], p[3]};
  };
  EXPECT_TRUE(Near(pngPixel(w / 2, 5), vec4(0.0f, 1.0f, 0.0f, 1.0f))) << Describe(pngPixel(w / 2, 5));
  EXPECT_TRUE(Near(pngPixel(w / 2, h - 5), kClear)) << Describe(pngPixel(w / 2, h - 5));
  EXPECT_TRUE(Reddish(pngPixel(w / 2, h / 2)));
  stbi_image_free(png);
  std::filesystem::remove(path);
}

struct DissolveCase {
  float value;
  double minShown;  // share of the face still drawn
  double maxShown;
};

class Dissolve : public RenderScene, public ::testing::WithParamInterface<DissolveCase> {};

TEST_P(Dissolve, RemovesAboutThatShareOfTheSurface) {
  AddCamera();
  // Scaled by 2, the box has its front face at z = -1, reaching from -1 to 1 both ways. The
  // corners at 0.8 below keep the samples off its edges.
  engine::MeshRenderer* box = AddShape(engine::MeshKind::Box, kRed, vec3(0.0f), vec3(2.0f));
  box->material().SetFloat(engine::Material::kDissolve, GetParam().value);
  Frame();
  // The inner part of the box's front face; where it is dissolved, the culled back faces let
  // the clear colour through.
  engine::Camera* camera = engine::UiLayout::FindActiveCamera(*world);
  vec3 low = camera->WorldToScreenPoint({-0.8f, -0.8f, -1.0f}, Size());
  vec3 high = camera->WorldToScreenPoint({0.8f, 0.8f, -1.0f}, Size());
  // Rim pixels count as neither red nor clear, so the last check asks for only 80% of the smallest
  // share that must be gone. At dissolve 0.5 at most 0.75 may show, so clear has to reach (1 -
  // 0.75) * 0.8 = 20% of the samples.
  int red = 0, clear = 0, samples = 0;
  ForEachInRect(vec2(low), vec2(high), 4, [&](int x, int y) {
    Pixel p = At(x, y);
    ++samples;
    if (Reddish(p)) ++red;
    if (Near(p, kClear)) ++clear;
  });
  double shown = static_cast<double>(red) / samples;
  EXPECT_GE(shown, GetParam().minShown);
  EXPECT_LE(shown, GetParam().maxShown);
  // What is gone shows the background (with a thin glowing rim between).
  EXPECT_GE(clear, static_cast<int>((1.0 - GetParam().maxShown) * samples * 0.8));
}

// The value times 100 names each case, from At0 to At100. The two ends must be exact, while the
// values between get a wide range.
INSTANTIATE_TEST_SUITE_P(Values, Dissolve,
                         ::testing::Values(DissolveCase{0.0f, 1.0, 1.0}, DissolveCase{0.25f, 0.55, 0.95},
                                           DissolveCase{0.5f, 0.25, 0.75}, DissolveCase{1.0f, 0.0, 0.0}),
                         [](const auto& test) { return "At" + std::to_string(static_cast<int>(test.param.value * 100)); });

enum class Hide { InactiveObject, InactiveParent, DisabledRenderer };

class HiddenShape : public RenderScene, public ::testing::WithParamInterface<Hide> {};

TEST_P(HiddenShape, IsNotDrawn) {
  AddCamera();
  engine::GameObject* parent = world->CreateObject("Parent");
  engine::MeshRenderer* box = AddShape(engine::MeshKind::Box, kRed);
  box->transform().SetParent(&parent->transform());
  Frame();
  // Proves that the box is visible under its parent first; otherwise the check after hiding it
  // could pass for a box that was never in view.
  ASSERT_TRUE(Reddish(Centre()));

  switch (GetParam()) {
    case Hide::InactiveObject: box->gameObject().SetActive(false); break;
    case Hide::InactiveParent: parent->SetActive(false); break;
    case Hide::DisabledRenderer: box->SetEnabled(false); break;
  }
  Frame();
  EXPECT_TRUE(Near(Centre(), kClear)) << Describe(Centre());
}

INSTANTIATE_TEST_SUITE_P(Ways, HiddenShape,
                         ::testing::Values(Hide::InactiveObject, Hide::InactiveParent, Hide::DisabledRenderer),
                         [](const auto& test) {
                           switch (test.param) {
                             case Hide::InactiveObject: return std::string("InactiveObject");
                             case Hide::InactiveParent: return std::string("InactiveParent");
                             // Leaves the switch for the return below, which gives the lambda a
                             // value on every path.
                             case Hide::DisabledRenderer: break;
                           }
                           return std::string("DisabledRenderer");
                         });

TEST_F(RenderScene, DrawsThroughTheHighestDepthEnabledCamera) {
  const vec4 low{0.9f, 0.9f, 0.1f, 1.0f};
  const vec4 high{0.1f, 0.9f, 0.9f, 1.0f};
  AddCamera(low, 0.0f);
  // Its own clear colour tells which camera drew the frame. With this one active even the centre
  // shows that colour, so nothing seen by the lower camera may be mixed in.
  engine::Camera* top = AddCamera(high, 5.0f);
  // The higher camera looks away from the box.
  top->transform().SetPosition({0.0f, 0.0f, 5.0f});
  AddShape(engine::MeshKind::Box, kRed, {0.0f, 0.0f, -2.0f});
  Frame();
  EXPECT_TRUE(Near(At(2, 2), high));
  EXPECT_TRUE(Near(Centre(), high)) << Describe(Centre());

  // With the higher camera disabled, the next frame falls back to the lower one, which has the box
  // in view.
  top->SetEnabled(false);
  Frame();
  EXPECT_TRUE(Near(At(2, 2), low));
  EXPECT_TRUE(Reddish(Centre()));
}

TEST_F(RenderScene, EveryMeshKindIsDrawn) {
  AddCamera();
  engine::MeshRenderer* shape = AddShape(engine::MeshKind::Box, kRed);
  // Tilted toward the camera so a plane is seen from above.
  shape->transform().SetEulerAngles({-60.0f, 20.0f, 0.0f});
  // Count ends the range, so a kind added before it is tested without any change here. One
  // renderer is reused, which also shows that a new mesh value takes effect at the next frame.
  for (int k = 0; k < static_cast<int>(engine::MeshKind::Count); ++k) {
    shape->mesh = static_cast<engine::MeshKind>(k);
    Frame();
    // Some of these show a face turned from the light at the centre: red, maybe dark.
    Pixel p = Centre();
    EXPECT_TRUE(p[0] > 60 && p[1] < 20 && p[2] < 20) << engine::MeshKindName(shape->mesh) << " " << Describe(p);
  }
}

// Back faces are culled: a plane shows from above only. Were the winding or the front-face rule
// wrong, it would show from below instead (and closed meshes would show their insides).
TEST_F(RenderScene, PlaneShowsOnlyFromAbove) {
  engine::Camera* camera = AddCamera();
  AddShape(engine::MeshKind::Plane, kRed, vec3(0.0f), vec3(4.0f));
  camera->transform().SetPosition({0.0f, 3.0f, -3.0f});
  camera->transform().LookAt(vec3(0.0f));
  Frame();
  EXPECT_TRUE(Reddish(Centre())) << Describe(Centre());
  // The same place mirrored below the plane, so only the side being looked at differs. LookAt has
  // to follow each move, because the old rotation would point away from the plane.
  camera->transform().SetPosition({0.0f, -3.0f, -3.0f});
  camera->transform().LookAt(vec3(0.0f));
  Frame();
  EXPECT_TRUE(Near(Centre(), kClear)) << Describe(Centre());
}

TEST_F(RenderScene, LaterMaterialsCoverEarlierOnes) {
  AddCamera();
  engine::MeshRenderer* body = AddShape(engine::MeshKind::Sphere, kRed);
  auto clothes = std::make_shared<engine::Material>(vec4(0.0f, 0.0f, 1.0f, 1.0f));
  // Both materials cover the same sphere at the same depth, so the second can win only if it is
  // drawn later and passes the depth test on equal values.
  body->SetMaterials({body->sharedMaterial(), clothes});
  Frame();
  Pixel p = Centre();
  EXPECT_TRUE(p[2] > 120 && p[0] < 40) << Describe(p);
}

TEST_F(RenderScene, TextureTintsTheMaterialColour) {
  AddCamera();
  engine::MeshRenderer* box = AddShape(engine::MeshKind::Box, vec4(1.0f));
  // Two columns: green on the left of the texture, blue on the right.
  std::vector<std::uint8_t> pixels = {0, 255, 0, 255, 0, 0, 255, 255, 0, 255, 0, 255, 0, 0, 255, 255};
  // Both rows of the texture are alike, so the result does not depend on which row comes first.
  auto texture = std::make_shared<engine::Texture>(2, 2, pixels);
  box->material().SetTexture(texture);
  Frame();
  engine::Camera* camera = engine::UiLayout::FindActiveCamera(*world);
  // On the front face of the unit box, 0.3 to either side of the middle stays well away from the
  // seam between the columns.
  Pixel left = At(vec2(camera->WorldToScreenPoint({-0.3f, 0.0f, -0.5f}, Size())));
  Pixel right = At(vec2(camera->WorldToScreenPoint({0.3f, 0.0f, -0.5f}, Size())));
  // The two halves differ and neither is the untextured white or grey.
  bool leftGreen = left[1] > 100 && left[0] < 30 && left[2] < 30;
  bool leftBlue = left[2] > 100 && left[0] < 30 && left[1] < 30;
  bool rightGreen = right[1] > 100 && right[0] < 30 && right[2] < 30;
  bool rightBlue = right[2] > 100 && right[0] < 30 && right[1] < 30;
  // Either order passes: the test requires one half of each colour but does not fix which way the
  // texture runs across the face.
  EXPECT_TRUE((leftGreen && rightBlue) || (leftBlue && rightGreen)) << Describe(left) << " " << Describe(right);

  // Changed pixels show once the texture is touched.
  for (std::size_t i = 0; i < texture->pixels().size(); i += 4) {
    // Sets red and clears green and blue, leaving alpha alone. With every pixel the same colour,
    // the centre, which lay on the seam, can be sampled too.
    texture->pixels()[i] = 255;
    texture->pixels()[i + 1] = 0;
    texture->pixels()[i + 2] = 0;
  }
  texture->Touch();
  Frame();
  EXPECT_TRUE(Reddish(Centre())) << Describe(Centre());
}

TEST_F(RenderScene, BlobShadowDarkensTheFloorUnderItsObject) {
  engine::Camera* camera = AddCamera();
  camera->transform().SetPosition({0.0f, 6.0f, 0.0f});
  camera->transform().SetEulerAngles({90.0f, 0.0f, 0.0f});  // straight down
  AddShape(engine::MeshKind::Plane, vec4(0.8f, 0.8f, 0.8f, 1.0f), vec3(0.0f), {20.0f, 1.0f, 20.0f});
  engine::GameObject* character = world->CreateObject("Character");
  character->transform().SetPosition({1.5f, 1.0f, 0.0f});
  auto* shadow = character->AddComponent<engine::BlobShadow>();
  shadow->radius = 1.0f;
  shadow->opacity = 0.5f;
  Frame();
  // The character has no mesh, so only its shadow can change the floor. The second point mirrors
  // the first across the camera's axis, which makes it a fair measure of the unshadowed floor.
  Pixel under = At(vec2(camera->WorldToScreenPoint({1.5f, 0.0f, 0.0f}, Size())));
  Pixel away = At(vec2(camera->WorldToScreenPoint({-1.5f, 0.0f, 0.0f}, Size())));
  // The bytes are widened to int before the addition, so a value near 255 does not wrap around.
  EXPECT_LT(under[0] + 30, away[0]) << Describe(under) << " " << Describe(away);

  character->SetActive(false);
  Frame();
  // Only the shadowed point is read again; away still holds its value from the first frame, and
  // the floor must return to within 3 of it.
  under = At(vec2(camera->WorldToScreenPoint({1.5f, 0.0f, 0.0f}, Size())));
  EXPECT_NEAR(under[0], away[0], 3);
}

class GlesScene : public RenderScene {
 protected:
  engine::AppConfig Config() override {
    engine::AppConfig config;
    config.gles = true;
    return config;
  }
};

TEST_F(GlesScene, ShadersAlsoRunOnAnOpenGlEsContext) {
  EXPECT_EQ(app->glVersion().rfind("OpenGL ES", 0), 0u) << app->glVersion();
  AddCamera();
  AddShape(engine::MeshKind::Box, kRed);
  auto* label = Element("Label", {0.0f, 600.0f}, {600.0f, 150.0f})->gameObject().AddComponent<engine::Text>();
  label->text = "ES";
  Frame();
  EXPECT_TRUE(Reddish(Centre())) << Describe(Centre());
  // Shows that the label's triangles reached the renderer; its letters are not looked for in the
  // pixels.
  EXPECT_GT(world->GetSystem<engine::Renderer>()->lastStats().uiTriangles, 0);
}

class NoFontScene : public RenderScene {
 protected:
  engine::AppConfig Config() override {
    engine::AppConfig config;
    config.render.fontPath = "/nonexistent/NoSuchFont.ttf";
    return config;
  }
};

TEST_F(NoFontScene, MissingFontIsLoggedAndTheRestStillDraws) {
  AddCamera();
  AddShape(engine::MeshKind::Box, kRed);
  Element("Label", {0.0f, 600.0f}, {600.0f, 150.0f})->gameObject().AddComponent<engine::Text>()->text = "lost";
  Frame(2);
  EXPECT_TRUE(Reddish(Centre()));
  // Exactly one matching line is expected, so a load tried and logged again in a later frame would
  // fail here.
  EXPECT_EQ(world->log().Count("Cannot load the UI font /nonexistent/NoSuchFont.ttf"), 1u);
  EXPECT_TRUE(world->log().Contains("fonts-dejavu-core"));
}

TEST(RenderWindow, NoGlContextIsAClearError) {
  // SDL's dummy video driver has no GL at all.
  const char* before = std::getenv("SDL_VIDEODRIVER");
  // Copied because setenv may invalidate the pointer from getenv. After that, before only tells
  // whether the variable was set at all.
  std::string saved = before ? before : "";
  ::setenv("SDL_VIDEODRIVER", "dummy", 1);
  std::string error;
  engine::AppConfig config;
  config.hidden = true;
  std::unique_ptr<engine::SdlApp> app = engine::SdlApp::Create(config, &error);
  // Restores the variable before the results are checked, so later tests in this process get the
  // driver they started with. A variable that was not set is removed again rather than left empty.
  if (before) {
    ::setenv("SDL_VIDEODRIVER", saved.c_str(), 1);
  } else {
    ::unsetenv("SDL_VIDEODRIVER");
  }
  EXPECT_EQ(app, nullptr);
  EXPECT_NE(error.find("OpenGL"), std::string::npos) << error;
}

}  // namespace
}  // namespace render_scene
