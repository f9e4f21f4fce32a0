/*
 * Reads per-vertex colours from the shared mesh but writes them to the holder's own copy, so
 * painting one holder leaves others with the same mesh unchanged.
 */
#include "toolkit/ColorExtentions.h"

#include <vector>

#include "platform/visual/Mesh.h"
#include "platform/visual/MeshRenderer.h"

namespace Velmo::Extentions::Colors {

Platform::Color ColorExtentions::GetColor(const Platform::MeshRenderer& meshHolder) {
    const Platform::Mesh* mesh = meshHolder.GetSharedMesh();
    if (mesh && !mesh->GetColors().empty())
        return mesh->GetColors().front();
    return Platform::Color::White();
}

void ColorExtentions::SetColor(Platform::MeshRenderer* meshHolder, Platform::Color color) {
    if (!meshHolder)
        return;
    Platform::Mesh* mesh = meshHolder->GetMesh();
    if (!mesh)
        return;
    // This is a copy of the list, so the edits reach the mesh only through SetColors.
    std::vector<Platform::Color> colors = mesh->GetColors();
    if (colors.empty())
        colors.resize(mesh->GetVertexCount());
    for (Platform::Color& c : colors)
        c = color;
    mesh->SetColors(std::move(colors));
}

}  // namespace Velmo::Extentions::Colors
