#pragma once
// Adds the per-World services: the simulated ad network, the gallery picker and the in-game
// file browser, with their views (the ad overlay and the file-browser dialog). Returns the ad
// network so the app can hook the sound pause into it.
namespace ew {

class World;
class AdNetwork;

AdNetwork& InstallServices(World& world);

}  // namespace ew
