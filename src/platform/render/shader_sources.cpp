/*
 * Holds shader text in pieces that are joined before compiling. The vertex sources output world
 * positions and whatever else their fragment partners read; those light or tint in linear colour,
 * mix in fog where they use it, and encode to gamma last. Most fragment sources call helpers or
 * read uniforms that only kCommonFs declares, so it has to come before them in the same shader.
 * NO_SHADOWS, ALPHA_CUTOUT, NO_NORMAL_MAPS and LAYER_MEANS choose variants at compile time and
 * must be defined ahead of the text they switch. Outputs and inputs are matched by name and type,
 * so a change to one stage needs the same change in its partner.
 */
#include "platform/render/shader_sources.h"

namespace ew::shader_src {

// In localLights x is distance over range: at x = 0.5 the window is 0.9375, squared 0.879, over 3
// gives 0.293; it reaches 0 at the range, so the early continue leaves no visible edge. The test
// against -1.5 singles out point lights, since no real cosine is below -1. fogFactor returns the
// share of the surface colour kept, so 1 means no fog. shadowAt averages four lookups half a texel
// off centre and treats points outside the map as lit. The toGamma weights add up to 1, so white
// stays white. ES gives sampler2DShadow no default precision, hence its own statement.
const char* const kCommonFs = R"(
precision highp float;
precision highp sampler2DShadow;
uniform vec3 uCameraPos;
uniform vec3 uSunDir;      // towards the sun
uniform vec3 uSunColor;    // linear, times intensity
uniform vec3 uAmbientSky;
uniform vec3 uAmbientGround;
uniform vec4 uFog;         // mode (0 off, 1 linear, 2 exp, 3 exp2), density, start, end
// Every fog mode in one branch-free form: clamp(dist * x + y) * exp2(-(dist * z + dist^2 * w)).
uniform vec4 uFogK;
uniform vec3 uFogColor;
#ifndef NO_SHADOWS
uniform sampler2DShadow uShadowMap;
uniform vec2 uShadowTexel;
#endif

// Spot and point lights (headlamps, street lamps): xyz position and range; xyz direction and
// the cosine of half the cone (-2 for a point light); linear colour times intensity.
#define MAX_LIGHTS 8
uniform int uLightCount;
uniform vec4 uLightPos[MAX_LIGHTS];
uniform vec4 uLightDir[MAX_LIGHTS];
uniform vec3 uLightColor[MAX_LIGHTS];

vec3 localLights(vec3 p, vec3 n) {
    vec3 sum = vec3(0.0);
    for (int i = 0; i < MAX_LIGHTS; ++i) {
        if (i >= uLightCount) break;
        vec3 d = uLightPos[i].xyz - p;
        float dist = length(d);
        float x = dist / uLightPos[i].w;
        if (x >= 1.0) continue;
        vec3 l = d / max(dist, 1e-4);
        float win = clamp(1.0 - x * x * x * x, 0.0, 1.0);
        float att = win * win / (1.0 + 8.0 * x * x);
        float cone = 1.0;
        if (uLightDir[i].w > -1.5) {
            float c = dot(-l, uLightDir[i].xyz);
            cone = smoothstep(uLightDir[i].w, mix(uLightDir[i].w, 1.0, 0.3), c);
        }
        // Wrapped so a road lit at a grazing angle still shows the beam.
        float ndl = max((dot(n, l) + 0.5) / 1.5, 0.0);
        sum += uLightColor[i] * ndl * att * cone;
    }
    return sum;
}

vec3 toLinear(vec3 c) { return pow(max(c, vec3(0.0)), vec3(2.2)); }
// c^(1/2.2) from three square roots, within 0.6/255 of pow(): the software rasterizer's pow is
// a log and an exp on every channel of every pixel.
vec3 toGamma(vec3 c) {
    c = max(c, vec3(0.0));
    vec3 s1 = sqrt(c), s2 = sqrt(s1), s3 = sqrt(s2);
    return 0.887949 * s1 + 0.187 * s2 - 0.0424618 * s3 - 0.0324868 * c;
}

vec3 ambient(vec3 n) { return mix(uAmbientGround, uAmbientSky, n.y * 0.5 + 0.5); }

// Branch-free: the software rasterizer runs every side of a branch, even on a uniform.
float fogFactor(float dist) {
    return clamp(clamp(dist * uFogK.x + uFogK.y, 0.0, 1.0) * exp2(-dist * (uFogK.z + dist * uFogK.w)), 0.0, 1.0);
}

vec3 applyFog(vec3 c, vec3 worldPos) {
    return mix(uFogColor, c, fogFactor(length(worldPos - uCameraPos)));
}

// Programs for views without a shadow map are built without the lookups: a uniform switch
// would still run them on software GL.
#ifdef NO_SHADOWS
float shadowAt(vec4 lightClip) { return 1.0; }
#else
float shadowAt(vec4 lightClip) {
    vec3 p = lightClip.xyz / lightClip.w * 0.5 + 0.5;
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
    float s = 0.0;
    s += texture(uShadowMap, vec3(p.xy + vec2(-0.5, -0.5) * uShadowTexel, p.z));
    s += texture(uShadowMap, vec3(p.xy + vec2( 0.5, -0.5) * uShadowTexel, p.z));
    s += texture(uShadowMap, vec3(p.xy + vec2(-0.5,  0.5) * uShadowTexel, p.z));
    s += texture(uShadowMap, vec3(p.xy + vec2( 0.5,  0.5) * uShadowTexel, p.z));
    return s * 0.25;
}
#endif
)";

