/*
 * Numbers a map's homes, resets its start circle and tutorial object, and tells whether a point
 * can be walked on.
 */
#include "gameplay/match/MapController.h"

#include "foundation/framework/effects/VisualEffects.h"
#include "gameplay/building/HomeCtr.h"

void MapController::OnEnable() {
  if (tut) tut->SetActive(false);
}

void MapController::Initialize() {
  // Empty slots still use up their index, so the number passed matches the position in listHome.
  for (size_t i = 0; i < listHome.size(); ++i)
    if (HomeCtr* home = listHome[i].get()) home->Initialize(static_cast<int>(i));
  if (startCircle) {
    if (auto* circle = startCircle->GetComponent<CircleStart>()) circle->StartDespawn();
    else startCircle->SetActive(true);
  }
  if (tut) tut->SetActive(false);
}

void MapController::ShowTut(bool isShow) {
  if (tut) tut->SetActive(isShow);
}

bool MapController::IsWalkable(engine::Vec2 p) const {
  // Walls go first: a point in both a wall and a walkable rectangle is blocked.
  for (const MapRect& w : walls)
    if (w.Contains(p)) return false;
  for (const MapRect& r : walkable)
    if (r.Contains(p)) return true;
  return false;
}
