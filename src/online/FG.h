#pragma once
// The tournament client: the player's one record under "Users" in the realtime database.
//
// Built by FGLib with itself as host. At construction it makes sure a "userkey" is stored (a new
// time-ordered child key of "Users", made on the device; nothing is written remotely), then reads the
// key and the name. A stored key that is not a plain key (anything but 1..64 letters, digits, "-" and
// "_") is never put into a path: a new one replaces it, and one line says so.
// `SavePoint` starts the existence check on the host: the record is read once; if it exists the points
// and the save time are written, if it is gone the tournament has ended (points reset, record made
// again a second later), and if the read fails nothing is written.
// The save writes the record as it was read with the new points and time, only while the record is
// still that (an ETag-checked write): a record removed or changed after the read is not half-written.
// `status` is set by the read's completion and read by the waiting routine; it is atomic, so the
// completion may run on any thread. Everything else runs on the main thread.

#include "platform/core/Ref.h"
#include "platform/core/Routine.h"

#include <atomic>
#include <memory>
#include <string>
#include <string_view>

namespace engine {
class Component;
class RealtimeDatabase;
class Settings;
class World;
} // namespace engine

/// Outcomes of the existence check.
enum FG_Status : int { FG_PENDING = 0, FG_READ_FAILED = 1, FG_NO_RECORD = 2, FG_RECORD_EXISTS = 3 };

class FG {
  public:
    static constexpr std::string_view NAME_ALPHABET = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    static constexpr size_t MAX_USER_KEY_LENGTH = 64;

    FG(engine::Component& hostComponent, const std::string& dbUrl, std::string ppUserNameKey, std::string ppPointKey);

    std::shared_ptr<engine::RealtimeDatabase> db;
    std::string UserKey;
    std::string UserName;
    std::string childKey;
    std::string ppUserNameKey;
    std::string ppPointKey;
    engine::Ref<engine::Component> hostComponent;

    /// The last existence check's outcome (FG_Status); safe to read from any thread.
    [[nodiscard]] int status() const { return m_check->status.load(); }

    void CheckUserKey();
    std::string GenerateRandomCharacters(int length);
    std::string CreateUserName(std::string_view username, int length);
    void CreateUser();
    void DeleteUser();
    void SavePoint(int point);
    engine::Routine CheckIsTournamentEnded(int point);

    /// True when KEY may name the record: 1..64 of letters, digits, "-" and "_".
    [[nodiscard]] static bool Is_Plain_Key(std::string_view key);

  private:
    // What the read's completion hands to the routine; shared so a late completion finds it alive.
    struct Check {
        std::atomic<int> status{FG_PENDING};
        std::string record; ///< the record as read (JSON text), main thread
        std::string etag;
    };
    engine::Settings& settings() const;
    void Save_Read_Record(int point);

    engine::World* m_world = nullptr;
    std::shared_ptr<Check> m_check = std::make_shared<Check>();
};
