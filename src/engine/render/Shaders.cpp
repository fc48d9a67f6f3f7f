/*
 * Holds the GLSL text of the renderer's programs and puts each source together from shared pieces.
 * ShaderSources builds one header per stage with Header, then appends optional defines and the
 * bodies, so a single mesh text yields four programs: SHADOWED or not, BATCHED or not. In the mesh
 * fragment shader Reach gives a light's direction and falloff, Projector or PointShadow scales
 * that by shadow, AddLight sums diffuse and specular, and fog and display encoding come last.
 * Uniform names, attribute locations and the order of lights in the uniform arrays are a contract
 * with the code that draws.
 */
#include "engine/render/Shaders.h"

#include <algorithm>
#include <string_view>

namespace engine {

namespace {

// Vertex stage of the four mesh programs. Without BATCHED the uniforms place one object; with it
// each vertex brings what they would have supplied, so one draw can hold many objects. Locations 0
// to 7 have to match the attributes StaticBatches::Rebuild sets up. vObj is the mesh position
// times the scale: a point at 0.5 on an axis scaled by 4 gets 2, so a texture laid at 1 metre per
// repeat is repeated there instead of stretched. The axes are flat because all vertices of an
// object carry the same ones.
const char* kMeshVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
#ifdef BATCHED
// A static batch's vertices are already in the world, with what each object's uniforms would
// have given.
layout(location = 3) in vec3 aObj;
layout(location = 4) in vec3 aObjNormal;
layout(location = 5) in vec3 aAxis0;
layout(location = 6) in vec3 aAxis1;
layout(location = 7) in vec3 aAxis2;
flat out vec3 vAxis0;
flat out vec3 vAxis1;
flat out vec3 vAxis2;
#else
uniform mat4 uModel;
uniform mat3 uNormalMat;
uniform vec3 uObjScale;  // the object's scale: object coordinates in metres for laying textures
#endif
uniform mat4 uViewProj;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec3 vObj;
out vec3 vObjNormal;
void main() {
#ifdef BATCHED
  vec4 w = vec4(aPos, 1.0);
  vNormal = aNormal;
  vObj = aObj;
  vObjNormal = aObjNormal;
  vAxis0 = aAxis0;
  vAxis1 = aAxis1;
  vAxis2 = aAxis2;
#else
  vec4 w = uModel * vec4(aPos, 1.0);
  vNormal = uNormalMat * aNormal;
  vObj = aPos * uObjScale;
  vObjNormal = aNormal;
#endif
  vWorld = w.xyz;
  vUv = aUv;
  gl_Position = uViewProj * w;
}
)";

// Lighting in linear light. Colours arrive linear (the renderer decodes them); albedo textures
// are sRGB textures, decoded by the sampler.
const char* kMeshFragment = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec3 vObj;
in vec3 vObjNormal;
uniform vec4 uColor;
uniform vec3 uEmission;
uniform sampler2D uAlbedo;
uniform sampler2D uNormalMap;
uniform sampler2D uCookies;           // 2 x 2 tiles of cookies
uniform highp sampler2DShadow uShadowAtlas;
uniform vec4 uSurface;                // roughness, metallic, metres per repeat (0: mesh uv), normal map on
#ifdef BATCHED
flat in vec3 vAxis0;
flat in vec3 vAxis1;
flat in vec3 vAxis2;
#define AXIS0 vAxis0
#define AXIS1 vAxis1
#define AXIS2 vAxis2
#else
uniform mat3 uAxes;                   // the object's axes in the world, unit length
#define AXIS0 uAxes[0]
#define AXIS1 uAxes[1]
#define AXIS2 uAxes[2]
#endif
uniform vec3 uAmbient;
uniform vec3 uCameraPos;
// The lights that reach this object, in three runs: spot lights with a projector (shadow map or
// cookie) first, then point lights with shadow maps, then plain lights. The first two runs are
// compiled only into the SHADOWED program, drawn for objects such lights reach: a software
// rasteriser runs every branch and loop body at least once under a mask, so code that is merely
// skipped still costs its texture lookups on every pixel.
uniform int uLightCount;
uniform int uProjectedCount;
uniform int uPointShadowedCount;
uniform vec4 uLightPos[MAX_LIGHTS];   // xyz; w: 0 spot, 1 directional, 2 point
uniform vec4 uLightDir[MAX_LIGHTS];   // forward; w: 1 / range^2
uniform vec4 uLightColor[MAX_LIGHTS]; // colour times intensity; w: projector slot, point slot + 4, or -1
uniform vec2 uLightCone[MAX_LIGHTS];  // cosines of the outer and inner half-angles
uniform mat4 uProjMatrix[PROJECTORS]; // world to the light's [0, 1] cube (x, y across the cone, z depth)
uniform vec4 uProjShadow[PROJECTORS]; // the shadow map's rectangle in the atlas (zero size: none)
uniform vec4 uProjParams[PROJECTORS]; // cookie tile (-1: none), normal offset per metre, filter radius in texels
uniform vec4 uPointShadow[POINT_SHADOWS]; // the rectangle of the six 3 x 2 maps in the atlas
uniform vec4 uPointParams[POINT_SHADOWS]; // depth a, b (depth = a + b / distance), normal offset, filter radius
uniform vec2 uAtlasTexel;             // one texel of the atlas
uniform int uFogMode;                 // 0 none, 1 linear, 2 exponential, 3 exponential squared
uniform vec3 uFogColor;
uniform vec3 uFogParams;              // density, start, end
uniform int uEncode;                  // 0: linear (a post pass follows), 1: display colour, 2: finished
uniform vec2 uViewport;               // the target's size in pixels
out vec4 oColor;

const vec2 kDisc[12] = vec2[12](
  vec2(-0.613, -0.275), vec2(0.275, -0.613), vec2(0.613, 0.275), vec2(-0.275, 0.613),
  vec2(-0.920, 0.331), vec2(0.104, -0.982), vec2(0.948, -0.207), vec2(-0.410, -0.845),
  vec2(0.451, 0.858), vec2(-0.953, -0.140), vec2(0.820, 0.504), vec2(-0.061, 0.972));

#ifdef SHADOWED
// SHADOW_TAPS is fixed when the program is built: a software rasteriser unrolls a loop whose
// count is only known at run time to the longest it could be, and pays for every lookup in it.
// A hard shadow takes the same taps at radius 0.
float ShadowTest(vec2 uv, float depth, vec4 rect, float radius) {
  vec2 lo = rect.xy + uAtlasTexel * 1.5;
  vec2 hi = rect.xy + rect.zw - uAtlasTexel * 1.5;
#if SHADOW_TAPS < 2
  return texture(uShadowAtlas, vec3(clamp(uv, lo, hi), depth));
#else
  vec2 r = uAtlasTexel * radius;
  float lit = 0.0;
  for (int i = 0; i < SHADOW_TAPS; ++i)
    lit += texture(uShadowAtlas, vec3(clamp(uv + kDisc[i] * r, lo, hi), depth));
  return lit * (1.0 / float(SHADOW_TAPS));
#endif
}

// How much of a spot light's projector (cookie and shadow) reaches the point.
float Projector(int s, vec3 toLight, vec3 ng) {
  vec4 params = uProjParams[s];
  vec3 at = vWorld + ng * (params.y * length(toLight));
  vec4 p = uProjMatrix[s] * vec4(at, 1.0);
  if (p.w <= 0.0) return 0.0;
  vec3 q = p.xyz / p.w;
  float f = 1.0;
  if (params.x >= 0.0) {
    vec2 tile = vec2(mod(params.x, 2.0), floor(params.x * 0.5));
    f *= texture(uCookies, (tile + clamp(q.xy, 0.0, 1.0)) * 0.5).r * 2.2;
  }
  vec4 rect = uProjShadow[s];
  if (rect.z > 0.0 && q.z < 1.0) f *= ShadowTest(rect.xy + q.xy * rect.zw, q.z, rect, params.z);
  return f;
}

#ifdef POINT_SHADOWED
// A point light's shadow from the one of its six maps that faces the point.
float PointShadow(int s, vec3 fromLight, vec3 ng) {
  vec4 params = uPointParams[s];
  vec3 d = fromLight + ng * (params.z * length(fromLight));
  vec3 a = abs(d);
  float face, along, right, up;
  if (a.x >= a.y && a.x >= a.z) {
    face = d.x > 0.0 ? 0.0 : 1.0; along = a.x; right = d.x > 0.0 ? -d.z : d.z; up = d.y;
  } else if (a.y >= a.z) {
    face = d.y > 0.0 ? 2.0 : 3.0; along = a.y; right = d.x; up = d.y > 0.0 ? -d.z : d.z;
  } else {
    face = d.z > 0.0 ? 4.0 : 5.0; along = a.z; right = d.z > 0.0 ? d.x : -d.x; up = d.y;
  }
  vec4 block = uPointShadow[s];
  vec2 size = block.zw / vec2(3.0, 2.0);
  vec4 rect = vec4(block.xy + vec2(mod(face, 3.0), floor(face / 3.0)) * size, size);
  vec2 uv = vec2(right, up) / along * 0.5 + 0.5;
  float depth = (params.x + params.y / along) * 0.5 + 0.5;
  return ShadowTest(rect.xy + uv * rect.zw, depth, rect, params.w);
}
#endif

#endif

// The direction to light i and how much of it arrives, before shadows: 0 beyond its range or
// outside its cone.
float Reach(int i, out vec3 l, out vec3 toLight) {
  vec4 lp = uLightPos[i];
  toLight = vec3(0.0);
  if (lp.w > 0.5 && lp.w < 1.5) {
    l = -uLightDir[i].xyz;
    return 1.0;
  }
  toLight = lp.xyz - vWorld;
  float d2 = dot(toLight, toLight);
  float x = d2 * uLightDir[i].w;  // (distance / range)^2: nothing at or beyond the range
  l = toLight * inversesqrt(max(d2, 1e-8));
  if (x >= 1.0) return 0.0;
  float att = (1.0 - x) * (1.0 - x);
  if (lp.w < 0.5) att *= smoothstep(uLightCone[i].x, uLightCone[i].y, dot(-l, uLightDir[i].xyz));
  return att;
}

// Light i's diffuse and specular share at the point.
void AddLight(int i, vec3 l, float att, vec3 n, vec3 ng, vec3 v, float shininess, inout vec3 diffuse,
              inout vec3 specular) {
  float ndl = max(dot(n, l), 0.0) * step(0.0, dot(ng, l));
  vec3 radiance = uLightColor[i].rgb * (att * ndl);
  vec3 h = normalize(l + v);
  diffuse += radiance;
  specular += radiance * (pow(max(dot(n, h), 0.0), shininess) * (shininess + 8.0) * 0.0398);  // (n + 8) / (8 pi)
}

void main() {
  vec2 uv = vUv;
  vec3 ng = normalize(vNormal);
  vec3 t = AXIS0;
  vec3 b = AXIS1;
  if (uSurface.z > 0.0) {
    vec3 an = abs(vObjNormal);
    if (an.x >= an.y && an.x >= an.z) { uv = vObj.zy; t = AXIS2; b = AXIS1; }
    else if (an.y >= an.z) { uv = vObj.xz; t = AXIS0; b = AXIS2; }
    else { uv = vObj.xy; t = AXIS0; b = AXIS1; }
    uv /= uSurface.z;
  }
  vec4 base = uColor * texture(uAlbedo, uv);
  vec3 n = ng;
  float rough = uSurface.x;
  if (uSurface.w > 0.5) {
    vec4 nm = texture(uNormalMap, uv);
    vec3 tn = nm.xyz * 2.0 - 1.0;
    n = normalize(t * tn.x + b * tn.y + ng * tn.z);
    rough = clamp(rough * nm.a * 2.0, 0.05, 1.0);
  }
  float r2 = rough * rough;
  float shininess = clamp(2.0 / max(r2 * r2, 1e-4) - 2.0, 1.0, 2048.0);
  vec3 v = normalize(uCameraPos - vWorld);
  vec3 f0 = mix(vec3(0.04), base.rgb, uSurface.y);
  vec3 diffuseColor = base.rgb * (1.0 - uSurface.y);
  vec3 diffuse = vec3(0.0);
  vec3 specular = vec3(0.0);
#ifdef SHADOWED
  for (int i = 0; i < uProjectedCount; ++i) {
    vec3 l, toLight;
    float att = Reach(i, l, toLight) * Projector(int(uLightColor[i].w), toLight, ng);
    AddLight(i, l, att, n, ng, v, shininess, diffuse, specular);
  }
#ifdef POINT_SHADOWED
  for (int i = uProjectedCount; i < uProjectedCount + uPointShadowedCount; ++i) {
    vec3 l, toLight;
    float att = Reach(i, l, toLight) * PointShadow(int(uLightColor[i].w) - 4, -toLight, ng);
    AddLight(i, l, att, n, ng, v, shininess, diffuse, specular);
  }
#endif
#endif
  int shadowed = uProjectedCount + uPointShadowedCount;
  for (int i = shadowed; i < uLightCount; ++i) {
    vec3 l, toLight;
    float att = Reach(i, l, toLight);
    AddLight(i, l, att, n, ng, v, shininess, diffuse, specular);
  }
  vec3 c = diffuseColor * (uAmbient + diffuse) + f0 * specular + uEmission;
  if (uFogMode != 0) {
    float dist = length(vWorld - uCameraPos);
    float f;
    if (uFogMode == 1) f = clamp((uFogParams.z - dist) / max(uFogParams.z - uFogParams.y, 1e-4), 0.0, 1.0);
    else if (uFogMode == 2) f = exp(-uFogParams.x * dist);
    else { float e = uFogParams.x * dist; f = exp(-e * e); }
    c = mix(uFogColor, c, f);
  }
  if (uEncode == 1) c = Encode(c);
  else if (uEncode == 2) c = Finish(c, gl_FragCoord.xy / uViewport);
  oColor = vec4(c, base.a);
}
)";

