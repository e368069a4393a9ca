/*
 * Checks small visual and UI components by building a few objects, stepping frames and reading the
 * result from materials, transforms, texts and images. Many frames last 1/30 s, so a frame count
 * translates directly into seconds and the checks sit just before and after the moment something
 * should happen. Objects that react to being enabled are created inactive, configured, and then
 * switched on. Screen size and the shader controller's player are static state, so the tests that
 * set them restore them at the end.
 */
#include <gtest/gtest.h>

#include "engine/render/sprite_renderer.h"
#include "engine/render/trail_renderer.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout.h"
#include "engine/ui/screen.h"
#include "foundation/framework/UIHelpers.h"
#include "foundation/framework/effects/VisualEffects.h"
#include "foundation/framework/framework_test_support.h"

using namespace engine;

namespace {

class EffectsTest : public FrameworkTest {
 protected:
  static float Now() { return Time::time(); }
};

// ---------------------------------------------------------------- visual effects

TEST_F(EffectsTest, ShaderAnimatorSetsAlphaAndFloatsOnEveryMaterialThatHasTheProperty) {
  GameObject* root = GameObject::Create("Fx");
  // The two renderers carry different properties, one a colour and the other a glow value, so a
  // value written to the wrong material would show.
  auto* a = root->AddComponent<SpriteRenderer>();
  a->sharedMaterial = std::make_shared<Material>("m");
  a->sharedMaterial->SetColor("_Color", {1, 0, 0, 1});
  GameObject* child = GameObject::Create("Child", root);
  child->SetActive(false);  // inactive children are driven too
  auto* b = child->AddComponent<SpriteRenderer>();
  b->sharedMaterial = std::make_shared<Material>("plain");
  b->sharedMaterial->SetFloat("_Glow", 0);

  GameObject* driver = GameObject::Create("Driver");
  driver->SetActive(false);
  auto* anim = driver->AddComponent<ShaderAnimator>();
  anim->Target = root;
  // A flat curve at 0.5: the alpha is halved as soon as the driver is enabled, with no frame
  // stepped.
  auto half = std::make_shared<AnimationModule>();
  half->AnimationCurve = AnimationCurve::Linear(0, 0.5f, 1, 0.5f);
  auto ramp = std::make_shared<AnimationModule>();
  ramp->AnimationCurve = AnimationCurve::Linear(0, 0, 1, 1);
  ramp->ValueMultiplier = 4;
  ramp->TimeMultiplier = 2;  // the curve's 1 s lasts 2 s
  // The entry without a module must be skipped; it may neither crash nor overwrite the glow that
  // the entry before it sets.
  anim->DynamicShaderParameters = {{half, "_Color", ParameterType::ColorAlpha}, {ramp, "_Glow", ParameterType::Float},
                                   {nullptr, "_Glow", ParameterType::Float}};
  driver->SetActive(true);
  ASSERT_EQ(anim->materials().size(), 2u);
  EXPECT_EQ(a->material()->GetColor("_Color"), (Color{1, 0, 0, 0.5f}));
  EXPECT_FALSE(a->material()->HasProperty("_Glow")) << "a material without the property is left alone";
  EXPECT_FALSE(b->material()->HasProperty("_Color"));
  // material() gives the renderer its own instance, so the animation does not reach the shared
  // one.
  EXPECT_EQ(a->sharedMaterial->GetColor("_Color").a, 1) << "the asset's material is not touched";
  Step(30, 1.0f / 30.0f);  // 1 s: half-way along the stretched ramp
  // The curve gives 0.5 here and the multiplier makes it 2. The tolerance allows about two frames,
  // as one frame moves the value by 4 / 60, roughly 0.067.
  EXPECT_NEAR(b->material()->GetFloat("_Glow"), 2, 0.15f);
  EXPECT_FALSE(ramp->IsAnimationFinished);
  // 2.5 s in total, past the 2 s length: the value holds at the curve's end, 1 x 4.
  Step(45, 1.0f / 30.0f);
  EXPECT_FLOAT_EQ(b->material()->GetFloat("_Glow"), 4);
  EXPECT_TRUE(ramp->IsAnimationFinished);
  anim->Stop();
  // -1 lies outside the ramp's range of 0 to 4, so a single further write by the animator would be
  // visible.
  b->material()->SetFloat("_Glow", -1);
  Step(2);
  EXPECT_EQ(b->material()->GetFloat("_Glow"), -1) << "a stopped animator applies nothing";
}

TEST_F(EffectsTest, AnEaseInOutCurveIsFlatAtBothEndsAndHeldOutside) {
  AnimationCurve c = AnimationCurve::EaseInOut(0, 0, 1, 1);
  EXPECT_FLOAT_EQ(c.Evaluate(-1), 0);
  EXPECT_FLOAT_EQ(c.Evaluate(0.5f), 0.5f);
  // Compared with a straight line, the curve lags near its start and leads near its end, which is
  // what flat ends mean. Outside 0 to 1 it keeps the nearest end value.
  EXPECT_LT(c.Evaluate(0.1f), 0.1f);
  EXPECT_GT(c.Evaluate(0.9f), 0.9f);
  EXPECT_FLOAT_EQ(c.Evaluate(2), 1);
}

// Each show starts its own 3 s wait, and a later show does not replace an earlier one. The object
// shown again at 2 s is therefore hidden at 3 s by the first wait.
TEST_F(EffectsTest, ASecondStartMarkerShowDoesNotCancelTheFirstTimer) {
  GameObject* go = GameObject::Create("startCircle");
  go->SetActive(false);
  auto* circle = go->AddComponent<CircleStart>();
  circle->StartDespawn();
  EXPECT_TRUE(go->activeSelf());
  Step(60, 1.0f / 30.0f);  // 2 s
  circle->StartDespawn();
  Step(33, 1.0f / 30.0f);  // 3.1 s: the first show's timer
  EXPECT_FALSE(go->activeSelf());
  // Switched on by hand, without a new timer. The second wait has outlived the switch-off at 3 s
  // and still hides the object at 5 s, 3 s after its own start.
  go->SetActive(true);
  Step(54, 1.0f / 30.0f);  // 4.9 s
  EXPECT_TRUE(go->activeSelf());
  Step(6, 1.0f / 30.0f);  // 5.1 s: the second show's timer
  EXPECT_FALSE(go->activeSelf());
}

TEST_F(EffectsTest, TheFlameFollowsItsBossTheTrailClearsOnEnableAndTheIconSwaps) {
  GameObject* boss = GameObject::Create("Boss");
  GameObject* flame = GameObject::Create("fx_Flame");
  flame->AddComponent<FxFlame>()->bossFollow = boss;
  boss->transform().setPosition({3, 4, 0});
  Step();
  EXPECT_EQ(flame->transform().position(), (Vec3{3, 4, 0}));
  // The flame holds a plain pointer to its boss, so following must stop once the boss is destroyed
  // instead of reading from it.
  Destroy(boss);
  Step(2);  // a boss gone mid-burn leaves the flame where it was
  EXPECT_EQ(flame->transform().position(), (Vec3{3, 4, 0}));

  GameObject* bullet = GameObject::Create("Bullet");
  auto* trail = bullet->AddComponent<TrailRenderer>();
  bullet->AddComponent<TrailCtrl>();
  for (int i = 0; i < 3; ++i) {
    bullet->transform().setPosition({static_cast<float>(i), 0, 0});
    Step();
  }
  EXPECT_GE(trail->points().size(), 2u);
  bullet->SetActive(false);
  // Moved while inactive, as when a pooled bullet is reused. With the old points kept, the trail
  // would stretch from x = 2 to x = 50.
  bullet->transform().setPosition({50, 0, 0});
  bullet->SetActive(true);
  EXPECT_TRUE(trail->points().empty()) << "no streak from where the pooled bullet was";

  GameObject* iconGo = ui::CreateImage("Icon", ui::CreateCanvas("C")->gameObject(), {10, 10})->gameObject();
  auto* icon = iconGo->AddComponent<ProcessIcon>();
  icon->normal = "dot_off";
  icon->active = "dot_on";
  icon->SetStatus(true);
  EXPECT_EQ(iconGo->GetComponent<ui::Image>()->sprite(), "dot_on");
  icon->SetStatus(false);
  EXPECT_EQ(iconGo->GetComponent<ui::Image>()->sprite(), "dot_off");
}

TEST_F(EffectsTest, ThePlayersPositionReachesTheSharedMaterialAfterEachFrame) {
  GameObject* player = GameObject::Create("Player");
  player->transform().setPosition({2, -3, 0});
  // The player is set on the class, not on one controller, so it can be given before the floor
  // exists.
  ShaderMultiPointsController::SetPlayer(player);
  GameObject* floor = GameObject::Create("Floor");
  floor->SetActive(false);
  auto* r = floor->AddComponent<SpriteRenderer>();
  r->sharedMaterial = std::make_shared<Material>("floor");
  floor->AddComponent<ShaderMultiPointsController>();
  floor->SetActive(true);
  Step();
  // The position lands in the shared material, unlike the animator above, which writes to
  // instances. The x, y and z come from the player and w is 1.
  EXPECT_EQ(r->sharedMaterial->GetVector("_Char0"), (Vec4{2, -3, 0, 1}));
  Destroy(player);
  Step(2);  // a player gone is skipped
  EXPECT_EQ(r->sharedMaterial->GetVector("_Char0"), (Vec4{2, -3, 0, 1}));
  // The static player would otherwise carry over into later tests.
  ShaderMultiPointsController::SetPlayer(nullptr);
}

TEST_F(EffectsTest, BoneTestRecordsTheBoneRelativePose) {
  GameObject* bone = GameObject::Create("Bone");
  bone->transform().setPosition({1, 2, 0});
  GameObject* self = GameObject::Create("Self");
  self->transform().setPosition({4, 6, 0});
  auto* test = self->AddComponent<BoneTest>();
  test->bone = bone;
  Step();
  // The own origin seen from the bone: (3, 4).
  EXPECT_FLOAT_EQ(test->bindPose[12], 3);
  EXPECT_FLOAT_EQ(test->bindPose[13], 4);
  // One unit further from the bone in x, so the current pose reads 5 - 1 = 4, while bindPose was
  // checked from the first frame.
  self->transform().setPosition({5, 6, 0});
  Step();
  EXPECT_FLOAT_EQ(test->pose[12], 4);
}

// ---------------------------------------------------------------- UI helpers

TEST_F(EffectsTest, TheNoticeRisesFadesAndSwitchesOffAndStartsOverEachTime) {
  GameObject* canvas = ui::CreateCanvas("C")->gameObject();
  GameObject* go = ui::CreateRect("Notify", canvas);
  go->SetActive(false);
  auto* notify = go->AddComponent<NotEnoughNotify>();
  notify->txtNotify = ui::CreateText("Text", go, "Not enough gems");
  // A red, nearly transparent start colour proves that enabling resets the text to opaque white.
  notify->txtNotify->setColor({1, 0, 0, 0.3f});
  go->SetActive(true);
  EXPECT_EQ(notify->txtNotify->color(), (Color{1, 1, 1, 1}));
  Step(15, 1.0f / 30.0f);
  // Half a second in, the text should be somewhere around the middle of its 150 unit rise. The
  // wide tolerance leaves the exact easing open.
  EXPECT_NEAR(notify->txtNotify->transform().localPosition().y, 75, 40);
  EXPECT_TRUE(go->activeSelf());
  // 35 frames make about 1.17 s, by which time the notice has finished and switched itself off
  // with its end values still in place.
  Step(20, 1.0f / 30.0f);
  EXPECT_FALSE(go->activeSelf());
  EXPECT_NEAR(notify->txtNotify->color().a, 0, 1e-4);
  EXPECT_FLOAT_EQ(notify->txtNotify->transform().localPosition().y, 150);
  // Enabling again must start from the bottom and fully opaque, not from the faded end state.
  go->SetActive(true);
  EXPECT_EQ(notify->txtNotify->transform().localPosition().y, 0);
  EXPECT_EQ(notify->txtNotify->color().a, 1);
}

TEST_F(EffectsTest, TheFrameLooperWrapsAndDoesNothingWithoutFramesOrTime) {
  GameObject* canvas = ui::CreateCanvas("C")->gameObject();
  auto* img = ui::CreateImage("Looper", canvas, {10, 10});
  auto* looper = img->gameObject()->AddComponent<FrameLooper>();
  looper->frames = {"f0", "f1", "f2"};
  Step();
  std::vector<std::string> seen{img->sprite()};
  // Steps of 0.01 s are short enough to see every picture. Only changes are recorded, so the list
  // shows the order and the wrap from f2 to f0, not how long each one stayed.
  for (int i = 0; i < 40; ++i) {
    Step(1, 0.01f);
    if (img->sprite() != seen.back()) seen.push_back(img->sprite());
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"f0", "f1", "f2", "f0", "f1"}));

  // A rate of zero or below cannot advance, so the image keeps its own sprite and does not even
  // take the first frame. An empty frame list has the same effect at the default rate.
  for (float rate : {0.0f, -1.0f}) {
    auto* still = ui::CreateImage("Still", canvas, {10, 10}, "keep");
    auto* l = still->gameObject()->AddComponent<FrameLooper>();
    l->frames = {"a"};
    l->frameRate = rate;
    auto* empty = ui::CreateImage("Empty", canvas, {10, 10}, "keep")->gameObject()->AddComponent<FrameLooper>();
    Step(3);
    EXPECT_EQ(still->sprite(), "keep");
    EXPECT_EQ(empty->GetComponent<ui::Image>()->sprite(), "keep");
  }
}

