#include "platform/data/player_prefs.h"

#include <sqlite3.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <unordered_map>
#include <variant>

#include "platform/core/log.h"

namespace ew {

namespace {

namespace fs = std::filesystem;

constexpr int kApplicationId = 0x45575046;  // "EWPF": marks our files, so a foreign one is not taken over
enum : int { kInt = 0, kFloat = 1, kString = 2 };

struct StringHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};
// Unreadable: a key that is there with a value of another type or out of range. It is
// present (HasKey), typed reads give their default, and the next write replaces it.
struct Unreadable {
    bool operator==(const Unreadable&) const = default;
};
using Value = std::variant<int, float, std::string, Unreadable>;

struct Store {
    sqlite3* db = nullptr;
    sqlite3_stmt* upsert = nullptr;
    sqlite3_stmt* remove = nullptr;
    sqlite3_stmt* removeAll = nullptr;
    std::string path;
    bool opened = false;
    int batchDepth = 0;
    bool inTransaction = false;
    std::unordered_map<std::string, Value, StringHash, std::equal_to<>> mirror;
};

Store& S() {
    static Store s;
    return s;
}

void CloseDb(Store& s) {
    for (sqlite3_stmt** st : {&s.upsert, &s.remove, &s.removeAll}) {
        sqlite3_finalize(*st);
        *st = nullptr;
    }
    if (s.db) sqlite3_close_v2(s.db);  // an open batch is rolled back: the file keeps what it had
    s.db = nullptr;
    s.inTransaction = false;
}

enum class OpenResult { Ok, Damaged, Unwritable };

bool IsDamageCode(int rc) {
    rc &= 0xff;
    return rc == SQLITE_NOTADB || rc == SQLITE_CORRUPT || rc == SQLITE_FORMAT;
}

OpenResult Classify(int rc) {
    return IsDamageCode(rc) ? OpenResult::Damaged : OpenResult::Unwritable;
}

// Reading what the file holds: a plain SQL error there ("unsupported file format", "no such
// column") means its contents are not ours to use, which is damage, not a place that cannot
// be written.
OpenResult ClassifyRead(int rc) {
    return (rc & 0xff) == SQLITE_ERROR ? OpenResult::Damaged : Classify(rc);
}

// Runs a statement that yields at most one text/int column; `out` gets the first row's value.
int Exec1(sqlite3* db, const char* sql, std::string* out = nullptr) {
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
    if (rc != SQLITE_OK) return rc;
    rc = sqlite3_step(st);
    if (rc == SQLITE_ROW && out) {
        const unsigned char* t = sqlite3_column_text(st, 0);
        *out = t ? reinterpret_cast<const char*>(t) : "";
    }
    while (rc == SQLITE_ROW) rc = sqlite3_step(st);
    sqlite3_finalize(st);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

OpenResult TryOpen(Store& s, const std::string& path, const PlayerPrefsSettings& cfg, std::string& why) {
    auto fail = [&](int rc, const std::string& what) {
        why = what + ": " + (s.db ? sqlite3_errmsg(s.db) : sqlite3_errstr(rc));
        CloseDb(s);
        const bool reading =
            what == "header" || what == "schema" || what == "check" || what == "read" || what == "prepare";
        return reading ? ClassifyRead(rc) : Classify(rc);
    };
    int rc = sqlite3_open_v2(path.c_str(), &s.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) return fail(rc, "open");
    sqlite3_extended_result_codes(s.db, 1);
    sqlite3_busy_timeout(s.db, 2000);  // another copy of the game writing the same file
    // Identify the file before changing anything in it: a foreign file is left as it was.
    std::string appId, tables;
    if ((rc = Exec1(s.db, "PRAGMA application_id", &appId)) != SQLITE_OK) return fail(rc, "header");
    if ((rc = Exec1(s.db, "SELECT count(*) FROM sqlite_schema", &tables)) != SQLITE_OK)
        return fail(rc, "schema");
    // A file we may write that still opened for reading only says so in its header (a write
    // version no library knows): it could never take a write, so it is damage.
    if (sqlite3_db_readonly(s.db, "main") == 1 && ::access(path.c_str(), W_OK) == 0) {
        why = "its header allows reading only";
        CloseDb(s);
        return OpenResult::Damaged;
    }
    bool ours = std::atoi(appId.c_str()) == kApplicationId;
    if (!ours && tables != "0") {
        why = "it is not a preference store of this game";
        CloseDb(s);
        return OpenResult::Damaged;
    }
    if (ours) {
        std::string check;
        if ((rc = Exec1(s.db, "PRAGMA quick_check", &check)) != SQLITE_OK) return fail(rc, "check");
        if (check != "ok") {
            why = "integrity check: " + check;
            CloseDb(s);
            return OpenResult::Damaged;
        }
    }
    std::string mode;
    if ((rc = Exec1(s.db, ("PRAGMA journal_mode=" + cfg.journalMode).c_str(), &mode)) != SQLITE_OK)
        return fail(rc, "journal mode");
    if ((rc = Exec1(s.db, ("PRAGMA synchronous=" + cfg.synchronous).c_str())) != SQLITE_OK)
        return fail(rc, "synchronous");
    if (!ours) {
        // One transaction, so a kill mid-creation never leaves a table without our mark.
        rc = Exec1(s.db, "BEGIN IMMEDIATE");
        if (rc == SQLITE_OK)
            rc = Exec1(s.db,
                       "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value)");
        if (rc == SQLITE_OK)
            rc = Exec1(s.db, ("PRAGMA application_id=" + std::to_string(kApplicationId)).c_str());
        if (rc == SQLITE_OK) rc = Exec1(s.db, "COMMIT");
        if (rc != SQLITE_OK) return fail(rc, "create");
    }
    // Load the mirror.
    sqlite3_stmt* st = nullptr;
    if ((rc = sqlite3_prepare_v2(s.db, "SELECT key, type, value FROM prefs", -1, &st, nullptr)) != SQLITE_OK)
        return fail(rc, "read");
    s.mirror.clear();
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        const unsigned char* k = sqlite3_column_text(st, 0);
        std::string key = k ? reinterpret_cast<const char*>(k) : "";
        int type = sqlite3_column_int(st, 1);
        int storage = sqlite3_column_type(st, 2);
        sqlite3_int64 iv = sqlite3_column_int64(st, 2);
        if (type == kInt && storage == SQLITE_INTEGER && iv >= INT32_MIN && iv <= INT32_MAX) {
            s.mirror[key] = static_cast<int>(iv);
        } else if (type == kFloat && (storage == SQLITE_FLOAT || storage == SQLITE_INTEGER)) {
            s.mirror[key] = static_cast<float>(sqlite3_column_double(st, 2));
        } else if (type == kString && storage == SQLITE_TEXT) {
            const unsigned char* t = sqlite3_column_text(st, 2);
            s.mirror[key] = std::string(reinterpret_cast<const char*>(t),
                                        static_cast<size_t>(sqlite3_column_bytes(st, 2)));
        } else {
            // Kept in the file and still present: a caller that takes an absent key for a
            // fresh install must not start over (and wipe the store) over one bad value.
            s.mirror[key] = Unreadable{};
            Debug::LogWarning(
                "PlayerPrefs: the stored value of '{}' is of another type or out of range; it reads as "
                "the default until it is written again",
                key);
        }
    }
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE) return fail(rc, "read");
    const char* sql[] = {("INSERT INTO prefs(key, type, value) VALUES(?1, ?2, ?3) "
                          "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value"),
                         "DELETE FROM prefs WHERE key = ?1", "DELETE FROM prefs"};
    sqlite3_stmt** out[] = {&s.upsert, &s.remove, &s.removeAll};
    for (int i = 0; i < 3; ++i)
        if ((rc = sqlite3_prepare_v3(s.db, sql[i], -1, SQLITE_PREPARE_PERSISTENT, out[i], nullptr)) !=
            SQLITE_OK)
            return fail(rc, "prepare");
    return OpenResult::Ok;
}

