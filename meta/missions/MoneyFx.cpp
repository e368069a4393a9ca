/*
 * Plays a burst by copying the hidden templates under its own object and handing the copies to
 * tweens: scatter, wait, then flight to endPos. PlayFx3 returns at once and the callbacks run
 * later, so those that touch its objects hold Refs and test them first.
 */
#include "meta/missions/MoneyFx.h"

#include "engine/core/random.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_factory.h"
#include "foundation/data/AudioManager.h"
#include "meta/rewards/MenuHooks.h"

using namespace engine;

namespace {

// A copy of a template object: its rectangle, and its picture when it has one.
GameObject* Copy(GameObject& tpl, GameObject* parent) {
  auto* rt = tpl.GetComponent<ui::RectTransform>();
  const Vec2 size = rt ? rt->rect().size() : Vec2{100, 100};
  GameObject* go = nullptr;
  if (auto* img = tpl.GetComponent<ui::Image>()) {
    ui::Image* copy = ui::CreateImage(tpl.name(), parent, size, img->sprite(), img->color());
    copy->raycastTarget = false;
    go = copy->gameObject();
  } else {
    go = ui::CreateRect(tpl.name(), parent, size);
  }
  for (int i = 0; i < tpl.childCount(); ++i) Copy(*tpl.child(i), go);
  go->SetActive(true);
  return go;
}

}  // namespace

GameObject* MoneyFx::PlayFx3(Vec3 position) {
  if (gameObject()->childCount() < 2) return nullptr;
  // The group is added behind the two templates, so children 0 and 1 stay the templates for the
  // next burst.
  GameObject* group = Copy(*gameObject()->child(1), gameObject());
  Ref<GameObject> groupRef(group);
  // With the default timings the last of seven coins starts at 0.6 s and lands near 2.3 s (0.175
  // scatter, 1 wait, 0.55 flight), within the group's 4.
  Tweens::DelayedCall(kGroupLife, [groupRef] {
    if (groupRef) Destroy(groupRef.get());
  });
  for (int i = 0; i < kCoins; ++i) Copy(*gameObject()->child(0), group)->transform().setPosition(position);
  if (!endPos) endPos = MenuHooks::Get().MoneyFxEnd();
  // Turns the scatter into world units: at a scale of 0.01, a maxDistance of 150 spreads coins up
  // to 1.5 each way.
  const float unit = transform().lossyScale().x;
  Ref<MoneyFx> self(this);
  for (int i = 0; i < group->childCount(); ++i) {
    Transform& coin = group->child(i)->transform();
    const Vec3 from = coin.position();
    const float dx = Random::Range(-maxDistance, maxDistance), dy = Random::Range(-maxDistance, maxDistance);
    Ref<GameObject> coinRef(coin.gameObject());
    Tweens::Move(coin, from + Vec3{dx * unit, dy * unit, 0}, moveTime * 0.5f)
        .SetDelay(0.1f * static_cast<float>(i))
        .SetEase(easeMove)
        .OnComplete([self, coinRef] {
          if (!self || !coinRef || !self->endPos) return;
          Tweens::Move(coinRef->transform(), self->endPos->position(), self->moveTime + 0.2f)
              .SetDelay(self->moveUpDelayTime)
              .SetEase(self->easeMove);
        });
  }
  Tweens::DelayedCall(kArrival, [] {
    MenuHooks::Get().PlayFx(1);
    AudioManager::Play("CoinsAdd");
  });
  return group;
}
