#pragma once
// Private to platform/tween: TweenData, one tween as the engine stores it
// (Tweens.cpp builds them, TweenEngine.cpp runs them); game code uses the Tween
// handle and the Tweens functions instead.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"
#include "platform/scene/Callback.h"
#include "platform/scene/Object.h"
#include "platform/tween/Ease.h"

namespace Platform {

enum class TweenKind : std::uint8_t {
    Position,       // world position of a Transform: from -> to
    PositionAxis,   // one axis of a Transform's world position: from.x -> to.x
    BodyPosition,   // world position of a Rigidbody, through MovePosition: from -> to
    Rotation,       // world rotation of a Transform: qFrom -> qTo, shortest way
    LocalScale,     // local scale of a Transform: from -> to
    Float,          // a value through a setter: from.x -> to.x
    Path,           // world position along straight segments (extra->path)
    ShakeRotation,  // local rotation qFrom offset by extra->shake
};

// What the tween's target is, so the engine can tell when it is being destroyed.
enum class TweenTarget : std::uint8_t { Component, GameObject };

// The data of the kinds that need more than two values. Kept behind a pointer
// so the common tweens stay small, and at a fixed address while callbacks run.
struct TweenExtra {
    std::function<void(float)> setter;  // Float
    std::vector<Vector3> points;  // Path: the start, then the waypoints; Shake: offsets (degrees)
    std::vector<float> lengths;   // Path: distance from the start to each point
};

struct TweenData {
    ObjectId target;
    TweenKind kind = TweenKind::Position;
    TweenTarget targetKind = TweenTarget::Component;
    Ease ease = Ease::OutQuad;
    std::uint8_t axis = 0;  // PositionAxis: 0 x, 1 y, 2 z
    bool alive = true;      // false once completed or killed; removed at the end of the step
    std::uint32_t slot = 0;
    long bornFrame = 0;  // not advanced in the frame that created it
    float duration = 0;
    double elapsed = 0;
    Vector3 from, to;
    Quaternion qFrom, qTo;
    std::unique_ptr<TweenExtra> extra;
    CallbackList onUpdate;
    CallbackList onComplete;
};

}  // namespace Platform
