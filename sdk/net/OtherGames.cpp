/*
 * Rotates through a list of apps from remote configuration, showing an icon and a name at a time
 * and opening the app's link on a click. The widget hides itself in Start until ReadList has read
 * the list; from then on Update paces ShowNext, which asks DownloadManager for a missing icon, and
 * OnIcon stores the answer. While a download runs, _isLoading holds the rotation, so
 * _currentGameIndex still names the app the answer belongs to.
 */
#include "sdk/net/OtherGames.h"

#include <nlohmann/json.hpp>

#include "engine/core/application.h"
#include "engine/core/time.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_factory.h"
#include "sdk/analytics/AnalyticsManager.h"
#include "sdk/analytics/TavrikLogger.h"
#include "sdk/config/RemoteConfigManager.h"
#include "sdk/net/EncryptionUtils.h"

namespace {

// A string value, or empty for a missing value or one of another type: one bad entry
// must not hide the good ones after it.
std::string Text(const nlohmann::json& record, const char* key) {
  const auto it = record.find(key);
  return it != record.end() && it->is_string() ? it->get<std::string>() : std::string();
}

}  // namespace

OtherGames* OtherGames::Create(engine::GameObject* parent) {
  using namespace engine::ui;
  engine::GameObject* root = CreateRect("OtherGames", parent, {220, 260});
  auto* widget = root->AddComponent<OtherGames>();
  widget->_btnGame = CreateButton("btnGame", root, {200, 200}, "", "");
  widget->_btnGame->GetComponent<RectTransform>()->setAnchoredPosition({0, 25});
  // The icon is drawn by the button's own Image, so the picture itself is the click area.
  widget->_gameIcon = widget->_btnGame->GetComponent<Image>();
  widget->_gameIcon->preserveAspect = true;  // icons come in any shape
  widget->_gameIcon->setColor({1, 1, 1, 0});  // nothing drawn before the first app
  widget->_txtName = CreateText("txtName", root, "", 30, {220, 50});
  widget->_txtName->alignment = TextAnchor::MiddleCenter;
  widget->_txtName->GetComponent<RectTransform>()->setAnchoredPosition({0, -105});
  return widget;
}

// The key under which a picture is registered, shown and removed; all three must use this function
// to meet. Entries with the same image_url share one key.
std::string OtherGames::IconSprite(const GameInfo& game) {
  return "downloads/" + EncryptionUtils::GenerateMD5(game.image_url);
}

void OtherGames::Start() {
  // Hiding comes before subscribing because it leads to OnDisable, which disconnects
  // subscription_; in the other order the new subscription would be lost at once.
  gameObject()->SetActive(false);
  if (_btnGame) links_ += _btnGame->onClick.AddListener([ref = engine::Ref<OtherGames>(this)] {
    if (ref) ref->OnClickGame();
  });
  _isInitialized = false;
  // Keeps Update from showing anything until ReadList sets the time to 0.
  _nextRefresh = std::numeric_limits<float>::max();
  if (RemoteConfigManager::IsInitialized().value_or(false)) {
    ReadList();
  } else {
    // A fetch that already failed leaves the widget hidden for the run.
    subscription_ = RemoteConfigManager::OnInitialized().Connect([ref = engine::Ref<OtherGames>(this)] {
      if (ref) ref->ReadList();
    });
  }
}

void OtherGames::Unsubscribe() {
  subscription_.Disconnect();
}

void OtherGames::OnDisable() { Unsubscribe(); }

void OtherGames::OnDestroy() {
  Unsubscribe();
  // Only entries with a texture have registered a picture, since OnIcon does both together.
  for (const GameInfo& g : _gamesList)
    if (g.texture) engine::gfx::RemovePicture(IconSprite(g));
  _gamesList.clear();
}

