/*
 * Draws meshes, ground shadows and UI triangles through OpenGL into an offscreen frame, which can
 * then be shown in a window, read back or written as a PNG. Init needs a current context and
 * builds the programs, vertex arrays and atlases that the draw calls share; bold glyphs, icons and
 * most UI shader variants are made on first use. A frame runs from BeginFrame, which sizes and
 * clears the target, through the draw calls to EndFrame, which marks it readable and writes queued
 * screenshots. Present copies the finished frame to the window without changing it.
 */
#include "engine/render/render_device.h"

#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/render/gl.h"
#include "engine/render/icon_raster.h"
#include "engine/render/shaders.h"

namespace engine {

namespace {

constexpr int kIconColumns = 8;
constexpr std::uint64_t kTextureKeepFrames = 120;  // uploads unused this long are dropped
// Bits that are combined into an index into meshPrograms_: 1 | 2 = 3 is the variant both textured
// and dissolving.
constexpr std::size_t kTexturedVariant = 1, kDissolveVariant = 2;
// A fan over a polygon of n sides has n - 2 triangles.
constexpr int kShadowVertices = 3 * (shaders::kShadowSides - 2);
// A UI variant is its kind, plus kUiKinds when the fill is on, so 5 is a shape with a fill.
constexpr std::size_t kUiSolidKind = 0, kUiAtlasKind = 1, kUiShapeKind = 2, kUiKinds = 3;

// What a UI triangle needs: its shader variant and, for the atlas kind, the atlas (0 font, 1 bold
// font, 2 icons), from its first vertex (a quad's vertices all carry the same shape and fill).
struct UiRunKey {
  std::size_t variant;
  int atlas;
  bool operator==(const UiRunKey&) const = default;
};

// The mode travels as a float in shape.x, so half is added before truncating to round it to the
// nearest integer. The range tests and the subtraction rely on the font, bold font and icon modes
// being consecutive, in the order of the atlas list in DrawUi. Other kinds leave `atlas` at 0, so
// it never splits a run of them.
UiRunKey UiKeyOf(const UiVertex& v) {
  const int mode = static_cast<int>(v.shape.x + 0.5f);
  std::size_t kind = kUiSolidKind;
  int atlas = 0;
  if (mode >= static_cast<int>(shaders::kUiFont) && mode <= static_cast<int>(shaders::kUiIcon)) {
    kind = kUiAtlasKind;
    atlas = mode - static_cast<int>(shaders::kUiFont);
  } else if (mode >= static_cast<int>(shaders::kUiRoundedRect) && mode <= static_cast<int>(shaders::kUiRing)) {
    kind = kUiShapeKind;
  }
  return {kind + (v.fill.z > 0.5f ? kUiKinds : 0), atlas};
}

// A fan of triangles over a regular polygon just around the unit circle: the shadow's disc
// covers far fewer pixels outside itself than on a square.
std::array<vec2, kShadowVertices> ShadowPolygon() {
  constexpr float kStep = 6.2831853f / shaders::kShadowSides;
  const float reach = 1.0f / std::cos(kStep * 0.5f);  // the edges' midpoints touch the circle
  auto corner = [&](int i) { return vec2(std::cos(kStep * i), std::sin(kStep * i)) * reach; };
  std::array<vec2, kShadowVertices> fan{};
  // Triangle i joins corners 0, i + 2 and i + 1: the first is 0, 2, 1, and the last reaches corner
  // kShadowSides - 1, which closes the polygon.
  for (int i = 0; i < shaders::kShadowSides - 2; ++i) {
    fan[static_cast<std::size_t>(3 * i)] = corner(0);
    fan[static_cast<std::size_t>(3 * i + 1)] = corner(i + 2);
    fan[static_cast<std::size_t>(3 * i + 2)] = corner(i + 1);
  }
  return fan;
}

// Records the layout in the bound vertex array and takes the buffer bound to GL_ARRAY_BUFFER at
// this moment as its source, so both must be bound before the call. `offset` is a byte position in
// that buffer, passed as a pointer because the GL signature asks for one. A divisor of 1 advances
// the attribute once per instance instead of once per vertex.
void SetFloatAttribute(unsigned slot, int components, std::size_t stride, std::size_t offset, bool perInstance) {
  glEnableVertexAttribArray(slot);
  glVertexAttribPointer(slot, components, GL_FLOAT, GL_FALSE, static_cast<GLsizei>(stride),
                        reinterpret_cast<const void*>(offset));
  glVertexAttribDivisor(slot, perInstance ? 1 : 0);
}

// Points the per-instance attributes of the bound vertex array at the instance buffer's
// records from byte `base` on.
void PointInstanceAttributes(std::size_t base) {
  // A matrix attribute takes four consecutive slots, one for each vec4 column.
  for (unsigned c = 0; c < 4; ++c) {
    SetFloatAttribute(shaders::kModel + c, 4, sizeof(MeshInstance), base + offsetof(MeshInstance, model) + c * sizeof(vec4), true);
  }
  SetFloatAttribute(shaders::kColor, 4, sizeof(MeshInstance), base + offsetof(MeshInstance, color), true);
  SetFloatAttribute(shaders::kParams, 4, sizeof(MeshInstance), base + offsetof(MeshInstance, params), true);
}

GlName UploadR8(int width, int height, const std::uint8_t* pixels) {
  GlName tex = MakeTexture();
  glBindTexture(GL_TEXTURE_2D, tex.get());
  // The rows are tightly packed bytes; with the default alignment of 4, GL would expect padding
  // after any row whose width is not a multiple of 4, such as the 1 x 1 blank texture.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, width, height, 0, GL_RED, GL_UNSIGNED_BYTE, pixels);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glGenerateMipmap(GL_TEXTURE_2D);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  return tex;
}

// Specifies the whole image again under an existing name, so a changed texture can be uploaded
// without replacing its GL object.
void UploadRgba(unsigned name, const Texture& texture) {
  glBindTexture(GL_TEXTURE_2D, name);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, texture.width(), texture.height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
               texture.pixels().data());
  glGenerateMipmap(GL_TEXTURE_2D);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
}

}  // namespace

