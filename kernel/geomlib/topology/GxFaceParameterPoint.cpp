// Whether a point of a face's parameter plane lies inside the face, on its
// boundary or outside: a face without boundary holds its whole box;
// otherwise rays from the point are classified against the face and the
// first piece of the first that meets its boundary answers.
#include <algorithm>
#include <cmath>
#include <memory>

#include "geomlib/base/GxAttribute.h"
#include "geomlib/base/GxVector2d.h"
#include "geomlib/base/GxVector3d.h"
#include "geomlib/curves/GxBSplineCurve.h"
#include "geomlib/curves/GxCurve.h"
#include "geomlib/curves/GxSolutionArray.h"
#include "geomlib/surfaces/GxSurface.h"
#include "geomlib/topology/GxClassRecord.h"
#include "geomlib/topology/GxClipLineToExtent2d.h"
#include "geomlib/topology/GxCurveClass.h"
#include "geomlib/topology/GxEdge.h"
#include "geomlib/topology/GxFace.h"
#include "geomlib/topology/GxGeometryOwnerGuard.h"
#include "geomlib/topology/GxLoop.h"
#include "geomlib/topology/GxLoopuse.h"
#include "geomlib/topology/GxVertex.h"

namespace {

// The attribute of a loop that winds around a closed surface: bit 1 in u,
// bit 2 in v.
constexpr uint32_t kCuttingLoopAttribute = 112;
constexpr uint32_t kRayPieces = 16;

struct CurveDeleter {
  void operator()(GxCurve* curve) const { delete curve; }
};

void SetInside(GxClassRecord* record, GxFace* face, double u, double v) {
  *record = GxClassRecord{};
  record->m_uiKind = kGxClassInside;
  record->m_pTopology = face;
  record->m_dU = u;
  record->m_dV = v;
}

template <class T>
bool Contains(const GxTA<T*>& list, const GxTopology* element) {
  for (uint32_t i = 0; i < list.GetCount(); ++i)
    if (list[i] == element) return true;
  return false;
}

// Whether (u, v) lies inside a face bounded by the seams of its surface
// alone (a whole sphere or torus, say): such a face holds its whole
// parameter box, so a point of the box farther than the reach from each
// of the box's sides (a seam, or a degenerate side such as a pole) is
// inside. false when that does not settle it.
bool InsideFaceOfSeams(const GxSurface& surface, const GxTA<GxEdge*>& edges, const GxExtent2d& box, double u,
                       double v, double reach) {
  if (edges.GetCount() == 0 || !(box.UMin() < u && u < box.UMax() && box.VMin() < v && v < box.VMax())) return false;
  for (uint32_t i = 0; i < edges.GetCount(); ++i) {
    if (edges[i] == nullptr || edges[i]->IsSeamOnSurface(&surface) != 1) return false;
    reach = std::fmax(reach, edges[i]->GetTolerance());
  }
  GxVector3d at;
  if (surface.EvaluatePoint(u, v, &at) != kGxSuccess) return false;
  const double margin = 2.0 * reach;
  for (uint32_t direction = 0; direction < 2; ++direction) {
    const bool closed = surface.IsClosedInDirection(box, direction, nullptr) == 1;
    for (int side = 0; side < 2; ++side) {
      const double su = direction == 0 ? (side == 0 ? box.UMin() : box.UMax()) : u;
      const double sv = direction == 1 ? (side == 0 ? box.VMin() : box.VMax()) : v;
      // A side that is no seam must shrink to a point.
      if (!closed && surface.IsDegenerateAt(su, sv, nullptr, nullptr, false) != 1) return false;
      GxVector3d onSide;
      if (surface.EvaluatePoint(su, sv, &onSide) != kGxSuccess || !((at - onSide).Length() > margin)) return false;
    }
  }
  return true;
}

}  // namespace

