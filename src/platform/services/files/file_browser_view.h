#pragma once
// The in-game file browser on screen, drawn from the World's FileBrowserDialog: the title, the
// back and up buttons with the folder on show, the quick links, the folders and files of the
// folder (a fixed set of rows that scrolls through the listing, by dragging or the wheel), the
// filter, and cancel / choose. It rebinds when the dialog's version moves or the list scrolls;
// no objects are made after it is built.
//
// Tapping a folder opens it; tapping a file selects it and tapping it again chooses it. In the
// folder modes "Choose this folder" takes the folder on show (or the file selected, when files
// may be chosen too).
//
// One per World, made by InstallServices in the DontDestroyOnLoad scene. Object names:
// "File Browser", "File Browser Panel", "File Browser Title", "File Browser Path",
// "File Browser Back", "File Browser Up", "File Browser Link <i>", "File Browser List",
// "File Browser Row <i>", "File Browser Empty", "File Browser Filter", "File Browser Selection",
// "File Browser Cancel", "File Browser Choose".
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/services/view_kit.h"

namespace ew {

class Button;
class FileBrowserDialog;
class GameObject;
class Image;
class Text;
class World;
struct FileEntry;
template <class T>
class TypeBuilder;

class FileBrowserView : public Behaviour {
public:
    static constexpr int kSortingOrder = 29000;  // over the game, under the ad overlay
    static constexpr int kRows = 7;
    static constexpr int kMaxLinks = 6;
    static constexpr float kRowHeight = 84;  // canvas units

    static FileBrowserView* Install(World& world);

    void LateUpdate() override;
    static void Reflect(TypeBuilder<FileBrowserView>& t);

    bool Visible() const;
    int firstRow() const { return first_; }
    // Scrolls by `rows` (fractions accumulate), clamped to the listing.
    void ScrollBy(float rows);

private:
    void Build();
    void Rebind(FileBrowserDialog& d);
    int EntryCount(const FileBrowserDialog& d) const;
    const FileEntry* EntryAt(const FileBrowserDialog& d, int index) const;
    void OnRow(int row);
    void OnLink(int link);
    void GoTo(const std::string& folder);
    void Back();
    void Up();
    void NextFilter();

    ViewKit kit_;
    Ref<GameObject> panel_;
    Ref<Text> title_, path_, empty_, selection_, filterText_, chooseText_;
    Ref<Button> back_, up_, choose_;
    Ref<Image> thumb_;
    struct Row {
        Ref<GameObject> go;
        Ref<Image> back, folderIcon, fileIcon;
        Ref<Text> name, detail;
    };
    std::vector<Row> rows_;
    struct Link {
        Ref<GameObject> go;
        Ref<Image> back;
        Ref<Text> name;
    };
    std::vector<Link> links_;
    std::vector<std::string> linkPaths_;
    std::vector<std::string> history_;  // folders left by navigation, for Back
    float scroll_ = 0;                  // rows, fractional while dragging
    int first_ = 0;
    int boundVersion_ = -1, boundFirst_ = -1;
    std::string boundFolder_;
    bool wasOpen_ = false;
};

}  // namespace ew
