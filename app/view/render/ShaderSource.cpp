/*
 * Holds the GLSL text of the renderer's programs and puts together what the compiler receives: a
 * dialect prologue, then the program's defines, then the stage body. One pair of lit sources
 * serves five programs, told apart by their defines alone. Attribute locations are fixed in the
 * text and must agree with the vertex arrays set up in C++, such as those in ResourceTable.
 * Shading works in premultiplied colour, so textures arrive premultiplied and vertex colours are
 * multiplied by their alpha in the shader.
 */
#include "app/view/render/ShaderSource.h"

#include "engine/core/Assert.h"

namespace view {
namespace {

// Instanced attributes shared by the lit and depth programs (see Renderer's instance layout).
#define TK_INSTANCE_ATTRIBUTES              \
  "layout(location = 4) in vec4 aModel0;\n" \
  "layout(location = 5) in vec4 aModel1;\n" \
  "layout(location = 6) in vec4 aModel2;\n" \
  "layout(location = 7) in vec4 aModel3;\n" \
  "layout(location = 8) in vec4 aTint;\n"

// Software GL pays for every varying and every per-pixel operation, so all that is linear or
// smooth across a triangle (hemisphere ambient, rim, the eye's half vector) is done per vertex;
// the pixel keeps the key light's diffuse, its highlight and the shadow lookup.
const char* const kLitVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColour;
)" TK_INSTANCE_ATTRIBUTES R"(
uniform mat4 uViewProjection;
uniform mat4 uLightViewProjection;
uniform mat4 uShadowMatrix;
uniform float uShadowNormalOffset;
uniform vec3 uKeyDirection;  // towards the light
uniform vec3 uSky;
uniform vec3 uGround;
uniform vec3 uCameraPosition;
out vec3 vNormal;
out vec4 vAlbedo;
out vec3 vBase;    // albedo x ambient, rim included
out vec3 vHalf;    // half vector between the eye and the key light
out vec3 vShadow;  // shadow-map uv and depth (the light's projection is orthographic)
#ifdef TK_FLOOR
out float vLit;
#endif
#ifdef TK_FLOOR_OPEN
uniform vec3 uKeyColour;
out vec3 vOpenColour;     // lit colour but for the highlight
out vec2 vOpenHighlight;  // the normal's dot with the half vector, and the highlight's weight
#endif
void main() {
  mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
  vec4 world = model * vec4(aPosition, 1.0);
  // Cofactor matrix: the inverse transpose up to scale, right under any scaling.
  vec3 c0 = model[0].xyz, c1 = model[1].xyz, c2 = model[2].xyz;
  vec3 n = normalize(mat3(cross(c1, c2), cross(c2, c0), cross(c0, c1)) * aNormal);
  vec3 toEye = normalize(uCameraPosition - world.xyz);
  vec4 albedo = aColour * aTint;
  float rim = 1.0 - max(dot(n, toEye), 0.0);
  vec3 ambient = mix(uGround, uSky, n.y * 0.5 + 0.5);
  vNormal = n;
  vAlbedo = albedo;
  vBase = albedo.rgb * ambient * (1.0 + 0.22 * rim * rim * rim);
  vHalf = normalize(toEye + uKeyDirection);
#ifdef TK_FLOOR
  // Where the floor's bake holds this point: the shadow-map texel it falls on, on faces the key
  // light reaches; the others have only their ambient.
  vShadow = (uShadowMatrix * world).xyz;
  vLit = dot(n, uKeyDirection) > 0.0 ? 1.0 : 0.0;
#else
  // Sampling the shadow map a little off the surface keeps lit faces free of acne.
  vShadow = (uShadowMatrix * vec4(world.xyz + n * uShadowNormalOffset, 1.0)).xyz;
#endif
#ifdef TK_FLOOR_OPEN
  // A floor where no shadow reaches, lit as the bake would light it: on a flat face the diffuse
  // light is the same at every point and the highlight's dot product is linear, so the pixel
  // is left only the highlight's power.
  float ndl = max(dot(n, uKeyDirection), 0.0);
  float lit = dot(n, uKeyDirection) > 0.0 ? 1.0 : 0.0;
  vOpenColour = mix(vBase, (vBase + uKeyColour * albedo.rgb * ndl) * albedo.a, lit);
  vOpenHighlight = vec2(dot(n, vHalf), lit * 0.3 * step(0.001, ndl) * albedo.a);
#endif
#ifdef TK_BAKE
  // The floor's bake: shaded as seen from the camera, laid out as the light sees it.
  gl_Position = uLightViewProjection * world;
#else
  gl_Position = uViewProjection * world;
#endif
}
)";

// TK_SHADOWS selects the shadowed variant: software GL runs both sides of a branch, so the
// unshadowed variant must not carry the lookups at all. TK_BAKE shades a floor into its bake, and
// TK_FLOOR draws it from there: one plain lookup in place of the lighting and two filtered ones.
const char* const kLitFragment = R"(
in vec3 vNormal;
in vec4 vAlbedo;
in vec3 vBase;
in vec3 vHalf;
in vec3 vShadow;
uniform vec3 uKeyDirection;  // towards the light
uniform vec3 uKeyColour;
#ifdef TK_SHADOWS
uniform float uShadowStrength;
uniform float uShadowFilter;  // in shadow-map uv
uniform sampler2DShadow uShadowMap;

float KeyVisibility() {
  vec3 p = vShadow;
  if (p.x <= 0.0 || p.y <= 0.0 || p.x >= 1.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
  // Two bilinear comparisons across a diagonal: eight texels, a soft edge, cheap in software.
  vec2 r = vec2(uShadowFilter, -0.5 * uShadowFilter);
  float s = texture(uShadowMap, vec3(p.xy + r, p.z));
  s += texture(uShadowMap, vec3(p.xy - r, p.z));
  return s * 0.5;
}
#endif
#ifdef TK_FLOOR
in float vLit;
uniform sampler2D uFloorBake;
uniform vec4 uFloorBakeRect;  // the bake's corner in map uv, then map uv to bake uv
#endif
out vec4 oColour;

#ifdef TK_FLOOR_OPEN
in vec3 vOpenColour;
in vec2 vOpenHighlight;
#endif
#ifdef TK_FLOOR
void main() {
  vec2 uv = (vShadow.xy - uFloorBakeRect.xy) * uFloorBakeRect.zw;
  oColour = vec4(mix(vBase, texture(uFloorBake, uv).rgb, vLit), 1.0);
}
#elif defined(TK_FLOOR_OPEN)
void main() {
  float highlight = max(vOpenHighlight.x, 0.0);
  highlight *= highlight;
  highlight *= highlight;
  highlight *= highlight;
  highlight *= highlight;
  highlight *= highlight;
  oColour = vec4(vOpenColour + uKeyColour * (highlight * vOpenHighlight.y), 1.0);
}
#else
void main() {
  vec3 n = normalize(vNormal);
  float ndl = max(dot(n, uKeyDirection), 0.0);
  float visible = 1.0;
#ifdef TK_SHADOWS
  visible = mix(1.0, KeyVisibility(), uShadowStrength);
#endif
  float highlight = max(dot(n, vHalf), 0.0);
  highlight *= highlight;
  highlight *= highlight;
  highlight *= highlight;
  highlight *= highlight;
  highlight *= highlight;  // ^32 without pow()
  highlight *= 0.3 * step(0.001, ndl);
  vec3 colour = vBase + uKeyColour * ((vAlbedo.rgb * ndl + highlight) * visible);
  oColour = vec4(colour * vAlbedo.a, vAlbedo.a);
}
#endif
)";

// Draws instances as the light sees them. It takes the same instance matrix columns as the lit
// program, but of the mesh only the position, which is all that the shadow vertex arrays hold.
const char* const kDepthVertex = R"(
layout(location = 0) in vec3 aPosition;
)" TK_INSTANCE_ATTRIBUTES R"(
uniform mat4 uLightViewProjection;
void main() {
  mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
  gl_Position = uLightViewProjection * (model * vec4(aPosition, 1.0));
}
)";