std::string MoveAside(const std::string& path) {
    std::time_t now = std::time(nullptr);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", std::localtime(&now));
    std::string aside = path + ".damaged-" + stamp;
    std::error_code ec;
    for (int n = 1; fs::exists(aside, ec); ++n) aside = path + ".damaged-" + stamp + "-" + std::to_string(n);
    fs::rename(path, aside, ec);
    if (ec) {
        Debug::LogError("PlayerPrefs: cannot move {} aside ({})", path, ec.message());
        return {};
    }
    // A journal left beside the old file must not be replayed into the fresh one.
    for (const char* suffix : {"-wal", "-shm", "-journal"})
        if (fs::exists(path + suffix, ec)) fs::rename(path + suffix, aside + suffix, ec);
    return aside;
}

void RunInMemory(Store& s) {
    CloseDb(s);
    s.path.clear();
    s.opened = true;
}

Store& Ready() {
    Store& s = S();
    if (!s.opened) {
        Debug::Log("PlayerPrefs: no store was opened; preferences are kept in memory for this run");
        RunInMemory(s);
    }
    return s;
}

// A write that fails (disk full, file gone read-only) is reported once; from then on the game
// keeps its values in memory and the file keeps what it had.
void WriteFailed(Store& s, std::string_view key, int rc) {
    Debug::LogError(
        "PlayerPrefs: writing '{}' to {} failed ({}); preferences are kept in memory for this run", key,
        s.path, s.db ? sqlite3_errmsg(s.db) : sqlite3_errstr(rc));
    RunInMemory(s);
}

