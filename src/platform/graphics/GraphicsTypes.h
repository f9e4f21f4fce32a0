#pragma once
// The graphics kind's components for the data layer: Camera, Light,
// MeshRenderer, ParticleSystem and CharacterRig. Headless: no window or GL.

namespace Platform {

void RegisterGraphicsTypes();

// Checks the graphics data files under assets/ (materials/, meshes/, rigs/):
// each is read as its kind and its problems added to the library's errors.
class AssetLibrary;
void ValidateGraphicsAssets(AssetLibrary& assets);

}  // namespace Platform