// Depth is written without any shader code, so the stage stays empty and declares no colour
// output.
const char* const kDepthFragment = R"(
void main() {}
)";

// Moves each vertex outwards by a fixed number of pixels at any distance. The derivative's
// division by w squared is left out, as only the direction matters. Clip space after the divide
// spans 2 units over the viewport, so a width of 3 on 600 pixels is a shift of 0.01; multiplying
// by clip.w cancels the later perspective divide. Where the normal has no direction on screen, len
// is near zero and the vertex stays put.
const char* const kOutlineVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 3) in vec3 aOutlineNormal;
uniform mat4 uModel;
uniform mat4 uViewProjection;
uniform vec2 uViewportSize;
uniform float uWidth;  // pixels
void main() {
  vec4 clip = uViewProjection * (uModel * vec4(aPosition, 1.0));
  vec4 clipNormal = uViewProjection * vec4(mat3(uModel) * aOutlineNormal, 0.0);
  // Screen direction of the normal at this point (derivative of the perspective divide).
  vec2 dir = (clipNormal.xy * clip.w - clip.xy * clipNormal.w) * uViewportSize;
  float len = length(dir);
  if (len > 1e-8) clip.xy += (dir / len) * (2.0 * uWidth / uViewportSize) * clip.w;
  gl_Position = clip;
}
)";

