#pragma once
#include "engine/camera/camera.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/physics/physics2d.h"
#include "gameplay/actors/BossBase.h"
#include "gameplay/actors/CameraController.h"
#include "gameplay/match_fixture.h"

// A Survivor match past its intro.
class RoomsTest : public MatchTest {
 protected:
  void StartMatch(int level = 3) {
    ASSERT_TRUE(Load(GameEnum::GameMode::Survivor, level));
    StepSeconds(4);
  }

  // Income items pay on the next frame.
  template <typename T>
  int PayOnce(T* item, int& total) {
    // The caller passes the live counter by reference, so the value after Step minus this one is
    // the payout.
    int before = total;
    item->timeAction = 0.05f;
    Step();
    return total - before;
  }

  BaseItem* BuildFor(HomeCtr* h, GameEnum::TileState kind) {
    Tile* t = FirstEmpty(h);
    // Null when the room has no empty tile or the build fails, so callers must check it.
    BaseItem* item = t ? t->BuildItem(kind, false) : nullptr;
    if (item) {
      h->CheckAddEvent(item);
      h->MarkHeld(t);
    }
    return item;
  }

  BossBase* SpawnBoss() {
    auto* t = PoolManager::Instance()->pool(PoolName::EnemiesPool)->Spawn("Zombie_1", {-30, 40, 0}, 0);
    return t ? t->gameObject()->GetComponent<BossBase>() : nullptr;
  }

  // A room no rival is heading for or holds, other than the first.
  HomeCtr* FreeRoom() {
    for (const engine::Ref<HomeCtr>& h : gc->listHome) {
      if (h->id == 0 || h->GetHomeState() != GameEnum::HomeState::Open) continue;
      bool wanted = false;
      // Only BotAI characters count as rivals; the cast skips the others.
      for (const auto& c : gc->listCharacter)
        if (auto* b = dynamic_cast<BotAI*>(c.get())) wanted |= b->homeTarget == h || b->homeCtr == h;
      if (!wanted) return h.get();
    }
    return nullptr;
  }

  static int64_t Frame() { return engine::Time::frameCount(); }
};

// A rival in bed in its room, its own timer held back so that only the test acts.
class BotInBedTest : public RoomsTest {
 protected:
  void SetUp() override {
    RoomsTest::SetUp();
    StartMatch();
    StepSeconds(20);
    for (const auto& c : gc->listCharacter)
      if (auto* b = dynamic_cast<BotAI*>(c.get()); b && b->homeCtr) bot = b;
    ASSERT_NE(bot, nullptr);
    bot->isStartBuild = false;
    room = bot->homeCtr.get();
  }

  // Items of one kind in the room.
  int Count(GameEnum::TileState kind) const {
    int n = 0;
    for (Tile* t : room->listTileHoldItem) n += t->GetHoldItem() && t->GetHoldItem()->typeItem == kind;
    return n;
  }
  // The levels of the room's items but its door, summed.
  int HeldLevels() const {
    int sum = 0;
    for (Tile* t : room->listTileHoldItem)
      if (BaseItem* item = t->GetHoldItem(); item && item != room->door.get()) sum += item->level;
    return sum;
  }

  BotAI* bot = nullptr;
  HomeCtr* room = nullptr;
};
