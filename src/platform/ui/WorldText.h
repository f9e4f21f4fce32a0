#pragma once
// WorldText: a label standing in the 3-D scene on its object, such as the
// multiplier on a wall. It lies in the object's x-y plane, reading along +x
// with +y up, and is read by a viewer looking along the object's +z (as the
// game's camera looks down the road): it turns, moves and scales with its
// object, and what stands in front of it hides it. Seen from behind it shows
// mirrored. `size` is the font size in world units (an em: capitals stand about
// 0.73 of it); `alignment` says which point of the label's box sits at the
// object's origin (MiddleCenter: its middle). Lines break at "\n". It is drawn
// unlit, in its colour, blended over what is behind it; put it a hair in front
// of the surface it is written on (0.01 units will do).

#include <string>

#include "platform/data/TemplateRef.h"
#include "platform/math/Color.h"
#include "platform/scene/Component.h"
#include "platform/ui/Text.h"

namespace Platform {

template <class T>
class TypeBuilder;

class WorldText final : public Component {
public:
    static void Reflect(TypeBuilder<WorldText>& t);

    [[nodiscard]] const std::string& GetText() const { return text_; }
    void SetText(std::string text) { text_ = std::move(text); }
    [[nodiscard]] float GetSize() const { return size_; }
    void SetSize(float size) { size_ = size; }
    [[nodiscard]] Color GetColor() const { return color_; }
    void SetColor(Color c) { color_ = c; }
    [[nodiscard]] TextAnchor GetAlignment() const { return alignment_; }
    void SetAlignment(TextAnchor a) { alignment_ = a; }
    // A .ttf under assets/; unset means DejaVu Sans.
    [[nodiscard]] const AssetPath& GetFont() const { return font_; }
    void SetFont(AssetPath font) { font_ = std::move(font); }

    // 0, 0.5 or 1: the origin at the label's left, centre or right, and at its
    // top, middle or bottom.
    [[nodiscard]] float GetHorizontalAlignment() const;
    [[nodiscard]] float GetVerticalAlignment() const;

    void OnEnable() override;
    void OnDisable() override;

private:
    std::string text_;
    float size_ = 1;
    Color color_ = Color::White();
    TextAnchor alignment_ = TextAnchor::MiddleCenter;
    AssetPath font_;
};

}  // namespace Platform
