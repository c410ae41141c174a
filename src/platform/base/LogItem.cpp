/*
 * Expands the item list into a constant table with NONE at index 0, so an item's number is its
 * index.
 */
#include "platform/base/LogItem.h"

#include <array>
#include <cstddef>

namespace engine {
namespace {

#define ENGINE_LOG_ITEM_ROW(name, level, meaning) LogItemInfo{LogLevel::level, #name, meaning},
constexpr std::array ITEMS{LogItemInfo{LogLevel::INFO, "NONE", ""}, ENGINE_LOG_ITEMS(ENGINE_LOG_ITEM_ROW)};
#undef ENGINE_LOG_ITEM_ROW

static_assert(ITEMS.size() == static_cast<size_t>(LogItem::COUNT), "one row per item");

} // namespace

const LogItemInfo& log_item_info(LogItem item) {
    const auto index = static_cast<size_t>(item);
    // COUNT and larger values fall back to the NONE row.
    return index < ITEMS.size() ? ITEMS[index] : ITEMS[0];
}

} // namespace engine