// Sprite corners arrive already in world space, so only the view-projection is applied. Colour is
// per vertex, which lets sprites of different colours share a draw.
const char* kSpriteVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
out vec2 vUv;
out vec4 vColor;
void main() {
  vUv = aUv;
  vColor = aColor;
  gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";

// Draws a soft round dot without a texture. r is the distance from the middle of the uv square:
// alpha is whole up to 0.25, half at 0.375 and zero from 0.5 on, so the corners, at about 0.71,
// vanish. The colour itself is not scaled, so the fade relies on blending by alpha.
const char* kSpriteFragment = R"(
in vec2 vUv;
in vec4 vColor;
out vec4 oColor;
void main() {
  float r = length(vUv - vec2(0.5));
  oColor = vec4(vColor.rgb, vColor.a * (1.0 - smoothstep(0.25, 0.5, r)));
}
)";

// Turns pixel positions with the origin at the top left into clip space, where y points up and so
// is flipped. With uScreen at 1280 x 720, (0, 0) becomes (-1, 1), (640, 360) becomes (0, 0) and
// (1280, 720) becomes (1, -1). Neither side of uScreen may be zero, as both are divisors.
const char* kOverlayVertex = R"(
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
  vUv = aUv;
  vColor = aColor;
  gl_Position = vec4(aPos.x / uScreen.x * 2.0 - 1.0, 1.0 - aPos.y / uScreen.y * 2.0, 0.0, 1.0);
}
)";

