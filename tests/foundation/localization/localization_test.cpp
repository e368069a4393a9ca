// GCC 12 under the sanitizers warns falsely inside std::regex's own code, which this
// file instantiates.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/prefs/player_prefs.h"
#include "engine/resources/resources.h"
#include "engine/tween/tween.h"
#include "engine/ui/ui.h"
#include "engine/ui/ui_factory.h"
#include "foundation/data/MutilLanguage.h"
#include "foundation/data/PlayerPrefsUtil.h"
#include "foundation/framework/FrameworkTemplates.h"
#include "foundation/framework/LanguagePopup.h"
#include "foundation/framework/MyFramework.h"
#include "foundation/framework/MyJson.h"
#include "foundation/framework/PopupManager.h"
#include "foundation/framework/TextMutil.h"
#include "foundation/framework/UIExtensions.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Names of the language files under Langs. The list begins with "us", the English file, while the
// table of saved choices in LanguageCodeTable begins with "en". The two lists therefore differ at
// index 0, and this one must not be used to decode a saved choice.
const char* kCodes[] = {"us", "es", "fr", "ru", "jp", "kr", "pt", "tr", "cn", "th", "my", "id", "vn"};

// Isolates tests that share static state: the language code, the region source, the loaded text
// table, the preferences and the resource root. A test that changes the language must call initRes
// afterwards, because SetLang alone does not load a table.
class LocalizationTest : public ::testing::Test {
 protected:
  // The manual clock makes time move only when a test steps a frame. The resource root is
  // remembered here, before a test can point it at a scratch folder, so that TearDown can put it
  // back.
  void SetUp() override {
    World::Get().Reset();
    World::Get().SetClock(std::make_shared<ManualClock>());
    PlayerPrefs::DeleteAll();
    Tweens::KillAll();
    ui::Install();
    root_ = Resources::Root();
    MyFramework::regionSource = nullptr;
    MyFramework::SetLang("us");
    // Errors are kept whatever their text, but warnings only when they report a missing key. Tests
    // can then compare exact counts without other warnings disturbing them.
    sink_ = Log::Listen([this](LogLevel level, std::string_view line) {
      if (level >= LogLevel::Error) errors.emplace_back(line);
      else if (level == LogLevel::Warning && line.find("no text for the key") != std::string_view::npos)
        warnings.emplace_back(line);
    });
  }
  // The order matters. The log sink goes first, so that nothing logged by the reload reaches the
  // vectors. The root is restored before initRes, so that the English table left for the next test
  // comes from the real assets. The scratch folder is deleted last, when nothing reads from it any
  // more.
  void TearDown() override {
    sink_.Disconnect();
    Resources::SetRoot(root_);
    MyFramework::regionSource = nullptr;
    MyFramework::SetLang("us");
    MutilLanguage::Instance()->initRes();
    World::Get().Reset();
    if (!tmp_.empty()) fs::remove_all(tmp_);
  }
  // A scratch assets folder holding the English table and the given files.
  void UseAssets(const std::vector<std::pair<std::string, std::string>>& files) {
    // The process id and the test name keep test processes running in parallel out of each other's
    // folder. Two calls within one test get the same path.
    tmp_ = fs::temp_directory_path() / ("langs_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(tmp_ / "Langs");
    // Without an overwrite option copy_file throws if the target exists, so a test that calls
    // UseAssets again must first delete the scratch folder. The source is the remembered root, not
    // the current one, which may already be a scratch folder.
    fs::copy_file(fs::path(root_) / "Langs/us.json", tmp_ / "Langs/us.json");
    for (auto& [name, text] : files) std::ofstream(tmp_ / "Langs" / (name + ".json")) << text;
    Resources::SetRoot(tmp_.string());
  }
  // Plays one start of the app: the framework component does its start-up work while it is being
  // added, so callers check the language without stepping a frame. Preferences survive between
  // calls, which lets a test play a later start by calling this again.
  static void Start(const std::string& region) {
    MyFramework::regionSource = [region] { return region; };
    GameObject::Create("framework")->AddComponent<MyFramework>();
  }
  // Looks a key up with the default arguments: no case change, no formatting, and an empty string
  // when the key is missing.
  static std::string T(const std::string& key) { return MutilLanguage::getStringWithKey(key); }

  std::vector<std::string> errors;
  std::vector<std::string> warnings;
  fs::path tmp_;
  std::string root_;

 private:
  engine::Connection sink_;
};

// ---------------------------------------------------------------- JSON

TEST(JsonDecoderTest, ReadsTheStandardForms) {
  std::string err;
  // The number shows fraction and exponent together: -12.5e1 is -12.5 times 10, so -125. The key
  // "a" appears twice on purpose, first with the escapes and then with a plain text.
  auto v = JsonDecoder::DecodeText(
      R"({"a": "x\"y\\z\/\n\t", "n": -12.5e1, "t": true, "f": false, "z": null, "l": [1, [2], {}],
          "u": "\u00e9\u4e2d\ud83d\ude00", "a": "again"})",
      &err);
  ASSERT_TRUE(v) << err;
  EXPECT_EQ(v->object["a"].string, "again") << "a repeated key replaces the earlier value";
  EXPECT_DOUBLE_EQ(v->object["n"].number, -125);
  EXPECT_TRUE(v->object["t"].boolean);
  EXPECT_TRUE(v->object["z"].isNull());
  EXPECT_EQ(v->object["l"].array.size(), 3u);
  // The last two escapes combine as 0x10000 + 0x3D * 0x400 + 0x200 = 0x1F600. The expected text
  // also covers characters of two, three and four UTF-8 bytes.
  EXPECT_EQ(v->object["u"].string, "é中😀") << "a surrogate pair is one code point";
  std::string loneErr;
  EXPECT_FALSE(JsonDecoder::DecodeText(R"("\ud83dx")", &loneErr)) << "a lone surrogate is no character";
  EXPECT_EQ(loneErr, "Error: 'Invalid string; a lone surrogate escape' at line 1");
}

