/*
 * Decides whether a face is unchanged by looking up one exact surface point per triangle on the
 * other model. The verdict on the face is strict, as one miss makes it different, while the states
 * of the triangles may then be evened out by region for the inspection output only. The run state
 * shared within the thread carries the face at work, the last UV and the last host from one search
 * to the next. Flags are taken from the verdicts once the sweep is over.
 */
#include "tools/compare/CompareTrace.h"
#include "tools/compare/CompareFaceTriangles.h"

#include <cmath>
#include <vector>

#include "qmkgeom/QmKGeomTrace.h"
#include "tools/compare/CompareFaceGeometry.h"
#include "tools/compare/DumpCompareFace.h"
#include "tools/compare/FindFaceNearPoint.h"
#include "tools/compare/QmCompareFaceData.h"
#include "tools/compare/QmCompareFaceTessellation.h"
#include "tools/compare/QmCompareRunState.h"

namespace QmKernelTools::Compare {

int32_t CompareFaceTriangles(QmCompareFaceData& face, QmCompareFaceNode& otherRoot, double tolerance,
                             QmArrayOfTessData& set, const QmTArray<QmgVector2d>* uvs,
                             const QmCompareFaceNode* oldRoot, const QmCompareFaceNode* newRoot,
                             QmTArray<uint64_t>& regions, bool regionsValid) {
  const QmCompareFaceTessellation tessellation(&set);
  if (!tessellation.IsUsable()) return TraceCompareFailure(-1, __LINE__);
  QmCompareRunState& run = CompareRunState();
  run.m_pCurrentFace = nullptr;
  run.m_pReferenceFace = &face;
  // The face starts as unchanged and can only be lowered by a miss. An early failure return leaves
  // the value reached so far, so it counts only after a 0.
  face.m_eMatchingType = kMatchingInside;
  const uint32_t n = tessellation.GetTriangleCount();
  QmTArray<uint8_t> states;
  states.SetSize(n);
  for (uint32_t i = 0; i < n; ++i) {
    states[i] = kMatchingInside;
    QmgVector2d uv;
    QmgVector3d point;
    if (const int32_t status = ComputeTriangleFacePoint(face, i, set, uvs, uv, point); status != 0)
      return TraceCompareFailure(status, __LINE__);
    run.m_oStoredUV = uv;
    QmCompareFaceData* host = nullptr;
    QmgVector3d found;
    bool identical = false;
    // Only the search for the first triangle asks whether the whole face is identical; a yes
    // settles all triangles at once.
    if (FindFaceNearPoint(point, otherRoot, tolerance, host, uv, found, i == 0 ? &identical : nullptr, true) != 0)
      return TraceCompareFailure(-1, __LINE__);
    if (identical) {
      for (uint32_t k = 0; k < n; ++k) states[k] = kMatchingInside;
      break;
    }
    if (host == nullptr) {
      // The loop goes on after a miss because the regions and the inspection output need a state
      // for every triangle.
      face.m_eMatchingType = kMatchingDifferent;
      states[i] = kMatchingDifferent;
    }
    // The next search starts with this host as the current face, or with null after a miss.
    run.m_pCurrentFace = host;
  }
  if (regionsValid)
    if (const int32_t status = ClassifyTriangleGroups(face, set, regions, states); status != 0)
      return TraceCompareFailure(status, __LINE__);
  if (const int32_t status = DumpCompareFace(face, &set, states, oldRoot, newRoot, regions); status != 0)
    return TraceCompareFailure(status, __LINE__);
  return 0;
}

int32_t ClassifyTriangleGroups(const QmCompareFaceData& face, const QmArrayOfTessData& set,
                               const QmTArray<uint64_t>& regions, QmTArray<uint8_t>& states) {
  if (face.m_eMatchingType == kMatchingNotComparable || regions.GetCount() == 0) return 0;
  const QmCompareFaceTessellation tessellation(&set);
  const uint32_t n = tessellation.GetTriangleCount();
  if (n != regions.GetCount() || states.GetCount() != n) return -1;
  std::vector<double> matched, total;
  for (uint32_t i = 0; i < n; ++i) {
    const uint64_t g = regions[i];
    // The upper bound also limits how far the two sums can grow. States are written only after
    // this loop, so a refused region number leaves them untouched.
    if (g == 0 || g > n) return -1;  // regions are numbered from 1, at most one per triangle
    if (total.size() < g) {
      total.resize(g, 0.0);
      matched.resize(g, 0.0);
    }
    QmgVector3d v[3];
    tessellation.GetTriangle(i, v);
    const QmgVector3d e0 = v[1] - v[0], e1 = v[2] - v[0];
    const QmgVector3d c(e0.m_dY * e1.m_dZ - e0.m_dZ * e1.m_dY, e0.m_dZ * e1.m_dX - e0.m_dX * e1.m_dZ,
                        e0.m_dX * e1.m_dY - e0.m_dY * e1.m_dX);
    const double area = 0.5 * std::sqrt(c.m_dX * c.m_dX + c.m_dY * c.m_dY + c.m_dZ * c.m_dZ);
    total[g - 1] += area;
    if (states[i] == kMatchingInside) matched[g - 1] += area;
  }
  std::vector<uint8_t> classes(total.size(), kMatchingDifferent);
  for (std::size_t g = 0; g < total.size(); ++g) {
    // A region without area has no percentage and stays different.
    if (!(total[g] > 0.0)) continue;
    const double percent = matched[g] * 100.0 / total[g];
    // Matched areas of 3 out of 4 give 75 percent, and the whole region becomes matched. Exactly
    // 40 and exactly 60 percent are both undecided.
    classes[g] = percent < 40.0 ? kMatchingDifferent : (percent <= 60.0 ? kMatchingUndecided : kMatchingInside);
  }
  for (uint32_t i = 0; i < n; ++i) {
    const uint8_t c = classes[regions[i] - 1];
    if (c != kMatchingUndecided) states[i] = c;
  }
  return 0;
}

int32_t FillMatchFlags(QmTArray<QmCompareFaceData*>& faces, QmTArray<uint8_t>& flags) {
  const uint32_t n = faces.GetCount();
  flags.SetSize(n);
  // A null record gives 0. The flags must be read off before the array is emptied below.
  for (uint32_t i = 0; i < n; ++i) flags[i] = faces[i] != nullptr && faces[i]->m_eMatchingType == kMatchingInside;
  faces.SetCapacity(0);
  return 0;
}

void ReportCompareProgress(uint32_t increment) {
  QmCompareRunState& run = CompareRunState();
  // The total must be at least 1, since the subtraction is unsigned, and a callback must be set.
  // With a total of 5, counter 1 reports 0.25 and counter 4 reports 1.
  const uint32_t last = run.m_uiProgressTotal - 1;
  // A sweep of one face is done after it (not 0 / 0).
  const double fraction = last == 0 ? 1.0 : static_cast<double>(run.m_uiProgressCounter) / static_cast<double>(last);
  run.m_pProgress(fraction);
  run.m_uiProgressCounter += increment;
}

}  // namespace QmKernelTools::Compare