const char* const kOutlineFragment = R"(
uniform vec4 uColour;  // premultiplied
out vec4 oColour;
void main() {
  oColour = uColour;
}
)";

// The corner is turned and scaled, then added in view space, so the quad always faces the camera.
// Corners run from -0.5 to 0.5, so size 2 gives a quad 2 units wide. A quarter turn takes corner
// (0.5, 0) to (0, 0.5), which is counter-clockwise. The v coordinate is flipped so that the
// image's first row lands at the top.
const char* const kParticleVertex = R"(
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 aPositionSize;
layout(location = 2) in vec4 aColour;
layout(location = 3) in float aRotation;
uniform mat4 uView;
uniform mat4 uProjection;
out vec2 vUv;
out vec4 vColour;
void main() {
  float c = cos(aRotation);
  float s = sin(aRotation);
  vec2 corner = mat2(c, s, -s, c) * aCorner * aPositionSize.w;
  vec4 viewPosition = uView * vec4(aPositionSize.xyz, 1.0);
  viewPosition.xy += corner;
  gl_Position = uProjection * viewPosition;
  vUv = vec2(aCorner.x + 0.5, 0.5 - aCorner.y);
  vColour = vec4(aColour.rgb * aColour.a, aColour.a);
}
)";

// The product of two premultiplied colours is premultiplied again: a white texel and a white
// particle, both at alpha 0.5, give 0.25 in all four channels.
const char* const kParticleFragment = R"(
in vec2 vUv;
in vec4 vColour;
uniform sampler2D uTexture;  // premultiplied
out vec4 oColour;
void main() {
  oColour = texture(uTexture, vUv) * vColour;
}
)";

// aLocal is separate from aUv because a fill is measured across the item, while the uv may cover
// just a part of an atlas. The fragment stage reads it as 0 to 1 with y downwards. For the radial
// fill, atan(d.x, d.y) is 0 at the top and grows clockwise: the middle of the right edge has d =
// (0.5, 0), a quarter turn, and so shows once the amount reaches 0.25. Negative angles on the left
// half get a full turn added.
const char* const kUiVertex = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColour;
layout(location = 3) in vec2 aLocal;
layout(location = 4) in vec4 aParams;
uniform mat4 uProjection;
out vec2 vUv;
out vec4 vColour;
out vec2 vLocal;
out vec4 vParams;
void main() {
  gl_Position = uProjection * vec4(aPosition, 0.0, 1.0);
  vUv = aUv;
  vColour = aColour;
  vLocal = aLocal;
  vParams = aParams;
}
)";

// vParams: x > 0.5 samples a one-channel glyph atlas; y is the fill (0 none, 1 from the left,
// 2 from the right, 3 radial clockwise from the top); z the fill amount.
const char* const kUiFragment = R"(
in vec2 vUv;
in vec4 vColour;
in vec2 vLocal;
in vec4 vParams;
uniform sampler2D uTexture;  // premultiplied
out vec4 oColour;
void main() {
  float fill = vParams.y;
  float amount = vParams.z;
  if (fill > 0.5) {
    if (amount <= 0.0) discard;
    if (fill < 1.5) {
      if (vLocal.x > amount) discard;
    } else if (fill < 2.5) {
      if (vLocal.x < 1.0 - amount) discard;
    } else {
      vec2 d = vec2(vLocal.x - 0.5, 0.5 - vLocal.y);
      float angle = atan(d.x, d.y);
      if (angle < 0.0) angle += 6.28318530718;
      if (angle > amount * 6.28318530718) discard;
    }
  }
  vec4 t = texture(uTexture, vUv);
  vec4 c = vec4(vColour.rgb * vColour.a, vColour.a);
  oColour = vParams.x > 0.5 ? c * t.r : c * t;
}
)";