// The instance matrix arrives as four columns in locations 4 to 7, the same ones kDepthVs reads.
// Normals change length with the model's scale, so the fragment stage has to normalize them.
// Vertex colour is clamped at 0 first because pow() is undefined for a negative base; 0.5 becomes
// about 0.218, and alpha is left as it is. vLight stays in the light's clip space, and shadowAt
// does the divide by w.
const char* const kMeshVs = R"(
precision highp float;
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUV;
layout(location = 3) in vec4 aColor;
layout(location = 4) in vec4 iModel0;
layout(location = 5) in vec4 iModel1;
layout(location = 6) in vec4 iModel2;
layout(location = 7) in vec4 iModel3;
uniform mat4 uViewProj;
uniform mat4 uLightViewProj;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUV;
out vec4 vColor;
out vec4 vLight;
void main() {
    mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
    vec4 w = model * vec4(aPos, 1.0);
    vWorld = w.xyz;
    vNormal = mat3(model) * aNormal;
    vUV = aUV;
    vColor = vec4(pow(max(aColor.rgb, vec3(0.0)), vec3(2.2)), aColor.a);  // linear, once a vertex
    vLight = uLightViewProj * w;
    gl_Position = uViewProj * w;
}
)";

// Material colours (uColor, uEmissionColor, uCloudColor) come in linear: converted once on the CPU,
// not at every pixel.
const char* const kStandardFs = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUV;
in vec4 vColor;
in vec4 vLight;
uniform sampler2D uMainTex;
uniform vec4 uMainTexST;
uniform vec4 uColor;
uniform sampler2D uEmissionMap;
uniform vec4 uEmissionST;
uniform vec3 uEmissionColor;
uniform float uGlossiness;
uniform float uAlphaCutoff;
out vec4 fragColor;
void main() {
    vec4 tex = texture(uMainTex, vUV * uMainTexST.xy + uMainTexST.zw);
    vec4 base = tex * uColor * vColor;
#ifdef ALPHA_CUTOUT
    if (base.a < uAlphaCutoff) discard;
#endif
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    float ndl = max(dot(n, uSunDir), 0.0);
    float sh = ndl > 0.0 ? shadowAt(vLight) : 1.0;
    vec3 v = normalize(uCameraPos - vWorld);
    vec3 h = normalize(uSunDir + v);
    float specular = pow(max(dot(n, h), 0.0), 8.0 + 120.0 * uGlossiness) * (0.04 + 0.5 * uGlossiness) * ndl;
    vec3 lit = base.rgb * (ambient(n) + uSunColor * ndl * sh + localLights(vWorld, n)) + uSunColor * specular * sh;
    vec3 em = texture(uEmissionMap, vUV * uEmissionST.xy + uEmissionST.zw).rgb * uEmissionColor;
    // Lamps keep reading through the fog: their glow fades at half the rate of lit surfaces.
    float fogKeep = fogFactor(length(vWorld - uCameraPos));
    fragColor = vec4(toGamma(mix(uFogColor, lit, fogKeep) + em * mix(1.0, fogKeep, 0.5)), base.a);
}
)";

