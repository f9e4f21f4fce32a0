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

inline constexpr const char* kBatchFragment = R"(
in vec4 vColor;
out vec4 fragColor;
void main() { fragColor = vColor; }
)";

// Soft round shadows on the ground: quads built on the CPU, faded towards their rim.
inline constexpr const char* kShadowVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aLocal;
layout(location = 2) in float aOpacity;
uniform mat4 uViewProj;
out vec2 vLocal;
out float vOpacity;
void main() {
    gl_Position = uViewProj * vec4(aPos, 1.0);
    vLocal = aLocal;
    vOpacity = aOpacity;
}
)";

inline constexpr const char* kShadowFragment = R"(
in vec2 vLocal;
in float vOpacity;
out vec4 fragColor;
void main() {
    float a = vOpacity * (1.0 - smoothstep(0.4, 1.0, length(vLocal)));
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

inline constexpr const char* kParticleFragment = R"(
in vec4 vColor;
out vec4 fragColor;
void main() { fragColor = vColor; }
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
