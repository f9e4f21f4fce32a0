#pragma once
// Canvas: the root of a UI tree, drawn as a screen-space overlay above the 3-D
// scene. It covers the whole screen; with a CanvasScaler on the same object its
// scale factor follows the screen, otherwise it is `scaleFactor`. Root canvases
// draw in ascending sortingOrder (equal orders: the one woken first draws
// first), and within a canvas objects draw in tree order, parents before
// children and earlier siblings before later ones, so later ones are on top.
// A Canvas below another Canvas is a plain part of that tree.

#include <cstdint>
#include <vector>

#include "platform/math/Vector2.h"
#include "platform/scene/Component.h"

namespace Platform {

template <class T>
class TypeBuilder;

class Canvas final : public Component {
public:
    static void Reflect(TypeBuilder<Canvas>& t);

    [[nodiscard]] int GetSortingOrder() const { return sortingOrder_; }
    void SetSortingOrder(int order) { sortingOrder_ = order; }
    // Screen pixels per reference pixel: the CanvasScaler's, else `scaleFactor`.
    [[nodiscard]] float GetScaleFactor() const;
    void SetScaleFactor(float s) { scaleFactor_ = s; }
    // The canvas's size in reference pixels (the screen divided by the scale factor).
    [[nodiscard]] Vector2 GetSize() const;
    // Whether no Canvas sits above this one.
    [[nodiscard]] bool IsRootCanvas() const;
    // Creation order, which breaks ties between equal sorting orders.
    [[nodiscard]] std::uint64_t GetCreationIndex() const { return creationIndex_; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    // The enabled canvases of every runtime, in the order they were enabled.
    [[nodiscard]] static const std::vector<Canvas*>& GetEnabledCanvases();

private:
    int sortingOrder_ = 0;
    float scaleFactor_ = 1;
    std::uint64_t creationIndex_ = 0;
};

}  // namespace Platform
