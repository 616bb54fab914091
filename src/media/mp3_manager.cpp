/*
 * Plays the MP3 files of a folder one after another. Play, NextSong and PreSong start the PlayMP3
 * coroutine, which checks the file, hands its clip to the source and starts AdvanceAfter; that one
 * counts down the clip's length and calls NextSong, closing the loop. The path label holds the
 * file to play and targetFile the one last asked for, and Play compares the two to tell resuming
 * from starting anew. Stop raises generation_, which ends an AdvanceAfter started under an older
 * number.
 */
#include "media/mp3_manager.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "common/snd_player.h"
#include "platform/audio/audio_decoder.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/data/player_prefs.h"
#include "platform/services/files/file_browser.h"
#include "platform/services/files/file_browser_dialog.h"
#include "platform/ui/text.h"

namespace ew {

namespace fs = std::filesystem;

std::string MP3Manager::NameWithoutExtension(const std::string& path) {
    return fs::path(path).stem().string();
}

std::string MP3Manager::Label(const Ref<Text>& t) const {
    return t ? t->text : std::string();
}

void MP3Manager::Show(const Ref<Text>& t, const std::string& s) {
    if (t) t->text = s;
}

void MP3Manager::Start() {
    // Taken before the saved path replaces the label, so a remembered file that differs from the
    // scene's text is seen by Play as a new choice.
    if (FilePath) targetFile = FilePath->text;
    if (PlayerPrefs::HasKey("FolderMP3")) Show(FileDir, PlayerPrefs::GetString("FolderMP3"));
    if (PlayerPrefs::HasKey("LastMP3")) {
        const std::string last = PlayerPrefs::GetString("LastMP3");
        Show(FilePath, last);
        Show(FileName, NameWithoutExtension(last));
    }
    if (FileDir)
        LoadSongs();
    else if (const std::string* s = getCurrentSong())
        setSongPath_Change(*s);
}

std::string MP3Manager::getTargetDir() const {
    std::string dir = Label(FileDir);
    if (dir.empty()) return {};
    std::error_code ec;
    if (fs::is_directory(dir, ec)) return dir;
    if (fs::is_directory("file://" + dir, ec)) return "file://" + dir;
    // A phone folder ("/storage/emulated/0/Music") stands for the same folder on a desktop.
    std::string resolved = FileBrowser::ResolvePath(dir);
    if (resolved != dir && fs::is_directory(resolved, ec)) return resolved;
    return {};
}

void MP3Manager::LoadSongList(const std::string& dirIN) {
    songs.clear();
    unplayable_.clear();  // listed again: a mended file gets another chance
    if (dirIN.empty()) return;
    std::error_code ec;
    // The error_code overloads keep a folder that fails midway from throwing: the loop ends, and
    // the songs found so far stay in the list.
    for (fs::directory_iterator it(dirIN, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code fileEc;
        if (!it->is_regular_file(fileEc)) continue;  // sub-folders are not looked into
        std::string ext = it->path().extension().string();
        std::transform(ext.begin(), ext.end(), ext.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        if (ext == ".mp3") songs.push_back(it->path().string());
    }
    if (ec) Debug::LogWarning("MP3Manager: cannot list '{}': {}", dirIN, ec.message());
    // The file system's own order means nothing to a player (hash order on most disks): by
    // name, whatever the case.
    auto lower = [](std::string t) {
        std::transform(t.begin(), t.end(), t.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        return t;
    };
    std::sort(songs.begin(), songs.end(), [&](const std::string& a, const std::string& b) {
        const std::string la = lower(a), lb = lower(b);
        // A tie in lower case falls back to the exact paths, so "A.mp3" and "a.mp3" also get a
        // fixed order; the paths share one folder, so the file names decide.
        return la != lb ? la < lb : a < b;
    });
    if (songs.empty()) Debug::Log("no songs found in dir: " + dirIN);
}

void MP3Manager::LoadSongs() {
    LoadSongList(getTargetDir());
    if (currentSong_index < 0 || currentSong_index >= static_cast<int>(songs.size())) currentSong_index = 0;
    if (const std::string* s = getCurrentSong()) setSongPath_Change(*s);
}

const std::string* MP3Manager::getCurrentSong() {
    if (currentSong_index < 0 || currentSong_index >= static_cast<int>(songs.size())) return nullptr;
    return &songs[static_cast<size_t>(currentSong_index)];
}

// Returns a pointer into songs, valid only until the list is loaded again. With three songs, index
// 2 steps to 3 and wraps to 0; an empty list is loaded first and starts at 0, and null means there
// is still nothing.
const std::string* MP3Manager::getNextSong() {
    if (songs.empty()) {
        LoadSongs();
        currentSong_index = 0;
    } else {
        ++currentSong_index;
    }
    if (currentSong_index >= static_cast<int>(songs.size())) currentSong_index = 0;
    return getCurrentSong();
}

const std::string* MP3Manager::getPreSong() {
    if (songs.empty()) {
        LoadSongs();
        currentSong_index = 0;
    } else if (--currentSong_index < 0) {
        currentSong_index = static_cast<int>(songs.size()) - 1;
    }
    return getCurrentSong();
}

// Changes the labels only: targetFile stays as it was, which is how Play notices that another file
// is shown.
void MP3Manager::setSongPath_Change(const std::string& PathIN) {
    Show(FilePath, PathIN);
    Show(FileName, NameWithoutExtension(PathIN));
}

void MP3Manager::Play() {
    const std::string shown = Label(FilePath);
    // A paused file goes on where it was, with its advance; any other press starts anew.
    if (paused_ && audioSource && (!FilePath || shown == targetFile) && playingFile_ == targetFile) {
        paused_ = false;
        audioSource->UnPause();
        PlayerPrefs::SetString("FolderMP3", Label(FileDir));
        SndPlayer::playClick();
        return;
    }
    if (FilePath && shown != targetFile) {
        targetFile = shown;
        Show(FileName, NameWithoutExtension(targetFile));
    }
    paused_ = false;
    StartCoroutine(PlayMP3(targetFile));
    PlayerPrefs::SetString("FolderMP3", Label(FileDir));
    SndPlayer::playClick();
}

// Takes the path by value, since songs may be listed again while the coroutine waits its first
// frame, and a reference into it would then dangle.
Coroutine MP3Manager::PlayMP3(std::string url) {
    // The read waits a frame, as a file read in the engine does; the probe below is cheap
    // (streaming clips decode while they play).
    co_await NextFrame{};
    if (!audioSource) co_return;
    std::string path = url;
    if (path.rfind("file://", 0) == 0) path.erase(0, 7);
    std::string error;
    const bool knownBad = unplayable_.count(url) > 0;
    std::unique_ptr<AudioDecoder> probe = url.empty() || knownBad ? nullptr : AudioDecoder::Open(path, error);
    if (probe && (probe->frames() <= 0 || probe->rate() <= 0)) {
        probe.reset();
        error = "no audio in it";
    }
    if (!probe) {
        if (!knownBad) {  // one line per file, not one per time round the list
            Debug::LogWarning("MP3Manager: cannot play '{}': {}; skipped", url,
                              url.empty() ? "no file chosen" : error);
            unplayable_.insert(url);
        }
        // Skip to the next file, but stop once every file of the list has failed in a row.
        if (++failedInARow_ < songs.size())
            NextSong();
        else
            failedInARow_ = 0;
        // With three songs, the first and second failures in a row move on, and the third resets
        // the count and stops. Each skip goes through a new PlayMP3 that waits a frame first, so a
        // run of bad files is spread over frames instead of nesting calls.
        co_return;
    }
    probe.reset();
    std::unique_ptr<AudioClip> clip = AudioClip::LoadFromFile(path, true);
    if (!clip) co_return;  // the file changed between the probe and the load (logged there)
    failedInARow_ = 0;
    audioSource->loop = false;
    audioSource->spatialBlend = 0;
    audioSource->clip = clip.get();  // stops the previous clip's voice
    // The source must already hold the new clip here, because this move destroys the old one it
    // was pointing at.
    clip_ = std::move(clip);
    playingFile_ = url;
    audioSource->Play();
    PlayerPrefs::SetString("FolderMP3", Label(FileDir));
    PlayerPrefs::SetString("LastMP3", Label(FilePath));
    StartCoroutine(AdvanceAfter(clip_->lengthSeconds(), generation_));
}

// Counts down in played seconds: a 180 s file paused after 60 s keeps 120 s left, and at pitch 2
// the whole file takes 90 s. The generation is copied at the start, so raising generation_ ends
// this wait at its next frame.
Coroutine MP3Manager::AdvanceAfter(double seconds, int generation) {
    double left = seconds;
    while (true) {
        co_await NextFrame{};
        if (generation != generation_) co_return;  // Stop cancelled it
        // Has to come before the isPlaying tests, or a paused source that reports not playing
        // would count as finished.
        if (paused_ || !audioSource) continue;     // a paused file holds its advance
        if (audioSource->isPlaying())
            left -= static_cast<double>(Time::unscaledDeltaTime) * audioSource->pitch;
        // The voice ending first (the clip is shorter than its header said) advances as well.
        if (left <= 0 || !audioSource->isPlaying()) break;
    }
    NextSong();
}

void MP3Manager::Stop() {
    if (audioSource) audioSource->Stop();
    paused_ = false;
    ++generation_;
}

void MP3Manager::Pause() {
    if (audioSource) audioSource->Pause();
    paused_ = true;
    SndPlayer::playClick();
}

void MP3Manager::NextSong() {
    Stop();
    if (const std::string* s = getNextSong()) {
        setSongPath_Change(*s);
        // Kept equal to the label, so that Pause followed by Play resumes this file instead of
        // starting it again.
        targetFile = *s;
        StartCoroutine(PlayMP3(*s));
    }
    SndPlayer::playClick();
}

void MP3Manager::PreSong() {
    Stop();
    if (const std::string* s = getPreSong()) {
        setSongPath_Change(*s);
        targetFile = *s;
        StartCoroutine(PlayMP3(*s));
    }
    SndPlayer::playClick();
}

void MP3Manager::TombolFolder() {
    SndPlayer::playClick();
    FileBrowserDialog* dialog = FileBrowserDialog::Current();
    if (!dialog) return;
    FileBrowserRequest r;
    r.title = "Choose a music folder";
    r.mode = PickMode::Folders;
    // The dialog may answer when this component is already gone, so the callback holds a Ref and
    // checks it; an empty path changes nothing.
    Ref<MP3Manager> self = this;
    r.done = [self](std::optional<std::string> path) {
        if (!self || !path) return;
        self->Show(self->FileDir, *path);
        self->currentSong_index = 0;
        self->LoadSongs();
    };
    dialog->Open(std::move(r));
}

void MP3Manager::Reflect(TypeBuilder<MP3Manager>& t) {
    t.Field("audioSource", &MP3Manager::audioSource)
        .Field("FileName", &MP3Manager::FileName)
        .Field("FilePath", &MP3Manager::FilePath)
        .Field("FileDir", &MP3Manager::FileDir)
        .Method("Play", &MP3Manager::Play)
        .Method("Pause", &MP3Manager::Pause)
        .Method("Stop", &MP3Manager::Stop)
        .Method("NextSong", &MP3Manager::NextSong)
        .Method("PreSong", &MP3Manager::PreSong)
        .Method("LoadSongs", &MP3Manager::LoadSongs)
        .Method("TombolFolder", &MP3Manager::TombolFolder);
}

}  // namespace ew