TEST_F(EffectsTest, TheRootScalesOnlyOnScreensMoreThanTwiceAsTallAsWide) {
  struct Case {
    int w, h;
    float scale;
  };
  // The edge lies at exactly twice the width: 1080 x 2160 is already scaled to 0.8 and 2159 is
  // not. A width of 0 gives no usable ratio and leaves the scale at 1.
  for (const Case& c : {Case{1080, 2400, 0.8f}, Case{1080, 1920, 1}, Case{1080, 2159, 1}, Case{1080, 2160, 0.8f}, Case{1000, 3000, 0.8f},
                        Case{0, 1920, 1}}) {
    Screen::SetResolution(c.w, c.h);
    auto* root = GameObject::Create("Root")->AddComponent<ScaleRootUI>();
    Step();
    EXPECT_FLOAT_EQ(root->transform().localScale().x, c.scale) << c.w << "x" << c.h;
  }
  Screen::ResetForTests();
}

// Counts how often the item is enabled, which reveals a switch that was not needed.
class CountingItem : public UILoopItem {
 public:
  int enables = 0;
  void OnEnable() override { ++enables; }
};

// Records the order of the layout calls it receives and does no layout itself.
class CountingGroup : public ui::LayoutGroup {
 public:
  std::vector<std::string> calls;
  void CalculateLayoutInputHorizontal() override { calls.push_back("inH"); }
  void CalculateLayoutInputVertical() override { calls.push_back("inV"); }
  void SetLayoutHorizontal() override { calls.push_back("setH"); }
  void SetLayoutVertical() override { calls.push_back("setV"); }
};