TEST(JsonDecoderTest, RefusesMalformedStringsAndHugeNumbersNamingTheLine) {
  struct Case {
    std::string text;
    const char* message;
  };
  for (const Case& c : std::vector<Case>{
           {R"({"a": "\udc00"})", "Error: 'Invalid string; a lone surrogate escape' at line 1"},
           {"{\n\"a\": \"\\ud800\\u0041\"}", "Error: 'Invalid string; a lone surrogate escape' at line 2"},
           {"{\"a\": \"one\ntwo\"}", "Error: 'Invalid string; a control character must be escaped' at line 1"},
           {"[1,\n\"\x01\"]", "Error: 'Invalid string; a control character must be escaped' at line 2"},
           {"{\"k\tx\": 1}", "Error: 'Invalid string; a control character must be escaped' at line 1"},
           {"\n\n[\"\xC3x\"]", "Error: 'Invalid string; ill-formed UTF-8' at line 3"},
           {"\"\xFF\"", "Error: 'Invalid string; ill-formed UTF-8' at line 1"},
           {"[0,\n1e400]", "Error: 'Number out of range' at line 2"},
           // A leading byte-order mark stays refused.
           {"\xEF\xBB\xBF{}", "Error: 'Unable to parse value' at line 1"},
       }) {
    // Declared inside the loop so that a message from the previous case cannot satisfy this one.
    std::string err;
    EXPECT_FALSE(JsonDecoder::DecodeText(c.text, &err)) << c.text;
    EXPECT_EQ(err, c.message) << c.text;
  }
}

