#pragma once
// BoxCollider: a box of `size` centred at `center`, both in the object's local
// units; both can be changed while running and apply at once.

#include "platform/physics/Collider.h"

namespace Platform {

template <class T>
class TypeBuilder;

class BoxCollider final : public Collider {
public:
    static void Reflect(TypeBuilder<BoxCollider>& t);

    [[nodiscard]] Vector3 GetSize() const { return size_; }
    void SetSize(Vector3 size);
    [[nodiscard]] Vector3 GetCenter() const { return center_; }
    void SetCenter(Vector3 center);

    [[nodiscard]] ShapeDesc DescribeShape() const override;

private:
    Vector3 size_{1, 1, 1};
    Vector3 center_;
};

}  // namespace Platform
