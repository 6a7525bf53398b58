#include "engine/render/shaders.h"

namespace engine::shaders {

// The mesh shaders come in variants, switched by a define in front of the source: TEXTURED
// multiplies a texture in, DISSOLVE runs the noise that eats the surface away. Software GL runs
// both sides of every branch for every pixel, so a material pays only for what it uses. Light is
// worked out per vertex: with a sun and no highlights a flat face is lit evenly anyway, and on a
// software renderer each pixel then costs little more than a copy of its colour.
const std::string_view kMeshVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aModel0;
layout(location = 4) in vec4 aModel1;
layout(location = 5) in vec4 aModel2;
layout(location = 6) in vec4 aModel3;
layout(location = 7) in vec4 aColor;
layout(location = 8) in vec4 aParams;
uniform mat4 uViewProjection;
uniform vec3 uLightDirection;
uniform vec3 uLightColor;
uniform vec3 uAmbientSky;
uniform vec3 uAmbientGround;
out vec4 vColor;  // lit, unless a texture still has to be multiplied in
#ifdef TEXTURED
out vec3 vLight;
out vec2 vUv;
#endif
#ifdef DISSOLVE
out vec3 vLocal;
out float vDissolve;
#endif
void main() {
  mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
  vec3 c0 = model[0].xyz;
  vec3 c1 = model[1].xyz;
  vec3 c2 = model[2].xyz;
  // Cofactor matrix: the inverse transpose up to scale, right for non-uniform sizes.
  mat3 cofactor = mat3(cross(c1, c2), cross(c2, c0), cross(c0, c1));
  float handedness = dot(c0, cross(c1, c2)) < 0.0 ? -1.0 : 1.0;
  vec3 normal = normalize(cofactor * aNormal * handedness);
  float facing = dot(normal, -uLightDirection);
  float diffuse = clamp((facing + 0.3) / 1.3, 0.0, 1.0);  // wrapped, so shaded sides keep some light
  vec3 light = mix(uAmbientGround, uAmbientSky, normal.y * 0.5 + 0.5) + uLightColor * diffuse;
#ifdef TEXTURED
  vColor = aColor;
  vLight = light;
  vUv = aUv;
#else
  vColor = vec4(min(aColor.rgb * light, vec3(1.0)), aColor.a);
#endif
#ifdef DISSOLVE
  vLocal = aPosition;
  vDissolve = aParams.x;
#endif
  gl_Position = uViewProjection * (model * vec4(aPosition, 1.0));
}
)";

// Without a texture the colour arrives lit and clamped. With one, light is multiplied in after the
// texel and clamped last: tint 1, texel 0.5 and light 1.5 give 0.75, where clamping first would
// give 0.5. The dissolve noise is sampled in mesh space, so the pattern stays fixed to the surface
// as the object moves. Summed noise of 0.5 becomes n = 0.5, and 0.25 or less becomes 0. Surviving
// fragments within 0.05 of the threshold glow, even at dissolve 0, so the renderer picks this
// variant only above 0.
const std::string_view kMeshFragment = R"(
in vec4 vColor;
#ifdef TEXTURED
in vec3 vLight;
in vec2 vUv;
uniform sampler2D uTexture;
#endif
#ifdef DISSOLVE
in vec3 vLocal;
in float vDissolve;
#endif
layout(location = 0) out vec4 fragColor;

#ifdef DISSOLVE
float Hash(vec3 p) {
  p = fract(p * 0.3183099 + vec3(0.1, 0.2, 0.3));
  p *= 17.0;
  return fract(p.x * p.y * p.z * (p.x + p.y + p.z));
}

// Value noise in [0, 1).
float Noise(vec3 p) {
  vec3 i = floor(p);
  vec3 f = fract(p);
  f = f * f * (3.0 - 2.0 * f);
  float a = mix(mix(Hash(i), Hash(i + vec3(1, 0, 0)), f.x), mix(Hash(i + vec3(0, 1, 0)), Hash(i + vec3(1, 1, 0)), f.x), f.y);
  float b = mix(mix(Hash(i + vec3(0, 0, 1)), Hash(i + vec3(1, 0, 1)), f.x), mix(Hash(i + vec3(0, 1, 1)), Hash(i + vec3(1, 1, 1)), f.x), f.y);
  return min(mix(a, b, f.z), 0.999);
}
#endif

void main() {
#ifdef TEXTURED
  vec4 albedo = vColor * texture(uTexture, vUv);
  vec4 colour = vec4(min(albedo.rgb * vLight, vec3(1.0)), albedo.a);
#else
  vec4 colour = vColor;
#endif
#ifdef DISSOLVE
  float n = Noise(vLocal * 6.0) * 0.7 + Noise(vLocal * 15.0) * 0.3;
  // Spread the bell of summed noise over the whole range, so a value dissolves about that
  // share of the surface. 0 keeps every fragment, 1 removes every one: n never reaches 1.
  n = clamp((n - 0.25) / 0.5, 0.0, 0.999);
  if (n < vDissolve) discard;
  colour.rgb += vec3(1.0, 0.8, 0.45) * (1.0 - smoothstep(0.0, 0.05, n - vDissolve));
#endif
  fragColor = colour;
}
)";

