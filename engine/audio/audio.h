#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/object.h"

namespace engine {

// A sound asset, known by its exact name. The headless build knows only names and
// lengths; the window's mixer backend loads the samples later.
struct AudioClip {
  std::string name;
  float length = 0;
};

// Where playback goes. One backend serves the process; a recording one by default.
class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  // `voice` tells sources apart (0 is the first source created).
  virtual void PlayOneShot(int voice, const AudioClip& clip, float volume) = 0;
  virtual void Play(int voice, const AudioClip& clip, float volume, bool loop) = 0;
  virtual void SetVolume(int voice, float volume) = 0;
  virtual void Stop(int voice) = 0;
  virtual void Pause(int voice) = 0;
  virtual void Resume(int voice) = 0;
  // Everything the app outputs (the platform's pause of all audio).
  virtual void PauseAll(bool paused) = 0;
};

// What a recording backend saw, in order, with the game time it happened at.
struct AudioRecord {
  enum class Kind { OneShot, Play, Volume, Stop, Pause, Resume, PauseAll, ResumeAll };
  Kind kind;
  int voice = 0;
  std::string clip;
  float volume = 0;
  bool loop = false;
  float time = 0;
};

class RecordingAudioBackend final : public AudioBackend {
 public:
  void PlayOneShot(int voice, const AudioClip& clip, float volume) override;
  void Play(int voice, const AudioClip& clip, float volume, bool loop) override;
  void SetVolume(int voice, float volume) override;
  void Stop(int voice) override;
  void Pause(int voice) override;
  void Resume(int voice) override;
  void PauseAll(bool paused) override;

  const std::vector<AudioRecord>& records() const { return records_; }
  void Clear() { records_.clear(); }
  // Names of the one-shots played, in order.
  std::vector<std::string> OneShots() const;
  int CountOneShots(const std::string& clip) const;

 private:
  void Add(AudioRecord r);
  std::vector<AudioRecord> records_;
};

class Audio {
 public:
  // The process's backend; a recording one until another is set.
  static AudioBackend& Backend();
  static void SetBackend(std::shared_ptr<AudioBackend> backend);
  // The recording backend when that is the one in use, else null.
  static RecordingAudioBackend* Recorder();
  static void UseRecorder();
  static bool IsPausedAll();
  static void SetPausedAll(bool paused);
  static int NextVoice();
};

// A player of clips on an object: one clip at a time with loop and volume, plus any
// number of overlapping one-shots.
class AudioSource : public Component {
 public:
  AudioSource();
  const AudioClip* clip = nullptr;
  bool loop = false;

  float volume() const { return volume_; }
  void setVolume(float v);
  bool isPlaying() const { return playing_ && !paused_; }
  bool isPaused() const { return paused_; }
  int voice() const { return voice_; }

  void Play();
  void Stop();
  void Pause();
  void UnPause();
  void PlayOneShot(const AudioClip& oneShot, float volumeScale = 1.0f);

  void OnDestroy() override;

 private:
  int voice_;
  float volume_ = 1;
  bool playing_ = false;
  bool paused_ = false;
};

}  // namespace engine
