#pragma once
// The persistent preference store: typed int, float and string keys in one SQLite file, read
// from an in-memory mirror. Every write is durable when the call returns (WAL journal with
// synchronous=FULL: one fsync per write, a killed process never tears the store). A damaged or
// foreign file is moved aside with an error and a fresh store is started; a location that
// cannot be written is reported once and the game runs on with the values in memory.
// Process-wide: it survives scene changes. Main thread only.
#include <string>
#include <string_view>

namespace ew {

struct PlayerPrefsSettings {
    // Chosen by measurement (bench_data): WAL + FULL costs one fsync per write and stays
    // durable across power loss; NORMAL would lose the last writes on power loss.
    std::string journalMode = "WAL";
    std::string synchronous = "FULL";
};

class PlayerPrefs {
public:
    // Opens the store at `path` (empty: DefaultPath()), creating its folder. False when the
    // game runs on an in-memory store instead (already reported).
    static bool Open(const std::string& path = {}, const PlayerPrefsSettings& settings = {});
    // A store that lives in memory only (tests, tools).
    static void OpenInMemory();
    static void Close();
    // $XDG_DATA_HOME/eightway/prefs.sqlite3, else ~/.local/share/eightway/prefs.sqlite3.
    static std::string DefaultPath();
    static bool IsPersistent();        // false while running in memory
    static const std::string& Path();  // the file in use; empty in memory

    // A key holds one value of one type; reading it as another type, or reading an absent
    // key, yields the default. A key whose stored value is of no readable type (changed
    // behind the game's back) is present and reads as the default (with one warning on open).
    static int GetInt(std::string_view key, int defaultValue = 0);
    static float GetFloat(std::string_view key, float defaultValue = 0.0f);
    static std::string GetString(std::string_view key, std::string_view defaultValue = {});
    static void SetInt(std::string_view key, int value);
    static void SetFloat(std::string_view key, float value);
    static void SetString(std::string_view key, std::string_view value);
    static bool HasKey(std::string_view key);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();
    // Every write is already on disk; kept for callers that ask for it.
    static void Save() {}

    // While a Batch lives, writes go to disk together in one transaction when the outermost
    // Batch ends (one sync instead of one per write); each is read back at once as always.
    // A write is durable once its Batch has ended. Nested batches join the outer one.
    class Batch {
    public:
        Batch();
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;
    };
};

}  // namespace ew
