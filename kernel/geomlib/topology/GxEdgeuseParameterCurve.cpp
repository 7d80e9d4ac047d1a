// The parameter curve of an edge-use on its face's surface, projected from
// the edge's 3D curve with a tolerance widened attempt by attempt. Where
// the projection gives several pieces (the copies of a seam of a closed
// surface), the face's side of the edge decides which one is the use's.
#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "geomlib/base/GxAxis2Placement.h"
#include "geomlib/base/GxInterrupt.h"
#include "geomlib/curves/GxBSplineCurve.h"
#include "geomlib/curves/GxCrvOnSurf.h"
#include "geomlib/surfaces/GxSurfOfRevolution.h"
#include "geomlib/surfaces/GxSurface.h"
#include "geomlib/topology/GxBrep.h"
#include "geomlib/topology/GxEdge.h"
#include "geomlib/topology/GxEdgeuse.h"
#include "geomlib/topology/GxFace.h"

namespace {

// Wraps the closed directions of the surface in the projection.
constexpr double kWrapClosedDirections = 1.6180339887;
constexpr double kHalfTurn = 3.14159265358979323846;
constexpr double kSampleShare = 0.48765;
constexpr double kAlongIso = 0.03490658503988659;
constexpr double kBandLow = 1.570621793869697;
constexpr double kBandHigh = 1.570970859720096;

class PieceList {
 public:
  ~PieceList() { Clear(); }
  void Clear() {
    for (uint32_t i = 0; i < m_oPieces.GetCount(); ++i) delete m_oPieces[i];
    m_oPieces.SetSize(0);
  }
  GxTA<GxCurve*>& Pieces() { return m_oPieces; }
  uint32_t Count() const { return m_oPieces.GetCount(); }
  GxCurve* Take(uint32_t i) {
    GxCurve* piece = m_oPieces[i];
    m_oPieces.RemoveAt(i, 1);
    return piece;
  }
  void Drop(uint32_t i) { delete Take(i); }

 private:
  GxTA<GxCurve*> m_oPieces;
};

bool stSame(double a, double b) { return std::fabs(a - b) <= (std::fabs(a) + 1.0) * 1e-12; }

double stFolded(double angle) { return angle > kHalfTurn / 2 ? kHalfTurn - angle : angle; }

// -1: the binormal leans toward the iso-direction (the face lies toward
// larger values of the other parameter), 1: away from it, 0: undecided.
int stLean(double angle) {
  if (angle < kBandLow) return -1;
  if (angle > kBandHigh) return 1;
  return 0;
}

struct Sample {
  GxVector3d uv;
  double tangentU = 0.0, tangentV = 0.0;  // folded angles of Su, Sv with the tangent
  double binormalU = 0.0, binormalV = 0.0;  // angles of Su, Sv with the binormal
};

GxStatus stSample(const GxCurve& piece, const GxSurface& surface, const GxExtent2d& box, double t,
                  const GxVector3d& tangent, const GxVector3d& binormal, Sample* sample) {
  GxExtent1d natural;
  piece.GetNaturalInterval(&natural);
  GxVector3d uv;
  GxStatus status = piece.EvaluatePoint(std::clamp(t, natural.m_dMin, natural.m_dMax), &uv);
  if (status != kGxSuccess) return status;
  if (box.UMin() <= box.UMax() && box.VMin() <= box.VMax()) {
    uv.x = std::clamp(uv.x, box.UMin(), box.UMax());
    uv.y = std::clamp(uv.y, box.VMin(), box.VMax());
  }
  sample->uv = uv;
  GxVector3d p, su, sv;
  if ((status = surface.EvaluatePointAndTangents(uv.x, uv.y, 1, 1, &p, &su, &sv)) != kGxSuccess) return status;
  double a = 0.0;
  if ((status = su.AngleBetween(tangent, &a)) != kGxSuccess) return status;
  sample->tangentU = stFolded(a);
  if ((status = sv.AngleBetween(tangent, &a)) != kGxSuccess) return status;
  sample->tangentV = stFolded(a);
  if ((status = su.AngleBetween(binormal, &sample->binormalU)) != kGxSuccess) return status;
  return sv.AngleBetween(binormal, &sample->binormalV);
}

double stLength(const GxCurve& piece) {
  GxExtent1d natural;
  piece.GetNaturalInterval(&natural);
  return natural.Length();
}

// A single image of a curve running along the boundary of a closed
// direction of the domain (a seam) stands for both copies of the seam:
// the other copy, one period away, is appended for the choice below.
GxStatus stAddSeamCopy(GxContext* context, const GxSurface& surface, const GxExtent2d& domain,
                       GxTA<GxCurve*>& pieces) {
  if (pieces.GetCount() != 1) return kGxSuccess;
  const GxCurve& piece = *pieces[0];
  GxExtent1d natural;
  piece.GetNaturalInterval(&natural);
  if (natural.IsEmpty()) return kGxSuccess;
  GxVector3d samples[3];
  for (int i = 0; i < 3; ++i) {
    const GxStatus status = piece.EvaluatePoint(natural.m_dMin + 0.5 * i * natural.Length(), &samples[i]);
    if (status != kGxSuccess) return status;
  }
  for (uint32_t c = 0; c < 2; ++c) {
    const double lo = c == 0 ? domain.UMin() : domain.VMin(), hi = c == 0 ? domain.UMax() : domain.VMax();
    const double period = hi - lo;
    if (!(period > 0.0) || surface.IsClosedInDirection(domain, c, nullptr) != 1) continue;
    const double slack = (std::fabs(lo) + std::fabs(hi) + 1.0) * 1e-9;
    int side = 0;
    for (double at : {lo, hi}) {
      bool along = true;
      for (const GxVector3d& sample : samples) along = along && std::fabs((c == 0 ? sample.x : sample.y) - at) <= slack;
      if (along) side = at == lo ? 1 : -1;
    }
    if (side == 0) continue;
    GxAxis2Placement shift;
    (c == 0 ? shift.m_oOrigin.x : shift.m_oOrigin.y) = side * period;
    GxCurve* copy = nullptr;
    GxStatus status = piece.Copy(context, &copy);
    if (status == kGxSuccess && copy == nullptr) status = kGxOutOfMemory;
    if (status == kGxSuccess) status = copy->Transform(shift, nullptr);
    if (status != kGxSuccess) {
      delete copy;
      return status;
    }
    pieces.Add(copy);
    return kGxSuccess;
  }
  return kGxSuccess;
}

}  // namespace