GxStatus GxFace::ClassifyParameterPoint(double u, double v, uint32_t mode, uint32_t inParameterSpace,
                                        GxClassRecord* record, const double* tolerance, GxEdge* hint) {
  if (record == nullptr || m_pSurface == nullptr) return kGxOutOfMemory;
  if (!std::isfinite(u) || !std::isfinite(v)) return kGxBadArgument;
  GxTA<GxEdge*> edges;
  GetEdges(edges);
  if (edges.GetCount() == 0) {
    GxTA<GxVertex*> vertices;
    GetVertices(vertices);
    if (vertices.GetCount() == 0 && m_oBox.UMin() <= u + 1e-12 && m_oBox.VMin() <= v + 1e-12 &&
        u - 1e-12 <= m_oBox.UMax() && v - 1e-12 <= m_oBox.VMax()) {
      SetInside(record, this, u, v);
      return kGxSuccess;
    }
  }
  {
    const double reach = std::fmax(m_dTolerance, inParameterSpace == 0 && tolerance != nullptr ? *tolerance : 0.0);
    if (inParameterSpace == 0 && InsideFaceOfSeams(*m_pSurface, edges, m_oBox, u, v, reach)) {
      SetInside(record, this, u, v);
      return kGxSuccess;
    }
  }
  if (mode == 0) {
    bool answered = false;
    const GxStatus status = ClassifyParameterPointByCache(u, v, record, &answered);
    if (status != kGxSuccess || answered) return status;
  }
  const GxStatus status = ClassifyParameterPointByRays(u, v, mode, inParameterSpace, record, tolerance, hint, edges);
  // With mode 0 a point of the face's box on an edge is inside, as the
  // trimmed cache answers it where it decides: the answer does not depend
  // on whether the cache was built.
  if (status == kGxSuccess && mode == 0 && record->m_uiKind == kGxClassOnEdge && m_oBox.UMin() <= u &&
      u <= m_oBox.UMax() && m_oBox.VMin() <= v && v <= m_oBox.VMax())
    SetInside(record, this, u, v);
  return status;
}