// The kept UI picture, laid over texel for texel.
const char* const kUiLayerVertex = R"(
layout(location = 0) in vec2 aPosition;
out vec2 vUv;
void main() {
  vUv = aPosition * 0.5 + 0.5;
  gl_Position = vec4(aPosition, 0.0, 1.0);
}
)";

// Passes the texel on as it is. The result is still premultiplied, so blending must not multiply
// it by alpha again.
const char* const kUiLayerFragment = R"(
in vec2 vUv;
uniform sampler2D uTexture;  // premultiplied
out vec4 oColour;
void main() {
  oColour = texture(uTexture, vUv);
}
)";

// Each row gives a name, the two stage bodies and the defines for both. A define needs its closing
// newline, because the body is appended directly after it. TK_FLOOR and TK_FLOOR_OPEN are separate
// switches: lit_floor reads the bake, lit_floor_open computes nearly everything per vertex and
// reads no texture. floor_bake shades with shadows but places its vertices with the light's
// matrix. Its result is found again through uFloorBakeRect: with corner 0.25 and scale 4, map uv
// 0.375 becomes bake uv 0.5.
const ShaderProgramSource kPrograms[] = {
    {"lit", kLitVertex, kLitFragment, ""},
    {"lit_shadowed", kLitVertex, kLitFragment, "#define TK_SHADOWS 1\n"},
    {"lit_floor", kLitVertex, kLitFragment, "#define TK_FLOOR 1\n"},
    {"lit_floor_open", kLitVertex, kLitFragment, "#define TK_FLOOR_OPEN 1\n"},
    {"floor_bake", kLitVertex, kLitFragment, "#define TK_SHADOWS 1\n#define TK_BAKE 1\n"},
    {"depth", kDepthVertex, kDepthFragment, ""},
    {"outline", kOutlineVertex, kOutlineFragment, ""},
    {"particle", kParticleVertex, kParticleFragment, ""},
    {"ui", kUiVertex, kUiFragment, ""},
    {"ui_layer", kUiLayerVertex, kUiLayerFragment, ""},
};

}  // namespace

std::string ShaderSource::Prologue(ShaderDialect dialect, ShaderStage stage) {
  (void)stage;  // both stages take the same defaults; ES requires them in each
  if (dialect == ShaderDialect::Gl33Core) return "#version 330 core\n";
  // The version line must come first in a shader. ES gives fragment shaders no default precision
  // for floats or shadow samplers, so leaving these lines out would break compilation.
  return "#version 300 es\n"
         "precision highp float;\n"
         "precision highp int;\n"
         "precision highp sampler2D;\n"
         "precision highp sampler2DShadow;\n";
}

// For a body that has no row in the table; no defines are added.
std::string ShaderSource::Compose(ShaderDialect dialect, ShaderStage stage, std::string_view body) {
  std::string out = Prologue(dialect, stage);
  out.append(body);
  return out;
}

// The defines go after the version line and before the body whose #ifdef lines test them. Both
// stages get the same set, which keeps their interfaces matched: with TK_FLOOR the vertex stage
// writes vLit and the fragment stage declares it, and a define given to the fragment stage alone
// would fail at link time.
std::string ShaderSource::StageText(const ShaderProgramSource& program, ShaderDialect dialect, ShaderStage stage) {
  std::string out = Prologue(dialect, stage);
  // A null pointer is accepted and means the same as no defines.
  if (program.defines) out.append(program.defines);
  out.append(stage == ShaderStage::Vertex ? program.vertex : program.fragment);
  return out;
}

// The span looks at a static table, so it and the entries stay valid for the whole run.
std::span<const ShaderProgramSource> ShaderSource::Programs() { return kPrograms; }

// Compares the characters of the name, case included, and returns the table's own entry, not a
// copy. A misspelt name is a programmer error and trips the assertion.
const ShaderProgramSource& ShaderSource::Program(std::string_view name) {
  for (const auto& p : kPrograms) {
    if (name == p.name) return p;
  }
  TK_ASSERT(false, "unknown shader program " + std::string(name));
}

}  // namespace view
