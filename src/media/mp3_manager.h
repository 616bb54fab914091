#pragma once
// The music player: the MP3 files of one folder, played one at a time through its own sound
// source, the next one started when a file has played to its end. The labels are its state:
// the folder is read from `FileDir` and the file to play from `FilePath`, and the folder and
// the last file started are remembered in "FolderMP3" and "LastMP3".
//
// The advance counts the time the file has actually played, so a paused file holds it and an
// advertisement (which stops game time, not this source) does not. A file that cannot be
// played gets one log line and is skipped; a folder where nothing plays ends in silence.
//
// Scene wiring: `audioSource` on an object of its own (2-D, not looping, playOnAwake off); the
// three labels; the panel's buttons call Play, Pause, Stop, NextSong, PreSong and TombolFolder.
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/core/component.h"
#include "platform/core/coroutine.h"
#include "platform/core/reflect.h"

namespace ew {

class Text;

class MP3Manager : public Behaviour {
public:
    Ref<AudioSource> audioSource;
    Ref<Text> FileName;  // the current file's name without folder and extension
    Ref<Text> FilePath;  // the current file's full path; what Play plays
    Ref<Text> FileDir;   // the music folder
    std::string targetFile;
    std::vector<std::string> songs;  // full paths, by name whatever the case
    int currentSong_index = 0;

    void Start() override;

    void Play();
    void Pause();
    void Stop();
    void NextSong();
    void PreSong();
    void LoadSongs();
    // Opens the file browser on folders; the chosen one goes to `FileDir` and is listed.
    void TombolFolder();

    std::string getTargetDir() const;  // empty: no such folder
    void LoadSongList(const std::string& dirIN);
    const std::string* getCurrentSong();
    const std::string* getNextSong();
    const std::string* getPreSong();
    void setSongPath_Change(const std::string& PathIN);
    Coroutine PlayMP3(std::string url);

    bool paused() const { return paused_; }
    // The file whose clip is on the source ("" when none).
    const std::string& playingFile() const { return playingFile_; }

    static std::string NameWithoutExtension(const std::string& path);
    static void Reflect(TypeBuilder<MP3Manager>& t);

private:
    Coroutine AdvanceAfter(double seconds, int generation);
    std::string Label(const Ref<Text>& t) const;
    void Show(const Ref<Text>& t, const std::string& s);

    std::unique_ptr<AudioClip> clip_;  // what the source plays
    std::string playingFile_;
    int generation_ = 0;  // Stop cancels every advance scheduled before it
    bool paused_ = false;
    size_t failedInARow_ = 0;           // files skipped since one last played
    std::set<std::string> unplayable_;  // logged once, then skipped quietly
};

}  // namespace ew
