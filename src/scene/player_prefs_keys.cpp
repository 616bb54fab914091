/*
 * Builds the preference keys that contain a number and translates between city numbers and city
 * words. The public functions choose the fixed word and pass it to one of three private helpers,
 * which set the order of number and word. Stored values are found by these exact texts, so
 * changing a word or the order loses sight of what was saved under the old key.
 */
#include "scene/player_prefs_keys.h"

namespace ew {

namespace {
// The position is the city number less one: "Satu" at index 0 is city 1.
const char* const kCityWords[] = {"Satu", "Dua", "Tiga", "Empat", "Lima", "Enam", "Tujuh", "Delapan"};

// Word first: Join("Car", 12) gives "Car12".
std::string Join(std::string_view word, int n) {
    std::string s(word);
    return s.append(std::to_string(n));
}
// Number, word, number: Item(2, "Rims", 3) gives "2Rims3".
std::string Item(int n, std::string_view kind, int k) {
    std::string s = std::to_string(n);
    return s.append(kind).append(std::to_string(k));
}
// ItemID(2, "Rims") gives "2RimsID"; ending in letters, it can't equal an Item key, which ends in
// a digit.
std::string ItemID(int n, std::string_view kind) {
    std::string s = std::to_string(n);
    return s.append(kind).append("ID");
}
}  // namespace

std::string PlayerPrefsKeys::Kota(int city) {
    return Join("Kota", city);
}
std::string PlayerPrefsKeys::Car(int n) {
    return Join("Car", n);
}
std::string PlayerPrefsKeys::FrontBumper(int n, int k) {
    return Item(n, "FrontBumper", k);
}
std::string PlayerPrefsKeys::RearBumper(int n, int k) {
    return Item(n, "RearBumper", k);
}
std::string PlayerPrefsKeys::SideSkirt(int n, int k) {
    return Item(n, "SideSkirt", k);
}
std::string PlayerPrefsKeys::Rims(int n, int k) {
    return Item(n, "Rims", k);
}
std::string PlayerPrefsKeys::Spoiler(int n, int k) {
    return Item(n, "Spoiler", k);
}
std::string PlayerPrefsKeys::FrontBumperID(int n) {
    return ItemID(n, "FrontBumper");
}
std::string PlayerPrefsKeys::RearBumperID(int n) {
    return ItemID(n, "RearBumper");
}
std::string PlayerPrefsKeys::SideSkirtID(int n) {
    return ItemID(n, "SideSkirt");
}
std::string PlayerPrefsKeys::RimsID(int n) {
    return ItemID(n, "Rims");
}
std::string PlayerPrefsKeys::SpoilerID(int n) {
    return ItemID(n, "Spoiler");
}
std::string PlayerPrefsKeys::Livery(int n) {
    return Join("Livery", n);
}
std::string PlayerPrefsKeys::Gambar(int n) {
    return Join("Gambar", n);
}
std::string PlayerPrefsKeys::CamberFL(int n) {
    return Join("CamberFL", n);
}
std::string PlayerPrefsKeys::CamberFR(int n) {
    return Join("CamberFR", n);
}
std::string PlayerPrefsKeys::CamberRL(int n) {
    return Join("CamberRL", n);
}
std::string PlayerPrefsKeys::CamberRR(int n) {
    return Join("CamberRR", n);
}
std::string PlayerPrefsKeys::AirSus(int n) {
    return Join("AirSus", n);
}

std::string PlayerPrefsKeys::CityWord(int city) {
    // City 8 reads index 7; 0 and 9 fail the range test and give an empty string instead of
    // reading outside the table.
    return city >= 1 && city <= 8 ? kCityWords[city - 1] : "";
}
int PlayerPrefsKeys::CityNumber(std::string_view word) {
    // The match is exact, capitals included: "Tiga" is found at i = 2 and returns 3.
    for (int i = 0; i < 8; ++i)
        if (word == kCityWords[i]) return i + 1;
    return 0;
}

}  // namespace ew