// Texture and vertex colour are multiplied, alpha included. No exposure, tone map or display
// encoding is applied here, unlike in the post pass.
const char* kOverlayFragment = R"(
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTex;
out vec4 oColor;
void main() { oColor = texture(uTex, vUv) * vColor; }
)";

// Shadow maps: depth only.
const char* kDepthVertex = R"(
layout(location = 0) in vec3 aPos;
uniform mat4 uMvp;
void main() { gl_Position = uMvp * vec4(aPos, 1.0); }
)";

// Empty because the rasteriser writes depth by itself and there is no colour to output. The stage
// is still needed: a GLSL ES 3.00 program does not link without a fragment shader.
const char* kDepthFragment = R"(
void main() {}
)";

// The full-screen finish: exposure, tone map, vignette, the damage pulse, display encoding and
// grain. Drawing the high-range scene texture over the whole target also scales it up from the
// quality level's render scale.
const char* kPostVertex = R"(
uniform float uDepth;  // 0; 1 (the far plane) for a folded frame's background
out vec2 vUv;
void main() {
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
  vUv = p;
  gl_Position = vec4(p * 2.0 - 1.0, uDepth, 1.0);
}
)";

// The camera's finish, shared by the post pass and by the mesh shader when the post pass folds
// into the scene (nothing in the frame blends): exposure, tone map, vignette, the damage pulse,
// display encoding and grain, for a linear colour at a place `uv` (0..1) on the screen.
const char* kFinish = R"(
uniform float uExposure;
uniform int uToneMap;
uniform float uVignette;   // 0 none .. 1 strong
uniform float uGrain;      // amplitude in display levels / 255
uniform float uPulse;      // 0 .. 1
uniform float uAspect;
uniform float uFrame;