TEST(JsonDecoderTest, KeepsTheSignOfZeroAndNestsUpTo256Deep) {
  // -0 compares equal to 0, so only signbit can tell whether the sign was kept. The forms without
  // a fraction matter most: read through an integer type they would lose it.
  for (const char* text : {"-0", "[-0]", "{\"a\": -0 }", "-0.0", "-0e3"}) {
    auto v = JsonDecoder::DecodeText(text);
    ASSERT_TRUE(v) << text;
    // Reaches the number whether the case wraps it in an object, in an array or not at all.
    const JsonValue& n = v->isObject() ? v->object["a"] : v->type == JsonValue::Type::Array ? v->array[0] : *v;
    EXPECT_EQ(n.type, JsonValue::Type::Number) << text;
    EXPECT_TRUE(std::signbit(n.number)) << text;
  }
  auto zero = JsonDecoder::DecodeText("[0]");
  ASSERT_TRUE(zero);
  EXPECT_FALSE(std::signbit(zero->array[0].number));
  // The outermost value is at depth 0; a value deeper than 256 is refused.
  auto nest = [](int n, const char* inner) { return std::string(n, '[') + inner + std::string(n, ']'); };
  // With nothing inside, 257 brackets put the innermost array at depth 256, the last one allowed,
  // and 258 put it at 257. A number inside takes one more level, so 256 brackets still pass around
  // "1" and 257 do not.
  EXPECT_TRUE(JsonDecoder::DecodeText(nest(257, "")));
  EXPECT_FALSE(JsonDecoder::DecodeText(nest(258, "")));
  EXPECT_TRUE(JsonDecoder::DecodeText(nest(256, "1")));
  std::string err;
  EXPECT_FALSE(JsonDecoder::DecodeText(nest(257, "1"), &err));
  EXPECT_EQ(err, "Error: 'Unable to parse value' at line 1");
  auto v = JsonDecoder::DecodeText(R"({"a": [1, 2.5, "x", null, false], "b": {"c": 9007199254740993}})");
  ASSERT_TRUE(v);
  EXPECT_EQ(v->object["a"].array.size(), 5u);
  EXPECT_EQ(v->object["a"].array[2].string, "x");
  EXPECT_EQ(v->object["a"].array[4].type, JsonValue::Type::Bool);
  // 9007199254740993 is 2^53 + 1, which a double cannot hold. It lies halfway between two doubles
  // and rounds to the even one, 2^53.
  EXPECT_EQ(v->object["b"].object["c"].number, 9007199254740992.0) << "an integer reads as the nearest double";
}

TEST(JsonDecoderTest, SyntaxErrorsNameTheFaultAndTheLine) {
  struct Case {
    const char* text;
    const char* message;
  };
  // "Invalid token" means that a value was read but what follows does not fit: a second value
  // without a comma, text after the end, or the 1 of "01", since a number may not go on after a
  // leading zero. "Unable to parse value" means that no value could be read at all, which includes
  // an unterminated string and empty input.
  for (Case c : {Case{"{\n\"a\": \"b\",\n\"c\" \"d\"}", "Error: 'Invalid token; expected ':'' at line 3"},
                 Case{"{\"a\": }", "Error: 'Unable to parse value' at line 1"},
                 Case{"[1 2]", "Error: 'Invalid token' at line 1"},
                 Case{"{\"a\": \"unterminated", "Error: 'Unable to parse value' at line 1"},
                 Case{"{} x", "Error: 'Invalid token' at line 1"},
                 Case{"{\"a\": tru}", "Error: 'Unable to parse value' at line 1"},
                 Case{"\n\n{\"a\": 01}", "Error: 'Invalid token' at line 3"},
                 Case{"", "Error: 'Unable to parse value' at line 1"}}) {
    std::string err;
    EXPECT_FALSE(JsonDecoder::DecodeText(c.text, &err)) << c.text;
    EXPECT_EQ(err, c.message) << c.text;
  }
  // The brackets are never closed, so the text is invalid in any case. What counts is that the
  // decoder gives up at its depth limit instead of recursing 10000 levels.
  std::string deep(10000, '[');
  EXPECT_FALSE(JsonDecoder::DecodeText(deep)) << "deep nesting fails instead of overflowing the stack";
}

// ---------------------------------------------------------------- text

