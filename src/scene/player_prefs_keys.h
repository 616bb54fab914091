#pragma once
// The names of every stored preference. Per-vehicle and per-item keys are decimal indices and
// fixed words written one after the other with no separator ("Car" + N, N + "FrontBumper" + k).
#include <string>
#include <string_view>

namespace ew {

struct PlayerPrefsKeys {
    static constexpr const char* Currency = "Currency";
    static constexpr const char* Origin = "Origin";
    static constexpr const char* Destination = "Destination";
    static constexpr const char* OriginID = "OriginID";
    static constexpr const char* DestinationID = "DestinationID";
    static constexpr const char* CarID = "CarID";
    static constexpr const char* FirstRun = "FirstRun";
    static constexpr const char* Setir = "Setir";
    static constexpr const char* Graphic = "Graphic";
    static constexpr const char* Traffic = "Traffic";
    static constexpr const char* Counter = "counter";
    static constexpr const char* TargetTime = "TargetTime";
    static constexpr const char* Policy = "Policy";
    static constexpr const char* FolderMP3 = "FolderMP3";
    static constexpr const char* LastMP3 = "LastMP3";
    static constexpr int Owned = 3;  // the mark of owned vehicles and items and of the first run

    static std::string Kota(int city);  // "Kota1" … "Kota8"
    static std::string Car(int n);      // "Car" + N
    static std::string FrontBumper(int n, int k);
    static std::string RearBumper(int n, int k);
    static std::string SideSkirt(int n, int k);
    static std::string Rims(int n, int k);
    static std::string Spoiler(int n, int k);
    static std::string FrontBumperID(int n);
    static std::string RearBumperID(int n);
    static std::string SideSkirtID(int n);
    static std::string RimsID(int n);
    static std::string SpoilerID(int n);
    static std::string Livery(int n);
    static std::string Gambar(int n);
    static std::string CamberFL(int n);
    static std::string CamberFR(int n);
    static std::string CamberRL(int n);
    static std::string CamberRR(int n);
    static std::string AirSus(int n);

    // City words "Satu" … "Delapan" for cities 1..8 (empty outside), and back (0 for others).
    static std::string CityWord(int city);
    static int CityNumber(std::string_view word);
};

}  // namespace ew
