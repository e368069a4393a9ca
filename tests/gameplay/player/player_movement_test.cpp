/*
 * Moves the player with a simulated stick and checks what the body, the facing and the bed do in
 * response. Input is queued and then frames are stepped, so physics and triggers have run before
 * the checks. Beyond walking, the tests follow the cycle of claiming a bed, getting up and lying
 * down again, with its exceptions for a missing door or exit tile, and end with skills and death.
 */
#include "player_fixture.h"

namespace {

using engine::Vec3;

TEST_F(PlayerTest, TheStickSetsTheBodysVelocityAndAWallStopsIt) {
  Start();
  // A wall across the corridor, two units to the right of the player.
  Player()->transform().setPosition({-24, 50, 0});
  engine::GameObject* wall = engine::GameObject::Create("TestWall");
  wall->transform().setPosition({-22, 50, 0});
  wall->AddComponent<engine::BoxCollider2D>()->setSize({0.2f, 6});
  Hold(-1, 0);
  StepSeconds(0.5f);
  // From -24 this takes more than 1.5 units in half a second, so the player must be moving at over
  // 3 units a second.
  EXPECT_LT(Player()->transform().position().x, -25.5f) << "walks left";
  EXPECT_LT(Player()->transform().localScale().x, 0) << "faces along the stick";
  Player()->transform().setPosition({-24, 50, 0});
  engine::Input::QueueJoystick(1, 0);
  StepSeconds(2);
  const float x = Player()->transform().position().x;
  EXPECT_GT(Player()->transform().localScale().x, 0);
  // The wall is 0.2 wide around -22, so its near face is at -22.1. The player must rest between
  // 0.29 and 0.4 short of that, which puts x between -22.5 and -22.39.
  EXPECT_LT(x, -22.1f - 0.29f) << "the wall holds it";
  EXPECT_GT(x, -22.1f - 0.4f);
  EXPECT_NEAR(Player()->transform().position().y, 50, 0.05f);
}

TEST_F(PlayerTest, AStickAtRestOrALiftedThumbStopsTheCharacter) {
  Start();
  Player()->transform().setPosition({-24, 50, 0});
  Hold(1, 0);
  StepSeconds(1);
  EXPECT_NEAR(Player()->rb2d->velocity().x, Player()->m_SpeedMove, 1e-4f);
  // The thumb is still down here, with the stick centred. Further on, the button is released
  // instead; both ways must bring the velocity to exactly zero.
  engine::Input::QueueJoystick(0, 0);
  StepSeconds(0.3f);
  EXPECT_EQ(Player()->rb2d->velocity(), (engine::Vec2{})) << "held at rest";
  EXPECT_GT(Player()->transform().localScale().x, 0) << "the facing stays";
  Hold(1, 0);
  StepSeconds(0.3f);
  Release();
  StepSeconds(0.3f);
  EXPECT_EQ(Player()->rb2d->velocity(), (engine::Vec2{})) << "thumb lifted";
  EXPECT_EQ(Player()->dir, (engine::Vec2{}));
}

TEST_F(PlayerTest, WalkingIntoAFreeBedClaimsItAndWalkingOntoItAgainLiesDown) {
  Start();
  HomeCtr* room = Room(0);
  const Vec3 bed = room->GetBedPos()->position();
  // Three units below the bed, so the player has to walk into the trigger instead of being placed
  // on it.
  Player()->transform().setPosition(bed + Vec3{0, -3, 0});
  Hold(0, 1);
  ASSERT_TRUE(engine::World::Get().StepUntil([&] { return gc->idMyHome == 0; }, 5, kDt));
  EXPECT_FALSE(Player()->isMove);
  EXPECT_TRUE(gc->isWorking);
  EXPECT_FALSE(Player()->body->enabled());
  EXPECT_FALSE(Player()->joystick->isShown());
  // Claiming puts the player exactly on the bed's position. Lying down again later ends 0.2 lower.
  EXPECT_EQ(Player()->transform().position(), bed);

  Player()->GetInOutWork();  // the get-out button
  EXPECT_TRUE(Player()->isMove);
  EXPECT_FALSE(gc->isWorking);
  EXPECT_TRUE(Player()->joystick->isShown());
  // The get-out button moves the player to posOut in the same call, before another frame runs.
  EXPECT_EQ(Player()->transform().position(), Player()->posOut);
  StepSeconds(0.5f);
  EXPECT_TRUE(Player()->isMove) << "standing beside the bed is not lying in it";

  // Steers from the exit point back to the bed. Normalizing keeps the stick at full deflection
  // whatever the distance.
  const Vec3 to = bed - Player()->transform().position();
  Hold(to.xy().Normalized().x, to.xy().Normalized().y);
  ASSERT_TRUE(engine::World::Get().StepUntil([&] { return !Player()->isMove; }, 5, kDt));
  EXPECT_TRUE(gc->isWorking);
  EXPECT_NEAR(Player()->transform().position().y, bed.y - 0.2f, 1e-4f);
  EXPECT_FALSE(room->bed->boxCollider->enabled());
}

TEST_F(PlayerTest, ARoomWhoseDoorIsGoneCannotBeLainDownInAgain) {
  Start();
  PutPlayerOnBed(1);
  Player()->GetInOutWork();
  ASSERT_TRUE(Player()->isMove);
  // The first GetInOutWork got the player up; the second would lie down again, but with the door
  // reference emptied it must leave the player standing and not working.
  Room(1)->door = {};
  Player()->GetInOutWork();
  EXPECT_TRUE(Player()->isMove);
  EXPECT_FALSE(gc->isWorking);
}

TEST_F(PlayerTest, ARoomWithoutAnOutPointSendsThePlayerJustBeyondItsFirstTile) {
  Start();
  HomeCtr* room = Room(2);
  // Cleared before the bed is claimed, because posOut is checked straight after the claim.
  room->tileOut = nullptr;
  PutPlayerOnBed(2);
  const Vec3 bed = room->GetBedPos()->position();
  const Vec3 first = room->listTile[0]->transform().position();
  // The exit lies a fifth further out than the first tile: a tile 2 units from the bed gives a
  // point 2.4 units from it.
  const Vec3 want = bed + (first - bed) * 1.2f;
  EXPECT_NEAR(Player()->posOut.x, want.x, 1e-4f);
  EXPECT_NEAR(Player()->posOut.y, want.y, 1e-4f);
}

TEST_F(PlayerTest, ASkillAnimationIsNotCutByWalking) {
  Start();
  Player()->transform().setPosition({-24, 50, 0});
  Player()->PlaySkill();
  const float wait = Player()->timeWaitSkill;
  Hold(1, 0);
  Step(2);
  // The two steps use up 0.2 s, so the remaining wait is checked just for skills that last longer
  // than 0.3 s.
  if (wait > 0.3f) {
    EXPECT_GT(Player()->timeWaitSkill, 0);
  }
  EXPECT_GT(Player()->rb2d->velocity().x, 0) << "it still walks meanwhile";
}

TEST_F(PlayerTest, DeathHidesTheStickAndStopsTheBody) {
  Start();
  Player()->transform().setPosition({-24, 50, 0});
  Hold(1, 0);
  StepSeconds(0.5f);
  Player()->Dead();
  EXPECT_EQ(Player()->characterState, GameEnum::CharacterState::Dead);
  EXPECT_FALSE(Player()->joystick->isShown());
  // The stick is still held at this point, so the zero velocity comes from Dead and not from the
  // input.
  EXPECT_EQ(Player()->rb2d->velocity(), (engine::Vec2{}));
  EXPECT_FLOAT_EQ(Player()->transform().rotation(), 75);
}

}  // namespace
