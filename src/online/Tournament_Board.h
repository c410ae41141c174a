#pragma once
// The tournament's leaderboard: the ten records with the most points under "Users", and the player's
// own place among them all, read with the protocol's ordered queries.
//
// While its object is active it asks again every `Refresh_Seconds` (real time; the first time at once).
// The requests run on the database client's worker and their answers come back through the main-thread
// queue, so no frame waits on them; an answer that comes after the board has gone is dropped. A row is
// the place, the name as chosen (the part of the stored name after its random prefix) and the points;
// the player's own row is marked. The place is one more than the number of records with more points,
// counted up to `Place_Limit` (beyond it the place reads as "Place_Limit+"). When the database cannot be
// reached, `Status_Text` says so and the last list it had stays.

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

#include <string>
#include <vector>

namespace engine {
class Image;
class TextLabel;
struct DatabaseReply;
} // namespace engine

class Tournament_Board : public engine::ComponentBase<Tournament_Board> {
  public:
    ENGINE_COMPONENT(Tournament_Board)

    /// One line of the list; its texts are empty while it has no record.
    struct Row {
        engine::Ref<engine::TextLabel> Place;
        engine::Ref<engine::TextLabel> Name;
        engine::Ref<engine::TextLabel> Points;
        engine::Ref<engine::Image> Mark; ///< shown on the player's own row
    };
    /// A record as the list shows it.
    struct Entry {
        std::string key;
        std::string name;
        int64_t points = 0;
    };

    std::vector<Row> Rows; ///< the top of the list, first place first
    engine::Ref<engine::TextLabel> Own_Place_Text;
    engine::Ref<engine::TextLabel> Status_Text;
    std::string Loading_Text;
    std::string Unreachable_Text;
    std::string Empty_Text;    ///< no record has any points yet
    std::string Place_Format;  ///< "{place}" is the player's place
    std::string No_Place_Text; ///< the player has no record yet
    float Refresh_Seconds = 10.0f;
    int Place_Limit = 200;

    void on_enable() override;
    void update() override;
    void Refresh();

    /// The list's entries from a query's answer (JSON text of records keyed by their keys), most points
    /// first and, among equal points, in key order.
    static std::vector<Entry> Entries_Of(const std::string& answer);
    /// The name as chosen from a stored one ("Ab12cd-Oyuncu" → "Oyuncu").
    static std::string Shown_Name(const std::string& stored);

  private:
    static Tournament_Board* Take_Answer(const engine::Ref<Tournament_Board>& self, const engine::DatabaseReply& reply);
    void Show_Top(const std::vector<Entry>& entries);
    void Show_Place(int64_t higher, bool counted_all);
    void Show_Status(const std::string& text);

    double m_next_refresh = 0.0;
    int m_waiting = 0; ///< answers still to come from the last refresh
    bool m_failed = false;
    bool m_shown_once = false;
};
