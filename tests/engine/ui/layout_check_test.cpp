// The layout check's rules on small screens built for them: a label that breaks inside a
// word or runs past its rectangle, a button covered, off the screen or under a bar, a
// page drawn under another tab, a picture refused. Headless, labels are measured at half
// an em (0.55 of the size) a character.
#include <string>
#include <vector>

#include "engine/ui/layout_check.h"
#include "engine/ui/ui_query.h"
#include "ui_test_support.h"

using namespace engine;
using namespace engine::ui;

namespace {

class LayoutCheckTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    root = CreateCanvas("Screen")->gameObject();
    rules.screen = {1080, 1920};
  }
  std::vector<std::string> Faults() {
    std::vector<std::string> out;
    for (const auto& f : CheckLayout(*root, rules)) out.push_back(f.object + ": " + f.what);
    return out;
  }
  static void At(GameObject* go, Vec2 p) { go->GetComponent<RectTransform>()->setAnchoredPosition(p); }

  GameObject* root = nullptr;
  LayoutRules rules;
};

bool Has(const std::vector<std::string>& faults, const std::string& part) {
  for (const auto& f : faults)
    if (f.find(part) != std::string::npos) return true;
  return false;
}

TEST_F(LayoutCheckTest, ALabelFitsOrBreaksInsideAWordOrIsCut) {
  struct Case {
    const char* text;
    int size;
    Vec2 box;
    const char* fault;  // "" when it fits
  };
  // "Claim" at 36 is 99 px wide; the sentence at 34 is 430 px, two lines need 65 px.
  const Case cases[] = {
      {"Claim", 36, {90, 100}, "breaks inside a word"},
      {"Claim", 36, {100, 100}, ""},
      {"Upgrade weapons 3 times", 34, {440, 50}, ""},
      {"Upgrade weapons 3 times", 34, {420, 50}, "is cut: 2 line(s)"},
      {"Upgrade weapons 3 times", 34, {420, 66}, ""},
      {"One\nTwo", 34, {420, 50}, "is cut: 2 line(s)"},
  };
  for (const Case& c : cases) {
    GameObject* label = CreateText("label", root, c.text, c.size, c.box)->gameObject();
    const auto faults = Faults();
    if (*c.fault) {
      EXPECT_TRUE(Has(faults, std::string("Screen/label: \"") + c.text)) << c.text << " in " << c.box.x;
      EXPECT_TRUE(Has(faults, c.fault)) << c.text << " in " << c.box.x << " x " << c.box.y;
    } else {
      EXPECT_TRUE(faults.empty()) << c.text << " in " << c.box.x << " x " << c.box.y << ": " << faults.front();
    }
    Destroy(label);
    Step();
  }
}

TEST_F(LayoutCheckTest, AButtonCoveredByAnotherObjectButNotByItsOwnChild) {
  Button* b = CreateButton("okBtn", root, {300, 120}, "OK", "btn_green");
  CreateImage("badge", b->gameObject(), {60, 60}, "badge_dot");  // its own: fine
  EXPECT_TRUE(Faults().empty());

  // A picture drawn over it that lets taps through still hides it.
  Image* over = CreateImage("wanderer", root, {100, 100}, "char_main");
  over->raycastTarget = false;
  EXPECT_EQ(Faults(), std::vector<std::string>{"Screen/okBtn: is drawn over by Screen/wanderer"});
  // Moved beside it, it hides nothing.
  At(over->gameObject(), {300, 0});
  EXPECT_TRUE(Faults().empty());

  // One that takes the taps.
  CreateImage("panel", root, {200, 200}, "", {0, 0, 0, 0.5f});
  EXPECT_EQ(Faults(), std::vector<std::string>{"Screen/okBtn: a tap at its centre lands on Screen/panel"});
}

