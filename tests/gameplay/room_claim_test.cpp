/*
 * Follows a room from free to claimed, for the player and for the rivals. Reaching a bed closes
 * the room, which shuts the door over time, marks the empty tiles and starts the bed's gold. The
 * tests either put the player on the bed directly or drive the walk by queued input, then step the
 * world and read the result. Rivals walk by themselves, so their tests only wait long enough for
 * them to choose and claim rooms.
 */
#include "foundation/data/GameData.h"
#include "foundation/data/GameRes.h"
#include "engine/input/input.h"
#include "engine/input/joystick.h"
#include "match_fixture.h"

namespace {

using HomeState = GameEnum::HomeState;
using ItemState = GameEnum::ItemState;

TEST_F(MatchTest, ReachingAFreeBedClosesTheRoomAndShutsTheDoorOverHalfASecond) {
  ASSERT_TRUE(Load(GameEnum::GameMode::Survivor, 3));
  HomeCtr* room = Room(2);
  Door* door = room->door.get();
  const float openX = door->leftDoor->transform().localPosition().x;
  EXPECT_FLOAT_EQ(openX, -1.5f) << "a new door stands open";
  EXPECT_FALSE(door->fillHealth->parent()->gameObject()->activeSelf());

  PutPlayerOnBed(2);
  EXPECT_EQ(room->GetHomeState(), HomeState::Closed);
  EXPECT_EQ(gc->idMyHome, 2);
  EXPECT_EQ(room->bed->itemState, ItemState::Active);
  EXPECT_TRUE(gc->isWorking);
  EXPECT_FALSE(Player()->isMove);
  EXPECT_EQ(Player()->homeCtr, room);
  EXPECT_FALSE(room->bed->boxCollider->enabled()) << "the player's claim switches the bed's trigger off";
  for (Tile* t : room->listTile) EXPECT_TRUE(t->isMyHouse);
  EXPECT_EQ(CountFx("BuildEnable"), static_cast<int>(room->listTileEmpty.size())) << "markers on the empty tiles";
  EXPECT_TRUE(gc->itemBonusTf) << "the first bonus box comes with the claim";
  EXPECT_TRUE(hud_spy::Record().boosterBarShown);

  // Ten steps make one second in the bed test below, so this is 0.2 s into a half-second slide,
  // and the four further steps reach 0.6 s, past its end. Each leaf travels one unit, the left one
  // from -1.5 to -0.5.
  Step(2);
  float mid = door->leftDoor->transform().localPosition().x;
  EXPECT_GT(mid, -1.5f);
  EXPECT_LT(mid, -0.5f) << "still closing";
  EXPECT_FALSE(door->fillHealth->parent()->gameObject()->activeSelf());
  Step(4);
  EXPECT_FLOAT_EQ(door->leftDoor->transform().localPosition().x, -0.5f);
  EXPECT_FLOAT_EQ(door->rightDoor->transform().localPosition().x, 0.5f);
  EXPECT_TRUE(door->fillHealth->parent()->gameObject()->activeSelf()) << "the bar shows once the door is shut";

  // Walking onto another room's free bed now does nothing more for the player.
  PutPlayerOnBed(3);
  EXPECT_EQ(Room(3)->GetHomeState(), HomeState::Open);
}

TEST_F(MatchTest, ThePlayersOwnWalkReachesTheBed) {
  ASSERT_TRUE(Load(GameEnum::GameMode::Survivor, 3));
  StepSeconds(4);  // the stick shows once the camera intro is over
  // From the room's doorway: walls stand between the corridor and the bed.
  Player()->transform().setPosition(Room(1)->tileOut->position());
  // Stick input is a direction, so the offset from doorway to bed is normalised; the press and the
  // stick are queued together before the world steps.
  engine::Vec3 to = Room(1)->GetBedPos()->position() - Player()->transform().position();
  engine::Input::QueueMouseButton(0, true, {40, 40});
  engine::Input::QueueJoystick(to.xy().Normalized().x, to.xy().Normalized().y);
  bool claimed = engine::World::Get().StepUntil([&] { return gc->idMyHome == 1; }, 10, kDt);
  EXPECT_TRUE(claimed);
  EXPECT_FALSE(Player()->joystick->isShown()) << "lying down hides the stick";
}

TEST_F(MatchTest, BedPaysItsGoldEveryTickOnlyForThePlayer) {
  ASSERT_TRUE(Load(GameEnum::GameMode::Survivor, 3));
  PutPlayerOnBed(0);
  // Ticks fall at steps 0, 10, 20 and 30 after the claim, which gives 1, 2 and finally 4 gold.
  EXPECT_EQ(gc->coinTotal, 1) << "the first tick comes in the claim's frame";
  Step(9);
  EXPECT_EQ(gc->coinTotal, 1);
  Step(1);
  EXPECT_EQ(gc->coinTotal, 2) << "one second later";
  Step(20);
  EXPECT_EQ(gc->coinTotal, 4);
  // A rival's claimed bed pays nothing.
  Room(4)->StartBuild(false);
  int before = gc->coinTotal;
  Step(10);
  // The one gold is the player's own bed ticking; a paying rival bed would make it two.
  EXPECT_EQ(gc->coinTotal, before + 1);
}

TEST_F(MatchTest, ExtraGoldSkinMakesALevelOneBedPayTwo) {
  // The skin is chosen before the load so that the match starts with it. The bed then pays its
  // base 1 plus a bonus of 1.
  GameData::SetChoseSkin(ESkinType::ExtraGold);
  ASSERT_TRUE(Load(GameEnum::GameMode::Survivor, 3));
  PutPlayerOnBed(0);
  EXPECT_EQ(Room(0)->bed->valueBonus, 1);
  EXPECT_EQ(gc->coinTotal, 2);
}

TEST_F(MatchTest, OnLevelOneNoRivalIsSentToTheFirstRoom) {
  ASSERT_TRUE(Load(GameEnum::GameMode::Survivor, 1));
  StepSeconds(4);  // past the camera intro
  ASSERT_FALSE(gc->listHomeBot.empty());
  EXPECT_EQ(gc->listHomeBot.front().get(), Room(0)) << "room 0 is never handed out";
  StepSeconds(20);
  EXPECT_EQ(Room(0)->GetHomeState(), HomeState::Open);
  int closed = 0;
  // The player never lies down in this test, so each closed room counted here was claimed by a
  // rival.
  for (const engine::Ref<HomeCtr>& h : gc->listHome) closed += h->GetHomeState() == HomeState::Closed;
  EXPECT_EQ(closed, 4) << "each of the four rivals claimed a room of its own";
}

TEST_F(MatchTest, ARivalWhoseRoomWasTakenGoesOnToAFreeOne) {
  ASSERT_TRUE(Load(GameEnum::GameMode::Survivor, 3));
  StepSeconds(3.6f);  // the rivals have their rooms now
  auto* bot = dynamic_cast<BotAI*>(gc->listCharacter[0].get());
  ASSERT_NE(bot, nullptr);
  ASSERT_NE(bot->homeTarget, nullptr);
  // Keep the room now: the bot's homeTarget changes once it is sent elsewhere.
  HomeCtr* taken = bot->homeTarget.get();
  PutPlayerOnBed(taken->id);
  StepSeconds(20);
  ASSERT_NE(bot->homeCtr, nullptr);
  EXPECT_NE(bot->homeCtr, taken);
  EXPECT_EQ(bot->homeCtr->GetHomeState(), HomeState::Closed);
}

}  // namespace
