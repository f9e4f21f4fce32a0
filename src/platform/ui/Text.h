#pragma once
// Text: a label drawn in its rectangle with a TrueType font (DejaVu Sans unless
// `font` names one under assets/), in its colour, aligned by `alignment`.
// fontSize is in reference pixels; GetScreenFontSize gives the pixel size to
// rasterise. Unlike images, labels do not take presses unless asked to
// (raycastTarget false by default), so a score or level label never eats a drag.
// An outline (outlineWidth reference pixels of outlineColor around every glyph)
// keeps a label readable over the moving scene; width 0 draws none. `bold`
// draws the font's bold face (the default font's, or emboldened glyphs).

#include <string>

#include "platform/data/TemplateRef.h"
#include "platform/ui/Graphic.h"

namespace Platform {

template <class T>
class TypeBuilder;

enum class TextAnchor {
    UpperLeft = 0,
    UpperCenter = 1,
    UpperRight = 2,
    MiddleLeft = 3,
    MiddleCenter = 4,
    MiddleRight = 5,
    LowerLeft = 6,
    LowerCenter = 7,
    LowerRight = 8,
};

class Text final : public Graphic {
public:
    Text();
    static void Reflect(TypeBuilder<Text>& t);

    [[nodiscard]] const std::string& GetText() const { return text_; }
    void SetText(std::string text) { text_ = std::move(text); }
    [[nodiscard]] int GetFontSize() const { return fontSize_; }
    void SetFontSize(int size) { fontSize_ = size; }
    [[nodiscard]] TextAnchor GetAlignment() const { return alignment_; }
    void SetAlignment(TextAnchor a) { alignment_ = a; }
    // A .ttf under assets/; unset means the default font, DejaVu Sans.
    [[nodiscard]] const AssetPath& GetFont() const { return font_; }
    void SetFont(AssetPath font) { font_ = std::move(font); }

    [[nodiscard]] bool IsBold() const { return bold_; }
    void SetBold(bool bold) { bold_ = bold; }
    [[nodiscard]] Color GetOutlineColor() const { return outlineColor_; }
    void SetOutlineColor(Color c) { outlineColor_ = c; }
    // In reference pixels, like fontSize; 0 or less: no outline.
    [[nodiscard]] float GetOutlineWidth() const { return outlineWidth_; }
    void SetOutlineWidth(float w) { outlineWidth_ = w; }
    // outlineWidth in screen pixels, scaled as the font is.
    [[nodiscard]] float GetScreenOutlineWidth() const;

    // fontSize in screen pixels: times the canvas scale and the Transform scale.
    [[nodiscard]] float GetScreenFontSize() const;
    // 0, 0.5 or 1: where the text sits horizontally (left, centre, right) and
    // vertically (top, middle, bottom) in its rectangle.
    [[nodiscard]] float GetHorizontalAlignment() const;
    [[nodiscard]] float GetVerticalAlignment() const;

    static constexpr const char* kDefaultFontFamily = "DejaVu Sans";

private:
    std::string text_;
    int fontSize_ = 14;
    TextAnchor alignment_ = TextAnchor::UpperLeft;
    AssetPath font_;
    bool bold_ = false;
    Color outlineColor_{0, 0, 0, 1};
    float outlineWidth_ = 0;
};

}  // namespace Platform