TEST(TextFormatTest, CaseModes) {
  struct Case {
    std::string in;
    StateCapText cap;
    std::string out;
  };
  // FirstCapOnly lowers everything after the first letter, while FirstCap leaves the rest as it
  // is. Case must be changed by character and not by byte: "đ" and "ơ" take two bytes each, and
  // "ı" takes two but becomes the one-byte "I", so the length can change. Scripts without case
  // pass through untouched.
  for (const Case& c : std::vector<Case>{
           {"hELLO wORLD", StateCapText::FirstCapOnly, "Hello world"},
           {"hELLO wORLD", StateCapText::FirstCap, "HELLO wORLD"},
           {"x", StateCapText::FirstCap, "X"},
           {"x", StateCapText::FirstCapOnly, "X"},
           {"", StateCapText::FirstCap, ""},
           {"đêm trắng", StateCapText::AllCap, "ĐÊM TRẮNG"},
           {"ПОБЕДА", StateCapText::AllLow, "победа"},
           {"ımsak", StateCapText::FirstCap, "Imsak"},
           {"ÇOK GÜZEL", StateCapText::FirstCapOnly, "Çok güzel"},
           {"ơn trời", StateCapText::FirstCap, "Ơn trời"},
           {"ไทย 日本", StateCapText::AllCap, "ไทย 日本"},
           {"Mixed", StateCapText::None, "Mixed"},
       })
    EXPECT_EQ(MutilLanguage::ChangeCase(c.in, c.cap), c.out) << c.in;
}

TEST(TextFormatTest, FormatFillsWhatItCanAndLeavesTheRest) {
  struct Case {
    std::string text;
    std::vector<std::string> args;
    std::string out;
  };
  // A placeholder without a matching argument stays in the text, as do names, negative indexes,
  // empty braces and an unclosed brace. Doubled braces stand for single ones. The part after a
  // colon has no effect, so {0:00} turns "7" into "7" and not "07". A width pads: {1,3} gives "
  // 8" and {2,-3} gives "9  ".
  for (const Case& c : std::vector<Case>{
           {"Night {0}", {"3"}, "Night 3"},
           {"{0}/{1}", {"2", "5"}, "2/5"},
           {"{1} and {0}", {"a"}, "{1} and a"},
           {"stray { brace } here {0}", {"x"}, "stray { brace } here x"},
           {"{{0}} is {0}", {"v"}, "{0} is v"},
           {"{0:00}:{1,3}|{2,-3}|", {"7", "8", "9"}, "7:  8|9  |"},
           {"{x} {-1} {}", {"a"}, "{x} {-1} {}"},
           {"open {0", {"a"}, "open {0"},
       })
    EXPECT_EQ(MutilLanguage::Format(c.text, c.args), c.out) << c.text;
}

// ---------------------------------------------------------------- table

TEST_F(LocalizationTest, LookUpFormatsAndFallsBack) {
  // The es file lacks "Play", which the English file has, so the lookups can show that a missing
  // key is not filled from English.
  UseAssets({{"es", R"({"Night": "Noche {0}", "Only": "solo"})"}});
  MyFramework::SetLang("es");
  MutilLanguage::Instance()->initRes();
  EXPECT_EQ(MutilLanguage::getStringWithKey("Night", StateCapText::None, FormatText::F_Int, {"5"}), "Noche 5");
  // F_Array leaves the placeholder in place even though an argument is passed, unlike F_Int above.
  EXPECT_EQ(MutilLanguage::getStringWithKey("Night", StateCapText::None, FormatText::F_Array, {"5"}), "Noche {0}");
  EXPECT_EQ(T("Play"), "") << "a key the language lacks gives the caller's default, not English";
  EXPECT_EQ(T("NoSuchKey"), "");
  // The default goes through the same steps as a found text: here its case is changed, and in the
  // next check its placeholder is filled.
  EXPECT_EQ(MutilLanguage::getStringWithKey("NoSuchKey", StateCapText::AllCap, FormatText::None, {}, "dflt"), "DFLT");
  EXPECT_EQ(MutilLanguage::getStringWithKey("Play", StateCapText::None, FormatText::F_Int, {"5"}, "x{0}"), "x5");
  EXPECT_TRUE(errors.empty());
  // Each missing key is logged once per language.
  EXPECT_EQ(warnings.size(), 2u);
  // Four lookups failed, two for "Play" and two for "NoSuchKey", and they left two warnings, in
  // the order in which the keys were first missed.
  EXPECT_NE(warnings[0].find("no text for the key 'Play' in the language 'es'"), std::string::npos);
  EXPECT_NE(warnings[1].find("'NoSuchKey'"), std::string::npos);
  // The scratch folder has no fr file, so the English table is loaded under the code "fr". It has
  // no plain "Night" key, and the two lookups below add one warning between them.
  MyFramework::SetLang("fr");
  MutilLanguage::Instance()->initRes();
  warnings.clear();
  T("Night");
  T("Night");
  EXPECT_EQ(warnings.size(), 1u) << "another language logs its own missing keys";
}