// Takes the same inputs as kStandardFs so that kMeshVs can feed both, but vertex colour, normal
// and light position have no effect on the result. The texture sample is used as linear colour,
// with no toLinear() call. Fog changes only the colour; alpha goes out as sampled and tinted.
const char* const kUnlitFs = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUV;
in vec4 vColor;
in vec4 vLight;
uniform sampler2D uMainTex;
uniform vec4 uMainTexST;
uniform vec4 uColor;
uniform float uAlphaCutoff;
out vec4 fragColor;
void main() {
    vec4 base = texture(uMainTex, vUV * uMainTexST.xy + uMainTexST.zw) * uColor;
#ifdef ALPHA_CUTOUT
    if (base.a < uAlphaCutoff) discard;
#endif
    fragColor = vec4(toGamma(applyFog(base.rgb, vWorld)), base.a);
}
)";

// Cloud layer: unlit, tinted by _CloudColor, alpha blended.
const char* const kCloudFs = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUV;
in vec4 vColor;
in vec4 vLight;
uniform sampler2D uMainTex;
uniform vec4 uMainTexST;
uniform vec4 uColor;
uniform vec4 uCloudColor;
out vec4 fragColor;
void main() {
    vec4 t = texture(uMainTex, vUV * uMainTexST.xy + uMainTexST.zw);
    vec4 c = t * uColor * uCloudColor;
    fragColor = vec4(toGamma(c.rgb), c.a);
}
)";

// Reads position and instance matrix from the same locations as kMeshVs, so one set of buffers can
// serve both. The brackets apply the model matrix to the vertex first, which costs two
// matrix-vector products instead of a full matrix-matrix product per vertex.
const char* const kDepthVs = R"(
precision highp float;
layout(location = 0) in vec3 aPos;
layout(location = 4) in vec4 iModel0;
layout(location = 5) in vec4 iModel1;
layout(location = 6) in vec4 iModel2;
layout(location = 7) in vec4 iModel3;
uniform mat4 uViewProj;
void main() {
    gl_Position = uViewProj * (mat4(iModel0, iModel1, iModel2, iModel3) * vec4(aPos, 1.0));
}
)";

// Depth comes from the rasterizer, so the colour is only a constant. Nothing is sampled or
// discarded: the whole triangle writes depth, even where ALPHA_CUTOUT would drop pixels. It sets
// its own precision and needs nothing from kCommonFs.
const char* const kDepthFs = R"(
precision mediump float;
out vec4 fragColor;
void main() { fragColor = vec4(1.0); }
)";

// Terrain is only moved, never turned or scaled, so its normals are already in world space and
// pass through unchanged. kTerrainFs subtracts uTerrainPos again to find its place in the splat
// map, where the weights are divided by their sum: four weights of 0.5 become 0.25 each.
const char* const kTerrainVs = R"(
precision highp float;
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
uniform mat4 uViewProj;
uniform mat4 uLightViewProj;
uniform vec3 uTerrainPos;
out vec3 vWorld;
out vec3 vNormal;
out vec4 vLight;
void main() {
    vec4 w = vec4(aPos + uTerrainPos, 1.0);
    vWorld = w.xyz;
    vNormal = aNormal;
    vLight = uLightViewProj * w;
    gl_Position = uViewProj * w;
}
)";

