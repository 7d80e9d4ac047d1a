/*
 * Groups the curve pieces of one object by flagged face, chains them into loops and gives the
 * loops a consistent direction. BuildFaceLoops collects piece indices per face, has the loops
 * built from them, and uses the signed area from ComputeLoopArea to pick the outer loop and decide
 * which loops to reverse. It needs the faces and flags that GetResults fills in beforehand.
 */
#include "tools/hlr/HLRResult.h"

#include <cmath>

#include "qmkgeom/QmKGeomCurveCreation.h"
#include "qmkgeom/QmKGeomTrace.h"
#include "qmkgeom/QmgCurve.h"

namespace QmKernelTools::HLR {

namespace {
constexpr const char16_t* kUnit = u"tools/hlr/hlr_result";
constexpr uint32_t kPolylineType = 14316;
}  // namespace

HLRResult::~HLRResult() = default;

int32_t HLRResult::ComputeLoopArea(const std::vector<const QmgCurve*>& curves, const HLRLoop& loop, double& area) {
  area = 0.0;
  std::vector<QmgVector3d> points;
  for (size_t k = 0; k < loop.m_aCurves.size(); ++k) {
    const uint32_t at = loop.m_aCurves[k];
    const QmgCurve* curve = at < curves.size() ? curves[at] : nullptr;
    QmgArray<QmgVector3d> own;
    if (curve == nullptr || curve->GetType() != kPolylineType || QmKGeomGetPolyLinePoints(curve, nullptr, &own) != 0) {
      QmKGeomTraceError(200, kUnit, __LINE__, 0);
      return -1;
    }
    const uint32_t n = own.Count();
    // A curve without a sense entry is walked forwards.
    const bool same = k < loop.m_aSameSense.size() ? static_cast<bool>(loop.m_aSameSense[k]) : true;
    // The last point of every curve but the last is where the next starts.
    const uint32_t keep = k + 1 < loop.m_aCurves.size() && n > 0 ? n - 1 : n;
    for (uint32_t i = 0; i < keep; ++i) points.push_back(same ? own[i] : own[n - 1 - i]);
  }
  const size_t n = points.size();
  if (n < 2) return 0;
  double cx = 0.0, cy = 0.0;
  for (const QmgVector3d& p : points) {
    cx += p.m_dX;
    cy += p.m_dY;
  }
  cx /= static_cast<double>(n - 1);
  cy /= static_cast<double>(n - 1);
  // Cross products, positive for a counterclockwise loop: the square (0,0), (2,0), (2,2), (0,2),
  // (0,0) sums to 8, area 4. On a closed chain the reference point cancels out.
  double sum = 0.0;
  for (size_t k = 0; k + 1 < n; ++k)
    sum += (points[k].m_dX - cx) * (points[k + 1].m_dY - cy) - (points[k + 1].m_dX - cx) * (points[k].m_dY - cy);
  area = 0.5 * sum;
  return 0;
}

int32_t HLRResult::BuildFaceLoops() {
  std::map<QmFace*, std::vector<uint32_t>> groups;
  for (uint32_t i = 0; i < m_aPieces.size(); ++i) {
    const HLRCurvePiece& piece = m_aPieces[i];
    if (piece.m_bOfFlaggedFace == 0) continue;
    if (piece.m_bFace1Flagged != 0 && piece.m_pFace1 != nullptr) groups[piece.m_pFace1].push_back(i);
    // A piece with the same face on both sides enters its group once.
    if (piece.m_bFace2Flagged != 0 && piece.m_pFace2 != nullptr && piece.m_pFace2 != piece.m_pFace1)
      groups[piece.m_pFace2].push_back(i);
  }
  if (groups.empty()) return 0;
  std::vector<const QmgCurve*> curves;
  curves.reserve(m_aPieces.size());
  // One entry per piece, null ones included, so the indices in the groups fit this array.
  for (const HLRCurvePiece& piece : m_aPieces) curves.push_back(piece.m_pCurve.Get());
  for (const auto& [face, members] : groups) {
    std::vector<HLRLoop>& loops = m_mFaceLoops[face];
    if (QmKGeomBuildCurveLoops(curves.data(), static_cast<uint32_t>(curves.size()), members.data(),
                               static_cast<uint32_t>(members.size()), 1e-7, &loops, true) != 0 ||
        loops.empty())
      continue;
    std::vector<double> areas(loops.size());
    // Means no outer loop yet, and stays so when every area is zero. On a tie the first loop wins.
    size_t outer = loops.size();
    double largest = 0.0;
    for (size_t k = 0; k < loops.size(); ++k) {
      if (const int32_t status = ComputeLoopArea(curves, loops[k], areas[k]); status != 0) {
        QmKGeomTraceError(static_cast<uint32_t>(status), kUnit, __LINE__, 0);
        return status;
      }
      if (std::fabs(areas[k]) > largest) {
        largest = std::fabs(areas[k]);
        outer = k;
      }
    }
    // The outer loop ends up positive and the others negative: areas 3 and -12 make the second one
    // outer, and both are reversed.
    for (size_t k = 0; k < loops.size(); ++k)
      if (k == outer ? areas[k] < 0.0 : areas[k] > 0.0) QmKGeomReverseCurveLoop(&loops[k]);
  }
  return 0;
}

}  // namespace QmKernelTools::HLR
