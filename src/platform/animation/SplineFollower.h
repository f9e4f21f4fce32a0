#pragma once
// SplineFollower: moves a transform along a Catmull-Rom path through control
// points at a steady speed, while playing and enabled. The points are in the
// local space of `space` when it is set (so the path moves with the level),
// else in world space; `target` is the transform it moves (its own when unset).
// Reaching the end stops it and fires `onEndReached`, once in its life.
//
// Speed is path units per second of game time, measured along the curve.
// It moves its target in its frame hook.

#include <vector>

#include "platform/animation/CatmullRomPath.h"
#include "platform/data/SceneEvent.h"
#include "platform/math/Vector3.h"
#include "platform/scene/Component.h"

namespace Platform {

template <class T>
class TypeBuilder;

class SplineFollower final : public Component {
public:
    static void Reflect(TypeBuilder<SplineFollower>& t);

    void Play();
    void Stop();
    [[nodiscard]] bool IsPlaying() const { return playing_; }
    [[nodiscard]] bool HasReachedEnd() const { return endReached_; }

    [[nodiscard]] float GetSpeed() const { return speed_; }
    void SetSpeed(float speed) { speed_ = speed; }
    // Distance travelled along the path from its first point.
    [[nodiscard]] float GetDistance() const { return distance_; }
    [[nodiscard]] float GetLength() const;
    // The world point at a distance along the path.
    [[nodiscard]] Vector3 EvaluateAtDistance(float distance) const;
    void SetPoints(std::vector<Vector3> points);
    [[nodiscard]] SceneEvent& GetOnEndReached() { return onEndReached_; }

    void Start() override;
    void Update() override;

private:
    [[nodiscard]] const CatmullRomPath& GetPath() const;
    void Place();

    std::vector<Vector3> points_;
    Ref<Transform> space_;
    Ref<Transform> target_;
    float speed_ = 1;
    bool playing_ = false;
    float distance_ = 0;
    bool endReached_ = false;
    SceneEvent onEndReached_;
    mutable CatmullRomPath path_;
    mutable std::vector<Vector3> builtFrom_;  // the points path_ was built from
};

}  // namespace Platform
