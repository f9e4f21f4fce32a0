/*
 * Chooses how many frames lie between a figure's poses from the view that SetView stored, so
 * SetView must run again whenever the camera moves.
 */
#include "platform/visual/RigPoseRate.h"

#include <cmath>

#include "platform/math/Mathf.h"
#include "platform/scene/Transform.h"
#include "platform/visual/Camera.h"

namespace Platform {

void RigPoseRate::SetView(const Camera* camera) {
    hasView_ = camera != nullptr;
    if (!camera)
        return;
    const Transform& t = camera->GetTransform();
    eye_ = t.GetPosition();
    axis_ = t.GetForward().Normalized();
    pixelScale_ = 0.5f / std::tan(camera->GetFieldOfView() * Mathf::Deg2Rad * 0.5f);
}

int RigPoseRate::Interval(Vector3 position, float height) const {
    if (!hasView_)
        return 1;
    const float depth = Vector3::Dot(position - eye_, axis_);
    // The negated test sends a NaN depth here too.
    if (!(depth > 0))
        return 8;
    // The figure's share of the view's height is height * pixelScale_ / depth.
    const float share16 = 16 * height * pixelScale_;
    // With a 90 degree view and a height of 2, share16 is 16, so depths 16, 30, 60 and 70 give 1,
    // 2, 4 and 8.
    if (depth <= share16)
        return 1;
    if (depth <= 2 * share16)
        return 2;
    if (depth <= 4 * share16)
        return 4;
    return 8;
}

}  // namespace Platform
