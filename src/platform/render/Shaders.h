#pragma once
// The renderer's GLSL sources, without their version line (GlCommon adds it
// for GL 3.3 or GLES 3.0).

namespace Platform::Shaders {

// Lit, vertex-coloured meshes, one instance per object, built twice: with
// TEXTURED defined for textured materials, and without (no texture coordinates
// to interpolate, the cheaper case of most objects). Lighting is per vertex: the
// meshes are low-poly and mostly flat-faced, and it leaves the software
// rasteriser's per-pixel work at one multiply (and one texture read).
inline constexpr const char* kMeshVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
layout(location = 4) in vec4 iM0;
layout(location = 5) in vec4 iM1;
layout(location = 6) in vec4 iM2;
layout(location = 7) in vec4 iM3;
layout(location = 8) in vec4 iColor;
layout(location = 9) in vec4 iUv;
layout(location = 10) in vec4 iExtra;
uniform mat4 uViewProj;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
out vec4 vColor;
#ifdef TEXTURED
out vec2 vUv;
#endif
void main() {
    mat4 m = mat4(iM0, iM1, iM2, iM3);
    gl_Position = uViewProj * (m * vec4(aPos, 1.0));
    // Inverse-transpose of a rotation times a scale: divide by the squared scales.
    vec3 s2 = vec3(dot(iM0.xyz, iM0.xyz), dot(iM1.xyz, iM1.xyz), dot(iM2.xyz, iM2.xyz));
    vec3 n = normalize(mat3(m) * (aNormal / max(s2, vec3(1e-8))));
    // Wrap-around diffuse: the shaded side falls off softly instead of going flat.
    float wrap = clamp(dot(n, -uLightDir) * 0.5 + 0.5, 0.0, 1.0);
    vec3 light = uAmbient * (0.85 + 0.15 * n.y) + uLightColor * (wrap * wrap);
    vec4 base = aColor * iColor;
    vColor = vec4(mix(base.rgb * light, base.rgb, iExtra.x), base.a);
#ifdef TEXTURED
    vUv = aUv * iUv.xy + iUv.zw;
#endif
}
)";

inline constexpr const char* kMeshFragment = R"(
in vec4 vColor;
out vec4 fragColor;
#ifdef TEXTURED
in vec2 vUv;
uniform sampler2D uTex;
void main() { fragColor = vColor * texture(uTex, vUv); }
#else
void main() { fragColor = vColor; }
#endif
)";

// Geometry transformed and lit on the CPU (CpuBatch): position and colour only.
inline constexpr const char* kBatchVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec4 aColor;
uniform mat4 uViewProj;
out vec4 vColor;
void main() {
    gl_Position = uViewProj * vec4(aPos, 1.0);
    vColor = aColor;
}
)";

// The fragment shader of the CPU batch and the particles: the interpolated colour.
inline constexpr const char* kColorFragment = R"(
in vec4 vColor;
out vec4 fragColor;
void main() { fragColor = vColor; }
)";

// Impostors (ImpostorBatch): each pixel of a shape's screen rectangle casts the
// camera's ray at the exact shape, in the shape's own space where it is a unit
// box, sphere or capsule (SHAPE 0, 1 or 2), lights the hit as the mesh shaders
// light vertices and writes its depth. Pixels that miss are discarded.
inline constexpr const char* kImpostorVertex = R"(
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec3 aDir;
layout(location = 2) in uint aIndex;
out vec3 vDir;
flat out uint vIndex;
void main() {
    gl_Position = vec4(aPos, 0.0, 1.0);
    vDir = aDir;
    vIndex = aIndex;
}
)";

inline constexpr const char* kImpostorFragment = R"(
precision highp int;
in vec3 vDir;  // the ray in the shape's space, one unit of it a unit of view depth
flat in uint vIndex;
uniform highp sampler2D uData;
uniform vec2 uDepth;  // view depth z to window depth: uDepth.x + uDepth.y / z
uniform vec3 uLightColor;
uniform vec3 uAmbient;
out vec4 fragColor;

vec4 Texel(int i) { return texelFetch(uData, ivec2(i & 1023, i >> 10), 0); }

const float MISS = -1e30;

// The ray's parameter t where it meets a sphere of radius 0.5 at c, MISS for a miss.
float Ball(vec3 o, vec3 d, vec3 c) {
    vec3 oc = o - c;
    float a = dot(d, d), b = dot(oc, d), h = b * b - a * (dot(oc, oc) - 0.25);
    return h >= 0.0 ? (-b - sqrt(h)) / a : MISS;
}

