#include "topology/tools/QmPlanarFacesFromCurves.h"

#include <algorithm>
#include <memory>
#include <cmath>
#include <vector>

#include "qmkgeom/QmKGeomCurveCreation.h"
#include "qmkgeom/QmKGeomLineRoutines.h"
#include "qmkgeom/QmgCompositeCurve.h"
#include "qmkgeom/QmgCurve.h"
#include "qmkgeom/QmgOrientedBox.h"
#include "qmkgeom/QmgPlane.h"
#include "qmkgeom/QmgTransformation.h"
#include "qmkgeom/QmgTypeIds.h"
#include "representation/QmBrepModel.h"
#include "representation/QmBrepModelOnSurface.h"
#include "topology/QmBrepData.h"
#include "topology/QmFace.h"
#include "topology/QmLoop.h"
#include "topology/tools/QmOrientedBoxTests.h"
#include "topology/tools/QmToolStatus.h"

namespace {

constexpr const char16_t* kUnit = u"topology/tools/kerneltools_topology_face";
constexpr double kEvaluationTolerance = 5e-9;
// Points per curve part of the polylines the point-in-loop test uses and of
// the planarity check.
constexpr int kSamplesPerPart = 64;

// The parts of a composite curve with their senses, or the curve alone.
struct CurveParts {
  std::vector<QmgCurve*> parts;
  std::vector<bool> senses;
};

CurveParts stPartsOf(QmgCurve& curve) {
  CurveParts out;
  if (curve.GetType() == kQmgTypeCompositeCurve) {
    const QmgCompositeCurve& composite = static_cast<const QmgCompositeCurve&>(curve);
    QmgArray<QmgCurve*> parts;
    QmgArray<uint8_t> senses;
    if (composite.GetCurves(&parts, &senses) == 0) {
      for (uint32_t i = 0; i < parts.Count(); ++i) {
        out.parts.push_back(parts[i]);
        out.senses.push_back(i < senses.Count() ? senses[i] != 0 : true);
      }
    }
    return out;
  }
  out.parts.push_back(&curve);
  out.senses.push_back(true);
  return out;
}

// The point of the part at the end its sense starts (start) or finishes.
bool stPartEnd(const QmgCurve& part, bool sense, bool start, QmgVector3d& out) {
  const QmgInterval interval = part.GetInterval();
  const double t = (start == sense) ? interval.m_dMin : interval.m_dMax;
  return part.EvaluatePoint(t, &out, kEvaluationTolerance) == 0;
}

// Makes every curve a closed composite; false when one is not closed.
bool stCloseCurves(QmTArray<QmgCurve*>& curves, double tolerance) {
  for (uint32_t i = 0; i < curves.GetCount(); ++i) {
    QmgCurve* curve = curves[i];
    if (curve == nullptr) return false;
    if (curve->GetType() != kQmgTypeCompositeCurve) {
      if (!curve->IsClosed(tolerance)) return false;
      QmgCountedPtr<QmgCurve> composite;
      QmgCurve* const pieces[1] = {curve};
      if (QmKGeomCreateCurveFromPointData(pieces, 1, 1, 0, curve->GetDimension(), &composite) != 0 || !composite)
        return false;
      composite->AddReference();
      curves[i] = composite.Get();
      QmgCountedObject::Release(curve);
      continue;
    }
    if (static_cast<const QmgCompositeCurve*>(curve)->IsClosedFlag()) continue;
    const CurveParts parts = stPartsOf(*curve);
    if (parts.parts.empty()) return false;
    QmgVector3d start, end;
    if (!stPartEnd(*parts.parts.front(), parts.senses.front(), true, start) ||
        !stPartEnd(*parts.parts.back(), parts.senses.back(), false, end) ||
        !(std::sqrt((start - end).SquaredLength()) <= tolerance))
      return false;
  }
  return true;
}

// The curve's points in the plane's frame, its parts in their senses; false
// when a point cannot be evaluated or lies off the plane beyond the
// tolerance.
bool stPlanarPolyline(QmgCurve& curve, const QmgTransformation& frame, double tolerance,
                      std::vector<QmgVector3d>& out) {
  const CurveParts parts = stPartsOf(curve);
  for (size_t p = 0; p < parts.parts.size(); ++p) {
    const QmgInterval interval = parts.parts[p]->GetInterval();
    for (int k = 0; k < kSamplesPerPart; ++k) {
      const double f = static_cast<double>(k) / kSamplesPerPart;
      const double t = parts.senses[p] ? interval.m_dMin + f * (interval.m_dMax - interval.m_dMin)
                                       : interval.m_dMax - f * (interval.m_dMax - interval.m_dMin);
      QmgVector3d point;
      if (parts.parts[p]->EvaluatePoint(t, &point, kEvaluationTolerance) != 0) return false;
      const QmgVector3d local = QmKGeomPointToLocalCoordinates(frame, point);
      if (!(std::fabs(local.m_dZ) <= tolerance + 1e-12 * std::sqrt(point.SquaredLength()))) return false;
      out.push_back(local);
    }
  }
  return !out.empty();
}

// Crossing parity of a ray along +x from the point against the polygon.
bool stIsInsidePolygon(const QmgVector3d& point, const std::vector<QmgVector3d>& polygon) {
  bool inside = false;
  for (size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++) {
    const QmgVector3d& a = polygon[i];
    const QmgVector3d& b = polygon[j];
    if ((a.m_dY > point.m_dY) != (b.m_dY > point.m_dY)) {
      const double x = a.m_dX + (point.m_dY - a.m_dY) * (b.m_dX - a.m_dX) / (b.m_dY - a.m_dY);
      if (point.m_dX < x) inside = !inside;
    }
  }
  return inside;
}

// The composite run backwards: its parts in reverse order, each in the
// other sense. Null when it cannot be made.
QmgCurve* stReversed(QmgCurve& curve) {
  const CurveParts parts = stPartsOf(curve);
  std::vector<QmgCurve*> reversed(parts.parts.rbegin(), parts.parts.rend());
  std::unique_ptr<bool[]> senses(new bool[parts.senses.size()]);
  for (size_t k = 0; k < parts.senses.size(); ++k) senses[k] = !parts.senses[parts.senses.size() - 1 - k];
  QmgCountedPtr<QmgCompositeCurve> out;
  if (reversed.empty() ||
      QmgCompositeCurve::Create(reversed.data(), senses.get(), static_cast<uint32_t>(reversed.size()), &out) != 0)
    return nullptr;
  out->AddReference();
  return out.Get();
}

// Twice the signed area the polygon encloses, positive counterclockwise.
double stSignedArea(const std::vector<QmgVector3d>& polygon) {
  double sum = 0.0;
  for (size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++)
    sum += polygon[j].m_dX * polygon[i].m_dY - polygon[i].m_dX * polygon[j].m_dY;
  return sum;
}

// The oriented box (identity axes) of the curve's parts.
QmgOrientedBox stBoxOf(QmgCurve& curve) {
  QmgOrientedBox box;
  const CurveParts parts = stPartsOf(curve);
  for (QmgCurve* part : parts.parts) {
    const QmgInterval interval = part->GetInterval();
    QmgBox partBox;
    if (part->ComputeBox(&interval, &partBox) != 0 || !partBox.IsValid()) continue;
    const double lows[3] = {partBox.m_min.m_dX, partBox.m_min.m_dY, partBox.m_min.m_dZ};
    const double highs[3] = {partBox.m_max.m_dX, partBox.m_max.m_dY, partBox.m_max.m_dZ};
    for (int axis = 0; axis < 3; ++axis) {
      QmgInterval& extent = box.m_intervals[axis];
      if (extent.IsEmpty()) {
        extent = QmgInterval(lows[axis], highs[axis]);
      } else {
        extent.m_dMin = std::min(extent.m_dMin, lows[axis]);
        extent.m_dMax = std::max(extent.m_dMax, highs[axis]);
      }
    }
  }
  return box;
}

struct PlanarLoop {
  QmgCurve* curve;
  QmgOrientedBox box;
  std::vector<QmgVector3d> polyline;
  QmgVector3d start;
};

// One face of the outer curve and its holes on a new plane.
bool stMakePlanarFaceModel(const QmgTransformation& frame, const std::vector<QmgCurve*>& loopCurves, double scale,
                           QmBrepModel*& out) {
  QmgCountedPtr<QmgSurface> plane;
  if (QmgPlane::Create(frame, &plane) != 0) return false;
  if (scale > 1.0) {
    const double bound = kQmgUnboundedParameter * scale;
    if (plane->SetUVDomain(QmgDomain(-bound, -bound, bound, bound)) != 0) return false;
  }
  QmTArray<QmgCurve*> curves;
  for (QmgCurve* curve : loopCurves) curves.Append(curve);
  if (CreateBrepModelOnSurface(*plane, &curves, nullptr, 0, 0, out, nullptr, 0.0) != 0 || out == nullptr) return false;
  // The co-edges run as the loops were turned: the outer loop first,
  // every loop in its known sense.
  QmTArray<QmFace*> faces;
  if (out->GetBrepData() != nullptr && out->GetBrepData()->GetFaces(faces, nullptr) == 0)
    for (uint32_t f = 0; f < faces.GetCount(); ++f) {
      for (uint32_t l = 0; l < faces[f]->GetNumberOfLoops(); ++l) faces[f]->GetLoop(l)->SetOrientation(1);
      faces[f]->SetOuterLoopIndex(0);
    }
  return true;
}

}  // namespace