// NO_NORMAL_MAPS: lit by the mesh's normals alone, four texture reads fewer a pixel.
// LAYER_MEANS: the layers' mean colours instead of their pictures (lit as NO_NORMAL_MAPS).
const char* const kTerrainFs = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec4 vLight;
uniform vec3 uTerrainPos;
uniform vec3 uTerrainSize;
uniform sampler2D uSplat;
uniform sampler2D uLayer0;
uniform sampler2D uLayer1;
uniform sampler2D uLayer2;
uniform sampler2D uLayer3;
uniform sampler2D uNormal0;
uniform sampler2D uNormal1;
uniform sampler2D uNormal2;
uniform sampler2D uNormal3;
uniform vec4 uTile[4];     // size x, size z, offset x, offset z
uniform vec4 uColor;
uniform vec3 uMean[4];     // LAYER_MEANS: each layer's mean colour (linear)
uniform float uGrain;      // LAYER_MEANS: 1 / the first layer's mean brightness
out vec4 fragColor;
vec2 layerUV(int i) { return (vWorld.xz - uTerrainPos.xz + uTile[i].zw) / uTile[i].xy; }
vec3 unpackN(vec4 t) { return t.xyz * 2.0 - 1.0; }
void main() {
    vec2 suv = (vWorld.xz - uTerrainPos.xz) / uTerrainSize.xz;
    vec4 w = texture(uSplat, suv);
    w /= max(w.r + w.g + w.b + w.a, 1e-3);
#ifdef LAYER_MEANS
    // The layers' mean colours by the splat, grained by the first layer's picture relative to
    // its own mean brightness: two texture reads a pixel instead of five.
    vec3 albedo = uMean[0] * w.r + uMean[1] * w.g + uMean[2] * w.b + uMean[3] * w.a;
    albedo *= dot(texture(uLayer0, layerUV(0)).rgb, vec3(0.2126, 0.7152, 0.0722)) * uGrain;
#else
    vec2 uv0 = layerUV(0), uv1 = layerUV(1), uv2 = layerUV(2), uv3 = layerUV(3);
    vec3 albedo = texture(uLayer0, uv0).rgb * w.r + texture(uLayer1, uv1).rgb * w.g +
                  texture(uLayer2, uv2).rgb * w.b + texture(uLayer3, uv3).rgb * w.a;
#endif
#if defined(NO_NORMAL_MAPS) || defined(LAYER_MEANS)
    vec3 n = normalize(vNormal);
#else
    vec3 tn = unpackN(texture(uNormal0, uv0)) * w.r + unpackN(texture(uNormal1, uv1)) * w.g +
              unpackN(texture(uNormal2, uv2)) * w.b + unpackN(texture(uNormal3, uv3)) * w.a;
    vec3 N = normalize(vNormal);
    vec3 T = normalize(vec3(1.0, 0.0, 0.0) - N * N.x);
    vec3 B = cross(T, N);
    vec3 n = normalize(T * tn.x + B * tn.y + N * max(tn.z, 0.05));
#endif
    albedo *= uColor.rgb;
    float ndl = max(dot(n, uSunDir), 0.0);
    float sh = ndl > 0.0 ? shadowAt(vLight) : 1.0;
    vec3 lit = albedo * (ambient(n) + uSunColor * ndl * sh + localLights(vWorld, n));
    fragColor = vec4(toGamma(applyFog(lit, vWorld)), 1.0);
}
)";

