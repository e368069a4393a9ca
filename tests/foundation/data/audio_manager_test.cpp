/*
 * Drives an AudioManager against a recording backend and checks which sounds and tracks it starts
 * and how two stored settings gate them. SetUp empties the world and the preferences and installs
 * the recorder before it adds the component and fills its clip lists by hand. The tests then act
 * through the manager and read the outcome from the recorder, the music source or the global pause
 * flag.
 */
#include <gtest/gtest.h>

#include "engine/audio/audio.h"
#include "engine/core/world.h"
#include "engine/prefs/player_prefs.h"
#include "foundation/data/AudioManager.h"

using namespace engine;

namespace {

class AudioManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    World::Get().Reset();
    World::Get().SetClock(std::make_shared<ManualClock>());
    PlayerPrefs::DeleteAll();
    Audio::UseRecorder();
    am = GameObject::Create("audio")->AddComponent<AudioManager>();
    // ClickSound is listed twice, yet two plays of it must record exactly two one-shots, so a
    // duplicate name may not sound twice.
    am->soundsFX = {{"ClickSound", 0.2f}, {"Upgrade", 0.5f}, {"ClickSound", 9}};
    am->musics = {{"AztecEmpire", 100}, {"GoneBeyond", 100}};
  }
  void TearDown() override {
    World::Get().Reset();
    PlayerPrefs::DeleteAll();
  }
  AudioManager* am = nullptr;
  RecordingAudioBackend& Rec() { return *Audio::Recorder(); }
};

TEST_F(AudioManagerTest, OneShotsOverlapAndFollowTheSoundSetting) {
  am->PlayOneShot("ClickSound", 1);
  am->PlayOneShot("ClickSound", 1);
  am->PlayOneShot("clicksound", 1);  // names are exact
  EXPECT_EQ(Rec().CountOneShots("ClickSound"), 2);
  EXPECT_EQ(Rec().OneShots().size(), 2u);
  // The setting has to be read at each play: it changes after two sounds, and the next call must
  // leave the count at 2.
  PlayerPrefs::SetInt("SoundSetting", 0);
  am->PlayOneShot("ClickSound", 1);
  EXPECT_EQ(Rec().CountOneShots("ClickSound"), 2);
}

TEST_F(AudioManagerTest, MusicReplacesUnknownKeepsAndOffLeavesThePlayingTrack) {
  am->PlayMusic("GoneBeyond", 0.8f, true);
  EXPECT_TRUE(am->musicSource->isPlaying());
  EXPECT_EQ(am->musicSource->clip->name, "GoneBeyond");
  EXPECT_FLOAT_EQ(am->musicSource->volume(), 0.8f);
  am->PlayMusic("Nope", 1, true);
  EXPECT_EQ(am->musicSource->clip->name, "GoneBeyond") << "an unknown name keeps the track";
  PlayerPrefs::SetInt("BgMusicSetting", 0);
  am->PlayMusic("AztecEmpire", 1, true);
  EXPECT_EQ(am->musicSource->clip->name, "GoneBeyond");
  EXPECT_TRUE(am->musicSource->isPlaying()) << "switching music off does not stop what plays";
  am->Pause();
  EXPECT_FALSE(am->musicSource->isPlaying());
  am->Resume();
  EXPECT_TRUE(am->musicSource->isPlaying());
  am->Stop();
  EXPECT_FALSE(am->musicSource->isPlaying());
  am->PauseAudio();
  EXPECT_TRUE(Audio::IsPausedAll());
  am->ResumeAudio();
  EXPECT_FALSE(Audio::IsPausedAll());
}

TEST_F(AudioManagerTest, ClipListsLoadFromTheAssetAndABrokenOneIsRefused) {
  EXPECT_TRUE(am->LoadClips("audio/clips"));
  // SetUp put in only three sounds, so 39 or more can only come from the asset.
  EXPECT_GE(am->soundsFX.size(), 39u);
  EXPECT_FALSE(am->LoadClips("audio/none"));
  EXPECT_GE(am->soundsFX.size(), 39u) << "the lists stay as they were";
}

}  // namespace