GxStatus GxFace::ClassifyParameterPointByRays(double u, double v, uint32_t mode, uint32_t inParameterSpace,
                                              GxClassRecord* record, const double* tolerance, GxEdge* hint,
                                              const GxTA<GxEdge*>& edges) {
  uint32_t winding = 0;
  GxTA<GxLoop*> loops;
  GetLoops(loops);
  for (uint32_t i = 0; i < loops.GetCount(); ++i) {
    const GxAttribute* attribute = loops[i] != nullptr ? loops[i]->FindAttribute(kCuttingLoopAttribute) : nullptr;
    if (attribute != nullptr && attribute->GetIntCount() > 0) winding |= static_cast<uint32_t>(attribute->GetInts()[0]);
  }

  GxTA<GxVertex*> vertices;
  if (hint == nullptr) GetVertices(vertices);
  const GxExtent2d natural = m_pSurface->GetNaturalUVDomain();
  const double r = inParameterSpace != 0 ? 1e-6 : m_dTolerance;
  const double classTolerance = inParameterSpace == 0 && tolerance != nullptr ? *tolerance : r;
  bool skipped[3] = {false, false, false};
  bool metNothing = false;
  // The point's own record where a ray that could not be classified starts
  // on the boundary: the point lies within the tolerance of an edge or a
  // vertex, which is its answer when no ray decides.
  GxClassRecord onBoundary;
  bool startsOnBoundary = false;
  const bool inBox = m_oBox.UMin() < u && u < m_oBox.UMax() && m_oBox.VMin() < v && v < m_oBox.VMax();
  GxStatus s = kGxBadArgument;
  // Two rays along the parameter directions, then one towards each target.
  const uint32_t targets = hint != nullptr ? 10 : vertices.GetCount() + edges.GetCount();
  for (uint32_t k = 1; k <= 2 + targets; ++k) {
    std::unique_ptr<GxCurve, CurveDeleter> ray;
    std::unique_ptr<GxCurve, CurveDeleter> line;
    if (k <= 2) {
      // k = 1 runs along v at constant u, k = 2 along u at constant v.
      const uint32_t running = k == 1 ? 1 : 0;
      const uint32_t windsBit = k == 1 ? 2 : 1;
      if ((winding & windsBit) == 0 && m_pSurface->IsClosedInDirection(m_oBox, running, nullptr) == 1) {
        skipped[k] = true;
        continue;
      }
      bool upper = k == 1 ? std::fabs(v - m_oBox.VMin()) <= std::fabs(v - m_oBox.VMax())
                          : std::fabs(u - m_oBox.UMin()) <= std::fabs(u - m_oBox.UMax());
      // A ray would end at a pole, where it meets no edge: it runs to the
      // other bound instead (a face between two poles has no such ray).
      const auto endsAtPole = [&](bool up) {
        const double farU = k == 1 ? u : (up ? m_oBox.UMax() : m_oBox.UMin());
        const double farV = k == 1 ? (up ? m_oBox.VMax() : m_oBox.VMin()) : v;
        return m_pSurface->IsDegenerateAt(farU, farV, nullptr, nullptr, false) == 1;
      };
      const bool turned = endsAtPole(upper);
      if (turned) {
        if (endsAtPole(!upper)) continue;
        upper = !upper;
      }
      GxCurve* made = nullptr;
      const GxStatus status = m_pSurface->CreateIsoCurveToBoundary(GetContext(), m_oBox, u, v, inParameterSpace != 0,
                                                                   upper, k == 1 ? 0 : 1, r / 3, &made);
      ray.reset(made);
      // The point on the bound the turned ray runs to: the other rays.
      if (turned && status == kGxDegenerate) continue;
      // The second ray, asked after a first that met nothing, that cannot
      // be made leaves the first's answer.
      if (status != kGxSuccess || ray == nullptr) {
        if (metNothing) break;
        return status != kGxSuccess ? status : kGxOutOfMemory;
      }
      GxVector3d start;
      GxExtent1d interval;
      ray->GetNaturalInterval(&interval);
      if (GxStatus e = ray->EvaluatePoint(interval.m_dMin, &start); e != kGxSuccess) return e;
    } else {
      const uint32_t j = k - 3;
      GxVector3d target;
      const GxEdge* edge = hint;
      double fraction = 0.1 * j;
      if (hint == nullptr && j < vertices.GetCount()) {
        target = vertices[j]->GetPoint();
        edge = nullptr;
      } else if (hint == nullptr) {
        edge = edges[j - vertices.GetCount()];
        fraction = 0.3 * j;
      }
      if (edge != nullptr) {
        if (edge->GetCurve() == nullptr) continue;
        const GxExtent1d& range = edge->GetInterval();
        const double t = std::clamp(range.m_dMin + fraction * (range.m_dMax - range.m_dMin), range.m_dMin,
                                    range.m_dMax);
        if (edge->GetCurve()->EvaluatePoint(t, &target) != kGxSuccess) continue;
      }
      GxSolutionArray feet;
      GxStatus status = kGxSuccess;
      {
        // The projection sees the whole surface, not what a face made of it.
        GxGeometryOwnerGuard guard(m_pSurface);
        GxSetGeometryOwner(m_pSurface, nullptr);
        status = m_pSurface->SolvePointDistance(m_oBox, kGxProblemNearest, target, r, nullptr, false, feet);
      }
      if (status != kGxSuccess || feet.GetCount() == 0) continue;
      const double su = feet[0].a.t1, sv = feet[0].a.t2;
      GxVector2d d{su - u, sv - v};
      const double length2 = d.x * d.x + d.y * d.y;
      if (length2 >= 1e-24 && std::fabs(length2 - 1.0) >= 1e-12) {
        const double length = std::sqrt(length2);
        d = {d.x / length, d.y / length};
      }
      // A target along a parameter direction already tried adds nothing.
      GxVector3d along;
      if (std::fabs(d.x) > 0.95 && !skipped[2]) {
        if (m_pSurface->EvaluatePoint(su, v, &along) == kGxSuccess && (along - target).Length() < 20 * r) continue;
      } else if (std::fabs(d.y) > 0.95 && !skipped[1]) {
        if (m_pSurface->EvaluatePoint(u, sv, &along) == kGxSuccess && (along - target).Length() < 20 * r) continue;
      }
      uint32_t crosses = 0;
      double clip[2] = {0.0, 0.0};
      GxClipLineToExtent2d(natural, GxVector2d{u, v}, GxVector2d{su - u, sv - v}, &crosses, clip);
      if (crosses == 0) continue;
      const GxVector3d z{u + clip[1] * (su - u), v + clip[1] * (sv - v), 0.0};
      GxBSplineCurve* made = nullptr;
      if (GxBSplineCurve::CreateLine(GetContext(), 2, GxVector3d{u, v, 0.0}, z, made) != kGxSuccess ||
          made == nullptr) {
        delete made;
        continue;
      }
      line.reset(made);
      GxExtent1d interval;
      line->GetNaturalInterval(&interval);
      GxBSplineCurve* onSurface = nullptr;
      double deviation = 0.0;
      status = m_pSurface->CreateCurveFromUVCurve(GetContext(), natural, *line, interval, r / 2, &deviation,
                                                  &onSurface, false);
      ray.reset(onSurface);
      if (status != kGxSuccess || ray == nullptr) {
        s = status != kGxSuccess ? status : kGxOutOfMemory;
        continue;
      }
      GxVector3d start;
      ray->GetNaturalInterval(&interval);
      if (GxStatus e = ray->EvaluatePoint(interval.m_dMin, &start); e != kGxSuccess) return e;
    }

    GxExtent1d interval;
    ray->GetNaturalInterval(&interval);
    const GxCurve* parameterCurve = inParameterSpace != 0 ? ray.get() : (k >= 3 ? line.get() : nullptr);
    GxClassInterval pieces[kRayPieces];
    GxCurveClass classifier(ray.get(), interval, parameterCurve, classTolerance, kRayPieces, pieces);
    if (classifier.GetPieceCount() == 0) return kGxOutOfMemory;
    s = ClassifyCurve(0, classifier);
    if (s != kGxSuccess) {
      const GxClassRecord& start = classifier.GetPiece(0)->m_oStart;
      if (!startsOnBoundary && (start.m_uiKind == kGxClassOnEdge || start.m_uiKind == kGxClassAtVertex)) {
        onBoundary = start;
        startsOnBoundary = true;
      }
      if (inParameterSpace != 0 && ClassifyParameterPoint(u, v, mode, 0, record, nullptr, nullptr) == kGxSuccess)
        return kGxSuccess;
      continue;
    }
    const GxClassInterval* first = classifier.GetPiece(0);
    if (classifier.GetPieceCount() == 1) {
      // A ray from a point of the box that meets no edge nor vertex on its
      // way to the box's bound tells nothing where that bound is no
      // boundary of the face (a side its surface shrinks to a point within
      // the tolerance, or a box short of the loops' extreme): the next ray
      // decides, and the point lies outside when none meets the boundary.
      if (inBox && first->m_oStart.m_uiKind == kGxClassUnclassified &&
          first->m_oInside.m_uiKind == kGxClassUnclassified && first->m_oEnd.m_uiKind == kGxClassUnclassified) {
        metNothing = true;
        continue;
      }
      *record = mode != 0 && first->m_oStart.m_uiKind != kGxClassUnclassified ? first->m_oStart : first->m_oInside;
      return kGxSuccess;
    }
    *record = first->m_oInside;
    if (first->m_oStart.m_uiKind == kGxClassOnEdge && first->m_oInside.m_uiKind == kGxClassUnclassified) {
      // A ray leaving the boundary along nothing decided: where its first
      // piece ends on the same loop, the second piece answers.
      const GxTopology* edge = first->m_oStart.m_pTopology;
      GxTA<GxLoopuse*> loopuses;
      GetLoopuses(loopuses);
      for (uint32_t l = 0; l < loopuses.GetCount(); ++l) {
        GxTA<GxEdge*> loopEdges;
        loopuses[l]->GetEdges(loopEdges);
        if (!Contains(loopEdges, edge)) continue;
        const GxClassRecord& end = first->m_oEnd;
        bool sameLoop = end.m_uiKind == kGxClassOnEdge && Contains(loopEdges, end.m_pTopology);
        if (end.m_uiKind == kGxClassAtVertex) {
          GxTA<GxVertex*> loopVertices;
          loopuses[l]->GetVertices(loopVertices);
          sameLoop = Contains(loopVertices, end.m_pTopology);
        }
        if (sameLoop) *record = classifier.GetPiece(1)->m_oInside;
        break;
      }
    }
    return kGxSuccess;
  }
  if (metNothing) {
    *record = GxClassRecord{};
    return kGxSuccess;
  }
  if (startsOnBoundary) {
    *record = onBoundary;
    return kGxSuccess;
  }
  return s;
}
