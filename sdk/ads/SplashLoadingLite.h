#pragma once
#include <memory>
#include <string>

#include "engine/core/object.h"
#include "engine/core/task.h"

namespace engine::ui {
class CanvasScaler;
class Image;
class Text;
}  // namespace engine::ui

// The overlay that covers the game while the return-to-app ad loads: a progress bar, a
// percentage and animated dots. It stops the game's time scale while it is up.
class SplashLoadingLite : public engine::Component {
 public:
  static constexpr int MaxDots = 3;
  static constexpr const char* kTemplate = "SplashLoadingLite";

  engine::ui::CanvasScaler* _canvasScaler = nullptr;
  engine::ui::Image* _progressBar = nullptr;  // optional
  engine::ui::Text* _txtLoading = nullptr;    // optional: the dots
  engine::ui::Text* _txtPercent = nullptr;    // optional: "{n}%"

  // The object template under kTemplate: a full-screen dim panel with a bar, the dots
  // and the percentage.
  static void RegisterTemplate();

  void Awake() override;
  void Show(float maxLoadTime);
  void Hide();

  bool IsShowing() const { return gameObject()->activeSelf(); }
  float progress() const { return progress_; }
  static std::string GenDots(int n);

 private:
  engine::Task LoadingProgress(float maxLoadTime);
  void UpdateProgress(float percent);
  void ShowDots(int n);

  std::shared_ptr<engine::TaskState> _loadingProgressCoroutine;
  float _curTimeScale = -1;
  float progress_ = 0;
  std::string _dotsBuilder;
  bool _isHasLoadingTextElement = false;
  bool _isHasPercentElement = false;
};