// Lays a flat polygon in the world's XZ plane for each instance. The corner is passed on before it
// is scaled, so the fragment stage sees distance 1 at the radius whatever the shadow's size. With
// centre (3, 0, 5) and radius 2, corner (1, 0) lands at (5, 0, 5) and still has length 1. A
// polygon edge that passed nearer than 1 would cut into the fade.
const std::string_view kShadowVertex = R"(
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 aShadow;
layout(location = 2) in float aOpacity;
uniform mat4 uViewProjection;
out vec2 vCorner;
out float vOpacity;
void main() {
  vCorner = aCorner;
  vOpacity = aOpacity;
  float radius = aShadow.w;
  vec3 centre = aShadow.xyz;
  gl_Position = uViewProjection * vec4(centre + vec3(aCorner.x * radius, 0.0, aCorner.y * radius), 1.0);
}
)";

// The shadow keeps its full opacity out to 0.35 of the radius and fades to nothing at 1. Halfway,
// at 0.675, smoothstep gives 0.5, so an opacity of 0.6 becomes 0.3. Fragments beyond the circle
// are discarded, which rounds off the polygon. The colour is plain black, so the softness depends
// on alpha blending.
const std::string_view kShadowFragment = R"(
in vec2 vCorner;
in float vOpacity;
layout(location = 0) out vec4 fragColor;
void main() {
  float d = length(vCorner);
  float alpha = vOpacity * (1.0 - smoothstep(0.35, 1.0, d));
  if (alpha <= 0.0) discard;
  fragColor = vec4(0.0, 0.0, 0.0, alpha);
}
)";

// Positions arrive in clip space, so no matrix is applied, and w is kept for perspective-correct
// interpolation. Shape and fill are interpolated like everything else: the vertices of a triangle
// must carry equal values, or the mode would change across it. The fragment stage adds 0.5 before
// truncating the mode to absorb small interpolation errors. It applies the fill cut before the
// shape, so a horizontal fill of 0.25 keeps the part with local x up to 0.25, whatever the mode.
const std::string_view kUiVertex = R"(
layout(location = 0) in vec4 aClip;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec2 aLocal;
layout(location = 3) in vec4 aColor;
layout(location = 4) in vec4 aShape;
layout(location = 5) in vec3 aFill;
out vec2 vUv;
out vec2 vLocal;
out vec4 vColor;
out vec4 vShape;
out vec3 vFill;
void main() {
  vUv = aUv;
  vLocal = aLocal;
  vColor = aColor;
  vShape = aShape;
  vFill = aFill;
  gl_Position = aClip;
}
)";

// vLocal runs 0..1 over the shape's rectangle; vShape = (mode, width, height, parameter) in the
// element's units; vFill = (method, amount, enabled). Like the mesh shaders it comes in variants
// (ATLAS: one atlas texture's coverage; SHAPE: the rounded rectangle, ellipse and ring; FILL: the
// partial fill), each run of UI triangles drawn with the one it needs: software GL shades every
// branch of a shader for every pixel, so one shader for all modes made each pixel pay for all.
const std::string_view kUiFragment = R"(
in vec2 vUv;
in vec2 vLocal;
in vec4 vColor;
in vec4 vShape;
in vec3 vFill;
#ifdef ATLAS
uniform sampler2D uAtlas;
#endif
layout(location = 0) out vec4 fragColor;

#ifdef SHAPE
float Coverage(float distance) {
  float w = max(fwidth(distance), 1e-4);
  return clamp(0.5 - distance / w, 0.0, 1.0);
}
#endif

void main() {
#ifdef FILL
  float amount = vFill.y;
  if (vFill.x < 0.5) {
    if (vLocal.x > amount) discard;
  } else if (vFill.x < 1.5) {
    if (vLocal.y > amount) discard;
  } else {
    // Clockwise from the top.
    vec2 d = vLocal - vec2(0.5);
    float angle = atan(d.x, d.y);
    if (angle < 0.0) angle += 6.2831853;
    if (angle > amount * 6.2831853) discard;
  }
#endif
  float alpha = 1.0;
#ifdef ATLAS
  alpha = texture(uAtlas, vUv).r;
#endif
#ifdef SHAPE
  int mode = int(vShape.x + 0.5);
  vec2 size = vShape.yz;
  vec2 p = (vLocal - vec2(0.5)) * size;
  if (mode == 4) {
    float r = min(vShape.w, 0.5 * min(size.x, size.y));
    vec2 q = abs(p) - size * 0.5 + vec2(r);
    alpha = Coverage(length(max(q, vec2(0.0))) + min(max(q.x, q.y), 0.0) - r);
  } else if (mode == 5) {
    vec2 e = (vLocal - vec2(0.5)) * 2.0;
    float d = length(e) - 1.0;
    alpha = Coverage(d * 0.5 * min(size.x, size.y));
  } else {
    vec2 e = (vLocal - vec2(0.5)) * 2.0;
    float t = vShape.w;
    float d = abs(length(e) - (1.0 - t * 0.5)) - t * 0.5;
    alpha = Coverage(d * 0.5 * min(size.x, size.y));
  }
#endif
  float a = vColor.a * alpha;
  if (a <= 0.0) discard;
  fragColor = vec4(vColor.rgb, a);
}
)";

}  // namespace engine::shaders
