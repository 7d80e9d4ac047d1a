// The per-thread time budget of the local projections.
#include "geomlib/base/GxTimeBudget.h"

#include <chrono>
#include <cmath>
#include <cstdint>

namespace {

struct Budget {
  float limit = -1.0f;      // seconds; negative: no limit
  uint32_t startTick = 0;   // milliseconds of the steady clock
  bool expired = false;
};

thread_local Budget t_budget;

uint32_t Tick() {
  using namespace std::chrono;
  return static_cast<uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

}  // namespace

void GxSetTimeLimit(float seconds) {
  t_budget.limit = std::isfinite(seconds) && seconds >= 0.0f ? seconds : -1.0f;
  t_budget.startTick = Tick();
  t_budget.expired = false;
}

float GxElapsedSeconds() {
  // The unsigned difference stays right across a wrap of the tick count.
  return static_cast<float>(static_cast<uint32_t>(Tick() - t_budget.startTick) / 1000.0);
}

bool GxIsTimeLimitExceeded() {
  if (t_budget.expired) return true;
  if (t_budget.limit < 0.0f) return false;
  if (GxElapsedSeconds() > t_budget.limit) {
    t_budget.limit = -1.0f;
    t_budget.expired = true;
    return true;
  }
  return false;
}