// A filmic curve (after Narkowicz's fit of ACES, scaled so that it meets white only at
// infinity): the toe deepens the dark, the shoulder rolls the flashlight's hot spot off instead
// of clipping it.
vec3 ToneMap(vec3 x) {
  return clamp((x * (2.51 * x + 0.03)) / (x * (2.43 * x + 0.59) + 0.14) * 0.968, 0.0, 1.0);
}

vec3 Encode(vec3 c) {
  c = clamp(c, 0.0, 1.0);
  return mix(c * 12.92, 1.055 * pow(c, vec3(1.0 / 2.4)) - 0.055, step(0.0031308, c));
}

float Hash(vec2 p) {
  vec3 q = fract(vec3(p.xyx) * 0.1031);
  q += dot(q, q.yzx + 33.33);
  return fract((q.x + q.y) * q.z);
}

vec3 Finish(vec3 c, vec2 uv) {
  c *= uExposure;
  c = uToneMap == 1 ? ToneMap(c) : clamp(c, 0.0, 1.0);
  vec2 d = (uv - 0.5) * vec2(uAspect, 1.0);
  float r2 = dot(d, d);
  c *= 1.0 - uVignette * smoothstep(0.08, 0.75, r2);
  if (uPulse > 0.0) {
    float edge = smoothstep(0.05, 0.6, r2);
    c = mix(c, vec3(0.5, 0.0, 0.0) + c * vec3(0.5, 0.05, 0.05), uPulse * (0.35 + 0.65 * edge));
  }
  c = Encode(c);
  if (uGrain > 0.0) {
    float n = Hash(gl_FragCoord.xy + vec2(uFrame * 37.0, uFrame * 17.0)) - 0.5;
    float lum = dot(c, vec3(0.299, 0.587, 0.114));
    c = clamp(c + n * uGrain * (1.0 - 0.7 * lum), 0.0, 1.0);
  }
  return c;
}
)";

