/*
 * Holds the state of one file-browser session and moves it from Open to a single call of the
 * request's `done`. Open copies the filters and picks a start folder; GoTo, SetFilter and Select
 * then change the listing or selection, and Submit or Cancel end in Finish. Every change bumps the
 * version, which a view compares to know when to redraw.
 */
#include "platform/services/files/file_browser_dialog.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "platform/core/log.h"
#include "platform/core/world.h"

namespace ew {

namespace fs = std::filesystem;

namespace {
std::string Home() {
    const char* h = std::getenv("HOME");
    return h && *h ? h : "/";
}
bool IsFolder(const std::string& p) {
    // The error_code overload reports failure as false instead of throwing.
    std::error_code ec;
    return fs::is_directory(p, ec);
}
}  // namespace

FileBrowserDialog* FileBrowserDialog::Current() {
    World* w = World::Current();
    return w ? w->GetService<FileBrowserDialog>() : nullptr;
}

std::vector<QuickLink> FileBrowserDialog::Links() const {
    std::vector<QuickLink> out;
    for (const QuickLink& l : FileBrowser::QuickLinks()) {
        std::string p = FileBrowser::ResolvePath(l.path);
        if (IsFolder(p)) out.push_back({l.name, p, l.icon});
    }
    // Added without a check, so the result is never empty; Open relies on that when it takes
    // front().
    out.push_back({"Home", Home(), nullptr});
    return out;
}

bool FileBrowserDialog::Open(FileBrowserRequest request) {
    if (open_) {
        Debug::LogWarning("File browser: \"{}\" asked while \"{}\" is open; refused", request.title,
                          request_.title);
        // The refused caller gets its answer at once, and the open dialog's request is left alone.
        if (request.done) request.done(std::nullopt);
        return false;
    }
    request_ = std::move(request);
    if (!request_.filters.empty()) {
        filters_ = request_.filters;
        // With three filters, a default of 7 becomes 2 and -1 becomes 0.
        filterIndex_ = std::clamp(request_.defaultFilter, 0, static_cast<int>(filters_.size()) - 1);
    } else {
        filters_ = FileBrowser::Filters();
        filterIndex_ = FileBrowser::DefaultFilterIndex();
    }
    open_ = true;
    selection_.clear();
    std::string start =
        request_.initialPath.empty() ? std::string() : FileBrowser::ResolvePath(request_.initialPath);
    if (start.empty() || !IsFolder(start)) start = Links().front().path;
    // The start folder may exist and still be unreadable, so home is the second try.
    if (!GoTo(start)) GoTo(Home());
    ++version_;
    return true;
}

void FileBrowserDialog::Relist() {
    static const FileFilter kAll(FileBrowser::kAllFilesName, {});
    const FileFilter& f = filters_.empty() ? kAll : filters_[static_cast<size_t>(filterIndex_)];
    std::string folder = listing_.folder;
    listing_ = FileListing::Of(folder, f, FileBrowser::ExcludedExtensions());
    if (request_.mode == PickMode::Folders) listing_.files.clear();
    ++version_;
}

bool FileBrowserDialog::GoTo(const std::string& folder) {
    // A trial listing proves the folder readable before any member changes, which leaves the old
    // listing in place on failure.
    FileListing probe = FileListing::Of(folder, FileFilter{}, {});
    if (!probe.ok()) {
        Debug::LogWarning("File browser: cannot open {}: {}", folder, probe.error);
        return false;
    }
    // `folder` may refer to an entry inside listing_, as when Enter passes f.path, so it must be
    // read before Relist replaces the listing. "/a/b/../c/" becomes "/a/c/" here and "/a/c" below;
    // the root keeps its only slash.
    listing_.folder = fs::path(folder).lexically_normal().string();
    if (listing_.folder.size() > 1 && listing_.folder.back() == '/') listing_.folder.pop_back();
    selection_.clear();
    Relist();
    return true;
}

void FileBrowserDialog::Up() {
    fs::path p(listing_.folder);
    // The parent of "/" is "/" itself, so at the root this does nothing.
    if (p.has_parent_path() && p.parent_path() != p) GoTo(p.parent_path().string());
}

bool FileBrowserDialog::Enter(const std::string& name) {
    for (const auto& f : listing_.folders)
        if (f.name == name) return GoTo(f.path);
    return false;
}

void FileBrowserDialog::SetFilter(int index) {
    if (index < 0 || index >= static_cast<int>(filters_.size())) return;
    filterIndex_ = index;
    selection_.clear();
    Relist();
}

void FileBrowserDialog::Select(const std::string& name) {
    selection_.clear();
    for (const auto* group : {&listing_.folders, &listing_.files})
        for (const auto& e : *group)
            if (e.name == name) selection_ = e.path;
    ++version_;
}

bool FileBrowserDialog::Submit() {
    if (!open_) return false;
    if (selection_.empty()) {
        if (request_.mode == PickMode::Files) return false;
        // With nothing selected, the folder on show is the answer in both modes that accept
        // folders.
        Finish(listing_.folder);
        return true;
    }
    const bool folder = IsFolder(selection_);
    // In file mode a selected folder is entered and the dialog stays open.
    if (folder && request_.mode == PickMode::Files) return Enter(fs::path(selection_).filename().string());
    if (!folder && request_.mode == PickMode::Folders) return false;
    Finish(selection_);
    return true;
}

void FileBrowserDialog::Cancel() {
    if (open_) Finish(std::nullopt);
}

void FileBrowserDialog::Finish(std::optional<std::string> path) {
    // The dialog is closed and its callback taken out before the call, so `done` may open the next
    // dialog without being refused or having its new request overwritten.
    open_ = false;
    auto done = std::move(request_.done);
    // A moved-from std::function has an unspecified value, so it is cleared explicitly.
    request_.done = nullptr;
    ++version_;
    if (done) done(std::move(path));
}

}  // namespace ew
