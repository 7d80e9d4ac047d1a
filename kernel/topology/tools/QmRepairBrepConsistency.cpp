/*
 * Runs a small state machine over the fault codes of CheckConsistency: each round picks the repair
 * for the current code, takes the status that follows as the next one, and stops on an acceptable
 * code, a code without a repair or a code that repeats.
 */
#include "topology/tools/QmRepairBrepConsistency.h"

#include "topology/QmBrepData.h"

namespace {

constexpr uint32_t kNotRepairable = 8;
constexpr uint32_t kBrokenLink = 0xFFFFFFFFu;
constexpr int kMaxRepairRounds = 16;

bool Sound(uint32_t s, bool fixToleranceRange) { return s == 0 || (s == 6 && !fixToleranceRange); }

}  // namespace

namespace QmKernelTools {

uint32_t RepairBrepConsistency(QmBrepData& body, uint32_t s, const ConsistencyRepairSettings& settings) {
  const bool fix = settings.m_bFixToleranceRange;
  for (int round = 0; round < kMaxRepairRounds; ++round) {
    if (Sound(s, fix)) return 0;
    const uint32_t previous = s;
    switch (s) {
      case 1:
        s = body.ComputeVertices();
        if (s == 0) s = body.CheckConsistency(settings.m_ucCheckFlags, nullptr);
        break;
      case 2:
      case 4:
        if (!body.IsOuterLoopFirst()) return kNotRepairable;
        s = body.CheckConsistency(settings.m_ucLoopCheckFlags, nullptr);
        // When OrientShells succeeds here, s is 0 and the next round accepts it without another
        // check.
        if (s == 5) {
          s = body.OrientShells();
          if (s == kBrokenLink) return kNotRepairable;
          if (s != 0) return s;
        } else if (s != 0) {
          s = body.CheckConsistency(settings.m_ucCheckFlags, nullptr);
        }
        break;
      case 3:
        return 3;
      case 5:
        s = body.OrientShells();
        if (s == kBrokenLink) return kNotRepairable;
        if (s != 0) return s;
        s = body.CheckConsistency(settings.m_ucCheckFlags, nullptr);
        break;
      case 6:
        body.CheckToleranceRange(1);
        s = body.CheckConsistency(settings.m_ucCheckFlags, nullptr);
        break;
      default:
        return kNotRepairable;
    }
    // An unchanged code means the repair had no effect. A repeated 6 is still accepted, even when
    // its repair was asked for.
    if (s == previous) return s == 0 || s == 6 ? 0 : s;
  }
  return Sound(s, fix) ? 0 : kNotRepairable;
}

}  // namespace QmKernelTools