GxStatus GxEdgeuse::ComputeCurveOnSurface(double* fitTolerance, GxCurve** curve, uint8_t openSurface,
                                          uint8_t extend) {
  if (curve == nullptr || fitTolerance == nullptr) return kGxBadArgument;
  *curve = nullptr;
  GxFace* face = GetParentKind() == kGxClassLoopuse ? GetFace() : nullptr;
  GxEdge* edge = GetEdge();
  if (face == nullptr || face->GetSurface() == nullptr || edge == nullptr || edge->GetCurve() == nullptr)
    return kGxOutOfMemory;
  const GxSurface& surface = *face->GetSurface();
  const GxCurve* edgeCurve = edge->GetCurve();
  GxContext* context = face->GetContext();

  // An edge curve that is a curve on this surface carries its own image.
  if (edgeCurve->IsKindOf(kGxClassCrvOnSurf)) {
    const auto* onSurface = static_cast<const GxCrvOnSurf*>(edgeCurve);
    const GxEdgeuse* first = edge->GetFirstEdgeuse();
    if (onSurface->GetSurface() == &surface && onSurface->GetUVCurve() != nullptr && first != nullptr &&
        GetSense() == first->GetSense()) {
      GxCurve* copy = nullptr;
      const GxStatus status = onSurface->GetUVCurve()->Copy(context, &copy);
      if (status != kGxSuccess) return status;
      if (copy == nullptr || !copy->IsKindOf(kGxClassBSplineCurve)) {
        delete copy;
        return kGxOutOfMemory;
      }
      *curve = copy;
      *fitTolerance = 0.0;
      return kGxSuccess;
    }
  }
  const GxExtent1d interval = edge->GetInterval();
  if (interval.IsEmpty()) return kGxBadArgument;
  const double s = interval.m_dMin, e = interval.m_dMax;
  const GxExtent2d& box = face->GetParameterBox();
  // The tolerance the attempts are multiples of: the edge's, else the
  // B-rep's (cut to a twentieth of a short edge's length).
  double base = edge->GetTolerance();
  if (!(base > 0.0)) {
    GxBrep* brep = face->GetBrep();
    base = brep != nullptr ? brep->GetTolerance() : 1e-6;
    GxExtent1d natural;
    edgeCurve->GetNaturalInterval(&natural);
    const double length = edgeCurve->ApproximateLength(natural, 7);
    if (10.0 * base > length && length > 0.0) base = length / 20.0;
  }
  if (!(base > 0.0)) return kGxBadArgument;
  const double sampleAt = s + kSampleShare * (e - s);
  const double factors[5] = {0.5, 1.0, 10.0, 25.0, 100.0};
  // A line or circle on a surface of revolution has its image in closed
  // form: the first attempt takes it when it comes within the tolerance.
  const GxSurfOfRevolution* revolution =
      surface.IsKindOf(kGxClassSurfOfRevolution) && extend == 0 ? static_cast<const GxSurfOfRevolution*>(&surface)
                                                                : nullptr;
  // Only a curve with a control net is projected: a curve of another kind
  // through its polynomial B-spline within a tenth of that tolerance, which
  // keeps its parameter.
  std::unique_ptr<GxBSplineCurve> net;
  const GxCurve* projected = edgeCurve;
  const auto makeNet = [&]() {
    if (projected->IsKindOf(kGxClassBSplineCurve)) return kGxSuccess;
    GxBSplineCurve* made = nullptr;
    const GxStatus status = edgeCurve->CreateNonRationalBSpline(context, base / 10.0, &made);
    net.reset(made);
    if (status == kGxInterrupted) return status;
    if (status != kGxSuccess || made == nullptr) return kGxOutOfMemory;
    projected = made;
    return kGxSuccess;
  };

  PieceList list;
  for (int k = 0; k < 5; ++k) {
    const uint32_t* stop = GxGetInterruptFlag();
    if (stop != nullptr && *stop != 0) return kGxInterrupted;
    const bool acceptAny = k == 4;
    double deviation = 0.0;
    double value = openSurface != 0 ? 0.0 : kWrapClosedDirections;
    GxStatus status = kGxBadArgument;
    GxBSplineCurve* closedForm = nullptr;
    if (k == 0 && revolution != nullptr &&
        revolution->CreateUVCurveOfLineOrCircle(context, *edgeCurve, interval, factors[k] * base, &deviation,
                                                &closedForm) == kGxSuccess &&
        closedForm != nullptr) {
      list.Pieces().Add(closedForm);
      status = kGxSuccess;
    } else {
      delete closedForm;
      if ((status = makeNet()) != kGxSuccess) return status;
      status = surface.CreateUVCurvesFromCurve(context, box, *projected, interval, factors[k] * base, &deviation,
                                               &value, list.Pieces(), extend != 0);
    }
    if (status == kGxInterrupted) return status;
    // Images of part of the interval only are no result.
    if (status != kGxSuccess) list.Clear();
    if (list.Count() == 0) continue;
    for (uint32_t i = 0; i < list.Count(); ++i)
      if (list.Pieces()[i] == nullptr || !list.Pieces()[i]->IsKindOf(kGxClassBSplineCurve)) return kGxOutOfMemory;
    *fitTolerance = deviation;
    if (openSurface == 0 && (status = stAddSeamCopy(context, surface, surface.GetNaturalUVDomain(), list.Pieces())) !=
                                kGxSuccess)
      return status;

    if (list.Count() >= 2) {
      GxVector3d tangent, binormal;
      if ((status = EvaluateFrameOnFace(sampleAt, true, nullptr, &binormal, &tangent, nullptr, nullptr)) !=
          kGxSuccess)
        return status;
      if (list.Count() == 2) {
        Sample a, b;
        if ((status = stSample(*list.Pieces()[0], surface, box, sampleAt, tangent, binormal, &a)) != kGxSuccess ||
            (status = stSample(*list.Pieces()[1], surface, box, sampleAt, tangent, binormal, &b)) != kGxSuccess)
          return status;
            // Along v the copies differ in u; along u they differ in v.
        int coordinate = -1, lean = 0;
        if (a.tangentV < kAlongIso || b.tangentV < kAlongIso) {
          coordinate = 0;
          lean = stLean(std::fabs(a.binormalU)) != 0 ? stLean(std::fabs(a.binormalU)) : stLean(std::fabs(b.binormalU));
        } else if (a.tangentU < kAlongIso || b.tangentU < kAlongIso) {
          coordinate = 1;
          lean = stLean(std::fabs(a.binormalV)) != 0 ? stLean(std::fabs(a.binormalV)) : stLean(std::fabs(b.binormalV));
        }
        if (coordinate >= 0) {
          if (lean == 0) return kGxBadArgument;
          const double ca = coordinate == 0 ? a.uv.x : a.uv.y, cb = coordinate == 0 ? b.uv.x : b.uv.y;
          // Toward larger values the face lies on the side of the smaller
          // copy; ties keep the second.
          const bool keepFirst = lean < 0 ? ca < cb : ca > cb;
          list.Drop(keepFirst ? 1 : 0);
        }
      } else {
        // Among the pieces as long as the edge, those at the wrong side of
        // the face's box go.
        const double tu = 0.1 * (box.UMax() - box.UMin()), tv = 0.1 * (box.VMax() - box.VMin());
        std::vector<Sample> samples(list.Count());
        double lo[2] = {1e300, 1e300}, hi[2] = {-1e300, -1e300};
        std::vector<bool> full(list.Count(), false);
        for (uint32_t i = 0; i < list.Count(); ++i) {
          full[i] = std::fabs(stLength(*list.Pieces()[i]) - (e - s)) <= (e - s) * 1e-12;
          if (!full[i]) continue;
          if ((status = stSample(*list.Pieces()[i], surface, box, sampleAt, tangent, binormal, &samples[i])) !=
              kGxSuccess)
            return status;
          lo[0] = std::min(lo[0], samples[i].uv.x), hi[0] = std::max(hi[0], samples[i].uv.x);
          lo[1] = std::min(lo[1], samples[i].uv.y), hi[1] = std::max(hi[1], samples[i].uv.y);
        }
        const double boxLo[2] = {box.UMin(), box.VMin()}, boxHi[2] = {box.UMax(), box.VMax()};
        const double share[2] = {tu, tv};
        bool stopped = false;
        for (uint32_t i = list.Count(); i-- > 0 && !stopped;) {
          if (!full[i]) continue;
          const Sample& sample = samples[i];
          int c = -1;
          double lean = 0.0;
          if (sample.tangentV < kAlongIso) c = 0, lean = std::fabs(sample.binormalU);
          else if (sample.tangentU < kAlongIso) c = 1, lean = std::fabs(sample.binormalV);
          if (c < 0) continue;
          const double at = c == 0 ? sample.uv.x : sample.uv.y;
          const int side = stLean(lean);
          const bool stays = side == 0 || (side < 0 && std::fabs(at - boxLo[c]) <= share[c]) ||
                             (side > 0 && std::fabs(at - boxHi[c]) <= share[c]);
          if (stays) continue;
          if (std::fabs(lo[c] - boxLo[c]) <= share[c] || std::fabs(hi[c] - boxHi[c]) <= share[c]) list.Drop(i);
          else stopped = true;
        }
      }
    }

    if (list.Count() == 0) continue;
    if (list.Count() > 1) {
      uint32_t chosen = list.Count();
      for (uint32_t i = 0; i < list.Count() && chosen == list.Count(); ++i)
        if (acceptAny || std::fabs(stLength(*list.Pieces()[i]) - (e - s)) < 0.1 * (e - s)) chosen = i;
      if (chosen == list.Count()) {
        list.Clear();
        continue;
      }
      GxCurve* piece = list.Take(chosen);
      list.Clear();
      if ((status = piece->Reparametrize(interval)) != kGxSuccess) {
        delete piece;
        return status;
      }
      *curve = piece;
      return kGxSuccess;
    }
    // One piece: an edge interval a little off the piece's is snapped
    // onto it.
    GxCurve* piece = list.Take(0);
    GxExtent1d natural;
    piece->GetNaturalInterval(&natural);
    if (!(stSame(natural.m_dMin, s) && stSame(natural.m_dMax, e)) && !natural.IsEmpty()) {
      GxExtent1d snapped = interval;
      if (!stSame(natural.m_dMin, s) && natural.m_dMin - s < 0.01 * (e - s) && natural.m_dMin < e)
        snapped.m_dMin = natural.m_dMin;
      if (!stSame(natural.m_dMax, e) && e - natural.m_dMax < 0.01 * (e - s) && natural.m_dMax > snapped.m_dMin)
        snapped.m_dMax = natural.m_dMax;
      edge->SetInterval(snapped);
    }
    *curve = piece;
    return kGxSuccess;
  }
  return kGxBadArgument;
}
