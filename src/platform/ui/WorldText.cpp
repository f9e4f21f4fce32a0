/*
 * Lists a label in the current runtime's GraphicsWorld while it is enabled, and turns its
 * alignment into box fractions.
 */
#include "platform/ui/WorldText.h"

#include "platform/data/Reflect.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/EnumCodec.h"
#include "platform/visual/GraphicsWorld.h"

namespace Platform {

void WorldText::Reflect(TypeBuilder<WorldText>& t) {
    t.Field("text", &WorldText::text_)
        .Field("size", &WorldText::size_)
        .Field("color", &WorldText::color_)
        .Field("alignment", &WorldText::alignment_)
        .Field("font", &WorldText::font_);
}

float WorldText::GetHorizontalAlignment() const {
    const int i = static_cast<int>(alignment_);
    // Alignments run row by row, three to a row, so the remainder is the column: 5 gives 2, hence
    // 1.0. Values outside 0..8 count as 4, the middle.
    return static_cast<float>((i >= 0 && i <= 8 ? i : 4) % 3) * 0.5f;
}

float WorldText::GetVerticalAlignment() const {
    const int i = static_cast<int>(alignment_);
    return static_cast<float>((i >= 0 && i <= 8 ? i : 4) / 3) * 0.5f;
}

void WorldText::OnEnable() {
    GraphicsWorld::Of(Runtime::Current()).texts.Add(this);
}

void WorldText::OnDisable() {
    GraphicsWorld::Of(Runtime::Current()).texts.Remove(this);
}

}  // namespace Platform
