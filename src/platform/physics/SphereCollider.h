#pragma once
// SphereCollider: a sphere of `radius` centred at `center` (local units; the
// largest axis of the object's scale applies to the radius).

#include "platform/physics/Collider.h"

namespace Platform {

template <class T>
class TypeBuilder;

class SphereCollider final : public Collider {
public:
    static void Reflect(TypeBuilder<SphereCollider>& t);

    [[nodiscard]] float GetRadius() const { return radius_; }
    void SetRadius(float radius);
    [[nodiscard]] Vector3 GetCenter() const { return center_; }
    void SetCenter(Vector3 center);

    [[nodiscard]] ShapeDesc DescribeShape() const override;

private:
    float radius_ = 0.5f;
    Vector3 center_;
};

}  // namespace Platform