// Returns null when Init fails, with the reason in `error` if the caller passed one.
std::unique_ptr<RenderDevice> RenderDevice::Create(const RenderDeviceOptions& options, std::string* error) {
  auto device = std::unique_ptr<RenderDevice>(new RenderDevice());
  if (!device->Init(options, error)) return nullptr;
  return device;
}

RenderDevice::~RenderDevice() = default;

// Each build step runs only if the one before it succeeded, so the check on the plain UI program
// covers the mesh and shadow programs too, and `why` comes from the step that failed. A font that
// cannot be loaded does not fail Init: its message goes to fontError_ and drawing goes on with a
// blank atlas.
bool RenderDevice::Init(const RenderDeviceOptions& options, std::string* error) {
  const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  if (!version) {
    if (error) *error = "no current OpenGL context";
    return false;
  }
  glVersion_ = version;
  glRenderer_ = renderer ? renderer : "";
  GlslDialect dialect = DetectDialect();
  std::string why;
  if (BuildMeshPrograms(dialect, &why)) {
    shadowProgram_ = BuildProgram(dialect, shaders::kShadowVertex, shaders::kShadowFragment, &why);
  }
  // Kept because UiProgram compiles the remaining variants later and needs the same dialect.
  dialect_ = dialect;
  // The plain UI variant proves the UI shader builds; the others follow when first drawn.
  if (shadowProgram_.valid()) {
    uiPrograms_[kUiSolidKind] = BuildProgram(dialect, shaders::kUiVertex, shaders::kUiFragment, &why);
  }
  if (!uiPrograms_[kUiSolidKind].valid()) {
    if (error) *error = "shaders do not build on " + glVersion_ + ": " + why;
    return false;
  }
  shadowViewProjection_ = glGetUniformLocation(shadowProgram_.get(), "uViewProjection");

  BuildMeshes();
  BuildAtlases(options);
  frameBuffer_ = MakeFramebuffer();
  return true;
}

