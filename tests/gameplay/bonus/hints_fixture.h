#pragma once
#include "engine/core/time.h"
#include "foundation/data/GameRes.h"
#include "gameplay/building/Bed.h"
#include "gameplay/building/Door.h"
#include "gameplay/match/MatchRecords.h"
#include "gameplay/rooms/rooms_fixture.h"

// A level 2 match with the player's room claimed with gold: the hints' clock runs.
class HintTest : public RoomsTest {
 protected:
  void SetUp() override {
    RoomsTest::SetUp();
    GameRes::SetLevel(Level_type::Normal, 2);
    StartMatch(2);
    home = ClaimWithFunds(0, 1000, 0);
    ASSERT_TRUE(gc->startTut) << "the claim at level 2 starts the hints";
    ASSERT_TRUE(home->bed->CheckIsUpgrade());
    ASSERT_TRUE(home->door->CheckIsUpgrade());
    hand = &gc->handTut->transform();
  }
  // Runs the hint clock to its next test, and the half second a tile hint waits.
  void NextHint() {
    StepSeconds(15.05f);
    StepSeconds(0.55f);
  }
  engine::Vec3 Hand() const { return hand->position(); }
  HomeCtr* home = nullptr;
  engine::Transform* hand = nullptr;
};