// Widens a line into a ribbon that faces the camera: the cross product is at right angles to both
// the line and the view. With a side of +1 and a width of 0.2 the vertex moves 0.1 out; sides -1
// and +1 map to u = 0 and 1. Looking straight along the line the cross product vanishes, and the
// fixed X axis avoids dividing by zero.
const char* const kLineVs = R"(
precision highp float;
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aDir;
layout(location = 2) in vec2 aSideWidth;
layout(location = 3) in vec4 aColor;
uniform mat4 uViewProj;
uniform vec3 uCameraPos;
out vec3 vWorld;
out vec4 vColor;
out vec2 vUV;
void main() {
    vec3 toCam = uCameraPos - aPos;
    vec3 side = cross(aDir, toCam);
    float len = length(side);
    side = len > 1e-5 ? side / len : vec3(1.0, 0.0, 0.0);
    vec3 p = aPos + side * aSideWidth.x * aSideWidth.y * 0.5;
    vWorld = p;
    vColor = aColor;
    vUV = vec2(aSideWidth.x * 0.5 + 0.5, 0.0);
    gl_Position = uViewProj * vec4(p, 1.0);
}
)";

// Texture, vertex and material colour are multiplied first and converted together, which for
// non-negative values equals converting each one, since (ab)^2.2 = a^2.2 * b^2.2. Unlike in
// kUnlitFs, the product is therefore treated as gamma-encoded.
const char* const kLineFs = R"(
in vec3 vWorld;
in vec4 vColor;
in vec2 vUV;
uniform vec4 uColor;
uniform sampler2D uMainTex;
out vec4 fragColor;
void main() {
    vec4 c = texture(uMainTex, vUV) * vColor * uColor;
    fragColor = vec4(toGamma(applyFog(toLinear(c.rgb), vWorld)), c.a);
}
)";

// Builds a quad in the camera's plane from corners at -1 and 1. iPosSize.w is the full side, hence
// the half: size 2 puts corner (1, 1) one unit right and one up. uCamRight and uCamUp must be unit
// vectors for that size to hold.
const char* const kParticleVs = R"(
precision highp float;
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 iPosSize;
layout(location = 2) in vec4 iColor;
uniform mat4 uViewProj;
uniform vec3 uCamRight;
uniform vec3 uCamUp;
out vec3 vWorld;
out vec2 vUV;
out vec4 vColor;
void main() {
    vec3 p = iPosSize.xyz + (uCamRight * aCorner.x + uCamUp * aCorner.y) * iPosSize.w * 0.5;
    vWorld = p;
    vUV = aCorner * 0.5 + 0.5;
    vColor = iColor;
    gl_Position = uViewProj * vec4(p, 1.0);
}
)";

// Without a texture the particle is a soft white disc: alpha is 1 up to a radius of 0.2, 0.5 at
// 0.6 and 0 from 1.0 outwards, so the quad's corners, at about 1.41, do not show.
const char* const kParticleFs = R"(
in vec3 vWorld;
in vec2 vUV;
in vec4 vColor;
uniform sampler2D uMainTex;
uniform vec4 uColor;
uniform int uHasTexture;
out vec4 fragColor;
void main() {
    vec4 t = uHasTexture != 0 ? texture(uMainTex, vUV) : vec4(1.0, 1.0, 1.0, 1.0 - smoothstep(0.2, 1.0, length(vUV * 2.0 - 1.0)));
    vec4 c = t * vColor * uColor;
    fragColor = vec4(toGamma(applyFog(toLinear(c.rgb), vWorld)), c.a);
}
)";

// Needs no vertex buffer: IDs 0, 1 and 2 give (-1, -1), (3, -1) and (-1, 3), one triangle that
// covers the whole screen. vDir must not be normalized here, as that would break its linear blend
// across the triangle. Depth comes out as exactly 1.0, so a depth test against a buffer cleared to
// 1.0 has to accept equal values.
const char* const kSkyVs = R"(
precision highp float;
uniform mat4 uInvViewProj;
out vec3 vDir;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    // The ray through a pixel is linear across the screen, so three corners give every pixel's.
    vec4 a = uInvViewProj * vec4(p, -1.0, 1.0);
    vec4 b = uInvViewProj * vec4(p, 1.0, 1.0);
    vDir = b.xyz / b.w - a.xyz / a.w;
    // On the far plane, so the sky fills only what the scene left uncovered.
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