TEST_F(LocalizationTest, BrokenMissingOrShortFilesFallBackToEnglish) {
  struct Case {
    std::string code, text;
    bool logged;
  };
  // An unreadable file (fr, with a colon missing on its second line) and one whose root is not an
  // object (kr) are logged as errors. An object without any text (ru) and an empty file (jp) fall
  // back to English without an error.
  for (const Case& c : std::vector<Case>{{"fr", "{\"Play\": \"Jouer\",\n \"Close\" \"Fermer\"}", true},
                                         {"ru", "{\"a\":1}", false},
                                         {"jp", "", false},
                                         {"kr", "[\"not an object of texts\"]", true}}) {
    UseAssets({{c.code, c.text}});
    // Dropped for each case, since the check below looks at whether this file alone caused an
    // error.
    errors.clear();
    MyFramework::SetLang(c.code);
    MutilLanguage::Instance()->initRes();
    EXPECT_EQ(T("Play"), "Play") << c.code;
    EXPECT_EQ(!errors.empty(), c.logged) << c.code;
    // The next round's UseAssets copies us.json to the same path and would throw if the file were
    // still there.
    fs::remove_all(tmp_);
  }
  // The scratch folder is gone by now, so the English table has to come from the real assets
  // again.
  Resources::SetRoot(root_);
  MyFramework::SetLang("zz");
  MutilLanguage::Instance()->initRes();
  EXPECT_EQ(T("Close"), "Close") << "a language without a file is English";
}

TEST_F(LocalizationTest, NonTextMembersAreLeftOut) {
  UseAssets({{"tr", R"({"Play": "Oyna", "Count": 5, "Gone": null})"}});
  MyFramework::SetLang("tr");
  MutilLanguage::Instance()->initRes();
  EXPECT_EQ(T("Play"), "Oyna");
  // Looks into the table itself, because a lookup returns an empty string both for an absent key
  // and for one stored with an empty text.
  EXPECT_EQ(MutilLanguage::Instance()->dicStringCurr.count("Count"), 0u);
  EXPECT_EQ(MutilLanguage::Instance()->dicStringCurr.count("Gone"), 0u);
}

// ---------------------------------------------------------------- start-up

TEST_F(LocalizationTest, FirstStartTakesTheRegionAndLaterStartsTheChoice) {
  // The preferences are empty, so this counts as the first start: the region gives the language
  // code in lower case, and its index in the table, 12 for "vn", is saved as the choice.
  Start("VN");
  EXPECT_EQ(MyFramework::languageCode, "vn");
  EXPECT_EQ(PlayerPrefsUtil::LanguageChosen(), 12);
  EXPECT_EQ(MutilLanguage::Instance()->languageCode4mutil, "vn");
  EXPECT_EQ(T("Play"), "Chơi");

  // Emptying the preferences makes the next start a first one again. It uses the code "us" but
  // saves index 0, which a later start reads back as "en".
  PlayerPrefs::DeleteAll();
  Start("US");
  EXPECT_EQ(MyFramework::languageCode, "us");
  EXPECT_EQ(PlayerPrefsUtil::LanguageChosen(), 0);
  EXPECT_EQ(T("Play"), "Play");

  PlayerPrefs::SetString("tv_user_id", "0123456789ABCDEF0123456789ABCDEF");  // the app has run before
  Start("VN");
  EXPECT_EQ(MyFramework::languageCode, "en") << "the saved choice, not the region";
  EXPECT_EQ(T("Play"), "Play") << "no file for en: English from Langs/us";
  // Index 9 is "th". The saved choice has to win over the region, which says US.
  PlayerPrefsUtil::SetLanguageChosen(9);
  Start("US");
  EXPECT_EQ(MyFramework::languageCode, "th");
  EXPECT_EQ(T("Play"), "เล่น");
}

