/*
 * Matches file names against a set of extensions by comparing the tail of the name, ignoring case;
 * the constructor stores each extension in lower case with its dot and skips empty ones, and the
 * lookups rely on that form.
 */
#include "platform/services/files/file_filter.h"

#include <algorithm>
#include <cctype>

namespace ew {

namespace {
char Lower(char c) {
    // tolower is undefined for negative values, which a plain char can give for non-ASCII bytes,
    // hence the cast.
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}
}  // namespace

FileFilter::FileFilter(std::string n, const std::vector<std::string>& ext) : name(std::move(n)) {
    for (const auto& e : ext)
        if (!e.empty()) extensions.push_back(NormalizeExtension(e));
}

std::string FileFilter::NormalizeExtension(std::string_view ext) {
    std::string out;
    if (ext.empty() || ext[0] != '.') out.push_back('.');
    for (char c : ext) out.push_back(Lower(c));
    return out;
}

bool FileFilter::EndsWithExtension(std::string_view fileName, std::string_view ext) {
    // The check also keeps the unsigned subtraction below from wrapping round when the name is the
    // shorter one.
    if (ext.size() >= fileName.size()) return false;  // ".mp3" alone is a hidden name, not an extension
    auto tail = fileName.substr(fileName.size() - ext.size());
    return std::equal(tail.begin(), tail.end(), ext.begin(), ext.end(),
                      [](char a, char b) { return Lower(a) == Lower(b); });
}

bool FileFilter::Matches(std::string_view fileName) const {
    if (extensions.empty()) return true;
    return std::any_of(extensions.begin(), extensions.end(),
                       [&](const std::string& e) { return EndsWithExtension(fileName, e); });
}

bool FileFilter::HasExtension(std::string_view ext) const {
    // Stored entries have this same form, so "MP3" becomes ".mp3" here and plain equality finds
    // it.
    const std::string n = NormalizeExtension(ext);
    return std::find(extensions.begin(), extensions.end(), n) != extensions.end();
}

}  // namespace ew