bool Step(Store& s, sqlite3_stmt* st, std::string_view key) {
    int rc = sqlite3_step(st);
    sqlite3_reset(st);  // an unreset statement would pin a read transaction and grow the WAL
    sqlite3_clear_bindings(st);
    if (rc != SQLITE_DONE) {
        WriteFailed(s, key, rc);
        return false;
    }
    return true;
}

void Write(std::string_view key, Value v) {
    Store& s = Ready();
    auto it = s.mirror.find(key);
    if (it != s.mirror.end() && it->second == v) return;  // already stored
    if (s.db) {
        sqlite3_stmt* st = s.upsert;
        sqlite3_bind_text(st, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int(st, 2, static_cast<int>(v.index()));
        if (auto* i = std::get_if<int>(&v))
            sqlite3_bind_int(st, 3, *i);
        else if (auto* f = std::get_if<float>(&v))
            sqlite3_bind_double(st, 3, *f);
        else if (auto* str = std::get_if<std::string>(&v)) {
            sqlite3_bind_text(st, 3, str->data(), static_cast<int>(str->size()), SQLITE_TRANSIENT);
        }
        Step(s, st, key);
    }
    if (it != s.mirror.end())
        it->second = std::move(v);
    else
        s.mirror.emplace(std::string(key), std::move(v));
}

template <class T>
const T* Read(std::string_view key) {
    Store& s = Ready();
    auto it = s.mirror.find(key);
    return it == s.mirror.end() ? nullptr : std::get_if<T>(&it->second);
}

}  // namespace