// With uSolid the pass finishes one colour instead of the scene: the background of a folded
// frame, drawn at the far plane behind everything.
const char* kPostFragment = R"(
in vec2 vUv;
uniform sampler2D uScene;
uniform int uSolid;
uniform vec3 uSolidColor;
out vec4 oColor;

void main() {
  vec3 c = uSolid == 1 ? uSolidColor : texture(uScene, vUv).rgb;
  oColor = vec4(Finish(c, vUv), 1.0);
}
)";

// Builds the text that goes before a shader body: version line, precision statements for the ES
// dialect, then the limits as defines. The bodies have no version line of their own, and GLSL
// allows only comments and white space before it, so each source has to start with this text and
// further defines go after it.
std::string Header(ShaderDialect dialect, bool fragment, const MeshShaderOptions& options) {
  std::string out;
  if (dialect == ShaderDialect::Glsl330) {
    out = "#version 330 core\n";
  } else {
    // GLSL ES gives floats in a fragment shader no default precision, so the bodies would not
    // compile there without this.
    out = "#version 300 es\nprecision highp float;\nprecision highp int;\n";
    // Shadow samplers have no default precision in GLSL ES 3.00 either. Vertex sources declare
    // none, so they go without the line.
    if (fragment) out += "precision highp sampler2DShadow;\n";
  }
  // These three defines size the light, projector and point shadow arrays. Whoever sets
  // uLightCount has to stay within kShaderMaxLights, or the loops index past the arrays.
  out += "#define MAX_LIGHTS " + std::to_string(kShaderMaxLights) + "\n";
  out += "#define PROJECTORS " + std::to_string(kShaderProjectors) + "\n";
  out += "#define POINT_SHADOWS " + std::to_string(kShaderPointShadows) + "\n";
  // Clamped because each tap reads one entry of the 12-entry kDisc: a request for 20 becomes 12. A
  // request for 0 becomes 1, and at 1 ShadowTest makes a single lookup at the point itself,
  // without the disc or the filter radius.
  out +=
      "#define SHADOW_TAPS " + std::to_string(std::clamp(options.shadowTaps, 1, kShaderMaxShadowTaps)) + "\n";
  // Leaving this out drops the second light loop, yet the last loop still starts at
  // uProjectedCount + uPointShadowedCount. With the option off, uPointShadowedCount therefore has
  // to be 0, or the lights counted in it add nothing.
  if (options.pointShadows) out += "#define POINT_SHADOWED\n";
  return out;
}

}  // namespace