TEST_F(LocalizationTest, RegionIsUsedOnlyWhenItIsTwoAsciiLetters) {
  struct Case {
    std::string region, code;
  };
  // Length alone does not decide: "/." has two characters and "É" takes two bytes in UTF-8, yet
  // both fall back to "us" because they are not ASCII letters. This matters because the code
  // becomes part of a file name under Langs.
  for (const Case& c : std::vector<Case>{{"BR", "br"}, {"jp", "jp"}, {"", "us"}, {"USA", "us"}, {"/.", "us"},
                                         {"../", "us"}, {"V1", "us"}, {"É", "us"}}) {
    // The region is copied into the function, because regionSource is static and outlives the list
    // of cases, until TearDown clears it.
    MyFramework::regionSource = [r = c.region] { return r; };
    EXPECT_EQ(MyFramework::GetCountryCode(), c.code) << c.region;
  }
}

TEST_F(LocalizationTest, LanguageCodeTable) {
  // A stored language choice is an index into this list: every entry, both ways.
  const char* table[] = {"en", "es", "fr", "ru", "jp", "kr", "pt", "tr", "cn", "th", "my", "id", "vn"};
  // Moving an entry would change the language of players who have already saved an index, so the
  // order is fixed here and new languages belong at the end.
  for (int i = 0; i < 13; ++i) {
    EXPECT_EQ(MyFramework::GetCountryCodeFromId(i), table[i]) << i;
    EXPECT_EQ(MyFramework::GetIdFromCountryCode(table[i]), i) << table[i];
  }
  // The two directions fall back differently: an index outside the table gives "us", while an
  // unknown code gives 0, whose own code is "en". "us" therefore does not survive a round trip
  // through its index.
  EXPECT_EQ(MyFramework::GetCountryCodeFromId(13), "us");
  EXPECT_EQ(MyFramework::GetCountryCodeFromId(-1), "us");
  EXPECT_EQ(MyFramework::GetIdFromCountryCode("cn"), 8);
  EXPECT_EQ(MyFramework::GetIdFromCountryCode("us"), 0);
  EXPECT_EQ(MyFramework::GetIdFromCountryCode("zz"), 0);
}

TEST_F(LocalizationTest, HexToColorChecksItsInput) {
  // The leading # is not counted. Two digits make one channel, so 0x23 is 35 and red is 35 / 255,
  // about 0.137. Alpha is not part of the text and comes out as 1.
  Color c = MyFramework::HexToColor("#23F12B");
  EXPECT_FLOAT_EQ(c.r, 0x23 / 255.0f);
  EXPECT_FLOAT_EQ(c.g, 0xF1 / 255.0f);
  EXPECT_FLOAT_EQ(c.b, 0x2B / 255.0f);
  EXPECT_FLOAT_EQ(c.a, 1);
  // "#12345" has five digits after the #, and "GGGGGG" has the right length but is not
  // hexadecimal. A bad text gives opaque white and one error, which quotes the input as it was
  // passed, # included.
  for (std::string bad : {"F00", "GGGGGG", "#12345", "1234567"}) {
    errors.clear();
    EXPECT_EQ(MyFramework::HexToColor(bad), (Color{1, 1, 1, 1})) << bad;
    ASSERT_EQ(errors.size(), 1u) << bad;
    EXPECT_NE(errors[0].find("Invalid hex color format: " + bad + ". Expected 6 characters."), std::string::npos);
  }
}

// ---------------------------------------------------------------- labels

