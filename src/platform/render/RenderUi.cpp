// The UI pass: quads in pixels over the 3-D scene, in the canvases' drawing order.

#include <cmath>

#include "platform/render/GlApi.h"
#include "platform/render/RendererImpl.h"
#include "platform/render/Window.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIEventSystem.h"

namespace Platform {

// Rebuilds the quad list from the event system's draw list, item by item, so later items cover
// earlier ones. The list is cleared before the service check: with no UIEventSystem it stays empty
// and DrawUi returns at once, instead of drawing the previous frame's quads again.
void Renderer::Impl::CollectUi(Runtime& runtime) {
    ui.clear();
    UIEventSystem* events = runtime.GetService<UIEventSystem>();
    if (!events)
        return;
    std::vector<UiDrawItem>& items = uiItems;
    events->BuildDrawList(items);
    for (const UiDrawItem& item : items) {
        const Color c = item.color;
        if (item.image) {
            const Image::Fill& f = item.fill;
            if (f.rect.width <= 0 || f.rect.height <= 0)
                continue;
            const bool radial = item.image->GetFillMethod() == Image::FillMethod::Radial360;
            // A radial fill swept through zero degrees shows nothing. For other fill methods the
            // sweep is not tested, only the rectangle's size.
            if (radial && f.sweepDegrees == 0)
                continue;
            const GlCommon::Texture& tex = textures->Get(item.image->GetSprite().path, false);
            // The uv rectangle becomes two corners, which DrawUi can remap one by one: x 0.25 with
            // width 0.5 gives 0.25 and 0.75. The quad also keeps the texture's address, so the
            // cache entry must stay in place until DrawUi has read it.
            ui.push_back({{f.rect.x, f.rect.y, f.rect.width, f.rect.height},
                          {f.uv.x, f.uv.y, f.uv.x + f.uv.width, f.uv.y + f.uv.height},
                          {c.r, c.g, c.b, c.a},
                          {f.startDegrees, f.sweepDegrees, radial ? 1.0f : 0.0f, 0},
                          tex.id,
                          &tex});
        } else if (item.text) {
            const Rect& r = item.screenRect;
            const float rect[4] = {r.x, r.y, r.width, r.height};
            Color outline = item.text->GetOutlineColor();
            // The outline colour is read from the text itself, so the group's alpha has to be
            // multiplied in here for the outline to fade with its group.
            outline.a *= item.groupAlpha;
            AddText(*item.text, item.fontSize, rect, c, item.text->GetScreenOutlineWidth(),
                    outline);
        }
    }
}

// Adds one quad for the label, or two with an outline. The text cache supplies a texture of the
// whole wrapped label, which is then placed inside the rectangle by the alignment fractions; a
// label without a texture adds nothing.
void Renderer::Impl::AddText(const Text& source, float pixelSize, const float rect[4], Color color,
                             float outlineWidth, Color outlineColor) {
    const std::string_view font = source.GetFont().path;
    const std::string_view label = source.GetText();
    const bool bold = source.IsBold();
    const float alignX = source.GetHorizontalAlignment(), alignY = source.GetVerticalAlignment();
    // The lines inside the texture know three alignments, so the fraction is sorted into bands:
    // 0.2 gives 0, 0.5 gives 1 and 0.75 gives 2. The texture as a whole is still placed by the
    // exact fraction.
    const int align = alignX < 0.25f ? 0 : (alignX < 0.75f ? 1 : 2);
    const int size = static_cast<int>(std::lround(pixelSize));
    const int wrap = static_cast<int>(std::max(0.0f, rect[2]));
    const GlCommon::Texture& t = text->Get(font, size, label, wrap, align, 0, bold);
    if (!t.id)
        return;
    const float w = static_cast<float>(t.width), h = static_cast<float>(t.height);
    // Whole pixels keep glyphs sharp.
    const float x = std::round(rect[0] + (rect[2] - w) * alignX);
    // With a rectangle at y 20 and 100 high, a texture 30 high and alignY 0.5, y is 20 + 70 * 0.5
    // = 55. A texture taller than the rectangle makes the difference negative and sticks out of
    // it.
    const float y = std::round(rect[1] + (rect[3] - h) * alignY);
    const int outline = static_cast<int>(std::lround(outlineWidth));
    // The width was rounded to whole pixels, so anything below 0.5 draws no outline.
    if (outline > 0 && outlineColor.a > 0) {
        // The outlined glyphs are the label grown by `outline` on every side, drawn first.
        const GlCommon::Texture& o = text->Get(font, size, label, wrap, align, outline, bold);
        if (o.id) {
            const float d = static_cast<float>(outline);
            ui.push_back({{x - d, y - d, static_cast<float>(o.width), static_cast<float>(o.height)},
                          {0, 0, 1, 1},
                          {outlineColor.r, outlineColor.g, outlineColor.b, outlineColor.a},
                          {0, 360, 0, 0},
                          o.id,
                          &o});
        }
    }
    // Pushed after the outline, so the label's own glyphs cover the middle of the grown ones.
    ui.push_back({{x, y, w, h},
                  {0, 0, 1, 1},
                  {color.r, color.g, color.b, color.a},
                  {0, 360, 0, 0},
                  t.id,
                  &t});
}

// Places the quads' pictures in the atlas, packs all quads into one instance buffer and draws them
// in runs of equal texture. The remap rewrites each quad's uv and texture in place, so CollectUi
// must rebuild the list before the next call.
void Renderer::Impl::DrawUi() {
    if (ui.empty())
        return;
    const WindowViewport v = window->GetViewport();
    UseViewport(*window);
    const Matrix4 proj =
        Matrix4::OrthoPixels(static_cast<float>(v.width), static_cast<float>(v.height));
    // Quads cover one another by order alone, whatever depth the scene left behind, and blending
    // relies on that same order.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(uiProgram);
    glUniformMatrix4fv(glGetUniformLocation(uiProgram, "uProj"), 1, GL_FALSE, proj.m);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(quadVao);
    glBindBuffer(GL_ARRAY_BUFFER, quadInstanceBuffer);
    // Rectangle, uv, colour and radial numbers, four floats each: the order of the inserts below
    // must match attributes 1 to 4.
    constexpr std::size_t kFloats = 16;
    std::vector<float>& data = uiData;
    data.clear();
    // Into the atlas, so the canvas draws in one call. When this frame's pictures do not all
    // fit beside those kept from earlier frames, the atlas starts afresh with this frame's
    // alone (what the scene drew from it is drawn already); a picture that still does not
    // fit keeps its own texture.
    std::vector<std::optional<AtlasRegion>>& regions = uiRegions;
    for (int attempt = 0; attempt < 2; ++attempt) {
        // Regions from an earlier attempt no longer hold once the atlas has been cleared, so each
        // attempt starts with none.
        regions.assign(ui.size(), std::nullopt);
        bool full = false;
        for (std::size_t i = 0; i < ui.size(); ++i) {
            const UiQuad& q = ui[i];
            // A quad whose texture has no pixels in memory gets no region, does not count as a
            // failure to fit, and keeps its own texture.
            if (q.source && q.source->pixels) {
                regions[i] = uiAtlas->Place(q.source->pixels, q.source->width, q.source->height);
                full |= !regions[i];
            } else if (!q.texture || q.texture == textures->White().id) {
                // Plain quads use the atlas's white spot, so they do not break a run of atlas
                // pictures into more draw calls.
                regions[i] = uiAtlas->White();
            }
        }
        if (!full)
            break;
        uiAtlas->Clear();
    }
    for (std::size_t i = 0; i < ui.size(); ++i) {
        UiQuad& q = ui[i];
        if (const std::optional<AtlasRegion>& region = regions[i]) {
            q.uv[0] = region->U(q.uv[0]);
            q.uv[1] = region->V(q.uv[1]);
            q.uv[2] = region->U(q.uv[2]);
            q.uv[3] = region->V(q.uv[3]);
            q.texture = uiAtlas->GetId();
        } else if (!q.texture) {
            q.texture = textures->White().id;
        }
        data.insert(data.end(), q.rect, q.rect + 4);
        data.insert(data.end(), q.uv, q.uv + 4);
        data.insert(data.end(), q.color, q.color + 4);
        data.insert(data.end(), q.radial, q.radial + 4);
    }
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(),
                 GL_STREAM_DRAW);
    // Consecutive quads with one texture share a draw call; the order is kept.
    std::size_t start = 0;
    // Runs one step past the end so that the last run is drawn too. Textures A, A, B draw two
    // quads at i = 2 and one at i = 3; the bounds test comes first, so the step past the end reads
    // no quad.
    for (std::size_t i = 1; i <= ui.size(); ++i) {
        if (i < ui.size() && ui[i].texture == ui[start].texture)
            continue;
        // A run is selected by moving the attribute pointers to its first quad: quad 3 starts at
        // byte 3 * 16 * 4 = 192.
        GlCommon::SetVec4Attributes(1, 4, kFloats * sizeof(float), start * kFloats * sizeof(float));
        glBindTexture(GL_TEXTURE_2D, ui[start].texture);
        glDrawArraysInstanced(GL_TRIANGLE_FAN, 0, 4, static_cast<GLsizei>(i - start));
        ++stats.drawCalls;
        start = i;
    }
    glBindVertexArray(0);
    // Culling stays off and blending on, so a later pass must set those itself.
    glEnable(GL_DEPTH_TEST);
}

}  // namespace Platform
