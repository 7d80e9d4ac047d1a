#include "tessellation/sweeptessellator/SweepTessellate.h"

#include <algorithm>
#include <cmath>

#include "qmkgeom/QmKGeomLineRoutines.h"
#include "qmkgeom/QmgBox.h"
#include "qmkgeom/QmgCurve.h"
#include "representation/QmPolyBrepModel.h"
#include "tessellation/anytessdata/QmStoredSTessData.h"
#include "tessellation/sweeptessellator/QmSweepCap.h"
#include "tessellation/sweeptessellator/QmSweepFrames.h"
#include "tessellation/sweeptessellator/QmSweepStripFaces.h"
#include "tessellation/sweeptessellator/QmSweepTrace.h"
#include "tessellation/tessellationi/QmCurveTessellation.h"
#include "tessellation/tessellationi/QmOwnedEdgeTessPoints.h"

namespace {

constexpr uint32_t kFacetedSolid = 1000029;

bool UsableInterval(const QmgCurve& curve) {
  const QmgInterval i = curve.GetInterval();
  return std::isfinite(i.m_dMin) && std::isfinite(i.m_dMax) && i.m_dMin <= i.m_dMax;
}

// The path ends where it starts (a billionth of its box's size apart).
bool PathReturnsToItsStart(const QmgCurve& path) {
  const QmgInterval i = path.GetInterval();
  QmgVector3d a, b;
  QmgBox box;
  if (path.EvaluatePoint(i.m_dMin, &a) != 0 || path.EvaluatePoint(i.m_dMax, &b) != 0 ||
      path.ComputeBoundingBox(&i, &box) != 0 || !box.IsValid())
    return false;
  return (b - a).SquaredLength() <= 1e-18 * (box.m_max - box.m_min).SquaredLength();
}

}  // namespace

int ComputeSweepCircleRadius(const SweepParameters&, const QmgCurve& profile, const QmgCurve* path, double& radius) {
  if (path == nullptr || !UsableInterval(*path)) return kQmSweepBadProfile;
  QmgBox box;
  const QmgInterval interval = profile.GetInterval();
  if (profile.ComputeBoundingBox(&interval, &box) != 0 || !box.IsValid()) return kQmSweepBadProfile;
  QmgVector3d q;
  if (path->EvaluatePoint(path->GetInterval().m_dMin, &q) != 0) return kQmSweepBadProfile;
  const QmgVector3d centre((box.m_min.m_dX + box.m_max.m_dX) / 2, (box.m_min.m_dY + box.m_max.m_dY) / 2,
                           (box.m_min.m_dZ + box.m_max.m_dZ) / 2);
  radius = std::sqrt((q - centre).SquaredLength());
  if (std::fabs(radius) < 1e-12) radius = std::sqrt((box.m_max - box.m_min).SquaredLength());
  return 0;
}

int TessellateSweepProfile(const SweepParameters& parameters, const QmgCurve& profile,
                           std::vector<QmgVector3d>& points) {
  QmOwnedEdgeTessPoints scoped;
  QmEdgeTessPointArray& samples = scoped;
  const int status = static_cast<int>(
      TessellateCurveWithTolerances(&profile, nullptr, parameters.m_dChordLimit, parameters.m_dAngleLimit, samples));
  if (status != 0) return TraceSweepFailure(status, __LINE__);
  points.clear();
  for (uint32_t i = 0; i < samples.m_uiCount; ++i) points.push_back(samples[i].m_oPoint);
  if (!points.empty() && !profile.IsClosed(0.0)) points.push_back(points.front());
  return 0;
}

int SweepTessellate(const SweepParameters& parameters, const QmgCurve* path,
                    const std::vector<const QmgCurve*>& profiles, const QmgSurface* surface,
                    QmCstPtr<QmPolyBrepModel>& model) {
  model = nullptr;
  if (profiles.empty()) return 0;
  if (profiles[0] == nullptr) return kQmSweepBadProfile;
  double radius = 0.0;
  int status = ComputeSweepCircleRadius(parameters, *profiles[0], path, radius);
  if (status != 0) return TraceSweepFailure(status, __LINE__);
  QmOwnedEdgeTessPoints scopedStations;
  QmEdgeTessPointArray& stations = scopedStations;
  status = static_cast<int>(
      TessellateCurveWithTolerances(path, nullptr, parameters.m_dChordLimit, parameters.m_dAngleLimit, stations));
  if (status != 0) return TraceSweepFailure(status, __LINE__);
  std::vector<QmSweepFrame> frames;
  ComputeSweepFrames(parameters, *path, surface, radius, stations, frames);
  // A closed path brings the profile back onto its start: the last station
  // takes the first one's frame, so that the ring's ends share their points
  // (the last strip takes up any turn the frames made on the way round),
  // and no cap is made.
  const bool ring = PathReturnsToItsStart(*path);
  if (ring && frames.size() > 1) frames.back() = frames.front();

  QmgVector3d start, end;
  path->GetStartDirection(&start);
  path->GetEndDirection(&end);
  QmCstPtr<QmStoredArrayOfSolidFaceTessData> stored(new QmStoredArrayOfSolidFaceTessData);
  stored->SetStateFlags(parameters.m_usStateFlags);

  std::vector<QmTArray<int>> startLoops, endLoops;
  bool first = true;
  for (const QmgCurve* profile : profiles) {
    if (profile == nullptr) continue;
    std::vector<QmgVector3d> points;
    if (TessellateSweepProfile(parameters, *profile, points) != 0 || points.empty()) continue;
    // The outer profile runs counter-clockwise about the path's start
    // tangent and the holes clockwise, so that every strip's normal,
    // (profile step) x (path step), faces out of the solid.
    const int s = QmKGeomComputePolygonOrientation(points.data(), static_cast<uint32_t>(points.size()), start);
    const bool keep = first ? s > 0 : s < 0;
    if (!keep) std::reverse(points.begin(), points.end());
    first = false;
    QmTArray<int> startLoop, endLoop;
    BuildSweepStripFaces(parameters, points, frames, stored, startLoop, endLoop);
    startLoops.push_back(startLoop);
    endLoops.push_back(endLoop);
  }
  if (parameters.m_ucMakeCaps != 0 && !frames.empty() && !ring) {
    // Both caps face out of the solid: against the path at its start,
    // along it at its end. A region the cap cannot fill is a status, not
    // a solid with a hole (one without area gives no cap).
    for (const int cap : {BuildSweepCap(parameters, startLoops, QmgVector3d(-start.m_dX, -start.m_dY, -start.m_dZ), stored),
                          BuildSweepCap(parameters, endLoops, end, stored)})
      if (cap == kQmSweepCapNotFilled) return TraceSweepFailure(cap, __LINE__);
  }
  const QmCstPtr<QmAnyTessData> any(stored.Get());
  if (QmPolyBrepModel::Create(any, kFacetedSolid, model) != 0 || !model) return -1;
  return 0;
}
