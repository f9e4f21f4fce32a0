#pragma once
// CapsuleCollider: a capsule of `radius` and end-to-end `height` along the
// local axis `direction` (0 x, 1 y, 2 z), centred at `center`. A height below
// twice the radius gives a sphere.

#include "platform/physics/Collider.h"

namespace Platform {

template <class T>
class TypeBuilder;

class CapsuleCollider final : public Collider {
public:
    static void Reflect(TypeBuilder<CapsuleCollider>& t);

    [[nodiscard]] float GetRadius() const { return radius_; }
    void SetRadius(float radius);
    [[nodiscard]] float GetHeight() const { return height_; }
    void SetHeight(float height);
    [[nodiscard]] int GetDirection() const { return direction_; }
    void SetDirection(int direction);
    [[nodiscard]] Vector3 GetCenter() const { return center_; }
    void SetCenter(Vector3 center);

    [[nodiscard]] ShapeDesc DescribeShape() const override;

private:
    float radius_ = 0.5f;
    float height_ = 2.0f;
    int direction_ = 1;
    Vector3 center_;
};

}  // namespace Platform
