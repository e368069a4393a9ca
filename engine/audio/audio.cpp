/*
 * Keeps one process-wide backend and turns the play, pause and volume state of each AudioSource
 * into calls on it, tagged with the source's voice number. Sources hold no reference to the
 * backend but look it up at every call, so a newly set one receives the next call, with no replay
 * of what was already playing. The recorder appends the calls as records stamped with game time,
 * and its one-shot queries filter that list.
 */
#include "engine/audio/audio.h"

#include <algorithm>

#include "engine/core/time.h"

namespace engine {
namespace {

struct AudioState {
  std::shared_ptr<AudioBackend> backend = std::make_shared<RecordingAudioBackend>();
  bool pausedAll = false;
  int nextVoice = 0;
};

AudioState& State() {
  // Never deleted, so a source destroyed during process exit can still reach it.
  static AudioState* s = new AudioState();
  return *s;
}

}  // namespace

void RecordingAudioBackend::Add(AudioRecord r) {
  // Stamped here, so the zero time that the callers pass is overwritten.
  r.time = Time::time();
  records_.push_back(std::move(r));
}

void RecordingAudioBackend::PlayOneShot(int voice, const AudioClip& clip, float volume) {
  Add({AudioRecord::Kind::OneShot, voice, clip.name, volume, false, 0});
}
void RecordingAudioBackend::Play(int voice, const AudioClip& clip, float volume, bool loop) {
  Add({AudioRecord::Kind::Play, voice, clip.name, volume, loop, 0});
}
void RecordingAudioBackend::SetVolume(int voice, float volume) {
  Add({AudioRecord::Kind::Volume, voice, {}, volume, false, 0});
}
void RecordingAudioBackend::Stop(int voice) { Add({AudioRecord::Kind::Stop, voice, {}, 0, false, 0}); }
void RecordingAudioBackend::Pause(int voice) { Add({AudioRecord::Kind::Pause, voice, {}, 0, false, 0}); }
void RecordingAudioBackend::Resume(int voice) { Add({AudioRecord::Kind::Resume, voice, {}, 0, false, 0}); }
void RecordingAudioBackend::PauseAll(bool paused) {
  // Voice -1 belongs to no source, since numbering starts at 0 and counts up.
  Add({paused ? AudioRecord::Kind::PauseAll : AudioRecord::Kind::ResumeAll, -1, {}, 0, false, 0});
}

std::vector<std::string> RecordingAudioBackend::OneShots() const {
  std::vector<std::string> out;
  for (const auto& r : records_)
    if (r.kind == AudioRecord::Kind::OneShot) out.push_back(r.clip);
  return out;
}

int RecordingAudioBackend::CountOneShots(const std::string& clip) const {
  return static_cast<int>(std::count_if(records_.begin(), records_.end(), [&](const AudioRecord& r) {
    return r.kind == AudioRecord::Kind::OneShot && r.clip == clip;
  }));
}

AudioBackend& Audio::Backend() { return *State().backend; }
void Audio::SetBackend(std::shared_ptr<AudioBackend> backend) {
  // A null backend is ignored, which lets Backend() dereference the pointer unchecked.
  if (backend) State().backend = std::move(backend);
}
RecordingAudioBackend* Audio::Recorder() { return dynamic_cast<RecordingAudioBackend*>(State().backend.get()); }
void Audio::UseRecorder() {
  State().backend = std::make_shared<RecordingAudioBackend>();
  State().pausedAll = false;
}
bool Audio::IsPausedAll() { return State().pausedAll; }
void Audio::SetPausedAll(bool paused) {
  if (State().pausedAll == paused) return;
  State().pausedAll = paused;
  Backend().PauseAll(paused);
}
int Audio::NextVoice() { return State().nextVoice++; }

AudioSource::AudioSource() : voice_(Audio::NextVoice()) {}

void AudioSource::setVolume(float v) {
  volume_ = std::clamp(v, 0.0f, 1.0f);
  // A paused source still has playing_ set, so its volume change is sent too.
  if (playing_) Audio::Backend().SetVolume(voice_, volume_);
}

void AudioSource::Play() {
  if (!clip) return;
  playing_ = true;
  paused_ = false;
  Audio::Backend().Play(voice_, *clip, volume_, loop);
}

void AudioSource::Stop() {
  // One-shots stop with their source too.
  playing_ = false;
  paused_ = false;
  // Sent even when playing_ is false, because PlayOneShot never sets that flag.
  Audio::Backend().Stop(voice_);
}

void AudioSource::Pause() {
  if (!playing_ || paused_) return;
  paused_ = true;
  Audio::Backend().Pause(voice_);
}

void AudioSource::UnPause() {
  if (!paused_) return;
  paused_ = false;
  Audio::Backend().Resume(voice_);
}

void AudioSource::PlayOneShot(const AudioClip& oneShot, float volumeScale) {
  // The scale is clamped before the source volume applies: at volume 0.4, scale 2 gives 0.4 and
  // scale 0.5 gives 0.2.
  Audio::Backend().PlayOneShot(voice_, oneShot, std::clamp(volumeScale, 0.0f, 1.0f) * volume_);
}

void AudioSource::OnDestroy() {
  if (playing_) Audio::Backend().Stop(voice_);
}

}  // namespace engine