bool PlayerPrefs::Open(const std::string& pathIn, const PlayerPrefsSettings& settings) {
    Store& s = S();
    Close();
    std::string path = pathIn.empty() ? DefaultPath() : pathIn;
    auto memory = [&](const std::string& why) {
        Debug::LogError("PlayerPrefs: cannot use {} ({}); preferences are kept in memory for this run", path,
                        why);
        RunInMemory(s);
        return false;
    };
    std::error_code ec;
    fs::path parent = fs::path(path).parent_path();
    if (!parent.empty() && !fs::is_directory(parent, ec)) {
        fs::create_directories(parent, ec);
        if (ec) return memory("cannot create the folder: " + ec.message());
    }
    std::string why;
    OpenResult r = TryOpen(s, path, settings, why);
    if (r == OpenResult::Damaged) {
        std::string aside = MoveAside(path);
        if (aside.empty()) return memory("damaged (" + why + ") and cannot be moved aside");
        Debug::LogError(
            "PlayerPrefs: {} is damaged or foreign ({}); it was moved to {} and a fresh store was started",
            path, why, aside);
        r = TryOpen(s, path, settings, why);
    }
    if (r != OpenResult::Ok) return memory(why);
    s.path = path;
    s.opened = true;
    return true;
}

void PlayerPrefs::OpenInMemory() {
    Close();
    RunInMemory(S());
}

void PlayerPrefs::Close() {
    Store& s = S();
    CloseDb(s);
    s.mirror.clear();
    s.path.clear();
    s.opened = false;
}

std::string PlayerPrefs::DefaultPath() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    fs::path base;
    if (xdg && xdg[0] == '/') {  // a relative value is invalid and ignored
        base = xdg;
    } else if (const char* home = std::getenv("HOME"); home && home[0]) {
        base = fs::path(home) / ".local" / "share";
    } else {
        base = ".";
    }
    return (base / "eightway" / "prefs.sqlite3").string();
}

bool PlayerPrefs::IsPersistent() {
    return S().db != nullptr;
}
const std::string& PlayerPrefs::Path() {
    return S().path;
}

int PlayerPrefs::GetInt(std::string_view key, int defaultValue) {
    const int* v = Read<int>(key);
    return v ? *v : defaultValue;
}
float PlayerPrefs::GetFloat(std::string_view key, float defaultValue) {
    const float* v = Read<float>(key);
    return v ? *v : defaultValue;
}
std::string PlayerPrefs::GetString(std::string_view key, std::string_view defaultValue) {
    const std::string* v = Read<std::string>(key);
    return v ? *v : std::string(defaultValue);
}
void PlayerPrefs::SetInt(std::string_view key, int value) {
    Write(key, value);
}
void PlayerPrefs::SetFloat(std::string_view key, float value) {
    Write(key, value);
}
void PlayerPrefs::SetString(std::string_view key, std::string_view value) {
    Write(key, std::string(value));
}

bool PlayerPrefs::HasKey(std::string_view key) {
    Store& s = Ready();
    return s.mirror.find(key) != s.mirror.end();
}

void PlayerPrefs::DeleteKey(std::string_view key) {
    Store& s = Ready();
    auto it = s.mirror.find(key);
    if (it == s.mirror.end()) return;
    s.mirror.erase(it);
    if (s.db) {
        sqlite3_bind_text(s.remove, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
        Step(s, s.remove, key);
    }
}

PlayerPrefs::Batch::Batch() {
    Store& s = Ready();
    if (s.batchDepth++ > 0 || !s.db) return;
    const int rc = Exec1(s.db, "BEGIN IMMEDIATE");
    if (rc != SQLITE_OK) {
        WriteFailed(s, "(a batch of keys)", rc);
        return;
    }
    s.inTransaction = true;
}

PlayerPrefs::Batch::~Batch() {
    Store& s = S();
    if (s.batchDepth > 0 && --s.batchDepth > 0) return;
    if (!s.inTransaction) return;
    s.inTransaction = false;
    if (!s.db) return;  // a write failed inside: the store runs in memory, the file as it was
    if (const int rc = Exec1(s.db, "COMMIT"); rc != SQLITE_OK) WriteFailed(s, "(a batch of keys)", rc);
}

void PlayerPrefs::DeleteAll() {
    Store& s = Ready();
    s.mirror.clear();
    if (s.db) Step(s, s.removeAll, "(all keys)");
}

}  // namespace ew
