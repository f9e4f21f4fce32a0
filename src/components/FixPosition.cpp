/*
 * Pins coordinates by building a callback list once and running it every frame. Start adds one
 * method for each flag that is set, and Update invokes the list; each method reads the position,
 * replaces one coordinate and writes it back.
 */
#include "components/FixPosition.h"

#include "platform/data/Reflect.h"
#include "toolkit/VectorExtentions.h"

using Velmo::Extentions::Vector::VectorExtentions;

void FixPosition::Reflect(Platform::TypeBuilder<FixPosition>& t) {
    t.Field("x", &FixPosition::x)
        .Field("xOffset", &FixPosition::xOffset)
        .Field("y", &FixPosition::y)
        .Field("yOffset", &FixPosition::yOffset)
        .Field("z", &FixPosition::z)
        .Field("zOffset", &FixPosition::zOffset)
        .Field("isLocal", &FixPosition::isLocal);
}

void FixPosition::Start() {
    using Platform::Callback;
    // isLocal picks the method when it is bound, so Update needs no test of space or axis.
    if (x)
        onUpdate.Add(
            Callback::Bind(*this, isLocal ? &FixPosition::Fix_LocalX : &FixPosition::Fix_X));
    if (y)
        onUpdate.Add(
            Callback::Bind(*this, isLocal ? &FixPosition::Fix_LocalY : &FixPosition::Fix_Y));
    if (z)
        onUpdate.Add(
            Callback::Bind(*this, isLocal ? &FixPosition::Fix_LocalZ : &FixPosition::Fix_Z));
}

void FixPosition::Update() {
    if (!onUpdate.IsEmpty())
        onUpdate.Invoke();
}

void FixPosition::Fix_X() {
    Platform::Transform& t = GetTransform();
    // The position is read afresh in each pin, so earlier pins survive: (1, 2, 3) with xOffset 5
    // and zOffset 0 becomes (5, 2, 3), then (5, 2, 0).
    t.SetPosition(VectorExtentions::WithX(t.GetPosition(), xOffset));
}

void FixPosition::Fix_Y() {
    Platform::Transform& t = GetTransform();
    t.SetPosition(VectorExtentions::WithY(t.GetPosition(), yOffset));
}

void FixPosition::Fix_Z() {
    Platform::Transform& t = GetTransform();
    t.SetPosition(VectorExtentions::WithZ(t.GetPosition(), zOffset));
}

// Works relative to the parent, so the object still follows its parent's moves.
void FixPosition::Fix_LocalX() {
    Platform::Transform& t = GetTransform();
    t.SetLocalPosition(VectorExtentions::WithX(t.GetLocalPosition(), xOffset));
}

void FixPosition::Fix_LocalY() {
    Platform::Transform& t = GetTransform();
    t.SetLocalPosition(VectorExtentions::WithY(t.GetLocalPosition(), yOffset));
}

void FixPosition::Fix_LocalZ() {
    Platform::Transform& t = GetTransform();
    t.SetLocalPosition(VectorExtentions::WithZ(t.GetLocalPosition(), zOffset));
}
