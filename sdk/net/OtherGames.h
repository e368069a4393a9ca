#pragma once
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/connection.h"
#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/gfx/image.h"
#include "sdk/net/DownloadManager.h"

namespace engine::ui {
class Button;
class Image;
class Text;
}  // namespace engine::ui

// Promotes other apps: one at a time (icon and name) from the remote list
// "cf_other_games", the next every `_timeRefresh` seconds of real time, the store link
// opened on a tap. Hidden until the list has been read.
class OtherGames : public engine::Component {
 public:
  struct GameInfo {
    std::string name, image_url, link;
    bool IsImageLoaded = false;  // the icon was answered, other than by no internet
    std::shared_ptr<engine::gfx::Image> texture;
  };

  engine::ui::Button* _btnGame = nullptr;
  engine::ui::Image* _gameIcon = nullptr;
  engine::ui::Text* _txtName = nullptr;
  float _timeRefresh = 15;

  // Builds the widget (button, icon, name) under a UI parent and returns it.
  static OtherGames* Create(engine::GameObject* parent);

  void Start() override;
  void Update() override;
  void OnDisable() override;
  void OnDestroy() override;

  // The tap handler.
  void OnClickGame();

  const std::vector<GameInfo>& games() const { return _gamesList; }
  int currentIndex() const { return _currentGameIndex; }
  bool isInitialized() const { return _isInitialized; }
  bool isLoading() const { return _isLoading; }
  // The sprite name under which the icon of app `index` is drawn.
  static std::string IconSprite(const GameInfo& game);

 private:
  void ReadList();
  void ShowNext();
  void OnIcon(DownloadManager::Status status, const DownloadManager::Data& data);
  void ShowIcon(const GameInfo& game);
  void Unsubscribe();

  std::vector<GameInfo> _gamesList;
  int _currentGameIndex = -1;
  float _nextRefresh = std::numeric_limits<float>::max();
  bool _isLoading = false;
  bool _isInitialized = false;
  engine::Connection subscription_;
  engine::Connections links_;
};