void OtherGames::ReadList() {
  // The list is read once: later completions of the remote configuration return here, so the list
  // is not replaced under a running download.
  if (!IsAlive() || _isInitialized) return;
  const std::string json = RemoteConfigManager::GetString("cf_other_games", "");
  if (json.empty()) return;  // a later remote completion tries again
  _gamesList.clear();
  // ShowNext adds 1 before it shows, so -1 makes the first app index 0.
  _currentGameIndex = -1;
  try {
    nlohmann::json doc = nlohmann::json::parse(json);
    if (doc.is_array()) {
      int skipped = 0;
      for (const auto& record : doc) {
        GameInfo g;
        if (record.is_object()) {
          g.name = Text(record, "name");
          g.link = Text(record, "link");
          g.image_url = Text(record, "image_url");
        }
        // A missing name is accepted and shows as empty text; without a link or an image address
        // the entry would have nothing to open or draw.
        if (!g.link.empty() && !g.image_url.empty()) _gamesList.push_back(std::move(g));
        else ++skipped;
      }
      if (skipped > 0)
        TavrikLogger::LogError("OtherGames: skipped " + std::to_string(skipped) +
                               " entry(ies) without a text link and image_url");
    }
  } catch (const std::exception& e) {
    TavrikLogger::LogError(std::string("OtherGames: Init failed, details: ") + e.what());
  }
  // Also set after a parse error, so a broken value is logged once and not read again.
  _isInitialized = true;
  gameObject()->SetActive(true);
  // Any positive clock value is past 0, so the next Update shows the first app without waiting for
  // an interval.
  _nextRefresh = 0;
}

void OtherGames::Update() {
  const float now = engine::Time::realtimeSinceStartup();
  if (now <= _nextRefresh) return;
  // The timer is set again even when a download blocks the step, so an icon that arrives just
  // after this moment stays for nearly a whole further interval.
  if (!_isLoading) ShowNext();
  _nextRefresh = now + _timeRefresh;
}

void OtherGames::ShowIcon(const GameInfo& game) {
  if (!_gameIcon) return;
  if (game.texture) {
    _gameIcon->setSprite(IconSprite(game));
    _gameIcon->setColor({1, 1, 1, 1});
  } else {
    _gameIcon->setSprite("");
    _gameIcon->setColor({1, 1, 1, 0.25f});  // an empty frame until the icon comes
  }
}

void OtherGames::ShowNext() {
  if (!_isInitialized || _gamesList.empty()) return;
  _isLoading = true;
  int index = _currentGameIndex + 1;
  // Wraps around: three apps show as 0, 1, 2, 0, and a single app stays at 0.
  if (index >= static_cast<int>(_gamesList.size())) index = 0;
  _currentGameIndex = index;
  GameInfo& game = _gamesList[static_cast<size_t>(index)];
  ShowIcon(game);
  if (_txtName) _txtName->setText(game.name);
  // IsImageLoaded is also true after a failed attempt, so this asks only for icons not tried yet
  // or last refused for lack of internet.
  if (!game.IsImageLoaded && !game.texture) {
    DownloadManager::DownloadImageOptions o;
    o.MaxWidth = 128;
    o.MaxHeight = 128;
    // Passing the address of a local is fine because GetJpg copies the options into its queue item
    // before returning.
    DownloadManager::GetJpg(game.image_url, &o,
                            [ref = engine::Ref<OtherGames>(this)](DownloadManager::Status s, const std::string&,
                                                                  const DownloadManager::Data& d) {
                              if (ref) ref->OnIcon(s, d);
                            });
  } else {
    _isLoading = false;
  }
}

void OtherGames::OnIcon(DownloadManager::Status status, const DownloadManager::Data& data) {
  if (_currentGameIndex < 0 || _currentGameIndex >= static_cast<int>(_gamesList.size())) return;
  GameInfo& game = _gamesList[static_cast<size_t>(_currentGameIndex)];
  // No internet is tried again the next time the app shows; other failures are not.
  if (status != DownloadManager::Status::NoInternet) game.IsImageLoaded = true;
  // Failures carry no picture, so the faint frame drawn by ShowNext stays in place.
  if (auto* img = std::get_if<std::shared_ptr<engine::gfx::Image>>(&data); img && *img) {
    game.texture = *img;
    engine::gfx::SetPicture(IconSprite(game), game.texture);
    ShowIcon(game);
  }
  // Released last, after the index has been used, so that the next due Update may advance.
  _isLoading = false;
}

void OtherGames::OnClickGame() {
  if (!IsAlive() || !_isInitialized) return;
  if (_currentGameIndex < 0 || _currentGameIndex >= static_cast<int>(_gamesList.size())) return;
  const GameInfo& game = _gamesList[static_cast<size_t>(_currentGameIndex)];
  if (game.link.empty()) return;
  // Logged before the link opens, since opening it can send the app to the background.
  AnalyticsManager::LogEvent("other_game_click", EventParams{{"name", game.name}}, false, true);
  engine::Application::OpenURL(game.link);
}
