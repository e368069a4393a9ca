/*
 * Tests audio through the recorder, which keeps a list of what sources were told to do. The tests
 * make calls in a fixed order and then read the records by index, so adding or moving a call
 * shifts the indexes checked later.
 */
#include <gtest/gtest.h>

#include "engine/audio/audio.h"
#include "engine/core/world.h"

using namespace engine;

namespace {

class AudioTest : public ::testing::Test {
 protected:
  void SetUp() override {
    World::Get().Reset();
    World::Get().SetClock(std::make_shared<ManualClock>());
    Audio::UseRecorder();
  }
  void TearDown() override { World::Get().Reset(); }
};

TEST_F(AudioTest, OneShotsOverlapAndMusicLoopsWithVolume) {
  auto* go = GameObject::Create("audio");
  auto* fx = go->AddComponent<AudioSource>();
  auto* music = go->AddComponent<AudioSource>();
  AudioClip click{"ClickSound", 0.2f}, theme{"GoneBeyond", 60};
  // Moves game time off zero, so the 0.25 expected in the first record cannot be mistaken for an
  // unset stamp.
  World::Get().StepFrame(0.25f);
  fx->PlayOneShot(click, 1);
  fx->PlayOneShot(click, 0.5f);
  music->clip = &theme;
  // Set before Play, because the Play record is expected to carry the loop flag and the clip's
  // name.
  music->loop = true;
  music->Play();
  music->setVolume(0.8f);
  EXPECT_TRUE(music->isPlaying());
  music->Pause();
  EXPECT_FALSE(music->isPlaying());
  music->UnPause();
  EXPECT_TRUE(music->isPlaying());
  music->Stop();
  EXPECT_FALSE(music->isPlaying());

  auto* rec = Audio::Recorder();
  ASSERT_NE(rec, nullptr);
  EXPECT_EQ(rec->CountOneShots("ClickSound"), 2);
  const auto& r = rec->records();
  // Two one-shots, then play, volume, pause, resume and stop. Setting the clip and the loop flag
  // adds no record.
  ASSERT_EQ(r.size(), 7u);
  EXPECT_EQ(r[1].volume, 0.5f);
  EXPECT_FLOAT_EQ(r[0].time, 0.25f) << "stamped with the game time";
  EXPECT_EQ(r[2].kind, AudioRecord::Kind::Play);
  EXPECT_TRUE(r[2].loop);
  EXPECT_EQ(r[2].clip, "GoneBeyond");
  EXPECT_EQ(r[3].kind, AudioRecord::Kind::Volume);
  EXPECT_FLOAT_EQ(r[3].volume, 0.8f);
  EXPECT_EQ(r[4].kind, AudioRecord::Kind::Pause);
  EXPECT_EQ(r[5].kind, AudioRecord::Kind::Resume);
  EXPECT_EQ(r[6].kind, AudioRecord::Kind::Stop);
  EXPECT_NE(fx->voice(), music->voice());
}

TEST_F(AudioTest, PauseAllIsRecordedOncePerChange) {
  Audio::SetPausedAll(true);
  // Repeats the current state, so three calls leave only two records.
  Audio::SetPausedAll(true);
  Audio::SetPausedAll(false);
  const auto& r = Audio::Recorder()->records();
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(r[0].kind, AudioRecord::Kind::PauseAll);
  EXPECT_EQ(r[1].kind, AudioRecord::Kind::ResumeAll);
}

}  // namespace