bool RenderDevice::BuildMeshPrograms(GlslDialect dialect, std::string* error) {
  for (std::size_t variant = 0; variant < meshPrograms_.size(); ++variant) {
    std::string defines;
    // The loop index is the variant itself, so its bits decide the defines; DrawMeshes forms the
    // same index from a batch.
    if (variant & kTexturedVariant) defines += shaders::kTexturedDefine;
    if (variant & kDissolveVariant) defines += shaders::kDissolveDefine;
    MeshProgram& p = meshPrograms_[variant];
    p.program = BuildProgram(dialect, shaders::kMeshVertex, shaders::kMeshFragment, error, defines);
    if (!p.program.valid()) return false;
    GLuint name = p.program.get();
    p.viewProjection = glGetUniformLocation(name, "uViewProjection");
    p.lightDirection = glGetUniformLocation(name, "uLightDirection");
    p.lightColor = glGetUniformLocation(name, "uLightColor");
    p.ambientSky = glGetUniformLocation(name, "uAmbientSky");
    p.ambientGround = glGetUniformLocation(name, "uAmbientGround");
    // glUniform1i acts on the program in use, so it must be bound first. The sampler's unit stays
    // with the program, so setting it once to 0 matches the GL_TEXTURE0 that DrawMeshes selects.
    glUseProgram(name);
    if (variant & kTexturedVariant) glUniform1i(glGetUniformLocation(name, "uTexture"), 0);
  }
  glUseProgram(0);
  return true;
}

// Builds a variant the first time a run needs it. The tried flag keeps a variant that failed from
// being compiled again on every frame; DrawUi skips runs whose program is 0.
unsigned RenderDevice::UiProgram(std::size_t variant) {
  GlName& program = uiPrograms_[variant];
  if (!program.valid() && !uiProgramTried_[variant]) {
    uiProgramTried_[variant] = true;
    // Undoes the sum made in UiKeyOf: variant 4 gives kind 1, the atlas, and being at least 3 also
    // gets the fill define.
    const std::size_t kind = variant % kUiKinds;
    std::string defines;
    if (kind == kUiAtlasKind) defines += shaders::kUiAtlasDefine;
    if (kind == kUiShapeKind) defines += shaders::kUiShapeDefine;
    if (variant >= kUiKinds) defines += shaders::kUiFillDefine;
    std::string why;
    program = BuildProgram(dialect_, shaders::kUiVertex, shaders::kUiFragment, &why, defines);
    if (!program.valid()) shaderError_ = "a UI shader does not build on " + glVersion_ + ": " + why;
    if (program.valid() && kind == kUiAtlasKind) {
      glUseProgram(program.get());
      glUniform1i(glGetUniformLocation(program.get(), "uAtlas"), 0);
    }
  }
  return program.get();
}

// Leaves the buffer bound to GL_ARRAY_BUFFER, which DrawMeshes needs when it points the instance
// attributes afterwards. Growing keeps the same buffer name, so vertex arrays that already refer
// to it stay valid. For example, with a capacity of 1000 bytes an upload of 1200 makes it 2000,
// while one of 5000 makes it exactly 5000.
void RenderDevice::StreamBuffer::Upload(const void* data, std::size_t bytes) {
  glBindBuffer(GL_ARRAY_BUFFER, name.get());
  if (bytes > capacity) {
    // Room to grow, so a scene that gains a few objects does not reallocate every frame.
    capacity = std::max(bytes, capacity * 2);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity), nullptr, GL_STREAM_DRAW);
  }
  glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), data);
}