TEST_F(LocalizationTest, LanguageChangeRefillsEveryLabelButLiterals) {
  MyFramework::SetLang("us");
  MutilLanguage::Instance()->initRes();
  GameObject* canvas = ui::CreateCanvas("c")->gameObject();
  ui::Text* keyed = ui::CreateText("keyed", canvas, "");
  // This label gets its text from the key on its component, the next one from a SetText call in
  // code. Both must follow a change of language.
  keyed->gameObject()->AddComponent<TextMutil>()->key = "Settings";
  ui::Text* byCode = ui::CreateText("byCode", canvas, "");
  UIExtensions::SetText(byCode, "Day", StateCapText::AllCap, FormatText::F_Int, {"3"});
  ui::Text* literal = ui::CreateText("literal", canvas, "");
  // Gives the label a key first, so that SetValue has one to drop. If the key were kept, the
  // language change below would write the French word for "Play" over 250.
  UIExtensions::SetText(literal, "Play");
  UIExtensions::SetValue(literal, 250);
  World::Get().StepFrame(0.02f);  // the labels start and register
  EXPECT_EQ(keyed->text(), "Settings");
  EXPECT_EQ(byCode->text(), "DAY 3");
  EXPECT_EQ(literal->text(), "250");

  MyFramework::SetLang("fr");
  MutilLanguage::Instance()->initRes();
  // initRes only replaces the table. ChangeLang then makes the registered labels look their texts
  // up again, so it has to come second.
  MutilLanguage::Instance()->ChangeLang();
  EXPECT_EQ(keyed->text(), "Paramètres");
  EXPECT_EQ(byCode->text(), "JOUR 3");
  EXPECT_EQ(literal->text(), "250") << "a written value is no key to refill";

  DestroyImmediate(keyed->gameObject());
  MutilLanguage::Instance()->ChangeLang();  // a destroyed label has left the list
  // The two left are byCode and literal: a label showing a written value stays registered,
  // although a language change does not touch its text.
  EXPECT_EQ(MutilLanguage::Instance()->listTxt.size(), 2u);
}

TEST_F(LocalizationTest, SetValueSizesFromTheRememberedSizeOnly) {
  ui::Text* label = ui::CreateText("l", ui::CreateCanvas("c")->gameObject(), "", 40);
  UIExtensions::SetValue(label, std::string("x"));
  // A text value is shown at 0.9 of the label's original size: 40 * 0.9 = 36. Scaling the current
  // size instead would give about 32 on the second call.
  EXPECT_EQ(label->fontSize(), 36);
  UIExtensions::SetValue(label, "y");
  EXPECT_EQ(label->fontSize(), 36) << "never compounding";
  UIExtensions::SetValue(label, 1.5f);
  EXPECT_EQ(label->fontSize(), 36) << "an object value keeps the size";
  EXPECT_EQ(label->text(), "1.5");
  UIExtensions::SetSize(label, 1.25f);
  // 50 is 40 * 1.25. Taken from the current size of 36 it would be 45.
  EXPECT_EQ(label->fontSize(), 50);
  UIExtensions::SetText(label, "");  // an empty key does nothing
  EXPECT_EQ(label->text(), "1.5");
  // A null label must be ignored without a crash.
  UIExtensions::SetText(nullptr, "Play");
}

TEST_F(LocalizationTest, ConfirmingALanguageSavesReloadsRefillsAndCloses) {
  RegisterFrameworkTemplates();
  MyFramework::SetLang("us");
  MutilLanguage::Instance()->initRes();
  ui::Text* label = ui::CreateText("label", ui::CreateCanvas("c")->gameObject(), "");
  label->gameObject()->AddComponent<TextMutil>()->key = "Victory";
  auto* popup = PopupManager::Instance()->showPopup<LanguagePopup>();
  ASSERT_NE(popup, nullptr);
  World::Get().StepFrame(0.02f);
  const std::string base = "[Popup/PopupManager]/Root/LanguagePopup/Panel/";
  EXPECT_EQ(ui::UiQuery::TextOf(base + "Dropdown"), "English");
  // Moving the dropdown changes the popup's pending index. The choice is checked as saved and
  // applied after the click on Confirm.
  popup->dropdown->setValue(5);
  EXPECT_EQ(popup->indexLang, 5);
  EXPECT_TRUE(ui::UiQuery::Click(base + "Confirm"));
  // One click has to do all of this: save index 5, turn it into its code "kr", reload the table
  // and refill the label, which received its key before the popup opened.
  EXPECT_EQ(PlayerPrefsUtil::LanguageChosen(), 5);
  EXPECT_EQ(MyFramework::languageCode, "kr");
  EXPECT_EQ(label->text(), "승리");
  EXPECT_FALSE(popup->isShowed);
  // The same language again: reloaded, nothing visibly changes.
  PopupManager::Instance()->showPopup<LanguagePopup>();
  // The popup's own title comes from the table too, so on its second showing it appears in the
  // language just chosen.
  EXPECT_EQ(ui::UiQuery::TextOf(base + "Title"), "언어");
  // Uses the pointer from the first showing, so it relies on a closed popup staying alive to be
  // shown again.
  popup->ConfirmLang();
  EXPECT_EQ(label->text(), "승리");
}

