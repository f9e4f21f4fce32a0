#pragma once
// Private to platform/render: the renderer's GLSL sources, without their version
// line (GlCommon adds it for GL 3.3 or GLES 3.0).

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

// Impostors (ImpostorBatch), built once per shape with SHAPE 0, 1 or 2 defined
// (a unit box, sphere or capsule). One instance per shape, four corners each
// (gl_VertexID, from a shared index list of two triangles): the vertex shader
// projects the shape's box to its screen rectangle (a ball's narrowed to the
// eye's tangents to it), clipped to the screen, and takes the camera's ray
// through its corner, the eye, the light and the up direction into the shape's
// own space, where each pixel casts the ray at the exact shape, lights the hit
// as the mesh shaders light vertices and writes its depth. Pixels that miss are
// discarded.
inline constexpr const char* kImpostorVertex = R"(
layout(location = 0) in vec4 iRow0;  // the model matrix's top rows: a rotation times a
layout(location = 1) in vec4 iRow1;  // scale, the position in the last column
layout(location = 2) in vec4 iRow2;
layout(location = 3) in vec4 iColor;  // rgb, and 1 when unlit
uniform mat4 uViewProj;
uniform vec3 uEye;
uniform vec3 uRayX;  // the ray through (x, y) in device coordinates: uRayZ + x uRayX + y uRayY
uniform vec3 uRayY;
uniform vec3 uRayZ;
uniform vec3 uTowardLight;
out vec3 vDir;          // the ray in the shape's space, one unit of it a unit of view depth
flat out vec4 vEye;     // the eye in the shape's space, and the unlit flag
flat out vec4 vLight;   // the direction towards the light there, and red
flat out vec4 vUp;      // the world's up there, and green
flat out vec4 vScale;   // the inverse squared scales along the shape's axes, and blue

#if SHAPE == 2
const vec3 HALF = vec3(0.5, 1.0, 0.5);
#else
const vec3 HALF = vec3(0.5);
#endif

// Narrows [lo, hi] along `ray` to the eye's tangents to a ball at `d` from the eye,
// `z` deep in view, of radius r (z2 = z * z - r * r); a ball's box covers up to three
// times as many pixels.
void Narrow(vec3 d, float z, float z2, float r, vec3 ray, inout float lo, inout float hi) {
    float slope = length(ray);
    float a = dot(d, ray) / slope;  // across the view, in world units
    float spread = r * sqrt(a * a + z2);
    lo = max(lo, (a * z - spread) / (z2 * slope));
    hi = min(hi, (a * z + spread) / (z2 * slope));
}

void main() {
    vec3 r0 = iRow0.xyz, r1 = iRow1.xyz, r2 = iRow2.xyz;
    vec3 c0 = vec3(r0.x, r1.x, r2.x), c1 = vec3(r0.y, r1.y, r2.y), c2 = vec3(r0.z, r1.z, r2.z);
    vec3 at = vec3(iRow0.w, iRow1.w, iRow2.w);
    // The box's eight corners in clip space: the centre plus or minus each scaled axis.
    vec4 a0 = (uViewProj * vec4(c0, 0.0)) * HALF.x;
    vec4 a1 = (uViewProj * vec4(c1, 0.0)) * HALF.y;
    vec4 a2 = (uViewProj * vec4(c2, 0.0)) * HALF.z;
    vec4 centre = uViewProj * vec4(at, 1.0);
    vec2 lo = vec2(1.0), hi = vec2(-1.0);
    for (int k = 0; k < 8; ++k) {
        vec4 c = centre + ((k & 1) != 0 ? a0 : -a0) + ((k & 2) != 0 ? a1 : -a1) +
                 ((k & 4) != 0 ? a2 : -a2);
        vec2 p = c.xy * (1.0 / c.w);
        lo = min(lo, p);
        hi = max(hi, p);
    }
    vec3 scale2 = vec3(dot(c0, c0), dot(c1, c1), dot(c2, c2));
#if SHAPE == 1
    float radius = 0.5 * sqrt(max(max(scale2.x, scale2.y), scale2.z));
    vec3 d = at - uEye;
    float z = dot(d, uRayZ);
    if (z > radius) {
        float z2 = z * z - radius * radius;
        Narrow(d, z, z2, radius, uRayX, lo.x, hi.x);
        Narrow(d, z, z2, radius, uRayY, lo.y, hi.y);
    }
#endif
    // Only the part on screen: pixels outside it do not exist.
    lo = max(lo, vec2(-1.0));
    hi = min(hi, vec2(1.0));
    if (lo.x >= hi.x || lo.y >= hi.y) {
        // Off screen: every corner at one point outside it, so nothing is drawn.
        gl_Position = vec4(2.0, 2.0, 0.0, 1.0);
        vDir = vec3(0.0);
        vEye = vLight = vUp = vScale = vec4(0.0);
        return;
    }
    // The world-to-shape matrix, row by row, from the cofactors.
    float k00 = r1.y * r2.z - r1.z * r2.y, k01 = r1.z * r2.x - r1.x * r2.z,
          k02 = r1.x * r2.y - r1.y * r2.x;
    float inv = 1.0 / (r0.x * k00 + r0.y * k01 + r0.z * k02);
    vec3 i0 = vec3(k00, r0.z * r2.y - r0.y * r2.z, r0.y * r1.z - r0.z * r1.y) * inv;
    vec3 i1 = vec3(k01, r0.x * r2.z - r0.z * r2.x, r0.z * r1.x - r0.x * r1.z) * inv;
    vec3 i2 = vec3(k02, r0.y * r2.x - r0.x * r2.y, r0.x * r1.y - r0.y * r1.x) * inv;
    mat3 toShape = transpose(mat3(i0, i1, i2));
    vec3 eye = toShape * uEye - toShape * at;
    vEye = vec4(eye, iColor.w);
    vLight = vec4(toShape * uTowardLight, iColor.r);
    vUp = vec4(i0.y, i1.y, i2.y, iColor.g);
    // For a rotation times a scale, |A^T n|^2 = sum (n_i / s_i)^2.
    vScale = vec4(1.0 / scale2, iColor.b);
    // The corners (x0, y0), (x1, y0), (x1, y1), (x0, y1).
    int corner = gl_VertexID;
    float x = corner == 1 || corner == 2 ? hi.x : lo.x;
    float y = corner >= 2 ? hi.y : lo.y;
    vDir = toShape * uRayZ + (toShape * uRayX) * x + (toShape * uRayY) * y;
    gl_Position = vec4(x, y, 0.0, 1.0);
}
)";

inline constexpr const char* kImpostorFragment = R"(
in vec3 vDir;
flat in vec4 vEye;
flat in vec4 vLight;
flat in vec4 vUp;
flat in vec4 vScale;
uniform vec2 uDepth;  // view depth z to window depth: uDepth.x + uDepth.y / z
uniform vec3 uLightColor;
uniform vec3 uAmbient;
out vec4 fragColor;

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
    vec4 eye = vEye, light = vLight, up = vUp, scale = vScale;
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
