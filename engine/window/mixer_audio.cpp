/*
 * Maps the engine's voices onto SDL_mixer's channels and its single music track. Clips are found
 * by name, loaded once and kept until the destructor, while names that fail go into missing_ and
 * are not tried again. Two tables link voices and channels: channelVoice_ says whom a channel last
 * played for, voiceChannel_ where a voice's latest non-looping Play went. Since channels are
 * reused, the second is believed only when the first agrees.
 */
#include "engine/window/mixer_audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <filesystem>

#include "engine/resources/resources.h"
#include "engine/core/log.h"

namespace engine::window {
namespace {

// Rounds to the nearest step of the mixer's 0..128 scale: 0.7 gives 89.6, plus 0.5 is 90.1, so 90.
// Volumes outside 0..1 are clamped first.
int MixVolume(float v) { return static_cast<int>(std::clamp(v, 0.0f, 1.0f) * MIX_MAX_VOLUME + 0.5f); }


}  // namespace

std::shared_ptr<MixerAudioBackend> MixerAudioBackend::Open(const std::string& folder) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    Log::Warning("audio: no audio device ({}); sounds are not played", SDL_GetError());
    return nullptr;
  }
  Mix_Init(MIX_INIT_OGG);
  // A buffer of 1024 frames at 44100 Hz is about 23 ms of sound, which bounds how soon a new sound
  // can be heard.
  if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
    Log::Warning("audio: cannot open the mixer ({}); sounds are not played", Mix_GetError());
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  Mix_AllocateChannels(kChannels);
  // The constructor is private, so std::make_shared cannot reach it. It runs only once the device
  // is open, which lets the destructor close everything without checks.
  return std::shared_ptr<MixerAudioBackend>(new MixerAudioBackend(folder));
}

MixerAudioBackend::MixerAudioBackend(std::string folder)
    : folder_(std::move(folder)), channelVoice_(kChannels, -1) {}

MixerAudioBackend::~MixerAudioBackend() {
  // Playback stops before the clips are freed, and the clips are freed before the mixer closes,
  // since the mixer reads from them while it plays.
  Mix_HaltChannel(-1);
  Mix_HaltMusic();
  for (auto& [name, l] : loaded_) {
    if (l.chunk) Mix_FreeChunk(l.chunk);
    if (l.music) Mix_FreeMusic(l.music);
  }
  Mix_CloseAudio();
  Mix_Quit();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  // The last one out lets SDL free what it keeps for the whole process (its D-Bus link).
  if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
}

std::string MixerAudioBackend::PathFor(const std::string& name) {
  // A name that failed once returns here without touching the disk or logging again.
  if (missing_.count(name)) return {};
  if (!Resources::IsSafeName(name)) {
    missing_.insert(name);
    Log::Warning("audio: clip name '{}' is not a file name below {}; skipped", name, folder_);
    return {};
  }
  std::error_code ec;
  for (const char* ext : {".wav", ".ogg"}) {
    std::string path = folder_ + "/" + name + ext;
    if (std::filesystem::is_regular_file(path, ec)) return path;
  }
  missing_.insert(name);
  Log::Warning("audio: no clip '{}' in {} (.wav or .ogg); skipped", name, folder_);
  return {};
}

Mix_Chunk* MixerAudioBackend::Chunk(const std::string& name) {
  // An entry may hold only the music form of the same name, so the chunk itself is checked too.
  // loaded_ owns what is returned.
  if (auto it = loaded_.find(name); it != loaded_.end() && it->second.chunk) return it->second.chunk;
  std::string path = PathFor(name);
  if (path.empty()) return nullptr;
  // The file is closed here rather than by the mixer, which leaves it open when it
  // cannot tell the format.
  SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb");
  Mix_Chunk* c = rw ? Mix_LoadWAV_RW(rw, 0) : nullptr;
  if (rw) SDL_RWclose(rw);
  if (!c) {
    missing_.insert(name);
    Log::Warning("audio: cannot read the clip {} ({}); skipped", path, Mix_GetError());
    return nullptr;
  }
  loaded_[name].chunk = c;
  return c;
}

Mix_Music* MixerAudioBackend::Music(const std::string& name) {
  if (auto it = loaded_.find(name); it != loaded_.end() && it->second.music) return it->second.music;
  std::string path = PathFor(name);
  if (path.empty()) return nullptr;
  Mix_Music* m = Mix_LoadMUS(path.c_str());
  if (!m) {
    // missing_ is shared with Chunk, so a file that fails as music is not tried as a chunk later
    // either, unless that form is already loaded.
    missing_.insert(name);
    Log::Warning("audio: cannot read the music {} ({}); skipped", path, Mix_GetError());
    return nullptr;
  }
  loaded_[name].music = m;
  return m;
}

