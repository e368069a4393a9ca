#pragma once
// The music and sound switches that the settings and the pause popups share: each is
// a button with a knob that slides to +x (on) or -x (off), a track and an icon whose
// pictures follow the state. The popups hold the same named fields; `knobX` is theirs.
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"

// The fields of the two switches, as both popups hold them.
struct SoundSwitchFields {
  std::vector<std::string> spritesBtn;  // track: [0] on, [1] off
  engine::ui::Button* btnMusicToggle = nullptr;
  engine::ui::Image* imgMusicSwitch = nullptr;
  engine::ui::Image* imgMusicBg = nullptr;
  engine::ui::Image* imgMusicIcon = nullptr;
  std::vector<std::string> sprMusicIcon;
  bool isEnableMusic = false;  // the next tap turns music on
  engine::ui::Button* btnSoundToggle = nullptr;
  engine::ui::Image* imgSoundSwitch = nullptr;
  engine::ui::Image* imgSoundBg = nullptr;
  engine::ui::Image* imgSoundIcon = nullptr;
  std::vector<std::string> sprSoundIcon;
  std::vector<std::string> sprSwitch;  // knob: [0] on, [1] off
  bool isEnableSound = false;  // the next tap turns sound on
};

namespace sound_switches {

// Draws one switch: the knob at +knobX or -knobX, pictures [0] on or [1] off, the
// icon green when on and white when off.
void Draw(bool on, float knobX, engine::ui::Image* knob, engine::ui::Image* track, engine::ui::Image* icon,
          const std::vector<std::string>& sprSwitch, const std::vector<std::string>& spritesBtn,
          const std::vector<std::string>& sprIcon);
// Shows the stored music setting and sets the next-tap flag (stopping the music when
// it is off).
void ShowMusic(SoundSwitchFields& p, float knobX);
// A tap on the music switch: it flips, is stored at once, and the music follows (the
// match's track in a match, else the menu's).
void TapMusic(SoundSwitchFields& p, float knobX);
// A tap on the sound switch. The click plays under the setting as it was, so turning
// sound off clicks and turning it on does not.
void TapSound(SoundSwitchFields& p, float knobX);
// Shows the stored sound setting by running the sound tap once with it (so the value
// is written back unchanged).
void ShowSound(SoundSwitchFields& p, float knobX);

}  // namespace sound_switches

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
inline void Wire(SoundSwitchFields& p, const Row& music, const Row& sound) {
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
