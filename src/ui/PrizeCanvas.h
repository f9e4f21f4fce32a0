#pragma once
// PrizeCanvas: the prize meter panel (templates/PrizeCanvas.json). It only
// names its parts; PrizeHandler prepares it and UIManager animates it. The
// template keeps its own group at alpha 0 and the glow inactive, so nothing
// shows until a prize is.

#include "platform/scene/Component.h"

namespace Platform {
class Button;
class CanvasGroup;
class Image;
class Text;
template <class T>
class TypeBuilder;
}  // namespace Platform

class PrizeCanvas : public Platform::Component {
public:
    static void Reflect(Platform::TypeBuilder<PrizeCanvas>& t);

    Platform::Ref<Platform::CanvasGroup> canvasGroup;  // the panel's own group
    Platform::Ref<Platform::Image> img_prizeBg;        // the picture, unfilled
    Platform::Ref<Platform::Image> img_prizeVisible;   // the picture, filled 0..1
    Platform::Ref<Platform::Image> img_sunShine;       // the glow of a full meter
    Platform::Ref<Platform::Text> txt_percentage;
    Platform::Ref<Platform::Button> btnReceivePrize;  // becomes UIManager's getPrize
};