// Upwards, y = 0.1 is already about 25% of the way to uSkyTop; downwards, uSkyGround is reached in
// full at y = -1/6. Clamping the sun's dot product at 0 matters because even powers would
// otherwise paint a second sun opposite the first. The exponents add up: 512 + 256 + 128 + 4 = 900
// and 8 + 4 = 12. With fog on, haze is 70% at the horizon, 35% at y = 0.125 and gone at 0.25.
// kSkyGridVs repeats the gradient, glow and haze, so changes belong in both.
const char* const kSkyFs = R"(
in vec3 vDir;
uniform vec3 uSkyTop;
uniform vec3 uSkyHorizon;
uniform vec3 uSkyGround;
out vec4 fragColor;
void main() {
    vec3 dir = normalize(vDir);
    float y = dir.y;
    vec3 c = y >= 0.0 ? mix(uSkyHorizon, uSkyTop, pow(clamp(y, 0.0, 1.0), 0.6))
                      : mix(uSkyHorizon, uSkyGround, clamp(-y * 6.0, 0.0, 1.0));
    float sun = max(dot(dir, uSunDir), 0.0);
    // sun^12 and sun^900 by squaring: two pow()s fewer a pixel.
    float s2 = sun * sun, s4 = s2 * s2, s8 = s4 * s4, s16 = s8 * s8, s32 = s16 * s16, s64 = s32 * s32;
    float s128 = s64 * s64, s256 = s128 * s128, s512 = s256 * s256;
    c += uSunColor * (s512 * s256 * s128 * s4 * 4.0 + s8 * s4 * 0.15);
    if (uFog.x > 0.5) c = mix(c, uFogColor, (1.0 - clamp(abs(y) * 4.0, 0.0, 1.0)) * 0.7);
    fragColor = vec4(toGamma(c), 1.0);
}
)";

// The cheap sky: the same gradient, glow and haze worked out at the corners of a screen-wide grid
// and blended across each cell; only the sun's small disc, too sharp for the grid, is left out.
const char* const kSkyGridVs = R"(
precision highp float;
uniform mat4 uInvViewProj;
uniform vec3 uSkyTop;
uniform vec3 uSkyHorizon;
uniform vec3 uSkyGround;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform vec4 uFog;
uniform vec3 uFogColor;
out vec3 vColor;
const int kCols = 16;
const int kRows = 12;
void main() {
    const int cornerX[6] = int[6](0, 1, 0, 1, 1, 0);
    const int cornerY[6] = int[6](0, 0, 1, 0, 1, 1);
    int cell = gl_VertexID / 6, k = gl_VertexID % 6;
    vec2 p = vec2(float(cell % kCols + cornerX[k]) / float(kCols), float(cell / kCols + cornerY[k]) / float(kRows));
    p = p * 2.0 - 1.0;
    vec4 a = uInvViewProj * vec4(p, -1.0, 1.0);
    vec4 b = uInvViewProj * vec4(p, 1.0, 1.0);
    vec3 dir = normalize(b.xyz / b.w - a.xyz / a.w);
    float y = dir.y;
    vec3 c = y >= 0.0 ? mix(uSkyHorizon, uSkyTop, pow(clamp(y, 0.0, 1.0), 0.6))
                      : mix(uSkyHorizon, uSkyGround, clamp(-y * 6.0, 0.0, 1.0));
    c += uSunColor * pow(max(dot(dir, uSunDir), 0.0), 12.0) * 0.15;
    if (uFog.x > 0.5) c = mix(c, uFogColor, (1.0 - clamp(abs(y) * 4.0, 0.0, 1.0)) * 0.7);
    vColor = pow(max(c, vec3(0.0)), vec3(1.0 / 2.2));
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

// kSkyGridVs has already encoded the colour to gamma, so calling toGamma here would brighten it
// twice. Its grid of 16 by 12 cells at 6 vertices each needs 1152 vertices, the product
// kSkyGridVertices spells out again; both must change together.
const char* const kSkyGridFs = R"(
in vec3 vColor;
out vec4 fragColor;
void main() { fragColor = vec4(vColor, 1.0); }
)";

}  // namespace ew::shader_src
