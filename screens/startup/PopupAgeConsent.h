#pragma once
#include <functional>

#include "engine/core/connection.h"
#include "engine/core/object.h"
#include "engine/tween/tween.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"

// The age gate of a first launch: the player picks an age with Next and Prev and
// submits it, or the gate closes itself after its countdown and comes back next launch.
class PopupAgeConsent : public engine::Component {
 public:
  static constexpr float TimeAutoClose = 5;
  static constexpr int StartAge = 20;
  static constexpr int MinAge = 12;
  static constexpr int MaxAge = 35;
  static constexpr float TimeInterval = 0.5f;

  engine::ui::CanvasScaler* _canvasScaler = nullptr;
  engine::ui::Button* _buttonSubmit = nullptr;
  engine::ui::Text* _textCountDown = nullptr;
  engine::ui::Button *_buttonNext = nullptr, *_buttonPrev = nullptr;
  engine::ui::Text* _textAge = nullptr;
  std::function<void()> _onDismissed;
  float _timeCountDown = TimeAutoClose;
  float _timeNextUpdate = TimeInterval;
  int _ageUser = StartAge;
  bool _isStartCount = false;
  bool _isCoShowSubmitButtonStarted = false;

  void Awake() override;
  void Update() override;
  void Show(std::function<void()> onDismissed);
  // Harmless when the gate was already hidden or destroyed.
  void Hide();
  void SubmitAge(bool isSubmited);

  // The gate's template.
  static void Build(engine::GameObject& root);

 private:
  void ChangeAge(int step);
  void WriteCountDown();
  void WriteAge();
  engine::Tween startCount_, showSubmit_;
  bool hidden_ = false;
  engine::Connections links_;
};