bool MakePlanarFacesFromCurves(const QmgVector3d& origin, const QmgVector3d& normal, QmTArray<QmgCurve*>& curves,
                               double tolerance, QmCountedPtrArray<QmRepresentationItem>& items) {
  if (!stCloseCurves(curves, tolerance)) return false;
  if (curves.GetCount() == 0) return true;
  QmgTransformation frame;
  if (frame.InitFromDirection(origin, normal) != 0) {
    QmToolTrace(kQmToolBadArgument, kUnit, __LINE__);
    return false;
  }
  std::vector<PlanarLoop> loops;
  for (uint32_t i = 0; i < curves.GetCount(); ++i) {
    PlanarLoop loop{curves[i], stBoxOf(*curves[i]), {}, {}};
    if (!stPlanarPolyline(*loop.curve, frame, tolerance, loop.polyline)) return false;
    loop.start = loop.polyline.front();
    loops.push_back(std::move(loop));
  }
  // One face per pass, from the loops left.
  while (!loops.empty()) {
    const size_t n = loops.size();
    std::vector<std::vector<size_t>> containers(n);
    for (size_t i = 0; i < n; ++i)
      for (size_t j = 0; j < n; ++j) {
        if (i == j) continue;
        const bool iInJ = stIsInsidePolygon(loops[i].start, loops[j].polyline);
        if (IsOrientedBoxInside(loops[i].box, loops[j].box, tolerance)) {
          if (iInJ) containers[i].push_back(j);
        } else if (!IsOrientedBoxInside(loops[j].box, loops[i].box, tolerance) &&
                   DoOrientedBoxesTouch(loops[i].box, loops[j].box, tolerance)) {
          const bool jInI = stIsInsidePolygon(loops[j].start, loops[i].polyline);
          if (iInJ && !jInI) containers[i].push_back(j);
        }
      }
    size_t outer = n;
    for (size_t i = 0; i < n && outer == n; ++i)
      if (containers[i].empty()) outer = i;
    if (outer == n) break;
    std::vector<size_t> used = {outer};
    for (size_t i = 0; i < n; ++i)
      if (containers[i].size() == 1 && containers[i][0] == outer) used.push_back(i);
    // The face's boundary runs counterclockwise about the normal around the
    // outer loop and clockwise around its holes: a curve that runs the
    // other way is turned.
    std::vector<QmgCurve*> loopCurves;
    for (size_t i : used) {
      const bool counterclockwise = stSignedArea(loops[i].polyline) > 0.0;
      if (counterclockwise != (i == outer)) {
        if (QmgCurve* reversed = stReversed(*loops[i].curve)) {
          QmgCountedObject::Release(loops[i].curve);
          loops[i].curve = reversed;
          curves[static_cast<uint32_t>(i)] = reversed;
        }
      }
      loopCurves.push_back(loops[i].curve);
    }
    const QmgOrientedBox& box = loops[outer].box;
    const QmgVector3d low(box.m_intervals[0].m_dMin, box.m_intervals[1].m_dMin, box.m_intervals[2].m_dMin);
    const QmgVector3d high(box.m_intervals[0].m_dMax, box.m_intervals[1].m_dMax, box.m_intervals[2].m_dMax);
    const double scale = std::max(std::sqrt(low.SquaredLength()), std::sqrt(high.SquaredLength())) / 10000.0;
    QmBrepModel* model = nullptr;
    // A face that cannot be built adds nothing (its failure is traced
    // where it happens); its curves leave all the same.
    if (stMakePlanarFaceModel(frame, loopCurves, scale, model)) items.Append(static_cast<QmRepresentationItem*>(model));
    // The used curves leave, from the highest index down.
    std::sort(used.begin(), used.end());
    for (size_t k = used.size(); k-- > 0;) {
      const size_t i = used[k];
      QmgCountedObject::Release(loops[i].curve);
      loops.erase(loops.begin() + static_cast<std::ptrdiff_t>(i));
      for (uint32_t c = i; c + 1 < curves.GetCount(); ++c) curves[c] = curves[c + 1];
      curves.m_uiCount -= 1;
    }
  }
  return true;
}
