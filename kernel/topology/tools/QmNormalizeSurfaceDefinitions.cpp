#include "topology/tools/QmNormalizeSurfaceDefinitions.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <vector>

#include "base/QmTArray.h"
#include "core/QmCountedPtrLists.h"
#include "core/QmCstPtr.h"
#include "geomapi/QmgCurveTools.h"
#include "qmkgeom/QmKGeomCurveCreation.h"
#include "qmkgeom/QmKGeomDefiningGeometry.h"
#include "qmkgeom/QmKGeomReworkBSpline.h"
#include "qmkgeom/QmgArray.h"
#include "qmkgeom/QmgAxis2Placement.h"
#include "qmkgeom/QmgBox.h"
#include "qmkgeom/QmgCurve.h"
#include "qmkgeom/QmgSurfOfRevolution.h"
#include "qmkgeom/QmgSurface.h"
#include "topology/QmBrepData.h"
#include "topology/QmCoEdge.h"
#include "topology/QmFace.h"
#include "topology/QmTopoContext.h"
#include "topology/tools/QmToolGuard.h"
#include "topology/tools/QmToolStatus.h"

namespace {

constexpr const char16_t* kUnit = u"topology/tools/brepdatatools";
// Parameter curves are reworked within this tolerance when the rework on
// the surface gives nothing.
constexpr double kPrecision = 5e-9;
// Samples per parameter curve when telling which piece a face lies on.
constexpr int kSamples = 9;

uint32_t Trace(uint32_t status, int32_t line) { return QmToolTrace(status, kUnit, line); }

// What the call changed, to put back when it fails.
class Changes {
 public:
  void Face(QmFace& face) {
    for (const FaceState& f : m_faces)
      if (f.face.Get() == &face) return;
    m_faces.push_back({QmCstPtr<QmFace>(&face), QmgCountedPtr<QmgSurface>(face.GetSurface()), face.m_oUVDomain,
                       face.GetTolerance()});
  }
  void CoEdge(QmCoEdge& coEdge) {
    m_coEdges.push_back({QmCstPtr<QmCoEdge>(&coEdge), QmgCountedPtr<QmgCurve>(coEdge.GetUVCurve())});
  }
  void Undo() {
    for (auto c = m_coEdges.rbegin(); c != m_coEdges.rend(); ++c) c->coEdge->SetUVCurve(c->curve.Get());
    for (auto f = m_faces.rbegin(); f != m_faces.rend(); ++f) {
      f->face->SetSurface(f->surface.Get());
      f->face->m_oUVDomain = f->domain;
      f->face->SetTolerance(f->tolerance);
    }
  }

