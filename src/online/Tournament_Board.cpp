/*
 * Polls the database for two things at once, the top records and the count of records above the
 * player, and writes the answers into text labels. The update starts a refresh when the time has
 * come and no answer is outstanding; each answer passes through Take_Answer, which counts it in
 * and sorts out failures before anything is drawn. The waiting count and the failure flag are
 * shared by both answers, which may arrive in either order.
 */
#include "online/Tournament_Board.h"

#include "platform/core/Object.h"
#include "platform/core/World.h"
#include "platform/services/OnlineServices.h"
#include "platform/ui/Image.h"
#include "platform/ui/TextLabel.h"
#include "state/Stored_Keys.h"

#include <algorithm>
#include <nlohmann/json.hpp>

namespace {

constexpr const char* RECORDS = "Users";

void set_text(const engine::Ref<engine::TextLabel>& label, const std::string& text) {
    if (engine::TextLabel* shown = label.get()) {
        shown->text = text;
    }
}

std::string with_place(const std::string& format, const std::string& place) {
    std::string text = format;
    const size_t at = text.find("{place}");
    // Only the first "{place}" is replaced, and 7 is its length: "Rank {place}" with "12" gives
    // "Rank 12". A format without it is shown unchanged.
    if (at != std::string::npos) {
        text.replace(at, 7, place);
    }
    return text;
}

} // namespace

std::string Tournament_Board::Shown_Name(const std::string& stored) {
    const size_t dash = stored.find('-');
    // Cuts at the first dash, so later dashes stay in the name: "Ab-c-d" gives "c-d". With no
    // dash, or nothing after it as in "Ab-", the whole stored name is shown.
    return dash != std::string::npos && dash + 1 < stored.size() ? stored.substr(dash + 1) : stored;
}

std::vector<Tournament_Board::Entry> Tournament_Board::Entries_Of(const std::string& answer) {
    std::vector<Entry> entries;
    // With exceptions turned off, malformed text gives a discarded value, which is not an object
    // and so ends as an empty list.
    const nlohmann::json records = nlohmann::json::parse(answer, nullptr, false);
    if (!records.is_object()) {
        return entries;
    }
    for (const auto& [key, record] : records.items()) {
        // A record without a numeric "point" cannot be ranked and is left out; one without a text
        // name stays and shows its key.
        if (!record.is_object() || !record.contains("point") || !record["point"].is_number()) {
            continue;
        }
        const auto name = record.find("username");
        entries.push_back(
            {.key = key,
             .name = name != record.end() && name->is_string() ? Shown_Name(name->get<std::string>()) : key,
             .points = record["point"].get<int64_t>()});
    }
    // The parsed object is walked in key order, not by points, so the ranking is made here. Keys
    // are unique, so equal points cannot make rows swap between refreshes.
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        return a.points != b.points ? a.points > b.points : a.key < b.key;
    });
    return entries;
}

void Tournament_Board::on_enable() {
    if (!m_shown_once) {
        Show_Status(Loading_Text);
    }
    m_next_refresh = 0.0; // at once
}

void Tournament_Board::update() {
    // Waiting for both answers keeps refreshes from overlapping. With 10 seconds between them, one
    // started at 30 is due again at 40, but if its last answer comes at 43 the next starts then.
    // Unscaled time keeps this going while the time scale is 0.
    if (m_waiting == 0 && world().time().unscaled_time >= m_next_refresh) {
        m_next_refresh = world().time().unscaled_time + Refresh_Seconds;
        Refresh();
    }
}

// The board an answer is for, once it has counted the answer in; null when the board has gone, or when
// the answer is a failure (then the board says the database cannot be reached, and keeps its list).
Tournament_Board* Tournament_Board::Take_Answer(const engine::Ref<Tournament_Board>& self,
                                                const engine::DatabaseReply& reply) {
    Tournament_Board* board = self.get();
    if (board == nullptr) {
        return nullptr;
    }
    // Counted before the result is looked at; otherwise a failed answer would leave the count
    // above 0 and stop all later refreshes.
    --board->m_waiting;
    if (!reply.ok) {
        board->m_failed = true;
        board->Show_Status(board->Unreachable_Text);
        return nullptr;
    }
    return board;
}

void Tournament_Board::Refresh() {
    engine::OnlineServices& services = world().system<engine::OnlineServices>();
    const std::shared_ptr<engine::RealtimeDatabase> db = services.database(services.database_url);
    const engine::Ref<Tournament_Board> self(*this);
    // One for each query below; the number must match them, or the board refreshes too early or
    // never again.
    m_waiting = 2;
    m_failed = false;
    // The order is ascending by points, so the last records are the highest, one for each row.
    db->query(RECORDS, {.order_by = "point", .limit_to_last = Rows.size()}, [self](const engine::DatabaseReply& reply) {
        if (Tournament_Board* board = Take_Answer(self, reply)) {
            board->Show_Top(Entries_Of(reply.body));
        }
    });
    // The records with more points than the player's, up to the limit: their count is the place.
    const int64_t points = std::max<int64_t>(0, state::Get(world().settings(), state::Keys::Current_Point));
    const bool has_record = state::Has(world().settings(), state::Keys::username);
    db->query(RECORDS,
              {.order_by = "point",
               .limit_to_first = static_cast<size_t>(Place_Limit),
               .start_at = std::to_string(points + 1)},
              [self, has_record](const engine::DatabaseReply& reply) {
                  Tournament_Board* board = Take_Answer(self, reply);
                  if (board == nullptr) {
                      return;
                  }
                  const nlohmann::json higher = nlohmann::json::parse(reply.body, nullptr, false);
                  // When nobody is higher the answer is JSON null, not an object, and the count of
                  // 0 gives place 1.
                  const int64_t count = higher.is_object() ? static_cast<int64_t>(higher.size()) : 0;
                  if (has_record) {
                      // Reaching the limit means there may be more records than were returned: at
                      // a limit of 200, a count of 199 shows "200" and a count of 200 shows
                      // "200+".
                      board->Show_Place(count, count < board->Place_Limit);
                  } else {
                      set_text(board->Own_Place_Text, board->No_Place_Text);
                  }
              });
}

void Tournament_Board::Show_Top(const std::vector<Entry>& entries) {
    m_shown_once = true;
    const std::string own_key = state::Get(world().settings(), state::Keys::userkey);
    for (size_t i = 0; i < Rows.size(); ++i) {
        const Row& row = Rows[i];
        // Rows beyond the entries are cleared and unmarked, so a shorter list leaves no old lines
        // behind.
        const bool filled = i < entries.size();
        set_text(row.Place, filled ? std::to_string(i + 1) + "." : "");
        set_text(row.Name, filled ? entries[i].name : "");
        set_text(row.Points, filled ? std::to_string(entries[i].points) : "");
        if (engine::Image* mark = row.Mark.get()) {
            mark->object().set_active(filled && entries[i].key == own_key);
        }
    }
    // If the place query failed first, its unreachable message stays; otherwise the status is
    // cleared or says the list is empty.
    if (!m_failed) {
        Show_Status(entries.empty() ? Empty_Text : std::string());
    }
}

void Tournament_Board::Show_Place(int64_t higher, bool counted_all) {
    set_text(Own_Place_Text,
             with_place(Place_Format, counted_all ? std::to_string(higher + 1) : std::to_string(Place_Limit) + "+"));
}

void Tournament_Board::Show_Status(const std::string& text) {
    set_text(Status_Text, text);
}
