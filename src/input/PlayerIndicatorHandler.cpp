/*
 * Swaps one per-frame callback to change how the indicator keeps up with the girl. The two public
 * operations assign it together with the parent, and Update runs it after resetting the rotation.
 * Nothing is assigned until one of them is called, so before that only the rotation is touched.
 */
#include "input/PlayerIndicatorHandler.h"

#include "core/Configs.h"
#include "platform/data/Reflect.h"
#include "platform/math/Mathf.h"
#include "platform/scene/MissingReference.h"
#include "toolkit/VectorExtentions.h"

using Platform::Vector3;

void PlayerIndicatorHandler::Reflect(Platform::TypeBuilder<PlayerIndicatorHandler>& t) {
    t.Field("girlParent", &PlayerIndicatorHandler::girlParent)
        .Field("fp", &PlayerIndicatorHandler::fp)
        .Field("lp", &PlayerIndicatorHandler::lp)
        .Field("dif", &PlayerIndicatorHandler::dif)
        .Operation("OnMouseMovement", &PlayerIndicatorHandler::OnMouseMovement)
        .Operation("OnFreeMovement", &PlayerIndicatorHandler::OnFreeMovement);
}

void PlayerIndicatorHandler::Update() {
    GetTransform().SetRotation(Platform::Quaternion::Identity());
    if (!onUpdate.IsEmpty())
        onUpdate.Invoke();
}

void PlayerIndicatorHandler::OnMouseMovement() {
    GetTransform().SetParent(nullptr, true);
    // Sampled at the press, so the first UpdatePosition moves by one step and not by all the
    // ground covered since the last drag.
    if (const auto* girl = Platform::CheckPresent(girlParent.Get(), "the indicator's girl point"))
        fp = girl->GetPosition();
    onUpdate.Assign(Platform::Callback::Bind(*this, &PlayerIndicatorHandler::UpdatePosition));
}

void PlayerIndicatorHandler::UpdatePosition() {
    const auto* girl = Platform::CheckPresent(girlParent.Get(), "the indicator's girl point");
    if (!girl)
        return;
    lp = girl->GetPosition();
    dif = lp - fp;
    // Only z is passed on: if she goes from z 10 to 10.2, the indicator moves 0.2 and its x stays
    // put.
    GetTransform().Translate({0, 0, dif.z}, true);
    fp = lp;
}

void PlayerIndicatorHandler::OnFreeMovement() {
    onUpdate.Assign(Platform::Callback::Bind(*this, &PlayerIndicatorHandler::FitXOffset));
    if (auto* girl = Platform::CheckPresent(girlParent.Get(), "the indicator's girl point"))
        GetTransform().SetParent(girl, true);
}

void PlayerIndicatorHandler::FitXOffset() {
    using Velmo::Extentions::Vector::VectorExtentions;
    constexpr float bound = Configs::Player::Positioning::XOffset;
    const Vector3 p = GetTransform().GetPosition();
    GetTransform().SetPosition(
        VectorExtentions::WithX(p, Platform::Mathf::Clamp(p.x, -bound, bound)));
}