TEST_F(LayoutCheckTest, AButtonPartlyOffTheScreenOrUnderABarButNotOneScrolledAway) {
  Button* b = CreateButton("buyBtn", root, {200, 100}, "Buy");
  At(b->gameObject(), {440, 0});  // its right edge at the screen's
  EXPECT_TRUE(Faults().empty());
  At(b->gameObject(), {445, 0});
  EXPECT_TRUE(Has(Faults(), "Screen/buyBtn: lies partly outside the 1080 x 1920 screen"));

  At(b->gameObject(), {0, -790});  // its bottom 120 px up
  GameObject* bar = CreateImage("tabBar", root, {1080, 120}, "bar_bottom")->gameObject();
  At(bar, {0, -900});  // 0 - 120 px up
  rules.bars = {bar};
  EXPECT_TRUE(Faults().empty());
  At(b->gameObject(), {0, -795});
  EXPECT_EQ(Faults(), std::vector<std::string>{
                          "Screen/buyBtn: lies under tabBar (its bottom at 115 px, the bar's top at 120 px)"});

  // In a list, scrolled below its mask: neither seen nor checked; half scrolled, only
  // the part that shows counts.
  GameObject* view = CreateRect("view", root, {1080, 1000});
  At(view, {0, 300});  // 460 - 1460 px up
  view->AddComponent<RectMask2D>();
  b->transform().SetParent(&view->transform(), false);
  At(b->gameObject(), {0, -560});
  EXPECT_TRUE(Faults().empty());
  At(b->gameObject(), {0, -470});
  EXPECT_TRUE(Faults().empty());
}

TEST_F(LayoutCheckTest, ObjectsOfAnotherPageOrOfNoPageAreDrawnOnTheWrongPage) {
  GameObject* shop = CreateFullRect("ShopTab", root);
  GameObject* home = CreateFullRect("HomeTab", root);
  GameObject* top = CreateRect("TopBar", root, {1080, 200});
  CreateText("Title", shop, "Shop", 40);
  CreateText("gems", top, "150", 40, {200, 60});
  rules.pages = {shop, home};
  rules.selectedPage = shop;
  rules.shared = {top};
  CreateImage("fightBtn", home, {300, 100}, "btn_green")->raycastTarget = false;
  EXPECT_EQ(Faults(), std::vector<std::string>{"Screen/HomeTab/fightBtn: of the page HomeTab is drawn while ShopTab is selected"});
  home->SetActive(false);
  GameObject* noAds = CreateImage("noAdsBtn", root, {100, 100}, "btn_noads")->gameObject();
  noAds->GetComponent<Image>()->raycastTarget = false;
  At(noAds, {-400, 700});
  CreateText("Text", noAds, "No ads", 20, {100, 40});
  EXPECT_EQ(Faults(), std::vector<std::string>{"Screen/noAdsBtn: belongs to no page and is drawn over ShopTab"});
}

TEST_F(LayoutCheckTest, APictureTheRulesRefuseIsNamed) {
  CreateImage("icon", root, {100, 100}, "icon_gem");
  At(CreateImage("odd", root, {100, 100}, "no_such_picture")->gameObject(), {300, 0});
  rules.pictureFault = [](std::string_view sprite) {
    return sprite == "no_such_picture" ? std::string("has no row") : std::string();
  };
  EXPECT_EQ(Faults(), std::vector<std::string>{"Screen/odd: has no row"});
}

TEST_F(LayoutCheckTest, WrappedLinesBreakBetweenWords) {
  bool broken = true;
  // 0.55 x 20 = 11 px a character: "aaaa bbbb" is 99 px.
  EXPECT_EQ(WrappedLineCount("aaaa bbbb", 20, 99, "", false, broken), 1);
  EXPECT_FALSE(broken);
  EXPECT_EQ(WrappedLineCount("aaaa bbbb", 20, 98, "", false, broken), 2);
  EXPECT_FALSE(broken);
  // Each word of 44 px broken over two lines of 40.
  EXPECT_EQ(WrappedLineCount("aaaa bbbb", 20, 40, "", false, broken), 4);
  EXPECT_TRUE(broken);
  EXPECT_EQ(WrappedLineCount("a\nb\nc", 20, 0, "", false, broken), 3);
  // A word of twelve: three lines of 40 px, broken inside it; Chinese breaks anywhere.
  EXPECT_EQ(WrappedLineCount("aaaaaaaaaaaa", 20, 50, "", false, broken), 3);
  EXPECT_TRUE(broken);
  EXPECT_EQ(WrappedLineCount("此礼包码已被使用", 20, 50, "", false, broken), 2);
  EXPECT_FALSE(broken);
}

}  // namespace
