#pragma once
// The main menu's rank display: the current and next rank's names and icons, the point count, and the
// progress bar toward the next rank.
//
// When it starts it loads the rank record from the stored settings ("Current_Rank_Index",
// "Rank_Names", "Current_Point"), shows the ranks, and fills the bar at once or, with `Delay_State`,
// 3 seconds later (the timed call "Rank_Bar_Calculate"). After all movement, every frame, the labels,
// icons and point count are shown again from the record. Filling the bar first runs the rank check,
// which raises the index to the highest rank of the ladder reached (never lowers it) and stores it with
// its name; the bar then shows the way from the current rank's threshold to the next one (full on the
// top rank). A stored index outside the ladder shows empty names and leaves the bar alone.

#include "menus/My_Scriptable_Objects_Class.h"
#include "menus/Picture_Book.h"
#include "platform/core/Object.h"

#include <optional>
#include <vector>

namespace engine {
class Image;
class Settings;
class TextLabel;
} // namespace engine

class Rank_System : public engine::ComponentBase<Rank_System> {
  public:
    ENGINE_COMPONENT(Rank_System)

    /// Seconds the bar waits with `Delay_State`.
    static constexpr double BAR_DELAY = 3.0;

    int Point_Val = 1; ///< points `Rank_Up` adds
    My_Scriptable_Objects_Class* _My_Scriptable_Objects_Class = nullptr;
    engine::Ref<engine::TextLabel> Current_Rank_Name;
    engine::Ref<engine::TextLabel> Next_Rank_Name;
    Picture_Slot Current_Rank_Icon;
    Picture_Slot Next_Rank_Icon;
    engine::Ref<engine::Object> Bar; ///< filled by scaling along x (its pivot at its left edge)
    engine::Ref<engine::TextLabel> Current_Point;
    bool Delay_State = false;
    const Picture_Book* pictures = nullptr; ///< what the icon names look like

    void start() override;
    void late_update() override;

    /// Adds `Point_Val` to the record's points and runs the rank check; the stored points are not written.
    void Rank_Up();
    /// Runs the rank check, then tweens the bar toward its fill for the record's points.
    void Rank_Bar_Calculate();
    /// Raises the rank index to the highest threshold reached and stores it with its name.
    void Rank_Check();
    /// Shows the two ranks' names and icons and the point count.
    void Update_Rank_Elements();
    ENGINE_OPERATIONS(Rank_System, Rank_Up, Rank_Bar_Calculate, Rank_Check, Update_Rank_Elements)

  private:
    void Show_Ranks();
};

/// The bar's fill, 0 to 1, for POINTS on rank INDEX of the ladder THRESHOLDS: the points since the
/// rank's threshold over the span to the next one; 1 on the top rank; none for an index off the ladder.
std::optional<double> Rank_Bar_Fill(const std::vector<int>& thresholds, int index, int points);

/// Brings RANKS up to the stored rank: index, name and points from the stored settings.
void Load_Stored_Rank(My_Scriptable_Objects_Class& ranks, const engine::Settings& stored);