void RenderDevice::BuildMeshes() {
  instanceBuffer_.name = MakeBuffer();
  // The slot number is the MeshKind value, which is how DrawMeshes finds the mesh of a batch.
  for (std::size_t k = 0; k < meshes_.size(); ++k) {
    MeshData data = BuildMesh(static_cast<MeshKind>(k));
    GpuMesh& m = meshes_[k];
    m.vertexArray = MakeVertexArray();
    m.vertices = MakeBuffer();
    m.indices = MakeBuffer();
    m.indexCount = static_cast<int>(data.indices.size());
    glBindVertexArray(m.vertexArray.get());
    glBindBuffer(GL_ARRAY_BUFFER, m.vertices.get());
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(MeshVertex)),
                 data.vertices.data(), GL_STATIC_DRAW);
    SetFloatAttribute(shaders::kPosition, 3, sizeof(MeshVertex), offsetof(MeshVertex, position), false);
    SetFloatAttribute(shaders::kNormal, 3, sizeof(MeshVertex), offsetof(MeshVertex, normal), false);
    SetFloatAttribute(shaders::kUv, 2, sizeof(MeshVertex), offsetof(MeshVertex, uv), false);
    // The vertex array remembers its index buffer binding, so this has to happen while that array
    // is bound; drawing then needs only the array.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.indices.get());
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.indices.size() * sizeof(std::uint32_t)),
                 data.indices.data(), GL_STATIC_DRAW);
    // The vertex attributes above have already captured their own buffer, so switching the binding
    // here affects only the instance attributes that follow.
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_.name.get());
    PointInstanceAttributes(0);
  }

  shadowArray_ = MakeVertexArray();
  shadowCorners_ = MakeBuffer();
  shadowInstances_.name = MakeBuffer();
  glBindVertexArray(shadowArray_.get());
  std::array<vec2, kShadowVertices> corners = ShadowPolygon();
  glBindBuffer(GL_ARRAY_BUFFER, shadowCorners_.get());
  glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners.data(), GL_STATIC_DRAW);
  SetFloatAttribute(shaders::kShadowCorner, 2, sizeof(vec2), 0, false);
  // The pointers are recorded while this buffer has no storage yet; the first Upload allocates it
  // under the same name. The records start at byte 0 on each draw, so unlike the mesh instances
  // they are not pointed again.
  glBindBuffer(GL_ARRAY_BUFFER, shadowInstances_.name.get());
  SetFloatAttribute(shaders::kShadowCentreRadius, 4, sizeof(ShadowInstance), offsetof(ShadowInstance, centreRadius), true);
  SetFloatAttribute(shaders::kShadowOpacity, 1, sizeof(ShadowInstance), offsetof(ShadowInstance, opacity), true);

  uiArray_ = MakeVertexArray();
  uiBuffer_.name = MakeBuffer();
  glBindVertexArray(uiArray_.get());
  glBindBuffer(GL_ARRAY_BUFFER, uiBuffer_.name.get());
  SetFloatAttribute(shaders::kUiClip, 4, sizeof(UiVertex), offsetof(UiVertex, clip), false);
  SetFloatAttribute(shaders::kUiUv, 2, sizeof(UiVertex), offsetof(UiVertex, uv), false);
  SetFloatAttribute(shaders::kUiLocal, 2, sizeof(UiVertex), offsetof(UiVertex, local), false);
  SetFloatAttribute(shaders::kUiColor, 4, sizeof(UiVertex), offsetof(UiVertex, color), false);
  SetFloatAttribute(shaders::kUiShape, 4, sizeof(UiVertex), offsetof(UiVertex, shape), false);
  SetFloatAttribute(shaders::kUiFill, 3, sizeof(UiVertex), offsetof(UiVertex, fill), false);
  glBindVertexArray(0);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
}

void RenderDevice::BuildAtlases(const RenderDeviceOptions& options) {
  font_ = FontAtlas::Load(options.fontPath, options.fontPixelHeight, &fontError_);
  boldFontPath_ = options.boldFontPath;
  const std::uint8_t blank = 0;
  // Without a font a single texel of zero coverage stands in, so DrawUi has a texture to bind.
  fontTexture_ = font_ ? UploadR8(font_->width(), font_->height(), font_->pixels().data()) : UploadR8(1, 1, &blank);
  // A placeholder until hasBoldFont loads the real atlas.
  boldFontTexture_ = UploadR8(1, 1, &blank);

  std::span<const SpriteShape> shapes = Sprites::AllShapes();
  // Rounds up to whole rows: 9 shapes in 8 columns give (9 + 7) / 8 = 2.
  int rows = (static_cast<int>(shapes.size()) + kIconColumns - 1) / kIconColumns;
  iconAtlasSize_ = {kIconColumns * kIconCell, std::max(1, rows) * kIconCell};
  // The atlas starts empty and IconUv fills in a cell when its icon is first asked for, so startup
  // rasterises none.
  std::vector<std::uint8_t> empty(static_cast<std::size_t>(iconAtlasSize_.x * iconAtlasSize_.y), 0);
  iconTexture_ = UploadR8(iconAtlasSize_.x, iconAtlasSize_.y, empty.data());
  vec2 size(iconAtlasSize_);
  for (std::size_t i = 0; i < shapes.size(); ++i) {
    auto index = static_cast<std::size_t>(shapes[i]);
    if (index >= iconUv_.size()) continue;
    // The cell follows the position in the list while the table is indexed by the shape's value.
    // Position 10 lands in column 2, row 1.
    float cx = static_cast<float>(static_cast<int>(i) % kIconColumns * kIconCell);
    float cy = static_cast<float>(static_cast<int>(i) / kIconColumns * kIconCell);
    // Half a texel in, so linear filtering never reaches the neighbouring cell.
    iconUv_[index] = vec4((cx + 0.5f) / size.x, (cy + 0.5f) / size.y, (cx + kIconCell - 0.5f) / size.x,
                          (cy + kIconCell - 0.5f) / size.y);
  }
  glBindTexture(GL_TEXTURE_2D, 0);
}

