#pragma once
// The visual kind's components (what the scene looks like) for the data layer: Camera, Light,
// MeshRenderer, ParticleSystem and CharacterRig. Headless: no window or GL.

namespace Platform {

void RegisterVisualTypes();

// Checks the visual data files under assets/ (materials/, meshes/, rigs/):
// each is read as its kind and its problems added to the library's errors.
class AssetLibrary;
void ValidateVisualAssets(AssetLibrary& assets);

}  // namespace Platform
