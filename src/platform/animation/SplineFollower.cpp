/*
 * Walks a distance along a curve and puts a transform at the point found there. Update adds speed
 * times frame time, places the target and, at the end of the path, stops and fires the event. The
 * curve is built from the points when it is next needed, so setting points does no curve work
 * itself.
 */
#include "platform/animation/SplineFollower.h"

#include <algorithm>

#include "platform/data/Reflect.h"
#include "platform/log/Log.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Runtime.h"

namespace Platform {

void SplineFollower::Reflect(TypeBuilder<SplineFollower>& t) {
    t.Field("points", &SplineFollower::points_);
    t.Field("space", &SplineFollower::space_);
    t.Field("target", &SplineFollower::target_);
    t.Field("speed", &SplineFollower::speed_);
    t.Field("playing", &SplineFollower::playing_);
    t.Field("distance", &SplineFollower::distance_, AtLeast(0));
    t.Field("endReached", &SplineFollower::endReached_);
    t.Field("onEndReached", &SplineFollower::onEndReached_);
    t.Operation("Play", &SplineFollower::Play);
    t.Operation("Stop", &SplineFollower::Stop);
}

const CatmullRomPath& SplineFollower::GetPath() const {
    // Rebuilt when the points change, by data or by code.
    if (builtFrom_ != points_) {
        path_ = CatmullRomPath(points_);
        builtFrom_ = points_;
    }
    return path_;
}

void SplineFollower::SetPoints(std::vector<Vector3> points) {
    points_ = std::move(points);
}

float SplineFollower::GetLength() const {
    return GetPath().GetLength();
}

Vector3 SplineFollower::EvaluateAtDistance(float distance) const {
    const Vector3 local = GetPath().PointAtDistance(distance);
    const Transform* space = space_.Get();
    return space ? space->TransformPoint(local) : local;
}

void SplineFollower::Play() {
    if (points_.empty()) {
        Log::Warning("{}: spline follower has no points to follow", GetTransform().GetPath());
        return;
    }
    playing_ = true;
}

void SplineFollower::Stop() {
    playing_ = false;
}

void SplineFollower::Place() {
    Transform* target = target_.Get();
    (target ? *target : GetTransform()).SetPosition(EvaluateAtDistance(distance_));
}

void SplineFollower::Start() {
    if (!points_.empty())
        Place();
}

void SplineFollower::Update() {
    if (!playing_ || points_.empty())
        return;
    const float length = GetLength();
    // At distance 9.9 of 10 with speed 4 and 0.1 seconds, 10.3 is cut to 10, so the test below
    // meets the end exactly.
    distance_ =
        std::clamp(distance_ + speed_ * Runtime::Current().GetClock().deltaTime, 0.0f, length);
    Place();
    if (distance_ < length)
        return;
    // Both flags are set before the event runs, so a handler that calls Play is not undone
    // afterwards.
    playing_ = false;
    if (endReached_)
        return;
    endReached_ = true;
    onEndReached_.Invoke();
}

}  // namespace Platform
