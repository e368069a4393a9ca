/*
 * Plays effects and music by clip name through two audio sources, one for each kind. A play
 * request first checks its stored setting, then looks the name up in the matching clip list
 * through a lazily built index. LoadClips replaces both lists and marks their indexes stale, so
 * the next lookup rebuilds them. Awake has to run before the play calls, since without a source
 * they do nothing.
 */
#include "foundation/data/AudioManager.h"

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/prefs/player_prefs.h"
#include "engine/resources/resources.h"

namespace {
// The settings of the settings popup; on unless stored as 0.
bool SoundOn() { return engine::PlayerPrefs::GetInt("SoundSetting", 1) != 0; }
bool MusicOn() { return engine::PlayerPrefs::GetInt("BgMusicSetting", 1) != 0; }
}  // namespace

void AudioManager::Awake() {
  instance_ = this;  // the last one to wake serves
  if (!soundSource) soundSource = gameObject()->AddComponent<engine::AudioSource>();
  if (!musicSource) musicSource = gameObject()->AddComponent<engine::AudioSource>();
}

void AudioManager::OnDestroy() {
  // If A wakes and then B, destroying A leaves B registered.
  if (instance_.get() == this) instance_.reset();
}

const engine::AudioClip* AudioManager::Find(const std::vector<engine::AudioClip>& list,
                                            std::unordered_map<std::string, size_t>& index, size_t& indexedSize,
                                            const std::string& name) {
  // Only a change in length triggers a rebuild here; code that renames or swaps clips at the same
  // length must reset indexedSize itself.
  if (indexedSize != list.size()) {
    index.clear();
    for (size_t i = 0; i < list.size(); ++i) index.emplace(list[i].name, i);  // the first of a name wins
    indexedSize = list.size();
  }
  auto it = index.find(name);
  return it == index.end() ? nullptr : &list[it->second];
}

void AudioManager::PlayOneShot(const std::string& name, float volume) {
  if (!SoundOn() || !soundSource) return;
  if (const engine::AudioClip* clip = Find(soundsFX, fxIndex_, fxIndexed_, name)) {
    soundSource->clip = clip;
    soundSource->PlayOneShot(*clip, volume);
  }
}

void AudioManager::PlayMusic(const std::string& name, float volume, bool isloop) {
  // Turning the setting off blocks new requests only; a track already playing is not stopped here.
  if (!MusicOn() || !musicSource) return;
  const engine::AudioClip* clip = Find(musics, musicIndex_, musicIndexed_, name);
  if (!clip) return;  // the current track keeps playing
  musicSource->clip = clip;
  musicSource->loop = isloop;
  musicSource->Play();
  musicSource->setVolume(volume);
}

void AudioManager::Stop() {
  if (musicSource) musicSource->Stop();
  if (soundSource) soundSource->Stop();
}

void AudioManager::Pause() {
  if (musicSource) musicSource->Pause();
}

void AudioManager::Resume() {
  // Continues a paused track where it stopped.
  if (musicSource) musicSource->UnPause();
}

// Acts on the whole audio system, whereas Pause touches only the music source.
void AudioManager::PauseAudio() { engine::Audio::SetPausedAll(true); }
void AudioManager::ResumeAudio() { engine::Audio::SetPausedAll(false); }

bool AudioManager::LoadClips(const std::string& resourceName) {
  auto doc = engine::Resources::LoadJson(resourceName);
  if (!doc) return false;
  try {
    engine::DataReader root(resourceName, *doc);
    auto read = [](const engine::DataReader& r, const std::string& field) {
      std::vector<engine::AudioClip> out;
      for (const engine::DataReader& c : r.Array(field)) out.push_back({c.String("name"), c.FloatOr("length", 0, 0, 3600)});
      return out;
    };
    // Both lists are parsed before either member changes, so an error in "musics" cannot leave new
    // effects beside old music.
    auto fx = read(root, "sounds");
    auto mu = read(root, "musics");
    soundsFX = std::move(fx);
    musics = std::move(mu);
    // No list has this size, so even three clips replaced by three others get reindexed.
    fxIndexed_ = musicIndexed_ = static_cast<size_t>(-1);
    return true;
  } catch (const engine::DataError& e) {
    engine::Log::Error("AudioManager: {}", e.what());
    return false;
  }
}
