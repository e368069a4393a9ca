#pragma once
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/audio/audio.h"

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

namespace engine::window {

// Plays the engine's audio through SDL_mixer. Clips are files named after the clip in
// `folder` (<name>.wav, else <name>.ogg), loaded on first use. A looping Play is the
// music: one track at a time, streamed; everything else plays on mixer channels. A
// clip with no file is logged once and skipped.
class MixerAudioBackend final : public AudioBackend {
 public:
  // Null (logged) when no audio device can be opened.
  static std::shared_ptr<MixerAudioBackend> Open(const std::string& folder);
  ~MixerAudioBackend() override;

  void PlayOneShot(int voice, const AudioClip& clip, float volume) override;
  void Play(int voice, const AudioClip& clip, float volume, bool loop) override;
  void SetVolume(int voice, float volume) override;
  void Stop(int voice) override;
  void Pause(int voice) override;
  void Resume(int voice) override;
  void PauseAll(bool paused) override;

  // What is sounding (tests).
  bool IsPlaying(int voice) const;
  int musicVoice() const { return musicVoice_; }
  bool musicPaused() const;
  int playingChannels() const;
  int missingCount() const { return static_cast<int>(missing_.size()); }

  static constexpr int kChannels = 32;

 private:
  explicit MixerAudioBackend(std::string folder);
  struct Loaded {
    Mix_Chunk* chunk = nullptr;
    Mix_Music* music = nullptr;
  };
  // Null when the clip has no usable file (logged the first time).
  Mix_Chunk* Chunk(const std::string& name);
  Mix_Music* Music(const std::string& name);
  std::string PathFor(const std::string& name);
  void StopMusic();

  std::string folder_;
  std::unordered_map<std::string, Loaded> loaded_;
  std::unordered_set<std::string> missing_;
  std::vector<int> channelVoice_;  // the voice each channel last played for
  std::unordered_map<int, int> voiceChannel_;  // a voice's Play channel
  std::unordered_set<int> pausedVoices_;  // paused by their own source
  int musicVoice_ = -1;
  bool musicPausedByVoice_ = false;
};

}  // namespace engine::window
