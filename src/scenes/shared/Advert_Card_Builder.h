#pragma once
// The desktop's rewarded-advert card, built onto a canvas: an always-active holder "Advert_Card" with the
// card component, and under it the authored full-screen overlay (inactive until an advert is shown)
// with its countdown label and close button. Build it last on the canvas so it covers the rest.

namespace engine {
class Object;
class World;
} // namespace engine
class Advert_Card;
struct Online_Data;
struct Scene_Look;

/// Builds the card under CANVAS; throws engine::AssetError when the authored card lacks a part.
Advert_Card& Build_Advert_Card(engine::World& world, engine::Object& canvas, const Online_Data& data,
                               const Scene_Look& style);
