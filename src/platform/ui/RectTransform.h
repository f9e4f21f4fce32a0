#pragma once
// RectTransform: where a UI object sits inside its parent's rectangle. Every
// object under a Canvas has one (the UI components add it when it is missing).
//
// Units are the canvas's reference pixels (screen pixels divided by the
// canvas's scale factor); x grows to the right and y DOWNWARDS, as on screen:
//   anchorMin, anchorMax  fractions of the parent's rectangle, (0, 0) its top-left
//                         corner, (1, 1) its bottom-right; equal anchors pin a
//                         point, different anchors stretch with the parent
//   pivot                 the point of this rectangle (fractions of it, (0, 0) its
//                         top-left) that anchoredPosition places, and the centre of scaling
//   sizeDelta             the size beyond the anchors' span (the size itself when
//                         the anchors are equal)
//   anchoredPosition      the pivot's offset from the anchors' reference point
//
// The layout is written into the object's Transform (its local position, and
// the canvas's own position and scale), so an object's world position is its
// pivot in screen pixels. Game code may move a UI object through its Transform
// (world position = pixels, as the joystick does): the next layout keeps the
// move by deriving anchoredPosition from it. Transform scales (a pulse) scale
// the screen rectangle about the pivot; rotations are not supported.

#include "platform/math/Vector2.h"
#include "platform/scene/Component.h"
#include "platform/ui/Rect.h"

namespace Platform {

class Canvas;
template <class T>
class TypeBuilder;

class RectTransform final : public Component {
public:
    static void Reflect(TypeBuilder<RectTransform>& t);

    [[nodiscard]] Vector2 GetAnchorMin() const { return anchorMin_; }
    void SetAnchorMin(Vector2 v);
    [[nodiscard]] Vector2 GetAnchorMax() const { return anchorMax_; }
    void SetAnchorMax(Vector2 v);
    [[nodiscard]] Vector2 GetPivot() const { return pivot_; }
    void SetPivot(Vector2 v);
    [[nodiscard]] Vector2 GetSizeDelta() const { return sizeDelta_; }
    void SetSizeDelta(Vector2 v);
    // Reads the layout first, so a move made through the Transform shows here.
    [[nodiscard]] Vector2 GetAnchoredPosition();
    void SetAnchoredPosition(Vector2 v);

    // This rectangle in local units relative to its pivot: x = -pivot.x * width.
    [[nodiscard]] Rect GetRect() const;
    [[nodiscard]] Vector2 GetSize() const;
    // This rectangle on screen in pixels, top-left origin, with the canvas's
    // scale and the Transform scales up the tree applied.
    [[nodiscard]] Rect GetScreenRect();
    // The top-most Canvas above (or on) this object, or null when it has none.
    [[nodiscard]] Canvas* GetRootCanvas() const;

    // Brings this object and its parents up to date: a move made through the
    // Transform becomes anchoredPosition, then the layout is written to the
    // Transform. Queries call it; the UI event system runs it each frame.
    void Sync();

    void Awake() override { Sync(); }

private:
    friend class UIEventSystem;

    // A parent rectangle as its children see it: size and pivot in its local units.
    struct Frame {
        Vector2 size;
        Vector2 pivot;
    };
    // The frame of this object's parent (a parent without a RectTransform is an
    // empty rectangle at its origin; the screen's for a root canvas).
    [[nodiscard]] Frame GetParentFrame() const;
    // Lays out this object alone inside `parent`; returns its own frame.
    Frame SyncSelf(const Frame& parent);
    [[nodiscard]] bool IsRootCanvasObject() const;
    // The screen rectangle from the last Sync's size and the Transform as it is.
    [[nodiscard]] Rect ReadScreenRect() const;

    Vector2 anchorMin_{0.5f, 0.5f};
    Vector2 anchorMax_{0.5f, 0.5f};
    Vector2 pivot_{0.5f, 0.5f};
    Vector2 sizeDelta_{100, 100};
    Vector2 anchoredPosition_;
    Vector2 size_;         // as of the last Sync
    Vector2 lastLocal_;    // the Transform's local x, y as of the last Sync
    bool synced_ = false;  // until the first Sync the fields win over the Transform
};

}  // namespace Platform
