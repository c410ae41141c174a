#pragma once
// Names of the asset readers for headers that only declare a record's `load`: including Assets.h would
// bring the JSON library into every user of the record. The record's .cpp includes Assets.h.

namespace engine {

class AssetError;
class AssetFields;
class Assets;
struct Range;

} // namespace engine
