/*
 * Tests the SDL mixer backend against WAV files it writes itself, with no real sound device. The
 * fixture fills a temporary folder, starts collecting logged warnings and then opens the backend
 * on that folder; tests call it with a voice number and a clip name, and read back playing
 * channels, the music voice and the warning list. Looping plays go to the single music track,
 * other plays to channels.
 */
#include "engine/window/mixer_audio.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/window/window_test_util.h"

using namespace engine;

namespace {

// A mono 16-bit WAV of `seconds` of a quiet square wave.
void WriteWav(const std::string& path, float seconds) {
  const uint32_t rate = 22050;
  // Two seconds give 44100 samples and 88200 data bytes; the wave flips sign after 50 samples, so
  // it repeats at 220.5 Hz.
  const auto samples = static_cast<uint32_t>(rate * seconds);
  std::vector<int16_t> data(samples);
  for (uint32_t i = 0; i < samples; ++i) data[i] = (i / 50) % 2 ? 2000 : -2000;
  const uint32_t bytes = samples * 2;
  std::ofstream f(path, std::ios::binary);
  // These write the number's bytes as they lie in memory, which matches WAV's little-endian fields
  // on a little-endian host.
  auto u32 = [&](uint32_t v) { f.write(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [&](uint16_t v) { f.write(reinterpret_cast<const char*>(&v), 2); };
  f.write("RIFF", 4);
  u32(36 + bytes);
  f.write("WAVEfmt ", 8);
  u32(16);
  u16(1);
  u16(1);
  u32(rate);
  u32(rate * 2);
  u16(2);
  u16(16);
  f.write("data", 4);
  u32(bytes);
  f.write(reinterpret_cast<const char*>(data.data()), bytes);
}

class MixerAudioTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window_test::UseHeadlessDrivers();
    dir_ = window_test::TempDir("mixer");
    WriteWav(dir_ + "/beep.wav", 2.0f);
    std::filesystem::create_directories(dir_ + "/music");
    WriteWav(dir_ + "/music/menu.wav", 2.0f);
    // Connected before Open, so warnings logged while opening are kept too.
    sink_ = Log::Listen([this](LogLevel level, std::string_view line) {
      if (level == LogLevel::Warning) warnings_.emplace_back(line);
    });
    mixer_ = window::MixerAudioBackend::Open(dir_);
    if (!mixer_) GTEST_SKIP() << "SDL's dummy audio driver did not open";
  }
  void TearDown() override {
    // The mixer goes first, while its files and the listener still exist; the listener captures
    // this, so it must be cut before the fixture dies.
    mixer_.reset();
    sink_.Disconnect();
    std::filesystem::remove_all(dir_);
  }

  std::string dir_;
  engine::Connection sink_;
  std::vector<std::string> warnings_;
  std::shared_ptr<window::MixerAudioBackend> mixer_;
};

TEST_F(MixerAudioTest, OneShotsPlayAndStopWithTheirVoice) {
  mixer_->PlayOneShot(1, {"beep", 2}, 1);
  mixer_->PlayOneShot(1, {"beep", 2}, 0.5f);
  mixer_->PlayOneShot(2, {"beep", 2}, 1);
  EXPECT_TRUE(mixer_->IsPlaying(1));
  EXPECT_EQ(mixer_->playingChannels(), 3);
  // Voice 1 holds two of the three channels, and one Stop ends both.
  mixer_->Stop(1);
  EXPECT_FALSE(mixer_->IsPlaying(1));
  EXPECT_TRUE(mixer_->IsPlaying(2));
  EXPECT_TRUE(warnings_.empty());
}

TEST_F(MixerAudioTest, ALoopingPlayIsTheOneMusicTrack) {
  mixer_->Play(3, {"music/menu", 2}, 0.8f, true);
  EXPECT_EQ(mixer_->musicVoice(), 3);
  EXPECT_TRUE(mixer_->IsPlaying(3));
  mixer_->Play(4, {"music/menu", 2}, 0.8f, true);  // another source's music takes over
  EXPECT_EQ(mixer_->musicVoice(), 4);
  EXPECT_FALSE(mixer_->IsPlaying(3));
  mixer_->Pause(4);
  EXPECT_TRUE(mixer_->musicPaused());
  mixer_->PauseAll(true);
  mixer_->PauseAll(false);
  EXPECT_TRUE(mixer_->musicPaused());  // its own pause holds through the global resume
  mixer_->Resume(4);
  EXPECT_FALSE(mixer_->musicPaused());
  mixer_->Stop(4);
  EXPECT_EQ(mixer_->musicVoice(), -1);
}

TEST_F(MixerAudioTest, PauseAllHoldsEveryChannelAndKeepsOwnPauses) {
  mixer_->Play(1, {"beep", 2}, 1, false);
  mixer_->Play(2, {"beep", 2}, 1, false);
  mixer_->Pause(2);
  mixer_->PauseAll(true);
  EXPECT_FALSE(mixer_->IsPlaying(1));
  mixer_->PauseAll(false);
  EXPECT_TRUE(mixer_->IsPlaying(1));
  EXPECT_FALSE(mixer_->IsPlaying(2));
  mixer_->Resume(2);
  EXPECT_TRUE(mixer_->IsPlaying(2));
}

TEST_F(MixerAudioTest, AMissingOrUnsafeClipIsLoggedOnceAndSkipped) {
  // Twelve calls name three distinct clips, so three warnings: a one-shot and a music play of
  // no_such_clip share one.
  for (int i = 0; i < 3; ++i) {
    mixer_->PlayOneShot(1, {"no_such_clip", 1}, 1);
    mixer_->Play(2, {"no_such_clip", 1}, 1, true);
    mixer_->PlayOneShot(1, {"../beep", 1}, 1);
    mixer_->PlayOneShot(1, {"/etc/beep", 1}, 1);
  }
  EXPECT_EQ(warnings_.size(), 3u);
  EXPECT_EQ(mixer_->missingCount(), 3);
  EXPECT_EQ(mixer_->playingChannels(), 0);
  EXPECT_EQ(mixer_->musicVoice(), -1);
  ASSERT_FALSE(warnings_.empty());
  EXPECT_NE(warnings_[0].find("no_such_clip"), std::string::npos);
}

TEST_F(MixerAudioTest, ACorruptClipIsSkippedToo) {
  // The temporary stream closes at the end of its statement, so the bytes are on disk before the
  // clip is played.
  std::ofstream(dir_ + "/broken.wav") << "not a wave";
  std::ofstream(dir_ + "/broken_music.ogg") << "not a vorbis stream";
  mixer_->PlayOneShot(1, {"broken", 1}, 1);
  mixer_->PlayOneShot(1, {"broken", 1}, 1);
  mixer_->Play(2, {"broken_music", 1}, 1, true);
  mixer_->Play(2, {"broken_music", 1}, 1, true);
  EXPECT_EQ(warnings_.size(), 2u);
  EXPECT_EQ(mixer_->playingChannels(), 0);
  EXPECT_EQ(mixer_->musicVoice(), -1);
}

}  // namespace
