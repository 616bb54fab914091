// Opening a damaged preference store: the bytes become the store file; opening it must give a
// usable store (the old file moved aside when it is damaged), and reads and writes then work.
// With EIGHTWAY_PREFS_SEED=FILE set, it writes a small good store there and stops (a seed).
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/core/log.h"
#include "platform/data/player_prefs.h"

namespace fs = std::filesystem;
static fs::path g_dir;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    if (const char* seed = std::getenv("EIGHTWAY_PREFS_SEED")) {
        ew::LogCapture quiet(true);
        fs::remove(seed);
        ew::PlayerPrefs::Open(seed);
        ew::PlayerPrefs::SetInt("Currency", 12345);
        ew::PlayerPrefs::SetInt("Car5", 1);
        ew::PlayerPrefs::SetFloat("Volume", 0.5f);
        ew::PlayerPrefs::SetString("Origin", "Satu");
        ew::PlayerPrefs::Close();
        std::exit(0);
    }
    // In memory when the machine has a RAM disk: the store syncs every write.
    std::error_code ec;
    const fs::path base = fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path();
    g_dir = base / ("ew-fuzz-prefs-" + std::to_string(getpid()));
    fs::create_directories(g_dir);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ew::LogCapture quiet(true);
    const std::string file = (g_dir / "prefs.sqlite3").string();
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    ew::PlayerPrefsSettings fast;
    fast.synchronous = "OFF";                  // the same reading and checking, without waiting for the disk
    if (!ew::PlayerPrefs::Open(file, fast)) {  // a writable folder always gives a store
        for (const ew::LogLine& l : quiet.Lines()) fprintf(stderr, "%s\n", l.text.c_str());
        __builtin_trap();
    }
    (void)ew::PlayerPrefs::GetInt("Currency", 3000);
    (void)ew::PlayerPrefs::GetString("Origin");
    (void)ew::PlayerPrefs::HasKey("Car5");
    ew::PlayerPrefs::SetInt("Currency", 1);
    if (ew::PlayerPrefs::GetInt("Currency") != 1) __builtin_trap();
    ew::PlayerPrefs::Close();
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(g_dir, ec)) fs::remove(e.path(), ec);
    return 0;
}