// Falls back to the regular font when there is no bold one, and returns null if the regular one
// did not load either. Asking for bold may load it, which uploads a texture.
const FontAtlas* RenderDevice::font(bool bold) {
  if (bold && hasBoldFont()) return boldFont_.get();
  return font_.get();
}

// Loads the bold font on the first question, at the regular font's pixel height. The file is tried
// once whether or not that works, and not at all without a regular font, since there would be no
// height to load it at.
bool RenderDevice::hasBoldFont() {
  if (!boldTried_ && font_) {
    boldTried_ = true;
    std::string error;
    boldFont_ = FontAtlas::Load(boldFontPath_, font_->pixelHeight(), &error);
    if (boldFont_) boldFontTexture_ = UploadR8(boldFont_->width(), boldFont_->height(), boldFont_->pixels().data());
  }
  return boldFont_ != nullptr;
}

// Gives the icon's rectangle in the atlas as (u0, v0, u1, v1), drawing the icon into its cell on
// first use. A shape beyond the table gets an all-zero rectangle.
vec4 RenderDevice::IconUv(SpriteShape shape) {
  auto index = static_cast<std::size_t>(shape);
  if (index >= iconUv_.size()) return vec4(0.0f);
  if (!iconReady_[index]) {
    iconReady_[index] = true;
    std::vector<std::uint8_t> icon = RasterizeIcon(shape, kIconCell);
    vec4 uv = iconUv_[index];
    // The stored corner lies half a texel inside the cell, and the truncation removes that half:
    // column 2 gives 2 * kIconCell + 0.5, which becomes 2 * kIconCell.
    int x = static_cast<int>(uv.x * static_cast<float>(iconAtlasSize_.x));
    int y = static_cast<int>(uv.y * static_cast<float>(iconAtlasSize_.y));
    glBindTexture(GL_TEXTURE_2D, iconTexture_.get());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, kIconCell, kIconCell, GL_RED, GL_UNSIGNED_BYTE, icon.data());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    // The sub-image call writes only the full-size level, so the smaller levels must be rebuilt or
    // a shrunken icon would stay blank.
    glGenerateMipmap(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, 0);
  }
  return iconUv_[index];
}

void RenderDevice::ResizeFrame(glm::ivec2 size) {
  // Colour and depth are replaced together so that both attachments have the same size.
  // Renderbuffers are enough because the frame is only blitted or read back, not sampled by a
  // shader.
  frameColor_ = MakeRenderbuffer();
  frameDepth_ = MakeRenderbuffer();
  glBindRenderbuffer(GL_RENDERBUFFER, frameColor_.get());
  glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, size.x, size.y);
  glBindRenderbuffer(GL_RENDERBUFFER, frameDepth_.get());
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, size.x, size.y);
  glBindRenderbuffer(GL_RENDERBUFFER, 0);
  glBindFramebuffer(GL_FRAMEBUFFER, frameBuffer_.get());
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, frameColor_.get());
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, frameDepth_.get());
  frameSize_ = size;
  frameValid_ = false;  // the new buffer holds no frame yet
}

