/*
 * Serves elapsed and calendar time from the world's current clock, so a ManualClock set there
 * governs both.
 */
#include "engine/core/time.h"

#include "engine/core/world.h"

namespace engine {

double SystemClock::Now() const {
  using namespace std::chrono;
  // The steady clock is unaffected by changes to the system date.
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

double SystemClock::UnixSeconds() const {
  using namespace std::chrono;
  return duration<double>(system_clock::now().time_since_epoch()).count();
}

float Time::realtimeSinceStartup() {
  // Subtracted in double and narrowed last, since a float holding a large clock reading would lose
  // fractions of a second.
  return static_cast<float>(World::Get().clock().Now() - World::Get().realStart());
}

double Time::UnixSeconds() { return World::Get().clock().UnixSeconds(); }

std::tm Time::UtcNow() {
  std::time_t t = static_cast<std::time_t>(UnixSeconds());
  std::tm out{};
  gmtime_r(&t, &out);
  return out;
}

std::tm Time::LocalNow() {
  std::time_t t = static_cast<std::time_t>(UnixSeconds());
  std::tm out{};
  localtime_r(&t, &out);
  return out;
}

}  // namespace engine
