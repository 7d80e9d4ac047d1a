/*
 * Turns statuses into traced answers and sorts knots into three levels of continuity loss. The
 * collector runs once per level, first by the library's codes and then by multiplicity, and both
 * passes append to one list. A knot therefore counts only at the first level that lists it, so the
 * order of the levels matters.
 */
#include "geomapi/QmgToolsSupport.h"

#include "geomlib/base/GxErrorReport.h"
#include "geomlib/curves/GxBSplineCurve.h"
#include "qmkgeom/QmKGeomTrace.h"

uint32_t QmgToolsTraced(uint32_t status, const char16_t* source, int line) {
  QmKGeomTraceError(status, source, line, 0);
  return status;
}

uint32_t QmgToolsLibraryFailure(GxStatus status, const char16_t* source, const wchar_t* librarySource, int line) {
  // The library's own code survives only in this report, since the answer folds it into 300 or -1.
  GxReportError(status, librarySource, line, L"library operation");
  return QmgToolsTraced(status == kGxInterrupted ? 300u : 0xFFFFFFFFu, source, line);
}

namespace {

bool Listed(const QmTArray<double>& breaks, double value) {
  for (uint32_t i = 0; i < breaks.GetCount(); ++i)
    if (breaks[i] == value) return true;
  return false;
}

uint32_t CodeAt(const GxTA<GxContinuityType>& codes, uint32_t i) {
  return i < codes.GetCount() ? static_cast<uint32_t>(codes[i]) : 8u;
}

}  // namespace

void QmgCollectContinuityBreaks(uint32_t overall, const GxTA<GxContinuityType>& codes, const double* knots,
                                const uint32_t* multiplicities, uint32_t count, uint32_t degree,
                                uint32_t counts[3], QmTArray<double>& breaks) {
  if (count == 0 || knots == nullptr) return;
  struct Level {
    uint32_t below;  // the overall code the level runs under
    uint32_t lo, hi;  // the knot codes it lists
    int shortfall;  // the multiplicity it lists: degree - shortfall
  };
  static constexpr Level kLevels[3] = {{kGxContinuityC1, 0, kGxContinuityC1 - 1, 0},
                                       {kGxContinuityC2, kGxContinuityC1, kGxContinuityC1G2, 1},
                                       {kGxContinuityC2 + 1, kGxContinuityC2, kGxContinuityC2, 2}};
  for (uint32_t l = 0; l < 3; ++l) {
    const Level& level = kLevels[l];
    if (overall < level.below) {
      for (uint32_t i = 0; i < count; ++i) {
        const uint32_t code = CodeAt(codes, i);
        if (code >= level.lo && code <= level.hi && !Listed(breaks, knots[i])) {
          breaks.Append(knots[i]);
          ++counts[l];
        }
      }
    }
    if (count <= 2 || multiplicities == nullptr) continue;
    // Signed, so that degree 1 at the third level gives -1, which no multiplicity equals, instead
    // of wrapping round.
    const int64_t wanted = static_cast<int64_t>(degree) - level.shortfall;
    // Runs even when the overall code skipped the pass above, and leaves out both end knots. With
    // degree 3, interior multiplicities 3, 2 and 1 belong to levels 1, 2 and 3.
    for (uint32_t i = 1; i + 1 < count; ++i) {
      const int64_t m = multiplicities[i];
      const bool match = l == 0 ? m >= wanted : m == wanted;
      if (match && !Listed(breaks, knots[i])) {
        breaks.Append(knots[i]);
        ++counts[l];
      }
    }
  }
}