void RenderDevice::BeginFrame(glm::ivec2 size, vec4 clearColor) {
  // At least 1 x 1, so a window shrunk to nothing still gives storage that can be drawn to.
  size = glm::max(size, glm::ivec2(1));
  if (size != frameSize_) ResizeFrame(size);
  drawCalls_ = 0;
  glBindFramebuffer(GL_FRAMEBUFFER, frameBuffer_.get());
  glViewport(0, 0, size.x, size.y);
  // glClear obeys the depth mask, so with writes off the old depth values would survive into the
  // new frame.
  glDepthMask(GL_TRUE);
  glClearColor(clearColor.r, clearColor.g, clearColor.b, clearColor.a);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

// Finds or makes the GL copy of a texture, which must not be null. The cache is keyed by address
// and watches the owner without keeping it alive. A differing version, as after Touch(), uploads
// the pixels again under the same GL name.
unsigned RenderDevice::TextureFor(const std::shared_ptr<const Texture>& texture) {
  GpuTexture& entry = textures_[texture.get()];
  // A texture made at the address of a freed one reads as new: its owner is not the old one.
  bool sameOwner = entry.owner.lock() == texture;
  if (!entry.name.valid() || !sameOwner || entry.version != texture->version()) {
    if (!entry.name.valid()) entry.name = MakeTexture();
    UploadRgba(entry.name.get(), *texture);
    entry.owner = texture;
    entry.version = texture->version();
  }
  // The frame stamp is what DropUnusedTextures measures age from.
  entry.lastUsed = framesDrawn_;
  return entry.name.get();
}

void RenderDevice::DrawMeshes(const mat4& viewProjection, const SceneLighting& light,
                              std::span<const MeshInstance> instances, std::span<const MeshBatch> batches) {
  if (instances.empty()) return;
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glFrontFace(GL_CW);  // the world is left-handed: outward faces turn clockwise on screen
  // A zero vector has no direction to normalise, so the light then shines straight down.
  vec3 direction = glm::length(light.direction) > 0.0f ? glm::normalize(light.direction) : vec3(0, -1, 0);
  // Uniform values belong to a program, so each variant needs its own copy before batches pick
  // among them.
  for (const MeshProgram& p : meshPrograms_) {
    glUseProgram(p.program.get());
    glUniformMatrix4fv(p.viewProjection, 1, GL_FALSE, &viewProjection[0][0]);
    glUniform3fv(p.lightDirection, 1, &direction[0]);
    glUniform3fv(p.lightColor, 1, &light.color[0]);
    glUniform3fv(p.ambientSky, 1, &light.ambientSky[0]);
    glUniform3fv(p.ambientGround, 1, &light.ambientGround[0]);
  }
  // All instances go up in one upload; each batch then draws its own run of `count` records
  // starting at `first`.
  instanceBuffer_.Upload(instances.data(), instances.size_bytes());
  glActiveTexture(GL_TEXTURE0);
  for (const MeshBatch& batch : batches) {
    if (batch.count == 0) continue;
    // Blended batches still test depth but do not write it, so they hide behind solid surfaces
    // without blocking what is drawn later. Batches are drawn in the order given, so the caller
    // decides what blends over what.
    if (batch.blend) {
      glEnable(GL_BLEND);
      glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
      glDepthMask(GL_FALSE);
    } else {
      glDisable(GL_BLEND);
      glDepthMask(GL_TRUE);
    }
    std::size_t variant = (batch.texture ? kTexturedVariant : 0u) | (batch.dissolve ? kDissolveVariant : 0u);
    glUseProgram(meshPrograms_[variant].program.get());
    if (batch.texture) glBindTexture(GL_TEXTURE_2D, TextureFor(batch.texture));
    const GpuMesh& mesh = meshes_[static_cast<std::size_t>(batch.mesh)];
    glBindVertexArray(mesh.vertexArray.get());
    // This draw call has no parameter for a first instance, so the attributes are moved instead: a
    // batch with `first` 10 starts ten records into the buffer. It relies on the instance buffer
    // still being bound from the upload above.
    PointInstanceAttributes(static_cast<std::size_t>(batch.first) * sizeof(MeshInstance));  // this batch's run
    glDrawElementsInstanced(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(batch.count));
    ++drawCalls_;
  }
  glBindVertexArray(0);
  glDisable(GL_BLEND);
  // Writing depth is GL's usual state, restored here in case the last batch was a blended one.
  glDepthMask(GL_TRUE);
  glDisable(GL_CULL_FACE);
}

// Draws every shadow with one instanced call. Shadows test depth but leave none behind, so they
// must come after the floor they lie on; a floor drawn later would paint over them.
void RenderDevice::DrawShadows(const mat4& viewProjection, std::span<const ShadowInstance> shadows) {
  if (shadows.empty()) return;
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_FALSE);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(-1.0f, -4.0f);  // lies on the floor without fighting it
  glUseProgram(shadowProgram_.get());
  glUniformMatrix4fv(shadowViewProjection_, 1, GL_FALSE, &viewProjection[0][0]);
  glBindVertexArray(shadowArray_.get());
  shadowInstances_.Upload(shadows.data(), shadows.size_bytes());
  glDrawArraysInstanced(GL_TRIANGLES, 0, kShadowVertices, static_cast<GLsizei>(shadows.size()));
  ++drawCalls_;
  glBindVertexArray(0);
  glDisable(GL_POLYGON_OFFSET_FILL);
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
}