// Any dialect but Glsl330 gets the ES name, the same split as in Header.
const char* DialectName(ShaderDialect dialect) {
  return dialect == ShaderDialect::Glsl330 ? "GLSL 3.30 core" : "GLSL ES 3.00";
}

// Only puts text together; nothing is compiled here. The options go into every header, but the
// text that tests them sits inside SHADOWED, so they make a difference only to the two shadowed
// mesh programs.
std::vector<ShaderProgramSource> ShaderSources(ShaderDialect dialect, const MeshShaderOptions& options) {
  const std::string vs = Header(dialect, false, options), fs = Header(dialect, true, options);
  // For programs that need nothing between header and body.
  auto program = [&](const char* name, const char* vertex, const char* fragment) {
    return ShaderProgramSource{name, vs + vertex, fs + fragment};
  };
  // Each define ends in a line break and goes between header and body. The vertex text never tests
  // SHADOWED, so only fragment sources get it; BATCHED goes into both stages, because the axis
  // outputs of one have to meet the inputs of the other.
  const std::string shadowed = "#define SHADOWED\n", batched = "#define BATCHED\n";
  // kFinish goes first, as GLSL wants Encode and Finish declared before the mesh main calls them.
  const std::string mesh = kFinish + std::string(kMeshFragment);
  // In the mesh programs a point or spot light at half its range keeps (1 - 0.25)^2 = 0.5625 of
  // its strength, before cone and shadow, and nothing at the full range. The post program takes no
  // vertex attributes: gl_VertexID 0, 1 and 2 give (-1, -1), (3, -1) and (-1, 3) in clip space,
  // one triangle that covers the whole target, with vUv running from 0 to 1 across the visible
  // part.
  return {{"mesh", vs + kMeshVertex, fs + mesh},
          {"mesh_shadowed", vs + kMeshVertex, fs + shadowed + mesh},
          {"mesh_batched", vs + batched + kMeshVertex, fs + batched + mesh},
          {"mesh_batched_shadowed", vs + batched + kMeshVertex, fs + shadowed + batched + mesh},
          program("sprite", kSpriteVertex, kSpriteFragment),
          program("overlay", kOverlayVertex, kOverlayFragment),
          program("depth", kDepthVertex, kDepthFragment),
          {"post", vs + kPostVertex, fs + kFinish + kPostFragment}};
}

}  // namespace engine
