/*
 * Works out the player's rank from points and shows it as names, icons, a points label and a bar.
 * At start the stored rank is copied into the shared record and shown, then Rank_Bar_Calculate, at
 * once or after a delay, settles the rank through Rank_Check and scales the bar. After that
 * late_update redraws names, icons and points from the record every frame, so code that changes
 * the rank only has to change the record.
 */
#include "menus/Rank_System.h"

#include "platform/core/World.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/TextLabel.h"
#include "state/Saturating.h"
#include "state/Stored_Keys.h"

#include <algorithm>

namespace {

// The bar's height while it fills; the full bar is (1, 1, 1).
constexpr float BAR_FILL_HEIGHT = 1.020996f;

const std::string* name_at(const My_Scriptable_Objects_Class& ranks, long index) {
    if (index < 0 || index >= static_cast<long>(ranks.Rank_Names.size())) {
        return nullptr;
    }
    return &ranks.Rank_Names[static_cast<size_t>(index)];
}

std::string icon_at(const My_Scriptable_Objects_Class& ranks, long index) {
    if (index < 0 || index >= static_cast<long>(ranks.Rank_Icons.size())) {
        return "";
    }
    return ranks.Rank_Icons[static_cast<size_t>(index)];
}

// A null text clears the label, so a rank outside the ladder leaves no old name standing.
void set_text(engine::Ref<engine::TextLabel>& label, const std::string* text) {
    if (engine::TextLabel* shown = label.get()) {
        shown->text = text != nullptr ? *text : "";
    }
}

} // namespace

// The share of the way from this rank's threshold to the next. With thresholds 0, 100, 300, index
// 1 and 150 points it is (150 - 100) / 200 = 0.25. The top rank has no next threshold and counts
// as full; an index outside the ladder gives no value. The clamp covers points that do not belong
// to the index: 50 points at index 1 give 0.
std::optional<double> Rank_Bar_Fill(const std::vector<int>& thresholds, int index, int points) {
    if (index < 0 || static_cast<size_t>(index) >= thresholds.size()) {
        return std::nullopt;
    }
    const auto at = static_cast<size_t>(index);
    if (at + 1 == thresholds.size()) {
        return 1.0;
    }
    const double floor = thresholds[at];
    const double span = static_cast<double>(thresholds[at + 1]) - floor;
    return std::clamp((static_cast<double>(points) - floor) / span, 0.0, 1.0);
}

void Load_Stored_Rank(My_Scriptable_Objects_Class& ranks, const engine::Settings& stored) {
    ranks.Current_Rank_Index = state::Get(stored, state::Keys::Current_Rank_Index);
    ranks.Current_Rank_Name = state::Get(stored, state::Keys::Rank_Names);
    ranks.Current_Point = state::Get_Amount(stored, state::Keys::Current_Point);
}

void Rank_System::start() {
    if (_My_Scriptable_Objects_Class == nullptr) {
        return;
    }
    Load_Stored_Rank(*_My_Scriptable_Objects_Class, world().settings());
    Show_Ranks();
    if (Delay_State) {
        // The method is named by text here, so renaming it means changing this string as well.
        invoke("Rank_Bar_Calculate", BAR_DELAY);
    } else {
        Rank_Bar_Calculate();
    }
}

void Rank_System::late_update() {
    Update_Rank_Elements();
}

void Rank_System::Rank_Up() {
    if (_My_Scriptable_Objects_Class == nullptr) {
        return;
    }
    _My_Scriptable_Objects_Class->Current_Point =
        state::Saturating_Add(_My_Scriptable_Objects_Class->Current_Point, Point_Val);
    Rank_Check();
}

void Rank_System::Rank_Bar_Calculate() {
    if (_My_Scriptable_Objects_Class == nullptr) {
        return;
    }
    Rank_Check(); // the bar shows the way from the rank reached, not from last visit's
    const My_Scriptable_Objects_Class& ranks = *_My_Scriptable_Objects_Class;
    const std::optional<double> fill =
        Rank_Bar_Fill(ranks.Rank_Reach_Points, ranks.Current_Rank_Index, ranks.Current_Point);
    // With no valid rank, such as index -1, the bar keeps its present scale.
    if (fill && Bar) {
        const engine::TweenDesc desc{.ease = engine::Ease::IN_SINE};
        world().system<engine::Tweens>().scale(Bar, {static_cast<float>(*fill), BAR_FILL_HEIGHT, 1.0f}, 1.0f, desc);
    }
}

void Rank_System::Rank_Check() {
    if (_My_Scriptable_Objects_Class == nullptr) {
        return;
    }
    My_Scriptable_Objects_Class& ranks = *_My_Scriptable_Objects_Class;
    const std::vector<int>& reach = ranks.Rank_Reach_Points;
    int reached = 0;
    // Searches from the top so that the highest threshold met wins: with 0, 100, 300 and 150
    // points, rank 2 fails and rank 1 is taken. Here 0 means none found, so rank 0 itself is never
    // chosen.
    for (int rank = static_cast<int>(reach.size()) - 1; rank >= 1 && reached == 0; --rank) {
        if (static_cast<size_t>(rank) < reach.size() && ranks.Current_Point >= reach[static_cast<size_t>(rank)]) {
            reached = rank;
        }
    }
    if (reached != 0) {
        ranks.Current_Rank_Index = reached;
        // The name can be read without a null check because load demands one name per threshold.
        ranks.Current_Rank_Name = *name_at(ranks, reached);
        engine::Settings& stored = world().settings();
        state::Set(stored, state::Keys::Current_Rank_Index, reached);
        state::Set(stored, state::Keys::Rank_Names, ranks.Current_Rank_Name);
    } else if (const std::string* name = name_at(ranks, ranks.Current_Rank_Index)) {
        ranks.Current_Rank_Name = *name;
    }
}

void Rank_System::Update_Rank_Elements() {
    if (_My_Scriptable_Objects_Class == nullptr) {
        return;
    }
    Show_Ranks();
    if (engine::TextLabel* points = Current_Point.get()) {
        points->text = std::to_string(_My_Scriptable_Objects_Class->Current_Point);
    }
}

// Needs the record to be set; start and Update_Rank_Elements test that before calling. At index -1
// the current side is cleared and the next side shows rank 0; at the top rank the next side is
// cleared.
void Rank_System::Show_Ranks() {
    const My_Scriptable_Objects_Class& ranks = *_My_Scriptable_Objects_Class;
    const long index = ranks.Current_Rank_Index;
    set_text(Current_Rank_Name, name_at(ranks, index));
    set_text(Next_Rank_Name, name_at(ranks, index + 1));
    Show_Picture(Current_Rank_Icon, icon_at(ranks, index), pictures);
    Show_Picture(Next_Rank_Icon, icon_at(ranks, index + 1), pictures);
}
