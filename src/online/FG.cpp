/*
 * Keeps one player's tournament record in the online database, with the player's key, name and
 * points in the stored settings. The constructor opens the database and settles the key first,
 * because each request's path is built from it. Saving points starts a routine on the host
 * component that reads the record and then updates it, replaces a missing one, or gives up when
 * the read fails. The reply reaches the waiting routine through a shared check object whose status
 * tells it when to go on.
 */
#include "online/FG.h"

#include "platform/base/Log.h"
#include "platform/core/Component.h"
#include "platform/core/World.h"
#include "platform/services/OnlineServices.h"
#include "platform/services/PushKey.h"
#include "platform/settings/Settings.h"
#include "state/Saturating.h"
#include "state/Stored_Keys.h"

#include <nlohmann/json.hpp>

namespace {

// Text the player typed may be any bytes: what is not UTF-8 is replaced rather than thrown.
std::string dump(const nlohmann::json& value) {
    // The indent of -1 keeps the JSON on one line, and `false` leaves non-ASCII characters
    // unescaped.
    return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

} // namespace

FG::FG(engine::Component& host, const std::string& dbUrl, std::string userNameKey, std::string pointKey)
    : ppUserNameKey(std::move(userNameKey)), ppPointKey(std::move(pointKey)), hostComponent(host),
      m_world(&host.world()) {
    db = m_world->system<engine::OnlineServices>().database(dbUrl);
    CheckUserKey();
}

engine::Settings& FG::settings() const {
    return m_world->settings();
}

bool FG::Is_Plain_Key(std::string_view key) {
    if (key.empty() || key.size() > MAX_USER_KEY_LENGTH) {
        return false;
    }
    for (const char c : key) {
        // The ranges are spelled out, so the result does not depend on the locale. "ab/cd" fails
        // at the slash, which would otherwise add a level to the path.
        const bool plain =
            (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
        if (!plain) {
            return false;
        }
    }
    return true;
}

void FG::CheckUserKey() {
    engine::Settings& store = settings();
    const bool stored = state::Has(store, state::Keys::userkey);
    if (stored && !Is_Plain_Key(state::Get(store, state::Keys::userkey))) {
        // The key becomes part of the record's path: a key that could leave "Users/" is never used.
        engine::log_warning("Stored userkey is not a plain key (" +
                            std::to_string(state::Get(store, state::Keys::userkey).size()) +
                            " bytes); a new key was generated");
    }
    // A missing key and a rejected one both get a new key here; only the rejected one was logged
    // above.
    if (!stored || !Is_Plain_Key(state::Get(store, state::Keys::userkey))) {
        engine::PushKeyGenerator keys;
        state::Set(store, state::Keys::userkey, keys.next());
    }
    UserKey = state::Get(store, state::Keys::userkey);
    childKey = "Users/" + UserKey;
    UserName = store.get_string(ppUserNameKey, "");
}

std::string FG::GenerateRandomCharacters(int length) {
    std::string text;
    // A length of 0 or less gives empty text.
    for (int i = 0; i < length; ++i) {
        text += NAME_ALPHABET[m_world->random().index(NAME_ALPHABET.size())];
    }
    return text;
}

std::string FG::CreateUserName(std::string_view username, int length) {
    // A length of 4 with "Player" gives four random characters, a hyphen and "Player", 11
    // characters in all. The name is only stored locally here; `CreateUser` is what sends it.
    std::string name = GenerateRandomCharacters(length) + "-" + std::string(username);
    settings().set_string(ppUserNameKey, name);
    UserName = name;
    return name;
}

void FG::CreateUser() {
    // The timestamp constant is JSON text, so it is parsed to go in as a value; added directly it
    // would become a quoted string.
    nlohmann::json record = {{"username", UserName},
                             {"point", 0},
                             {"createdAt", nlohmann::json::parse(engine::SERVER_TIMESTAMP)},
                             {"updatedAt", 0}};
    db->put(childKey, dump(record));
}

void FG::DeleteUser() {
    // The local points are cleared with the record, so they cannot be sent again by a later save
    // that falls back on them. The key and the name stay.
    settings().set_int(ppPointKey, 0);
    db->remove(childKey);
}

void FG::SavePoint(int point) {
    // -1 stands for "use the stored points".
    if (point == -1) {
        point = state::Non_Negative_Amount(settings().get_int(ppPointKey, 0)); // a tampered store sends no debt
    }
    // The routine runs on the host, so without a host nothing is read or saved.
    if (engine::Component* host = hostComponent.get()) {
        host->start_routine(CheckIsTournamentEnded(point));
    }
}

engine::Routine FG::CheckIsTournamentEnded(int point) {
    // A check started while another waits gets its own record of the outcome.
    m_check = std::make_shared<Check>();
    // The callback below captures this pointer by copy, which keeps the check alive for a late
    // reply even after `m_check` has moved on to another one.
    const std::shared_ptr<Check> check = m_check;
    db->get(
        childKey,
        [check](const engine::DatabaseReply& reply) {
            if (!reply.ok) {
                engine::log_warning("Tournament record could not be read: " + reply.error);
                check->status = FG_READ_FAILED;
                return;
            }
            check->record = reply.body;
            check->etag = reply.etag;
            const bool empty = reply.body == "null" || reply.body == "{}" || reply.body == "\"\"";
            // The status is set last: the routine goes on once it leaves `FG_PENDING`, so the body
            // and the etag must already be in place.
            check->status = empty ? FG_NO_RECORD : FG_RECORD_EXISTS;
        },
        true);
    // The condition holds a plain pointer: GCC 12 destroys a lambda's captures twice when the lambda is
    // a temporary inside co_await, which would drop a shared_ptr's count once too often.
    const Check* waiting = check.get();
    co_await engine::wait_until([waiting] { return waiting->status.load() > FG_PENDING; });
    switch (check->status.load()) {
    case FG_RECORD_EXISTS:
        Save_Read_Record(point);
        break;
    case FG_NO_RECORD:
        // The passed points are not sent on this path: the stored ones go to 0 and the new record
        // starts at 0 too.
        DeleteUser();
        co_await engine::wait_seconds(1.0);
        CreateUser();
        break;
    default:
        break; // the read failed: nothing is written, nothing retried
    }
}

void FG::Save_Read_Record(int point) {
    // With `false` as the last argument, unreadable text gives a discarded value instead of an
    // exception. That is not an object, so the next test replaces it with an empty one.
    nlohmann::json record = nlohmann::json::parse(m_check->record, nullptr, false);
    if (!record.is_object()) {
        record = nlohmann::json::object();
    }
    // Only these two fields are set; others that were read, such as the name, go back as they
    // were.
    record["point"] = point;
    record["updatedAt"] = nlohmann::json::parse(engine::SERVER_TIMESTAMP);
    // The etag makes the write conditional on the record being unchanged since the read. Status
    // 412 is the refusal for that case, so it is tested before the general failure.
    db->put_if_match(childKey, dump(record), m_check->etag, [](const engine::DatabaseReply& reply) {
        if (reply.http_status == 412) {
            engine::log_warning("Tournament record changed before the save; nothing was written");
        } else if (!reply.ok) {
            engine::log_warning("Tournament save failed: " + reply.error);
        }
    });
}