 private:
  struct FaceState {
    QmCstPtr<QmFace> face;
    QmgCountedPtr<QmgSurface> surface;
    QmgDomain domain;
    double tolerance;
  };
  struct CoEdgeState {
    QmCstPtr<QmCoEdge> coEdge;
    QmgCountedPtr<QmgCurve> curve;
  };
  std::vector<FaceState> m_faces;
  std::vector<CoEdgeState> m_coEdges;
};

// A rebuilt surface of revolution and the shifts, in the face's parameter
// of the generatrix direction, of the parameter curves that lie a period
// away from the kept piece.
struct AxisRepair {
  QmgCountedPtr<QmgSurface> surface;
  std::vector<std::pair<QmCoEdge*, double>> shifts;
  double domainShift = 0.0;  // the same for the face's stored domain
};

// The generatrix parameters a co-edge runs through (the co-edge null when
// they come from its edge's curve).
struct CoEdgeRange {
  QmCoEdge* coEdge = nullptr;
  double low = 0.0, high = 0.0;
};

double Largest() { return std::numeric_limits<double>::max(); }

// The distance of the generatrix point at t to the axis (local frame).
bool DistanceToAxis(const QmgCurve& generatrix, double t, const QmgVector3d& origin, const QmgVector3d& axis,
                    double* distance) {
  QmgVector3d p;
  if (generatrix.EvaluatePoint(t, &p, kPrecision) != 0) return false;
  const QmgVector3d q = p - origin;
  *distance = std::sqrt((q - axis * q.Dot(axis)).SquaredLength());
  return true;
}

// t brought into [a, a + period).
double Reduced(double t, double a, double period) { return t - std::floor((t - a) / period) * period; }

// The generatrix parameters where it meets the axis, over the interval.
uint32_t AxisCrossings(const QmgCurve& generatrix, const QmgInterval& interval, const QmgVector3d& origin,
                       const QmgVector3d& axis, double tolerance, std::vector<double>* crossings) {
  QmgBox box;
  uint32_t status = generatrix.ComputeBox(&interval, &box);
  if (status != 0) return Trace(status, __LINE__);
  // The axis over the stretch facing the generatrix's box.
  double lo = Largest(), hi = -Largest();
  for (int c = 0; c < 8; ++c) {
    const QmgVector3d corner((c & 1) ? box.m_max.m_dX : box.m_min.m_dX, (c & 2) ? box.m_max.m_dY : box.m_min.m_dY,
                             (c & 4) ? box.m_max.m_dZ : box.m_min.m_dZ);
    const double at = (corner - origin).Dot(axis);
    lo = std::min(lo, at);
    hi = std::max(hi, at);
  }
  const double margin = 0.01 * (hi - lo) + 10.0 * tolerance + 1e-9;
  QmgCountedPtr<QmgCurve> line;
  status = QmKGeomCreateAxisLine(origin, axis, &line);
  if (status != 0 || !line) return Trace(status != 0 ? status : kQmToolMissing, __LINE__);
  QmgCountedPtr<QmgCurve> curve(const_cast<QmgCurve*>(&generatrix));
  QmTArray<QmgCurveCurveResult> results;
  status = QmgCurveTools::IntersectCurves(curve, interval, line, QmgInterval(lo - margin, hi + margin), tolerance,
                                          results);
  if (status != 0) return Trace(status, __LINE__);
  for (uint32_t i = 0; i < results.GetCount(); ++i) {
    crossings->push_back(results[i].m_first.m_dParameterA);
    if (results[i].m_uiPointCount == 2) crossings->push_back(results[i].m_second.m_dParameterA);
  }
  std::sort(crossings->begin(), crossings->end());
  return 0;
}

// The generatrix parameter of the surface point nearest to the point.
uint32_t ProjectedParameter(const QmgSurface& surface, const QmgVector3d& point, double* t) {
  const double precision = kPrecision;
  QmgSurfacePointResult found;
  const uint32_t status = surface.ProjectPointGlobal(point, &precision, &found);
  if (status != 0) return Trace(status, __LINE__);
  double s = 0.0;
  surface.ToOwn(found.m_dU, found.m_dV, &s, t);
  return 0;
}

// The range of generatrix parameters of each co-edge of the face: along
// its parameter curve, or, on a face without any, along its edge's curve
// projected on the surface.
uint32_t FaceRanges(QmFace& face, const QmgSurface& surface, std::vector<CoEdgeRange>* ranges,
                    std::vector<double>* samples) {
  QmCountedPtrArray<QmCoEdge> coEdges;
  uint32_t status = face.GetCoEdges(coEdges);
  if (status != 0) return Trace(status, __LINE__);
  const bool projected = !face.HasUVCurves();
  for (uint32_t c = 0; c < coEdges.GetCount(); ++c) {
    QmCoEdge* coEdge = coEdges.GetAt(c);
    const QmgCurve* curve = coEdge->GetUVCurve();
    if (projected && coEdge->GetEdge() != nullptr) curve = coEdge->GetEdge()->GetCurve();
    if (curve == nullptr) continue;
    const QmgInterval i = projected ? coEdge->GetEdge()->GetInterval() : curve->GetInterval();
    CoEdgeRange range{projected ? nullptr : coEdge, Largest(), -Largest()};
    for (int k = 0; k < kSamples; ++k) {
      QmgVector3d p;
      status = curve->EvaluatePoint(i.m_dMin + (i.m_dMax - i.m_dMin) * k / (kSamples - 1.0), &p, kPrecision);
      if (status != 0) return Trace(status, __LINE__);
      double s = 0.0, t = 0.0;
      if (projected) {
        status = ProjectedParameter(surface, p, &t);
        if (status != 0) return status;
      } else {
        surface.ToOwn(p.m_dX, p.m_dY, &s, &t);
      }
      range.low = std::min(range.low, t);
      range.high = std::max(range.high, t);
      samples->push_back(t);
    }
    ranges->push_back(range);
  }
  return 0;
}

// The shift (0, or a period either way) that puts [low, high] into the kept
// interval within the slack; false when none does.
bool ShiftInto(const CoEdgeRange& range, const QmgInterval& kept, double period, double slack, double* shift) {
  for (double m : {0.0, period, -period}) {
    if (m != 0.0 && period <= 0.0) continue;
    if (range.low + m >= kept.m_dMin - slack && range.high + m <= kept.m_dMax + slack) {
      *shift = m;
      return true;
    }
  }
  return false;
}

// The surface of revolution rebuilt on the piece of its generatrix between
// two axis crossings that the face lies on. Nothing in repair when the
// generatrix does not cross the axis inside its interval, when the face runs
// across the axis, or when neither parameter curves nor edge curves of the
// face tell the piece.
uint32_t RepairRevolutionAxisCrossing(const QmgSurfOfRevolution& surface, QmFace& face, double tolerance,
                                      AxisRepair& repair) {
  QmgCurve* generatrix = surface.GetGeneratrix();
  if (generatrix == nullptr) return Trace(kQmToolMissing, __LINE__);
  QmgVector3d origin, axis;
  surface.GetDefinition(nullptr, &origin, &axis);
  const QmgInterval interval = generatrix->GetInterval();
  // A periodic generatrix is searched over its whole period.
  const double period = generatrix->IsPeriodic() ? generatrix->GetPeriod() : 0.0;
  QmgCountedPtr<QmgCurve> whole(generatrix);
  if (period > 0.0 && interval.Length() < period) {
    uint32_t status = generatrix->Clone(&whole);
    if (status != 0 || !whole) return Trace(status != 0 ? status : kQmToolMissing, __LINE__);
    status = whole->SetInterval(QmgInterval(interval.m_dMin, interval.m_dMin + period));
    if (status != 0) return Trace(status, __LINE__);
  }
  const QmgInterval searched = whole->GetInterval();
  std::vector<double> crossings;
  uint32_t status = AxisCrossings(*whole, searched, origin, axis, tolerance, &crossings);
  if (status != 0 || crossings.empty()) return status;

  std::vector<CoEdgeRange> ranges;
  std::vector<double> samples;
  status = FaceRanges(face, surface, &ranges, &samples);
  if (status != 0 || ranges.empty()) return status;
  // The face's parameter farthest from the axis lies inside its piece.
  double vf = samples.front(), farthest = -1.0;
  for (double t : samples) {
    double d = 0.0;
    const double at = period > 0.0 ? Reduced(t, searched.m_dMin, period) : t;
    if (!DistanceToAxis(*whole, at, origin, axis, &d)) return Trace(kQmToolMissing, __LINE__);
    if (d > farthest) {
      farthest = d;
      vf = t;
    }
  }
  QmgInterval kept;
  if (period <= 0.0) {
    kept = interval;
    for (double c : crossings) {
      if (c < vf) kept.m_dMin = std::max(kept.m_dMin, c);
      if (c > vf) kept.m_dMax = std::min(kept.m_dMax, c);
    }
  } else {
    // The consecutive crossings round vf (wrapping past the period's ends).
    const double vr = Reduced(vf, searched.m_dMin, period), shift = vf - vr;
    std::vector<double> reduced;
    for (double c : crossings) reduced.push_back(Reduced(c, searched.m_dMin, period));
    std::sort(reduced.begin(), reduced.end());
    double previous = reduced.back() - period, next = reduced.front() + period;
    for (double c : reduced) {
      if (c <= vr) previous = c;
      if (c > vr) {
        next = c;
        break;
      }
    }
    kept = QmgInterval(previous + shift, next + shift);
    // An arc shorter than its period keeps within its own interval.
    if (interval.Length() < period) {
      const double k = std::floor((vf - interval.m_dMin) / period) * period;
      kept.m_dMin = std::max(kept.m_dMin, interval.m_dMin + k);
      kept.m_dMax = std::min(kept.m_dMax, interval.m_dMax + k);
    }
  }
  const double slack = 1e-7 * std::max(kept.Length(), 1e-300);
  if (!(kept.Length() > slack)) return 0;
  std::vector<std::pair<QmCoEdge*, double>> shifts;
  for (const CoEdgeRange& range : ranges) {
    double m = 0.0;
    if (!ShiftInto(range, kept, period, slack, &m)) return 0;  // the face runs across the axis
    if (m != 0.0 && range.coEdge != nullptr) shifts.emplace_back(range.coEdge, m);
  }
  // The face's stored domain follows the parameter curves it bounds.
  double domainShift = 0.0;
  if (!face.m_oUVDomain.IsEmpty()) {
    double s0 = 0.0, t0 = 0.0, s1 = 0.0, t1 = 0.0;
    surface.ToOwn(face.m_oUVDomain.m_min.m_dX, face.m_oUVDomain.m_min.m_dY, &s0, &t0);
    surface.ToOwn(face.m_oUVDomain.m_max.m_dX, face.m_oUVDomain.m_max.m_dY, &s1, &t1);
    const CoEdgeRange domain{nullptr, std::min(t0, t1), std::max(t0, t1)};
    if (!ShiftInto(domain, kept, period, slack, &domainShift)) domainShift = 0.0;
  }
  if (shifts.empty() && std::fabs(kept.m_dMin - interval.m_dMin) <= slack &&
      std::fabs(kept.m_dMax - interval.m_dMax) <= slack)
    return 0;

  QmgCountedPtr<QmgCurve> piece;
  status = whole->Clone(&piece);
  if (status != 0 || !piece) return Trace(status != 0 ? status : kQmToolMissing, __LINE__);
  status = piece->SetInterval(kept);
  if (status != 0) return Trace(status, __LINE__);
  QmgCountedPtr<QmgSurface> rebuilt;
  status = surface.Clone(&rebuilt);
  if (status != 0 || !rebuilt) return Trace(status != 0 ? status : kQmToolMissing, __LINE__);
  QmgCurve* curves[1] = {piece.Get()};
  status = QmKGeomReplaceDefiningGeometry(rebuilt.Get(), curves, 1, nullptr, 0);
  if (status != 0) return Trace(status, __LINE__);
  // The shifts in the face's parameter of the generatrix direction.
  const QmgParam1d* map = rebuilt->GetParameterization(rebuilt->HasReversedOrientation() ? 0 : 1);
  const double scale = map != nullptr ? map->GetOwnScale() : 1.0;
  if (scale == 0.0) return Trace(kQmToolMissing, __LINE__);
  for (auto& s : shifts) s.second /= scale;
  repair.surface = rebuilt;
  repair.shifts = shifts;
  repair.domainShift = domainShift / scale;
  return 0;
}

// The parameter curve moved by the shift along the generatrix direction
// (u when the surface exchanges its parameters, else v).
uint32_t ShiftedCurve(const QmgCurve& curve, double shift, bool alongU, QmgCountedPtr<QmgCurve>* out) {
  uint32_t status = curve.Clone(out);
  if (status != 0 || !*out) return Trace(status != 0 ? status : kQmToolMissing, __LINE__);
  QmgAxis2Placement move;
  move.m_origin = alongU ? QmgVector3d(shift, 0.0, 0.0) : QmgVector3d(0.0, shift, 0.0);
  status = (*out)->Transform(move);
  return status != 0 ? Trace(status, __LINE__) : 0;
}

// The largest of the context's tolerance and the face's edge tolerances.
double FaceEdgeTolerance(QmFace& face, double contextTolerance) {
  double t = contextTolerance;
  QmCountedPtrArray<QmCoEdge> coEdges;
  face.GetCoEdges(coEdges);
  for (uint32_t c = 0; c < coEdges.GetCount(); ++c) t = std::max(t, coEdges.GetAt(c)->GetEdgeTolerance());
  return t;
}

// The surface with its B-spline definitions reworked (its own, or those of
// the geometry it is built on); the surface itself when nothing changed.
uint32_t ReworkSurface(const QmgCountedPtr<QmgSurface>& surface, double tolerance, QmgCountedPtr<QmgSurface>* out) {
  *out = surface;
  if (surface->GetType() == kQmgTypeBSplineSurface) {
    QmgCountedPtr<QmgSurface> reworked;
    const uint32_t status = QmKGeomReworkBSplineSurface(surface.Get(), tolerance, &reworked);
    if (status != 0) return Trace(status, __LINE__);
    if (reworked) *out = reworked;
    return 0;
  }
  QmgArray<QmgCurve*> curves;
  QmgArray<QmgSurface*> bases;
  uint32_t status = QmKGeomGetDefiningGeometry(surface.Get(), &curves, &bases);
  if (status != 0) return Trace(status, __LINE__);
  std::vector<QmgCountedPtr<QmgCurve>> newCurves(curves.Count());
  std::vector<QmgCountedPtr<QmgSurface>> newBases(bases.Count());
  bool changed = false;
  for (uint32_t i = 0; i < curves.Count(); ++i) {
    newCurves[i] = curves[i];
    QmgCountedPtr<QmgCurve> reworked;
    status = QmKGeomReworkBSplineCurve(curves[i], tolerance, &reworked);
    if (status != 0) return Trace(status, __LINE__);
    if (reworked) newCurves[i] = reworked, changed = true;
  }
  for (uint32_t i = 0; i < bases.Count(); ++i) {
    newBases[i] = bases[i];
    QmgCountedPtr<QmgSurface> reworked;
    status = QmKGeomReworkBSplineSurface(bases[i], tolerance, &reworked);
    if (status != 0) return Trace(status, __LINE__);
    if (reworked) newBases[i] = reworked, changed = true;
  }
  if (!changed) return 0;
  QmgCountedPtr<QmgSurface> copy;
  status = surface->Clone(&copy);
  if (status != 0 || !copy) return Trace(status != 0 ? status : kQmToolMissing, __LINE__);
  std::vector<QmgCurve*> curveList;
  std::vector<QmgSurface*> baseList;
  for (auto& c : newCurves) curveList.push_back(c.Get());
  for (auto& b : newBases) baseList.push_back(b.Get());
  status = QmKGeomReplaceDefiningGeometry(copy.Get(), curveList.data(), static_cast<uint32_t>(curveList.size()),
                                          baseList.data(), static_cast<uint32_t>(baseList.size()));
  if (status != 0) return Trace(status, __LINE__);
  *out = copy;
  return 0;
}

// The rework of the face's parameter curves on its surface.
uint32_t ReworkUVCurves(QmFace& face, double contextTolerance, Changes& changes) {
  QmCountedPtrArray<QmCoEdge> coEdges;
  uint32_t status = face.GetCoEdges(coEdges);
  if (status != 0) return Trace(status, __LINE__);
  const QmgSurface* surface = face.GetSurface();
  for (uint32_t c = 0; c < coEdges.GetCount(); ++c) {
    QmCoEdge* coEdge = coEdges.GetAt(c);
    const QmgCurve* uv = coEdge->GetUVCurve();
    if (uv == nullptr) continue;
    QmgCountedPtr<QmgCurve> reworked;
    const double tolerance = std::max(coEdge->GetEdgeTolerance(), contextTolerance);
    if (QmKGeomReworkUVCurve(uv, surface, tolerance, &reworked) != 0 || !reworked) {
      status = QmKGeomReworkBSplineCurve(uv, kPrecision, &reworked);
      if (status != 0) return Trace(status, __LINE__);
    }
    if (!reworked) continue;
    changes.CoEdge(*coEdge);
    coEdge->SetUVCurve(reworked.Get());
  }
  return 0;
}

uint32_t NormalizeFaces(QmBrepData& body, double reworkTolerance, Changes& changes) {
  QmTopoContext* context = body.GetTopoContext();
  if (context == nullptr) return Trace(kQmToolMissing, __LINE__);
  const double contextTolerance = context->GetTolerance();
  QmCountedPtrArray<QmFace> faces;
  uint32_t status = context->CollectFaces(faces, &body, true);
  if (status != 0) return Trace(status, __LINE__);
  // Surfaces shared by faces are reworked once and stay shared (the source
  // is held so that its address is not reused during the call).
  struct Reworked {
    QmgCountedPtr<QmgSurface> source, result;
  };
  std::map<const QmgSurface*, Reworked> reworkedOnce;
  for (uint32_t i = 0; i < faces.GetCount(); ++i) {
    QmFace& face = *faces.GetAt(i);
    const QmgCountedPtr<QmgSurface> original(face.GetSurface());
    if (!original) continue;
    QmgCountedPtr<QmgSurface> surface = original;
    AxisRepair repair;
    double faceTolerance = face.GetTolerance();
    if (const auto* revolution = dynamic_cast<const QmgSurfOfRevolution*>(original.Get())) {
      const double t = FaceEdgeTolerance(face, contextTolerance);
      status = RepairRevolutionAxisCrossing(*revolution, face, 2.0 * t, repair);
      if (status != 0) return status;
      if (repair.surface) {
        surface = repair.surface;
        faceTolerance = t;
      }
    }
    const auto once = reworkedOnce.find(surface.Get());
    if (once != reworkedOnce.end()) {
      surface = once->second.result;
    } else {
      QmgCountedPtr<QmgSurface> reworked;
      status = ReworkSurface(surface, reworkTolerance, &reworked);
      if (status != 0) return status;
      if (!repair.surface) reworkedOnce[original.Get()] = {original, reworked};
      surface = reworked;
    }
    if (surface.Get() != original.Get()) {
      changes.Face(face);
      face.SetSurface(surface.Get());
      face.SetTolerance(faceTolerance);
      const bool alongU = surface->HasReversedOrientation();
      for (const auto& [coEdge, shift] : repair.shifts) {
        QmgCountedPtr<QmgCurve> moved;
        status = ShiftedCurve(*coEdge->GetUVCurve(), shift, alongU, &moved);
        if (status != 0) return status;
        changes.CoEdge(*coEdge);
        coEdge->SetUVCurve(moved.Get());
      }
      if (repair.surface && !face.m_oUVDomain.IsEmpty()) {
        // The stored domain follows its curves and stays on the piece.
        double& low = alongU ? face.m_oUVDomain.m_min.m_dX : face.m_oUVDomain.m_min.m_dY;
        double& high = alongU ? face.m_oUVDomain.m_max.m_dX : face.m_oUVDomain.m_max.m_dY;
        const QmgDomain piece = surface->GetDomain();
        const double pieceLow = alongU ? piece.m_min.m_dX : piece.m_min.m_dY;
        const double pieceHigh = alongU ? piece.m_max.m_dX : piece.m_max.m_dY;
        const double a = std::max(low + repair.domainShift, pieceLow);
        const double b = std::min(high + repair.domainShift, pieceHigh);
        if (a < b) low = a, high = b;
      }
    }
    status = ReworkUVCurves(face, contextTolerance, changes);
    if (status != 0) return status;
  }
  return 0;
}

}  // namespace

namespace QmBrepDataTools {

static uint32_t stNormalizeSurfaceDefinitions(QmBrepData& body, double reworkTolerance) {
  if (!std::isfinite(reworkTolerance) || reworkTolerance < 0.0) return Trace(kQmToolBadArgument, __LINE__);
  Changes changes;
  uint32_t status = 0;
  try {
    status = NormalizeFaces(body, reworkTolerance, changes);
  } catch (...) {
    changes.Undo();
    throw;
  }
  if (status != 0) changes.Undo();
  return status;
}

uint32_t NormalizeSurfaceDefinitions(QmBrepData& body, double reworkTolerance) {
  return QmToolGuarded(kUnit, [&] { return stNormalizeSurfaceDefinitions(body, reworkTolerance); });
}

}  // namespace QmBrepDataTools