// ---------------------------------------------------------------- shipped files

TEST_F(LocalizationTest, EveryNightOfTheBookHasItsTitleInEveryLanguage) {
  std::string err;
  auto levels = JsonDecoder::DecodeText(*Resources::LoadText("data/levels"), &err);
  ASSERT_TRUE(levels && levels->isObject()) << err;
  // The number of rows decides how many titles are needed: 40 rows call for Night1 to Night40 in
  // each language file. Adding a level row without its titles fails this test.
  const size_t nights = levels->object["listLevel"].array.size();
  EXPECT_GE(nights, 40u) << "the book has a page per level row";
  for (const char* code : kCodes) {
    auto table = JsonDecoder::DecodeText(*Resources::LoadText(std::string("Langs/") + code), &err);
    ASSERT_TRUE(table && table->isObject()) << code << ": " << err;
    for (size_t n = 1; n <= nights; ++n) {
      const std::string key = "Night" + std::to_string(n);
      auto it = table->object.find(key);
      // Has to be an ASSERT, because the next line reads through the iterator.
      ASSERT_NE(it, table->object.end()) << code << " lacks " << key;
      // A translation may word the title freely but must keep the night's number in digits, so the
      // text of Night7 has to contain "7".
      EXPECT_NE(it->second.string.find(std::to_string(n)), std::string::npos) << code << " " << key;
    }
  }
}

TEST_F(LocalizationTest, ShippedFilesAreCompleteTranslationsOfTheEnglishOne) {
  std::string err;
  auto en = JsonDecoder::DecodeText(*Resources::LoadText("Langs/us"), &err);
  ASSERT_TRUE(en) << err;
  EXPECT_GT(en->object.size(), 150u);
  // Matches the marks that code replaces at run time: two fixed words and a single digit in
  // braces.
  const std::regex placeholder(R"(value_1|level_value|\{[0-9]\})");
  for (const char* code : kCodes) {
    auto text = Resources::LoadText(std::string("Langs/") + code);
    ASSERT_TRUE(text) << code;
    auto table = JsonDecoder::DecodeText(*text, &err);
    ASSERT_TRUE(table && table->isObject()) << code << ": " << err;
    // Walks the English keys, so a key missing from a translation is found, while one that exists
    // only in the translation goes unnoticed.
    for (auto& [key, value] : en->object) {
      auto it = table->object.find(key);
      ASSERT_NE(it, table->object.end()) << code << " lacks " << key;
      ASSERT_TRUE(it->second.isString()) << code << " " << key;
      EXPECT_FALSE(it->second.string.empty()) << code << " " << key;
      // Sets ignore order and repetition, so a translation may put {1} before {0} or use a mark
      // twice, but may not drop or add one.
      std::set<std::string> want, got;
      for (std::sregex_iterator m(value.string.begin(), value.string.end(), placeholder), e; m != e; ++m)
        want.insert(m->str());
      for (std::sregex_iterator m(it->second.string.begin(), it->second.string.end(), placeholder), e; m != e; ++m)
        got.insert(m->str());
      EXPECT_EQ(want, got) << code << " " << key << ": the placeholders must survive translation";
    }
    // The English file compared with itself would match on every key. In the others a few equal
    // texts are normal, such as names and abbreviations, so up to 11 are accepted.
    if (std::string(code) != "us") {
      int same = 0;
      for (auto& [key, value] : en->object)
        if (table->object[key].string == value.string) ++same;
      EXPECT_LT(same, 12) << code << " looks untranslated";
    }
  }
  // Keys the game's code asks for.
  for (const char* key : {"GunDamage", "GunAttackRange", "ATM", "Computer", "Door", "RequireDoorLevel",
                          "RequireSolarLevel", "BossNoti", "Night1", "Night18", "DoorHealth", "BurnBosses",
                          "SolarGeneratorName", "ATMIVName", "RemoveItem", "DoorHealthRate", "ExtraAtmProduct",
                          "Complete", "Reset_in_x", "KillBoss", "BuildTrap"})
    EXPECT_EQ(en->object.count(key), 1u) << key;
}

}  // namespace
