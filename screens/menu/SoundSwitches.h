#pragma once
// The music and sound switches that the settings and the pause popups share: each is
// a button with a knob that slides to +x (on) or -x (off), a track and an icon whose
// pictures follow the state. The popups hold the same named fields; `knobX` is theirs.
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "foundation/data/AudioManager.h"
#include "foundation/data/PlayerPrefsUtil.h"
#include "gameplay/match/GameController.h"

namespace sound_switches {

inline const std::string& Pick(const std::vector<std::string>& sprites, size_t i) {
  static const std::string none;
  return i < sprites.size() ? sprites[i] : none;
}

// Draws one switch: the knob at +knobX or -knobX, pictures [0] on or [1] off, the
// icon green when on and white when off.
inline void Draw(bool on, float knobX, engine::ui::Image* knob, engine::ui::Image* track, engine::ui::Image* icon,
                 const std::vector<std::string>& sprSwitch, const std::vector<std::string>& spritesBtn,
                 const std::vector<std::string>& sprIcon) {
  const size_t i = on ? 0 : 1;
  if (knob) {
    if (auto* rt = knob->GetComponent<engine::ui::RectTransform>()) rt->setAnchoredPosition({on ? knobX : -knobX, 0});
    knob->setSprite(Pick(sprSwitch, i));
  }
  if (track) track->setSprite(Pick(spritesBtn, i));
  if (icon) {
    icon->setSprite(Pick(sprIcon, i));
    icon->setColor(on ? engine::Color{0, 1, 0, 1} : engine::Color{1, 1, 1, 1});
  }
}

// The music that goes with the game's state: the match's track in a match, else the menu's.
inline void StartMusic() {
  AudioManager* am = AudioManager::Instance();
  if (!am) return;
  auto* gc = GameController::Instance();
  if (gc && gc->gameState == GameEnum::GameState::InGame) am->PlayMusic("AztecEmpire", 1.0f, true);
  else am->PlayMusic("GoneBeyond", 0.8f, true);
}

inline void StopAudio() {
  if (AudioManager* am = AudioManager::Instance()) am->Stop();
}

// Shows the stored music setting and sets the popup's next-tap flag (stopping the
// music when it is off).
template <typename P>
void ShowMusic(P& p, float knobX) {
  const bool on = PlayerPrefsUtil::BgMusicSetting() == 1;
  Draw(on, knobX, p.imgMusicSwitch, p.imgMusicBg, p.imgMusicIcon, p.sprSwitch, p.spritesBtn, p.sprMusicIcon);
  p.isEnableMusic = !on;
  if (!on) StopAudio();
}

// A tap on the music switch: it flips, is stored at once, and the music follows.
template <typename P>
void TapMusic(P& p, float knobX) {
  AudioManager::Play("ClickSound");
  const bool on = p.isEnableMusic;
  Draw(on, knobX, p.imgMusicSwitch, p.imgMusicBg, p.imgMusicIcon, p.sprSwitch, p.spritesBtn, p.sprMusicIcon);
  PlayerPrefsUtil::SetBgMusicSetting(on ? 1 : 0);
  p.isEnableMusic = !on;
  if (on) StartMusic();
  else StopAudio();
}

// A tap on the sound switch. The click plays under the setting as it was, so turning
// sound off clicks and turning it on does not.
template <typename P>
void TapSound(P& p, float knobX) {
  AudioManager::Play("ClickSound");
  const bool on = p.isEnableSound;
  Draw(on, knobX, p.imgSoundSwitch, p.imgSoundBg, p.imgSoundIcon, p.sprSwitch, p.spritesBtn, p.sprSoundIcon);
  PlayerPrefsUtil::SetSoundSetting(on ? 1 : 0);
  p.isEnableSound = !on;
}

// Shows the stored sound setting by running the sound tap once with it (so the value
// is written back unchanged).
template <typename P>
void ShowSound(P& p, float knobX) {
  p.isEnableSound = PlayerPrefsUtil::SoundSetting() == 1;
  TapSound(p, knobX);
}

}  // namespace sound_switches

namespace engine {
class GameObject;
}
namespace engine::ui {
class Button;
}

namespace sound_switches {
// The code-made layout of one switch row: a button over the row, the icon at its
// left, the track and the knob on it (named "btn{What}Toggle", "img{What}Icon",
// "img{What}Bg", "img{What}Switch").
struct Row {
  engine::ui::Button* btn = nullptr;
  engine::ui::Image* knob = nullptr;
  engine::ui::Image* track = nullptr;
  engine::ui::Image* icon = nullptr;
};
Row BuildRow(engine::GameObject* parent, const std::string& what, engine::Vec2 at, float knobX);

// The pictures the rows show.
inline const std::vector<std::string> kSwitchSprites = {"switch_knob_on", "switch_knob_off"};
inline const std::vector<std::string> kTrackSprites = {"switch_track_on", "switch_track_off"};
inline const std::vector<std::string> kMusicIcons = {"icon_music_on", "icon_music_off"};
inline const std::vector<std::string> kSoundIcons = {"icon_sound_on", "icon_sound_off"};

// Fills a popup's switch fields from two built rows.
template <typename P>
void Wire(P& p, const Row& music, const Row& sound) {
  p.btnMusicToggle = music.btn;
  p.imgMusicSwitch = music.knob;
  p.imgMusicBg = music.track;
  p.imgMusicIcon = music.icon;
  p.btnSoundToggle = sound.btn;
  p.imgSoundSwitch = sound.knob;
  p.imgSoundBg = sound.track;
  p.imgSoundIcon = sound.icon;
  p.sprSwitch = kSwitchSprites;
  p.spritesBtn = kTrackSprites;
  p.sprMusicIcon = kMusicIcons;
  p.sprSoundIcon = kSoundIcons;
}
}  // namespace sound_switches
