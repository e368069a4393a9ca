#pragma once
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/core/object.h"

// The scene's sound service: effects and music by clip name, honouring the sound and
// music settings, which are read on every request.
class AudioManager : public engine::Component {
 public:
  static AudioManager* Instance() { return instance_.get(); }

  std::vector<engine::AudioClip> soundsFX;
  std::vector<engine::AudioClip> musics;
  engine::AudioSource* musicSource = nullptr;
  engine::AudioSource* soundSource = nullptr;

  void Awake() override;
  void OnDestroy() override;

  void PlayOneShot(const std::string& name, float volume);
  // A one-shot on the scene's sound manager; nothing when the scene has none.
  static void Play(const std::string& name, float volume = 1) {
    if (AudioManager* am = Instance()) am->PlayOneShot(name, volume);
  }
  void PlayMusic(const std::string& name, float volume, bool isloop);
  void Stop();
  void Pause();
  void Resume();
  void PauseAudio();
  void ResumeAudio();

  // Fills both clip lists from a JSON asset {"sounds": [{"name", "length"}], "musics": [...]};
  // false (with an error line, lists left as they were) when it is missing or broken.
  bool LoadClips(const std::string& resourceName);

 private:
  const engine::AudioClip* Find(const std::vector<engine::AudioClip>& list,
                                std::unordered_map<std::string, size_t>& index, size_t& indexedSize,
                                const std::string& name);
  std::unordered_map<std::string, size_t> fxIndex_, musicIndex_;
  size_t fxIndexed_ = 0, musicIndexed_ = 0;
  static inline engine::Ref<AudioManager> instance_;
};
