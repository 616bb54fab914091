/*
 * Draws the file-browser dialog with a fixed set of widgets and turns clicks, drags and the wheel
 * into calls on it. Install builds the widgets once, hidden while no dialog is open. Handlers
 * change the dialog or the scroll position but draw nothing themselves; LateUpdate notices a new
 * version or first row and lets Rebind rewrite the widgets. The dialog owns the folder, filter and
 * selection, while the view keeps only the scroll position and the history behind the Back button.
 */
#include "platform/services/files/file_browser_view.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "platform/core/game_object.h"
#include "platform/core/reflect.h"
#include "platform/core/transform.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/render/texture2d.h"
#include "platform/services/files/file_browser_dialog.h"
#include "platform/services/register_services.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_trigger.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/register_ui.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_build.h"
#include "platform/ui/ui_system.h"

namespace ew {

namespace {
const Color kPanel(0.10f, 0.13f, 0.20f, 1);
const Color kWell(0.06f, 0.08f, 0.13f, 1);
const Color kControl(0.17f, 0.21f, 0.30f, 1);
const Color kAccent(0.16f, 0.52f, 0.98f, 1);
const Color kFolder(1.0f, 0.76f, 0.22f, 1);
const Color kWhite(1, 1, 1, 1);
const Color kSoft(0.72f, 0.78f, 0.88f, 1);
const Color kClear(0, 0, 0, 0);

constexpr float kPanelW = 1680, kPanelH = 960;
// The main column, right of the places: 1680 - 424 - 32 = 1224 wide.
constexpr float kMainX = 424, kMainW = kPanelW - kMainX - 32;
// The path row starts at -130 and is 84 high, so it ends at -214 and leaves a gap of 22 above the
// list.
constexpr float kListTop = -236;

// Long folders keep their end, which is where the player is.
std::string ShortPath(const std::string& p, size_t max = 58) {
    if (p.size() <= max) return p;
    // Lengths are in bytes. A path of 70 bytes is cut at 70 - 57 = 13, so its last 57 bytes follow
    // the ellipsis; the loop then moves the cut forward past UTF-8 continuation bytes, so no
    // letter is split.
    size_t cut = p.size() - (max - 1);
    while (cut < p.size() && (static_cast<unsigned char>(p[cut]) & 0xC0) == 0x80)
        ++cut;  // whole UTF-8 letters
    return "…" + p.substr(cut);
}

std::string Upper(std::string s) {
    // toupper is undefined for negative values, which a plain char can hold, hence the cast to
    // unsigned char. It works byte by byte, so it suits ASCII extensions.
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}
}  // namespace

FileBrowserView* FileBrowserView::Install(World& world) {
    // An existing view is reused, so calling Install again does not stack a second browser.
    for (GameObject* root : world.dontDestroyScene()->GetRootGameObjects())
        if (auto* v = root->GetComponent<FileBrowserView>()) return v;
    RegisterUiTypes();
    RegisterServicesTypes();
    UiSystem::Install(world);
    auto* go = new GameObject("File Browser", world.dontDestroyScene());
    go->AddComponent<RectTransform>();
    go->AddComponent<Canvas>()->sortingOrder = kSortingOrder;
    auto* view = go->AddComponent<FileBrowserView>();
    view->Build();
    // Run once by hand so that the new panel takes the dialog's state now, hidden if none is open,
    // instead of waiting for the next frame.
    view->LateUpdate();
    return view;
}

bool FileBrowserView::Visible() const {
    // The null check covers a view whose Build has not run yet.
    return panel_ && panel_->activeSelf();
}

// Creates every widget with empty texts, which Rebind fills in later. Positions are relative to an
// anchor on the parent, where {0, 1} is the top left, so y is negative going down. Pivots are set
// to match the anchor where an element should grow from that corner or edge.
void FileBrowserView::Build() {
    RectTransform* dim = UiStretch("File Browser Panel", transform());
    panel_ = dim->gameObject();
    dim->gameObject()->AddComponent<Image>()->color =
        Color(0.01f, 0.02f, 0.05f, 0.72f);  // keeps touches off the game

    Image* win = kit_.Panel("File Browser Window", dim, {0.5f, 0.5f}, {0, 0}, {kPanelW, kPanelH}, 44, kPanel);

    // Title and close.
    title_ = UiLabel("File Browser Title", win, {0, 1}, {44, -30}, {1400, 84}, "", 50, TextAnchor::MiddleLeft,
                     kWhite, true);
    title_->rectTransform()->pivot = {0, 1};
    Button* close =
        kit_.PillButton("File Browser Close", win, {1, 1}, {-30, -28}, {84, 84}, "", 1, kControl, kWhite, [] {
            if (auto* d = FileBrowserDialog::Current()) d->Cancel();
        });
    ViewKit::CloseMark(close, 38, 7, kWhite);

    // Places.
    UiLabel("Places", win, {0, 1}, {44, -140}, {340, 60}, "PLACES", 28, TextAnchor::MiddleLeft, kSoft, true)
        ->rectTransform()
        ->pivot = {0, 1};
    // Each slot is 80 high on a step of 94, which leaves 14 between them: slot 0 starts at -206,
    // slot 1 at -300. The handler captures only the slot number, because Rebind decides which
    // folder a slot stands for.
    for (int i = 0; i < kMaxLinks; ++i) {
        Button* b =
            kit_.PillButton(fmt::format("File Browser Link {}", i), win, {0, 1}, {32, -206 - i * 94.0f},
                            {360, 80}, "", 1, kControl, kWhite, [this, i] { OnLink(i); });
        b->GetComponent<RectTransform>()->pivot = {0, 1};
        Link l;
        l.go = b->gameObject();
        l.back = b->gameObject()->GetComponent<Image>();
        l.back->sprite = kit_.RoundedRect({360, 80}, 22);
        l.name =
            UiLabel("Name", b, {0, 0.5f}, {28, 0}, {310, 80}, "", 34, TextAnchor::MiddleLeft, kWhite, true);
        l.name->rectTransform()->pivot = {0, 0.5f};
        links_.push_back(l);
    }

    // Back, up and the folder on show.
    back_ = kit_.PillButton("File Browser Back", win, {0, 1}, {kMainX, -130}, {84, 84}, "←", 46, kControl,
                            kWhite, [this] { Back(); });
    back_->GetComponent<RectTransform>()->pivot = {0, 1};
    up_ = kit_.PillButton("File Browser Up", win, {0, 1}, {kMainX + 96, -130}, {84, 84}, "↑", 46, kControl,
                          kWhite, [this] { Up(); });
    up_->GetComponent<RectTransform>()->pivot = {0, 1};
    Image* pathBox =
        kit_.Panel("Path Box", win, {0, 1}, {kMainX + 192, -130}, {kMainW - 192, 84}, {0, 1}, 22, kWell);
    path_ = UiLabel("File Browser Path", pathBox, {0, 0.5f}, {28, 0}, {kMainW - 240, 84}, "", 32,
                    TextAnchor::MiddleLeft, kSoft);
    path_->rectTransform()->pivot = {0, 0.5f};

    // The list: a well with a fixed set of rows and a scroll bar; dragging anywhere on it scrolls.
    const float listH = kRows * kRowHeight;
    // The well is 16 taller than its rows, which start 8 below its top edge.
    Image* list = kit_.Panel("File Browser List", win, {0, 1}, {kMainX, kListTop}, {kMainW, listH + 16},
                             {0, 1}, 26, kWell);
    auto* trigger = list->gameObject()->AddComponent<EventTrigger>();
    Ref<Canvas> canvas(GetComponent<Canvas>());
    trigger->AddListener(EventTriggerType::Drag, [this, canvas](PointerEventData& e) {
        // The drag arrives in screen pixels while rows are measured in canvas units: 90 pixels at
        // a scale of 0.5 are 180 units, which kRowHeight then turns into rows. A missing canvas or
        // a scale of zero counts as 1, so there is no division by zero.
        const float scale = canvas ? canvas->scaleFactor() : 1.0f;
        ScrollBy(e.delta.y / (scale > 0 ? scale : 1.0f) / kRowHeight);  // finger up: later rows come up
    });
    // These kRows widgets are reused for whichever part of the listing is scrolled into view. A
    // handler knows its slot, and OnRow adds first_ to find the entry.
    for (int i = 0; i < kRows; ++i) {
        Image* back = kit_.Panel(fmt::format("File Browser Row {}", i), list, {0, 1},
                                 {8, -8 - i * kRowHeight}, {kMainW - 44, kRowHeight - 6}, {0, 1}, 18, kClear);
        auto* b = back->gameObject()->AddComponent<Button>();
        b->pressedColor = Color(0.75f, 0.8f, 0.9f, 1);
        b->onClick.AddListener([this, i](const ArgValue&) { OnRow(i); });
        Row r;
        r.go = back->gameObject();
        r.back = back;
        // Folder: a tabbed folder shape. File: a page with a coloured band.
        RectTransform* icon = UiElement("Icon", back, {0, 0.5f}, {24, 0}, {60, 60}, {0, 0.5f});
        r.folderIcon = kit_.Panel("Folder", icon, {0.5f, 0.5f}, {0, -4}, {58, 42}, 8, kFolder);
        kit_.Panel("Tab", r.folderIcon.get(), {0, 1}, {0, 8}, {26, 14}, {0, 1}, 5, kFolder);
        r.fileIcon =
            kit_.Panel("File", icon, {0.5f, 0.5f}, {0, 0}, {44, 56}, 7, Color(0.9f, 0.93f, 0.98f, 1));
        kit_.Panel("Band", r.fileIcon.get(), {0.5f, 0}, {0, 8}, {32, 12}, {0.5f, 0}, 3, kAccent);
        for (Graphic* g :
             {static_cast<Graphic*>(r.folderIcon.get()), static_cast<Graphic*>(r.fileIcon.get())})
            g->raycastTarget = false;
        r.name = UiLabel("Name", back, {0, 0.5f}, {108, 0}, {kMainW - 330, kRowHeight}, "", 36,
                         TextAnchor::MiddleLeft, kWhite);
        r.name->rectTransform()->pivot = {0, 0.5f};
        r.detail = UiLabel("Detail", back, {1, 0.5f}, {-24, 0}, {160, kRowHeight}, "", 28,
                           TextAnchor::MiddleRight, kSoft, true);
        r.detail->rectTransform()->pivot = {1, 0.5f};
        rows_.push_back(r);
    }
    empty_ = UiLabel("File Browser Empty", list, {0.5f, 0.5f}, {0, 0}, {kMainW - 80, 200}, "", 36,
                     TextAnchor::MiddleCenter, kSoft);
    kit_.Panel("Scroll Track", list, {1, 1}, {-12, -14}, {10, listH - 12}, {1, 1}, 5, Color(1, 1, 1, 0.06f))
        ->raycastTarget = false;
    // Starts out covering the whole track; Rebind sets its height and position.
    thumb_ = kit_.Panel("Scroll Thumb", list, {1, 1}, {-12, -14}, {10, listH - 12}, {1, 1}, 5,
                        Color(1, 1, 1, 0.35f));
    thumb_->raycastTarget = false;

    // Filter, what is selected, cancel and choose.
    Button* filter = kit_.PillButton("File Browser Filter", win, {0, 0}, {kMainX, 32}, {360, 88}, "", 1,
                                     kControl, kWhite, [this] { NextFilter(); });
    filter->GetComponent<RectTransform>()->pivot = {0, 0};
    filterText_ = UiLabel("Caption", filter, {0.5f, 0.5f}, {0, 0}, {330, 88}, "", 30,
                          TextAnchor::MiddleCenter, kWhite, true);
    // Fills the space between the filter and Cancel buttons. The filter takes 360 plus a gap of
    // 24, giving 384. Cancel's left edge is 344 + 200 = 544 from the window's right, or 512 from
    // the column's, and a gap of 16 makes 528. That leaves 1224 - 384 - 528 = 312.
    selection_ = UiLabel("File Browser Selection", win, {0, 0}, {kMainX + 384, 76}, {kMainW - 384 - 528, 88},
                         "", 32, TextAnchor::MiddleLeft, kSoft);
    // With the pivot at half height, y = 76 is the middle of the button row: 32 + 88 / 2.
    selection_->rectTransform()->pivot = {0, 0.5f};
    Button* cancel = kit_.PillButton("File Browser Cancel", win, {1, 0}, {-344, 32}, {200, 88}, "Cancel", 34,
                                     kControl, kWhite, [] {
                                         if (auto* d = FileBrowserDialog::Current()) d->Cancel();
                                     });
    cancel->GetComponent<RectTransform>()->pivot = {1, 0};
    choose_ = kit_.PillButton("File Browser Choose", win, {1, 0}, {-32, 32}, {300, 88}, "Open", 34, kAccent,
                              kWhite, [] {
                                  if (auto* d = FileBrowserDialog::Current()) d->Submit();
                              });
    choose_->GetComponent<RectTransform>()->pivot = {1, 0};
    // Relies on PillButton making the caption the button's first child. The text is kept because
    // Rebind changes it with the pick mode.
    chooseText_ = choose_->gameObject()->transform()->GetChild(0)->gameObject()->GetComponent<Text>();
    for (Text* t : {chooseText_.get(), selection_.get(), filterText_.get()}) {
        t->resizeTextForBestFit = true;  // one line, smaller rather than wrapped
        t->resizeTextMinSize = 20;
        // The design size is the upper limit, so short texts are not enlarged.
        t->resizeTextMaxSize = t->fontSize;
    }
}

int FileBrowserView::EntryCount(const FileBrowserDialog& d) const {
    return static_cast<int>(d.listing().folders.size() + d.listing().files.size());
}

// Treats the listing as one sequence, folders first and then files: with 3 folders, index 2 is the
// last folder and index 5 is files[2]. An index outside the listing gives null, which callers use
// to hide a row or ignore a tap. The pointer refers into the dialog's listing, so it must not be
// kept across a folder or filter change.
const FileEntry* FileBrowserView::EntryAt(const FileBrowserDialog& d, int i) const {
    const auto& L = d.listing();
    if (i < 0) return nullptr;
    if (static_cast<size_t>(i) < L.folders.size()) return &L.folders[static_cast<size_t>(i)];
    size_t f = static_cast<size_t>(i) - L.folders.size();
    return f < L.files.size() ? &L.files[f] : nullptr;
}

void FileBrowserView::ScrollBy(float rows) {
    FileBrowserDialog* d = FileBrowserDialog::Current();
    const int maxFirst = d ? std::max(0, EntryCount(*d) - kRows) : 0;
    // The position is kept as a fraction so that small drags add up: three drags of 0.2 rows reach
    // 0.6, and only then does first_ round to 1. The upper limit is the entry count minus kRows,
    // or 0 when everything fits, so the last page stays full.
    scroll_ = std::clamp(scroll_ + rows, 0.0f, static_cast<float>(maxFirst));
    first_ = static_cast<int>(std::lround(scroll_));
}

void FileBrowserView::GoTo(const std::string& folder) {
    FileBrowserDialog* d = FileBrowserDialog::Current();
    if (!d) return;
    // A copy, because folder() returns a reference to a string that the dialog is about to
    // replace.
    std::string old = d->folder();
    // Only a move that worked and really changed the folder is recorded, so tapping the current
    // place adds no step to Back.
    if (d->GoTo(folder) && d->folder() != old) history_.push_back(old);
}

void FileBrowserView::Back() {
    FileBrowserDialog* d = FileBrowserDialog::Current();
    while (d && !history_.empty()) {
        std::string prev = std::move(history_.back());
        history_.pop_back();
        // Calls the dialog directly: the view's own GoTo would record the folder being left, and
        // Back would then swing between two folders.
        if (d->GoTo(prev)) return;  // a folder removed since is skipped
    }
}

void FileBrowserView::Up() {
    FileBrowserDialog* d = FileBrowserDialog::Current();
    if (!d) return;
    std::string old = d->folder();
    d->Up();
    // The dialog's Up returns nothing, so comparing folders tells whether it moved; at the root or
    // with an unreadable parent it did not.
    if (d->folder() != old) history_.push_back(old);
}

void FileBrowserView::NextFilter() {
    FileBrowserDialog* d = FileBrowserDialog::Current();
    // Fewer than two filters leaves nothing to switch to, and the check also keeps the modulo
    // below from dividing by zero.
    if (!d || d->filters().size() < 2) return;
    // Wraps around: with 3 filters, index 2 is followed by 0.
    d->SetFilter((d->filterIndex() + 1) % static_cast<int>(d->filters().size()));
}

void FileBrowserView::OnLink(int i) {
    // linkPaths_ holds only the links on show, in slot order, so a slot number indexes it
    // directly.
    if (i >= 0 && static_cast<size_t>(i) < linkPaths_.size()) GoTo(linkPaths_[static_cast<size_t>(i)]);
}

void FileBrowserView::OnRow(int row) {
    FileBrowserDialog* d = FileBrowserDialog::Current();
    if (!d) return;
    const FileEntry* e = EntryAt(*d, first_ + row);
    if (!e) return;
    // A single tap enters a folder in every mode, so rows only ever select files; a folder is
    // chosen by entering it and pressing the choose button. The entry belongs to the listing just
    // replaced, so `e` must not be used after this.
    if (e->isFolder) return GoTo(e->path);
    if (d->selection() == e->path) {
        d->Submit();  // a second tap on the selected file chooses it
        return;
    }
    d->Select(e->name);
}

// Rewrites every widget from the dialog's state. It expects first_ to be clamped already, which
// LateUpdate does just before calling it. Because widgets are reused, each property that differs
// between entries has to be set on both branches.
void FileBrowserView::Rebind(FileBrowserDialog& d) {
    const FileBrowserRequest& req = d.request();
    title_->text = req.title;
    path_->text = ShortPath(d.folder());
    back_->interactable = !history_.empty();
    // "/" has no relative part, so Up is disabled at the root, while "/home" has one.
    up_->interactable = std::filesystem::path(d.folder()).has_relative_path();

    // This looks each link's folder up on disk, which is one reason to rebind only on a change and
    // not every frame.
    const std::vector<QuickLink> links = d.Links();
    // Refilled together with the slots below. Links occupy slots from 0 without gaps, so both stay
    // in step.
    linkPaths_.clear();
    for (int i = 0; i < kMaxLinks; ++i) {
        Link& l = links_[static_cast<size_t>(i)];
        const bool has = static_cast<size_t>(i) < links.size();
        l.go->SetActive(has);
        if (!has) continue;
        const QuickLink& q = links[static_cast<size_t>(i)];
        linkPaths_.push_back(q.path);
        l.name->text = q.name;
        l.back->color = q.path == d.folder() ? kAccent : kControl;
    }

    const int count = EntryCount(d);
    for (int i = 0; i < kRows; ++i) {
        Row& r = rows_[static_cast<size_t>(i)];
        const FileEntry* e = EntryAt(d, first_ + i);
        r.go->SetActive(e != nullptr);
        if (!e) continue;
        const bool selected = !d.selection().empty() && d.selection() == e->path;
        // The stripe follows the entry's index in the listing, not the slot, so stripes travel
        // with their rows while scrolling.
        r.back->color = selected ? Color(0.16f, 0.52f, 0.98f, 0.55f)
                                 : ((first_ + i) % 2 ? Color(1, 1, 1, 0.035f) : kClear);
        r.name->text = e->name;
        r.folderIcon->gameObject()->SetActive(e->isFolder);
        r.fileIcon->gameObject()->SetActive(!e->isFolder);
        if (e->isFolder) {
            r.detail->text = "›";
            // Set here and in the other branch, because the same row may have shown a file before.
            r.detail->fontSize = 52;
        } else {
            std::string ext = std::filesystem::path(e->name).extension().string();
            // "song.mp3" shows "MP3". A name ending in a dot has the extension ".", which the size
            // check turns into an empty text.
            r.detail->text = ext.size() > 1 ? Upper(ext.substr(1)) : "";
            r.detail->fontSize = 28;
        }
    }
    // The order matters: an unreadable folder is reported first, then a filter that lists
    // extensions, and only then a plain empty folder. The count includes folders, so a folder with
    // subfolders but no matching file shows no message.
    if (!d.listing().ok())
        empty_->text = "This folder cannot be opened.";
    else if (count == 0 && !d.filters().empty() &&
             !d.filters()[static_cast<size_t>(d.filterIndex())].extensions.empty())
        empty_->text =
            fmt::format("No {} files here.", d.filters()[static_cast<size_t>(d.filterIndex())].name);
    else if (count == 0)
        empty_->text = "This folder is empty.";
    else
        empty_->text.clear();

    // Scroll bar: shown only when there is more than one screen of rows.
    const float track = kRows * kRowHeight - 12;
    thumb_->gameObject()->SetActive(count > kRows);
    // Also guards the divisions below, since count - kRows is at least 1 here.
    if (count > kRows) {
        // The thumb's share of the track equals the share of rows on show: with twice as many
        // entries as rows it is half the track. The minimum of 60 keeps it visible in very long
        // listings.
        const float h = std::max(60.0f, track * kRows / count);
        const float t = static_cast<float>(first_) / static_cast<float>(count - kRows);
        thumb_->rectTransform()->sizeDelta = {10, h};
        // The thumb travels over the track minus its own height. At t = 0 it sits at the track's
        // top, -14; at t = 1 its lower end meets the track's end.
        thumb_->rectTransform()->anchoredPosition = {-12, -14 - t * (track - h)};
    }

    if (d.filters().empty()) {
        filterText_->text = "All Files";
    } else {
        const FileFilter& f = d.filters()[static_cast<size_t>(d.filterIndex())];
        std::string exts;
        // At most three extensions are listed: a filter with five shows the first three and an
        // ellipsis, and one with none shows just its name.
        for (size_t i = 0; i < f.extensions.size() && i < 3; ++i) exts += (i ? " " : "") + f.extensions[i];
        if (f.extensions.size() > 3) exts += " …";
        filterText_->text = exts.empty() ? f.name : fmt::format("{} ({})", f.name, exts);
    }

    const bool hasFile = !d.selection().empty() && !std::filesystem::is_directory(d.selection());
    switch (req.mode) {
        case PickMode::Files:
            chooseText_->text = "Open";
            // Matches Submit, which refuses an empty selection in file mode.
            choose_->interactable = hasFile;
            selection_->text = hasFile ? std::filesystem::path(d.selection()).filename().string()
                                       : std::string("Tap a file to select it");
            break;
        case PickMode::Folders:
        case PickMode::FilesAndFolders: {
            chooseText_->text = hasFile ? "Open" : "Choose this folder";
            // Always enabled, because with nothing selected Submit answers with the folder on
            // show.
            choose_->interactable = true;
            std::string name =
                std::filesystem::path(hasFile ? d.selection() : d.folder()).filename().string();
            // The root has no file name part, so its full path is shown instead.
            selection_->text = name.empty() ? d.folder() : name;
            break;
        }
    }
}

// Runs each frame in a fixed order: open or close the panel, reset the scroll for a new folder,
// apply the wheel, clamp, and rebind only if something changed. The clamp has to come before the
// comparison, so that Rebind never starts from a row beyond the listing's last page.
void FileBrowserView::LateUpdate() {
    FileBrowserDialog* d = FileBrowserDialog::Current();
    const bool open = d && d->IsOpen();
    if (!open) {
        if (panel_->activeSelf()) panel_->SetActive(false);
        wasOpen_ = false;
        return;
    }
    // The first frame of a session. History does not carry over from the previous one, and -1
    // can't equal the dialog's version, which counts up from 0, so a rebind is certain.
    if (!wasOpen_) {
        wasOpen_ = true;
        history_.clear();
        boundVersion_ = -1;
        panel_->SetActive(true);
    }
    // Another folder starts at its top, while selecting a file in the same folder keeps the scroll
    // position.
    if (d->folder() != boundFolder_) {
        boundFolder_ = d->folder();
        scroll_ = 0;
        first_ = 0;
    }
    // One wheel unit moves three rows. The sign is flipped because a positive wheel value means
    // up, towards earlier rows.
    if (float wheel = Input::mouseScrollDelta().y; wheel != 0) ScrollBy(-wheel * 3);
    ScrollBy(0);  // the listing may have shrunk under a filter change
    // The version covers changes in the dialog and first_ covers scrolling; a drag too small to
    // reach the next row costs no rebind.
    if (d->version() == boundVersion_ && first_ == boundFirst_) return;
    boundVersion_ = d->version();
    boundFirst_ = first_;
    Rebind(*d);
}

// Registers no fields with the type builder.
void FileBrowserView::Reflect(TypeBuilder<FileBrowserView>&) {}

}  // namespace ew