void RenderDevice::DrawUi(std::span<const UiVertex> triangles) {
  if (triangles.empty()) return;
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  // Colour blends as usual, but alpha adds the source in full so coverage builds up: 0.5 over an
  // opaque 1 gives 0.5 + 1 * 0.5 = 1, where the colour factors would give 0.75.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(uiArray_.get());
  uiBuffer_.Upload(triangles.data(), triangles.size_bytes());
  // Indexed by UiRunKey::atlas, so the order must stay font, bold font, icons. The names are read
  // on each call because loading the bold font replaces its placeholder.
  const std::array<unsigned, 3> atlases{fontTexture_.get(), boldFontTexture_.get(), iconTexture_.get()};
  // Runs of triangles that need the same variant, in drawing order, so blending stays as painted.
  constexpr std::size_t kCorners = 3;
  std::size_t first = 0;
  while (first + kCorners <= triangles.size()) {
    // Only neighbouring triangles are joined: two solid ones, a glyph triangle and another solid
    // one make three draw calls. Sorting them by variant would save calls but change what covers
    // what.
    const UiRunKey key = UiKeyOf(triangles[first]);
    std::size_t end = first + kCorners;
    while (end + kCorners <= triangles.size() && UiKeyOf(triangles[end]) == key) end += kCorners;
    // A variant that did not build loses only its own runs; the rest of the UI is still drawn.
    if (unsigned program = UiProgram(key.variant)) {
      glUseProgram(program);
      if (key.variant % kUiKinds == kUiAtlasKind) {
        glBindTexture(GL_TEXTURE_2D, atlases[static_cast<std::size_t>(key.atlas)]);
      }
      glDrawArrays(GL_TRIANGLES, static_cast<GLint>(first), static_cast<GLsizei>(end - first));
      ++drawCalls_;
    }
    first = end;
  }
  glBindVertexArray(0);
  glDisable(GL_BLEND);
}

void RenderDevice::DropUnusedTextures() {
  for (auto it = textures_.begin(); it != textures_.end();) {
    // Entries go when their texture has been destroyed or has not been drawn for more than 120
    // frames. One last used at 10 survives the sweep at 120, being 110 old, and goes at 180. If a
    // dropped texture is still alive and drawn again, TextureFor simply uploads it anew.
    bool gone = it->second.owner.expired() || framesDrawn_ - it->second.lastUsed > kTextureKeepFrames;
    it = gone ? textures_.erase(it) : std::next(it);
  }
}

void RenderDevice::EndFrame() {
  ++framesDrawn_;
  // Must be set before the screenshots below, as WritePng refuses to run without a valid frame.
  frameValid_ = true;
  if (framesDrawn_ % 60 == 0) DropUnusedTextures();
  std::vector<std::string> shots;
  // Swapping empties the queue first, so each request is written for one frame only.
  shots.swap(pendingShots_);
  for (const std::string& path : shots) WritePng(path);
}

