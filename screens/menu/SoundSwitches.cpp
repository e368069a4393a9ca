#include "screens/menu/SoundSwitches.h"

#include "engine/ui/selectable.h"
#include "engine/ui/ui_factory.h"
#include "screens/hud/MatchPopups.h"

using namespace engine;
using namespace engine::ui;

namespace sound_switches {

Row BuildRow(GameObject* parent, const std::string& what, Vec2 at, float knobX) {
  Row row;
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