TEST_F(EffectsTest, ALoopItemTogglesOnlyOnChangeAndTheLayoutRefreshesAfterItsDelay) {
  GameObject* canvas = ui::CreateCanvas("C")->gameObject();
  auto* item = ui::CreateRect("Item", canvas)->AddComponent<CountingItem>();
  EXPECT_EQ(item->Transform, &item->transform());
  // The item is already active, so this call must not enable it a second time. Likewise the second
  // of the two false calls below does nothing, which leaves two enables in total.
  item->SetActive(true);
  EXPECT_EQ(item->enables, 1);
  item->SetActive(false);
  item->SetActive(false);
  item->SetActive(true);
  EXPECT_EQ(item->enables, 2);

  GameObject* list = ui::CreateRect("List", canvas);
  list->SetActive(false);
  auto* group = list->AddComponent<CountingGroup>();
  auto* refresh = list->AddComponent<RefreshLayoutGroup>();
  refresh->refreshOnEnable = true;
  refresh->delay = 0.5f;
  list->SetActive(true);
  group->calls.clear();  // the UI's own rebuilds are not what is tested
  // Ten frames are 0.33 s, short of the 0.5 s delay; the next ten reach 0.67 s.
  Step(10, 1.0f / 30.0f);
  // Looks for the four calls in a row with the vertical set before the horizontal one, the order
  // that identifies a refresh here. Writing i + 3 < size avoids subtracting from an unsigned size,
  // which would wrap around with fewer than three calls.
  auto refreshCalls = [&] {
    std::vector<std::string> seq;
    for (size_t i = 0; i + 3 < group->calls.size(); ++i)
      if (group->calls[i] == "inH" && group->calls[i + 1] == "inV" && group->calls[i + 2] == "setV" &&
          group->calls[i + 3] == "setH")
        seq.push_back("refresh");
    return seq.size();
  };
  EXPECT_EQ(refreshCalls(), 0u) << "not before the delay";
  Step(10, 1.0f / 30.0f);
  EXPECT_EQ(refreshCalls(), 1u);
}

}  // namespace
