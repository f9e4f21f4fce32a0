/*
 * The material is looked up once, in the creation hook, and kept; each frame then moves one
 * running offset and writes it to that material, or reports the material as missing.
 */
#include "components/MaterialOffsetMovement.h"

#include "platform/data/Reflect.h"
#include "platform/scene/MissingReference.h"
#include "platform/scene/Time.h"
#include "platform/visual/GraphicsWorld.h"
#include "platform/visual/Material.h"

void MaterialOffsetMovement::Reflect(Platform::TypeBuilder<MaterialOffsetMovement>& t) {
    t.Field("mat", &MaterialOffsetMovement::mat)
        .Field("speed", &MaterialOffsetMovement::speed)
        .Field("crntValue", &MaterialOffsetMovement::crntValue);
}

void MaterialOffsetMovement::Awake() {
    if (mat.IsSet())
        material = Platform::GraphicsWorld::Of(Platform::Runtime::Current()).LoadMaterial(mat.path);
}

void MaterialOffsetMovement::Update() {
    // Scaling by frame time keeps the pace independent of frame rate: at speed 0.5, a 0.02 s frame
    // takes crntValue from 0 to -0.01.
    crntValue -= Platform::Time::DeltaTime() * speed;
    // The horizontal offset is written as 0 each frame.
    if (material)
        material->SetTextureOffset("_BaseMap", {0, crntValue});
    else
        Platform::ReportMissing("the material of MaterialOffsetMovement on " +
                                GetTransform().GetPath());
}