void RenderDevice::Finish() { glFinish(); }

// For example, a 400 x 800 frame in a 1000 x 1000 window scales by min(2.5, 1.25) = 1.25 to 500 x
// 1000, with bars 250 wide on both sides. Before any frame has a size the scale is 0, so nothing
// is copied and the window is cleared to black.
void RenderDevice::Present(glm::ivec2 windowSize) {
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  glViewport(0, 0, windowSize.x, windowSize.y);
  bool framed = frameSize_.x > 0 && frameSize_.y > 0;
  // Letterboxed: the frame keeps its aspect inside the window.
  float scale = framed ? std::min(static_cast<float>(windowSize.x) / static_cast<float>(frameSize_.x),
                                  static_cast<float>(windowSize.y) / static_cast<float>(frameSize_.y))
                       : 0.0f;
  int w = static_cast<int>(static_cast<float>(frameSize_.x) * scale);
  int h = static_cast<int>(static_cast<float>(frameSize_.y) * scale);
  // Only bars need clearing; a software renderer pays for every pixel it clears.
  if (w != windowSize.x || h != windowSize.y) {
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
  }
  if (framed) {
    int x = (windowSize.x - w) / 2;
    int y = (windowSize.y - h) / 2;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, frameBuffer_.get());
    // At its own size the frame is copied texel for texel; linear filtering is used only when it
    // is scaled.
    glBlitFramebuffer(0, 0, frameSize_.x, frameSize_.y, x, y, x + w, y + h, GL_COLOR_BUFFER_BIT,
                      w == frameSize_.x && h == frameSize_.y ? GL_NEAREST : GL_LINEAR);
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void RenderDevice::ReadRect(int x, int y, int width, int height, std::uint8_t* rgba) const {
  // Mesa's llvmpipe can hand back tiles of a frame still being drawn without this (seen as
  // patches of clear colour in about one read in ten).
  glFinish();
  glBindFramebuffer(GL_READ_FRAMEBUFFER, frameBuffer_.get());
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
}

// Tightly packed RGBA, bottom row first as GL stores it; WritePng turns the rows over.
std::vector<std::uint8_t> RenderDevice::ReadPixels() const {
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(frameSize_.x * frameSize_.y * 4), 0);
  if (!pixels.empty()) ReadRect(0, 0, frameSize_.x, frameSize_.y, pixels.data());
  return pixels;
}

// y counts up from the bottom row. A position outside the frame gives four zeros instead of
// reaching GL.
std::array<std::uint8_t, 4> RenderDevice::ReadPixel(int x, int y) const {
  std::array<std::uint8_t, 4> pixel{};
  if (x >= 0 && y >= 0 && x < frameSize_.x && y < frameSize_.y) ReadRect(x, y, 1, 1, pixel.data());
  return pixel;
}

bool RenderDevice::WritePng(const std::string& path, std::string* error) const {
  if (!hasFrame()) {
    if (error) *error = "no frame has been drawn yet";
    return false;
  }
  std::vector<std::uint8_t> pixels = ReadPixels();
  // PNG rows go top first; GL gives the bottom row first.
  std::size_t row = static_cast<std::size_t>(frameSize_.x) * 4;
  std::vector<std::uint8_t> flipped(pixels.size());
  for (int y = 0; y < frameSize_.y; ++y) {
    // In a frame 3 rows high, output row 0 comes from row 2, row 1 stays in place and row 2 comes
    // from row 0.
    std::memcpy(&flipped[static_cast<std::size_t>(y) * row], &pixels[static_cast<std::size_t>(frameSize_.y - 1 - y) * row], row);
  }
  // Opaque: the alpha channel of the frame is not part of the picture.
  for (std::size_t i = 3; i < flipped.size(); i += 4) flipped[i] = 255;
  if (!stbi_write_png(path.c_str(), frameSize_.x, frameSize_.y, 4, flipped.data(), static_cast<int>(row))) {
    if (error) *error = "cannot write " + path;
    return false;
  }
  return true;
}

}  // namespace engine