void MixerAudioBackend::PlayOneShot(int voice, const AudioClip& clip, float volume) {
  Mix_Chunk* c = Chunk(clip.name);
  if (!c) return;
  int ch = Mix_PlayChannel(-1, c, 0);
  if (ch < 0 || ch >= kChannels) return;  // every channel busy: this one is dropped
  // A channel keeps the volume of its previous sound, so it is set for each new one, as soon as
  // the channel is known.
  Mix_Volume(ch, MixVolume(volume));
  channelVoice_[static_cast<size_t>(ch)] = voice;
}

void MixerAudioBackend::Play(int voice, const AudioClip& clip, float volume, bool loop) {
  // This comes before the clip is looked up, so the voice falls silent even when the new clip
  // cannot be played.
  Stop(voice);
  if (loop) {
    Mix_Music* m = Music(clip.name);
    if (!m) return;
    // One music track: a new one takes over from whichever voice had it.
    if (Mix_PlayMusic(m, -1) != 0) {
      Log::Warning("audio: cannot play the music '{}': {}", clip.name, Mix_GetError());
      return;
    }
    Mix_VolumeMusic(MixVolume(volume));
    // From here on the previous owner's Stop, Pause and SetVolume no longer touch the track.
    musicVoice_ = voice;
    musicPausedByVoice_ = false;
    return;
  }
  Mix_Chunk* c = Chunk(clip.name);
  if (!c) return;
  int ch = Mix_PlayChannel(-1, c, 0);
  if (ch < 0 || ch >= kChannels) return;
  Mix_Volume(ch, MixVolume(volume));
  channelVoice_[static_cast<size_t>(ch)] = voice;
  voiceChannel_[voice] = ch;
}

void MixerAudioBackend::SetVolume(int voice, float volume) {
  if (voice == musicVoice_) {
    Mix_VolumeMusic(MixVolume(volume));
    return;
  }
  // If voice 7 finished on channel 3 and voice 9 then got that channel, voiceChannel_ still says 3
  // for voice 7, but channelVoice_ says 9, so voice 9's volume is left alone.
  if (auto it = voiceChannel_.find(voice); it != voiceChannel_.end() && channelVoice_[static_cast<size_t>(it->second)] == voice)
    Mix_Volume(it->second, MixVolume(volume));
}

void MixerAudioBackend::StopMusic() {
  Mix_HaltMusic();
  musicVoice_ = -1;
  musicPausedByVoice_ = false;
}

void MixerAudioBackend::Stop(int voice) {
  if (voice == musicVoice_) StopMusic();
  // The voice's one-shots stop with it.
  for (int ch = 0; ch < kChannels; ++ch) {
    if (channelVoice_[static_cast<size_t>(ch)] != voice) continue;
    Mix_HaltChannel(ch);
    channelVoice_[static_cast<size_t>(ch)] = -1;
  }
  voiceChannel_.erase(voice);
  pausedVoices_.erase(voice);
}

void MixerAudioBackend::Pause(int voice) {
  // Remembered even when nothing is sounding, because PauseAll(false) uses the set to decide what
  // to pause again.
  pausedVoices_.insert(voice);
  if (voice == musicVoice_) {
    Mix_PauseMusic();
    musicPausedByVoice_ = true;
    return;
  }
  if (auto it = voiceChannel_.find(voice); it != voiceChannel_.end() && channelVoice_[static_cast<size_t>(it->second)] == voice)
    Mix_Pause(it->second);
}

void MixerAudioBackend::Resume(int voice) {
  pausedVoices_.erase(voice);
  if (voice == musicVoice_) {
    musicPausedByVoice_ = false;
    // During a global pause only the marks are cleared; the sound itself returns with
    // PauseAll(false).
    if (!Audio::IsPausedAll()) Mix_ResumeMusic();
    return;
  }
  if (auto it = voiceChannel_.find(voice); it != voiceChannel_.end() && channelVoice_[static_cast<size_t>(it->second)] == voice)
    if (!Audio::IsPausedAll()) Mix_Resume(it->second);
}

void MixerAudioBackend::PauseAll(bool paused) {
  if (paused) {
    Mix_Pause(-1);
    Mix_PauseMusic();
    return;
  }
  Mix_Resume(-1);
  // What its own source paused stays paused.
  for (int ch = 0; ch < kChannels; ++ch)
    if (pausedVoices_.count(channelVoice_[static_cast<size_t>(ch)])) Mix_Pause(ch);
  if (!musicPausedByVoice_) Mix_ResumeMusic();
}

bool MixerAudioBackend::IsPlaying(int voice) const {
  // The mixer counts a paused sound as playing, so both questions are asked, here and for the
  // channels below.
  if (voice == musicVoice_ && Mix_PlayingMusic() && !Mix_PausedMusic()) return true;
  for (int ch = 0; ch < kChannels; ++ch)
    if (channelVoice_[static_cast<size_t>(ch)] == voice && Mix_Playing(ch) && !Mix_Paused(ch)) return true;
  return false;
}

bool MixerAudioBackend::musicPaused() const { return Mix_PausedMusic() != 0; }

// Counts paused channels as well, and leaves the music out.
int MixerAudioBackend::playingChannels() const { return Mix_Playing(-1); }

}  // namespace engine::window