// The ray's parameter t where the ray (o, d) meets the shape first (before o is
// fine), MISS for a miss; n is the outward normal there (any length).
float Hit(vec3 o, vec3 d, out vec3 n) {
#if SHAPE == 0
    vec3 safe = mix(d, vec3(1e-8), lessThan(abs(d), vec3(1e-8)));
    vec3 t1 = (-0.5 - o) / safe, t2 = (0.5 - o) / safe;
    vec3 tn = min(t1, t2), tf = max(t1, t2);
    float enter = max(max(tn.x, tn.y), tn.z), leave = min(min(tf.x, tf.y), tf.z);
    n = -sign(d) * step(tn.yzx, tn) * step(tn.zxy, tn);
    return enter <= leave ? enter : MISS;
#elif SHAPE == 1
    float t = Ball(o, d, vec3(0.0));
    n = o + d * t;
    return t;
#else
    // Radius 0.5 about the y axis, straight from y = -0.5 to 0.5, round ends beyond.
    float a = dot(d.xz, d.xz), b = dot(o.xz, d.xz), h = b * b - a * (dot(o.xz, o.xz) - 0.25);
    n = vec3(0.0);
    if (h < 0.0)
        return MISS;  // wide of the cylinder the capsule lies in
    float end = -d.y;  // looking along the axis: the end facing the eye
    if (a > 1e-6 * dot(d, d)) {
        float t = (-b - sqrt(h)) / a;
        vec3 p = o + d * t;
        if (abs(p.y) <= 0.5) {
            n = vec3(p.x, 0.0, p.z);
            return t;
        }
        end = p.y;
    }
    vec3 c = vec3(0.0, end > 0.0 ? 0.5 : -0.5, 0.0);
    float t = Ball(o, d, c);
    n = o + d * t - c;
    return t;
#endif
}

void main() {
    int base = int(vIndex) * 4;
    vec4 eye = Texel(base), light = Texel(base + 1), up = Texel(base + 2), scale = Texel(base + 3);
    // From the ray's point nearest the shape's centre: seen from far off, the quadratics
    // would otherwise subtract huge, nearly equal numbers and fray thin shapes.
    float t0 = -dot(eye.xyz, vDir) / dot(vDir, vDir);
    vec3 n;
    float t = Hit(eye.xyz + vDir * t0, vDir, n);
    if (t < -1e29)
        discard;
    t += t0;
    if (t <= 0.0)
        discard;
    gl_FragDepth = uDepth.x + uDepth.y / t;
    float len = inversesqrt(max(dot(n * n, scale.xyz), 1e-20));
    float wrap = clamp(dot(n, light.xyz) * len * 0.5 + 0.5, 0.0, 1.0);
    vec3 albedo = vec3(light.w, up.w, scale.w);
    vec3 lit = albedo * (uAmbient * (0.85 + 0.15 * dot(n, up.xyz) * len) +
                         uLightColor * (wrap * wrap));
    fragColor = vec4(mix(lit, albedo, eye.w), 1.0);
}
)";

// Soft round shadows on the ground: quads built on the CPU, faded towards their rim.
inline constexpr const char* kShadowVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aLocal;  // place in the disc (-1..1), opacity
uniform mat4 uViewProj;
out vec3 vLocal;
void main() {
    gl_Position = uViewProj * vec4(aPos, 1.0);
    vLocal = aLocal;
}
)";

inline constexpr const char* kShadowFragment = R"(
in vec3 vLocal;
out vec4 fragColor;
void main() {
    float a = vLocal.z * (1.0 - smoothstep(0.4, 1.0, length(vLocal.xy)));
    fragColor = vec4(0.0, 0.0, 0.05, a);
}
)";

// Particles as camera-facing squares turning about the view axis.
inline constexpr const char* kParticleVertex = R"(
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 iPosSize;
layout(location = 2) in vec4 iColor;
layout(location = 3) in vec4 iSpin;
uniform mat4 uViewProj;
uniform vec3 uCamRight;
uniform vec3 uCamUp;
out vec4 vColor;
void main() {
    vec2 c = aCorner - 0.5;
    float a = radians(iSpin.x);
    vec2 r = vec2(c.x * cos(a) - c.y * sin(a), c.x * sin(a) + c.y * cos(a)) * iPosSize.w;
    vec3 p = iPosSize.xyz + uCamRight * r.x + uCamUp * r.y;
    gl_Position = uViewProj * vec4(p, 1.0);
    vColor = iColor;
}
)";

// UI quads in pixels: sprites, plain rectangles, labels, radial fills.
inline constexpr const char* kUiVertex = R"(
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 iRect;
layout(location = 2) in vec4 iUv;
layout(location = 3) in vec4 iColor;
layout(location = 4) in vec4 iRadial;
uniform mat4 uProj;
out vec2 vUv;
out vec4 vColor;
out vec2 vLocal;
flat out vec4 vRadial;
void main() {
    vec2 p = iRect.xy + aCorner * iRect.zw;
    gl_Position = uProj * vec4(p, 0.0, 1.0);
    vUv = mix(iUv.xy, iUv.zw, aCorner);
    vColor = iColor;
    vLocal = (aCorner - 0.5) * iRect.zw;
    vRadial = iRadial;
}
)";

inline constexpr const char* kUiFragment = R"(
in vec2 vUv;
in vec4 vColor;
in vec2 vLocal;
flat in vec4 vRadial;
uniform sampler2D uTex;
out vec4 fragColor;
void main() {
    if (vRadial.z > 0.5) {
        // Degrees clockwise on screen from straight up (y grows downwards).
        float angle = degrees(atan(vLocal.x, -vLocal.y));
        float a = mod(angle - vRadial.x + 720.0, 360.0);
        float sweep = vRadial.y;
        bool inside = sweep >= 0.0 ? a <= sweep : (360.0 - a) <= -sweep || a == 0.0;
        if (abs(sweep) < 0.001 || !inside) discard;
    }
    fragColor = vColor * texture(uTex, vUv);
}
)";

}  // namespace Platform::Shaders
