/*
 * Keeps a switch's picture, its stored setting and the audio in step. The isEnable flags say what
 * the next tap will do, not what is on now: a tap draws the flag's state, stores it and then
 * negates the flag. ShowMusic and ShowSound have to run before the first tap, because they load
 * the flags from the stored settings. BuildRow makes the objects that Wire hands to a popup.
 */
#include "screens/menu/SoundSwitches.h"

#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_factory.h"
#include "foundation/data/AudioManager.h"
#include "foundation/data/PlayerPrefsUtil.h"
#include "gameplay/match/GameController.h"
#include "screens/hud/MatchPopups.h"

using namespace engine;
using namespace engine::ui;

namespace sound_switches {

namespace {
const std::string& Pick(const std::vector<std::string>& sprites, size_t i) {
  // Static because the function returns a reference: an index past the end of a picture list
  // yields this empty name instead of an invalid read.
  static const std::string none;
  return i < sprites.size() ? sprites[i] : none;
}

// The music that goes with the game's state: the match's track in a match, else the menu's.
void StartMusic() {
  AudioManager* am = AudioManager::Instance();
  if (!am) return;
  auto* gc = GameController::Instance();
  if (gc && gc->gameState == GameEnum::GameState::InGame) am->PlayMusic("AztecEmpire", 1.0f, true);
  else am->PlayMusic("GoneBeyond", 0.8f, true);
}

void StopAudio() {
  if (AudioManager* am = AudioManager::Instance()) am->Stop();
}
}  // namespace

void Draw(bool on, float knobX, Image* knob, Image* track, Image* icon, const std::vector<std::string>& sprSwitch,
          const std::vector<std::string>& spritesBtn, const std::vector<std::string>& sprIcon) {
  const size_t i = on ? 0 : 1;
  if (knob) {
    if (auto* rt = knob->GetComponent<RectTransform>()) rt->setAnchoredPosition({on ? knobX : -knobX, 0});
    knob->setSprite(Pick(sprSwitch, i));
  }
  if (track) track->setSprite(Pick(spritesBtn, i));
  if (icon) {
    icon->setSprite(Pick(sprIcon, i));
    icon->setColor(on ? Color{0, 1, 0, 1} : Color{1, 1, 1, 1});
  }
}

void ShowMusic(SoundSwitchFields& p, float knobX) {
  const bool on = PlayerPrefsUtil::BgMusicSetting() == 1;
  Draw(on, knobX, p.imgMusicSwitch, p.imgMusicBg, p.imgMusicIcon, p.sprSwitch, p.spritesBtn, p.sprMusicIcon);
  p.isEnableMusic = !on;
  // Only the off state acts on the audio here; showing the switch as on does not start a track.
  if (!on) StopAudio();
}

void TapMusic(SoundSwitchFields& p, float knobX) {
  AudioManager::Play("ClickSound");
  const bool on = p.isEnableMusic;
  Draw(on, knobX, p.imgMusicSwitch, p.imgMusicBg, p.imgMusicIcon, p.sprSwitch, p.spritesBtn, p.sprMusicIcon);
  PlayerPrefsUtil::SetBgMusicSetting(on ? 1 : 0);
  p.isEnableMusic = !on;
  if (on) StartMusic();
  else StopAudio();
}

void TapSound(SoundSwitchFields& p, float knobX) {
  AudioManager::Play("ClickSound");
  const bool on = p.isEnableSound;
  Draw(on, knobX, p.imgSoundSwitch, p.imgSoundBg, p.imgSoundIcon, p.sprSwitch, p.spritesBtn, p.sprSoundIcon);
  PlayerPrefsUtil::SetSoundSetting(on ? 1 : 0);
  p.isEnableSound = !on;
}

void ShowSound(SoundSwitchFields& p, float knobX) {
  // Set to the state to show, the opposite of what ShowMusic stores: a saved 1 gives true,
  // TapSound draws on, writes 1 back and leaves false for the next tap.
  p.isEnableSound = PlayerPrefsUtil::SoundSetting() == 1;
  TapSound(p, knobX);
}

Row BuildRow(GameObject* parent, const std::string& what, Vec2 at, float knobX) {
  Row row;
  // The knob is 100 wide, so at either end it reaches knobX + 50 from the centre, and the track
  // reaches knobX + 55. With knobX 60 the track is 230 wide and the button 430.
  const float trackW = 2 * knobX + 110;
  row.btn = match_popups::PlainButton("btn" + what + "Toggle", parent, {trackW + 200, 130}, at, "");
  row.btn->targetGraphic->setColor({0, 0, 0, 0});
  GameObject* g = row.btn->gameObject();
  row.icon = match_popups::Picture("img" + what + "Icon", g, {100, 100}, {-(trackW / 2 + 40), 0}, kMusicIcons[0]);
  row.track = match_popups::Picture("img" + what + "Bg", g, {trackW, 110}, {60, 0}, kTrackSprites[0]);
  row.knob = match_popups::Picture("img" + what + "Switch", row.track->gameObject(), {100, 100}, {knobX, 0},
                                   kSwitchSprites[0]);
  return row;
}

}  // namespace sound_switches
