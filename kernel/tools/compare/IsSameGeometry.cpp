/*
 * Decides whether two curves, surfaces or boundary edges are defined by exactly the same values.
 * IsSameCurve and IsSameSurface first rule out a null or a differing type, then differing
 * placements and parameter maps, and only then switch on the type to compare what is particular to
 * it. Curves can carry surfaces and surfaces can carry curves, so the two functions call each
 * other until the carried geometry is used up. Edges are compared by model placement, then end
 * points, then curve. No state is kept between calls, and a definition that cannot be read gives
 * false.
 */
#include "tools/compare/IsSameGeometry.h"

#include "base/QmStrongAssertFailed.h"
#include "core/QmCstPtr.h"
#include "qmkgeom/QmgArray.h"
#include "qmkgeom/QmgBSplineCurve.h"
#include "qmkgeom/QmgBSplineSurface.h"
#include "qmkgeom/QmgBlendXt.h"
#include "qmkgeom/QmgCircle.h"
#include "qmkgeom/QmgCone.h"
#include "qmkgeom/QmgCurve.h"
#include "qmkgeom/QmgCurveOnSurface.h"
#include "qmkgeom/QmgCylinder.h"
#include "qmkgeom/QmgDerivedIntersectionCurve.h"
#include "qmkgeom/QmgEllipse.h"
#include "qmkgeom/QmgIntersectionCurve.h"
#include "qmkgeom/QmgOffsetSurface.h"
#include "qmkgeom/QmgSphere.h"
#include "qmkgeom/QmgSurfOfExtrusion.h"
#include "qmkgeom/QmgSurfOfRevolution.h"
#include "qmkgeom/QmgSurface.h"
#include "qmkgeom/QmgTorus.h"
#include "qmkgeom/QmgTypeIds.h"
#include "representation/QmBrepModel.h"
#include "representation/QmCoordinateSystem.h"
#include "tools/compare/QmCompareFaceData.h"
#include "topology/QmVertex.h"

namespace QmKernelTools::Compare {

namespace {

// The interval, scale and offset of two parameter maps (two missing maps
// are equal).
bool SameMap(const QmgParam1d* a, const QmgParam1d* b) {
  // With a map missing on one side only, the pointers differ and the answer is false. Returning
  // here also keeps the lines below from dereferencing null.
  if (a == nullptr || b == nullptr) return a == b;
  return a->GetInterval().m_dMin == b->GetInterval().m_dMin && a->GetInterval().m_dMax == b->GetInterval().m_dMax &&
         a->GetScale() == b->GetScale() && a->GetOffset() == b->GetOffset();
}

// Elements are compared in order with ==, so the same values in another order are different, while
// two empty arrays are equal.
template <class T>
bool SameArrays(const QmgArray<T>& a, const QmgArray<T>& b) {
  // The counts must be checked first, because the loop indexes b by the count of a.
  if (a.Count() != b.Count()) return false;
  for (uint32_t i = 0; i < a.Count(); ++i)
    if (!(a.Data()[i] == b.Data()[i])) return false;
  return true;
}

// Both objects as the class of their kind, or false.
template <class T, class B>
bool AsBoth(const B* a, const B* b, const T*& x, const T*& y) {
  // Both outputs are written even when the answer is false, and either may then be null, so
  // callers read them only after a true result.
  x = dynamic_cast<const T*>(a);
  y = dynamic_cast<const T*>(b);
  return x != nullptr && y != nullptr;
}

}  // namespace

// This can be called directly as well as through IsSameCurve, so it makes its own casts; a null or
// a curve of another class fails them and gives false. The stored definitions are compared, not
// the shapes: the same shape written with one extra knot counts as different.
bool IsSameBSplineCurve(const QmgCurve* a, const QmgCurve* b) {
  const auto* x = dynamic_cast<const QmgBSplineCurve*>(a);
  const auto* y = dynamic_cast<const QmgBSplineCurve*>(b);
  if (x == nullptr || y == nullptr) return false;
  QmgArray<QmgVector3d> points[2];
  QmgArray<double> weights[2], knots[2];
  QmgArray<uint32_t> multiplicities[2];
  uint32_t degree[2] = {0, 0}, dimension[2] = {0, 0};
  bool rational[2] = {false, false};
  const QmgBSplineCurve* curves[2] = {x, y};
  for (int k = 0; k < 2; ++k)
    if (curves[k]->GetDefinition(&points[k], &weights[k], &knots[k], &multiplicities[k], &degree[k], &dimension[k],
                                 &rational[k]) != 0)
      return false;
  if (degree[0] != degree[1] || dimension[0] != dimension[1] || rational[0] != rational[1]) return false;
  // Comparing the counts of all four arrays first turns away curves of different size before any
  // control point is walked.
  if (points[0].Count() != points[1].Count() || multiplicities[0].Count() != multiplicities[1].Count() ||
      knots[0].Count() != knots[1].Count() || weights[0].Count() != weights[1].Count())
    return false;
  return SameArrays(points[0], points[1]) && SameArrays(multiplicities[0], multiplicities[1]) &&
         SameArrays(knots[0], knots[1]) && SameArrays(weights[0], weights[1]);
}

bool IsSameBSplineSurface(const QmgSurface* a, const QmgSurface* b) {
  const auto* x = dynamic_cast<const QmgBSplineSurface*>(a);
  const auto* y = dynamic_cast<const QmgBSplineSurface*>(b);
  if (x == nullptr || y == nullptr) return false;
  QmgArray<QmgVector3d> points[2];
  QmgArray<double> weights[2], uKnots[2], vKnots[2];
  QmgArray<uint32_t> uMultiplicities[2], vMultiplicities[2];
  uint32_t uDegree[2] = {0, 0}, vDegree[2] = {0, 0};
  const QmgBSplineSurface* surfaces[2] = {x, y};
  for (int k = 0; k < 2; ++k)
    if (surfaces[k]->GetDefinition(&points[k], &weights[k], &uKnots[k], &vKnots[k], &uMultiplicities[k],
                                   &vMultiplicities[k], &uDegree[k], &vDegree[k]) != 0)
      return false;
  // GetDefinition delivers no rational flag for a surface, so the objects are asked directly. The
  // array sizes need no test of their own here, as SameArrays begins with them.
  if (uDegree[0] != uDegree[1] || vDegree[0] != vDegree[1] || x->IsRational() != y->IsRational()) return false;
  return SameArrays(points[0], points[1]) && SameArrays(uMultiplicities[0], uMultiplicities[1]) &&
         SameArrays(vMultiplicities[0], vMultiplicities[1]) && SameArrays(uKnots[0], uKnots[1]) &&
         SameArrays(vKnots[0], vKnots[1]) && SameArrays(weights[0], weights[1]);
}

bool IsSameCurve(const QmgCurve* a, const QmgCurve* b) {
  // Unlike in SameMap, two nulls are not the same here. Two derived curves that both lack their
  // intersection curve therefore compare as different.
  if (a == nullptr || b == nullptr || a->GetType() != b->GetType()) return false;
  // B-splines skip placement and map and are judged by their definition alone. Other kinds have
  // passed this test before the switch, so the cases below compare only what is left.
  if (!a->IsKindOf(kQmgTypeBSplineCurve) &&
      (!(a->GetPlacement() == b->GetPlacement()) || !SameMap(a->GetParameterization(), b->GetParameterization())))
    return false;
  switch (a->GetType()) {
    case kQmgTypeBSplineCurve:
      return IsSameBSplineCurve(a, b);
    case kQmgTypeEllipse: {
      const QmgEllipse *x, *y;
      // The placement only receives an output of GetDefinition and is not compared, since the
      // placements were found equal above. The radii must match in order: 2 and 1 are not the same
      // as 1 and 2.
      QmgAxis2Placement placement;
      double r[2][2] = {{0, 0}, {0, 0}};
      if (!AsBoth(a, b, x, y) || x->GetDefinition(&placement, &r[0][0], &r[0][1]) != 0 ||
          y->GetDefinition(&placement, &r[1][0], &r[1][1]) != 0)
        return false;
      return r[0][0] == r[1][0] && r[0][1] == r[1][1];
    }
    case kQmgTypeCircle: {
      const QmgCircle *x, *y;
      return AsBoth(a, b, x, y) && x->GetRadius() == y->GetRadius();
    }
    // Once placement and parameter map are equal, a line has nothing left that could differ.
    case kQmgTypeLine:
      return true;
    case kQmgTypeIntersectionCurve: {
      const QmgIntersectionCurve *x, *y;
      if (!AsBoth(a, b, x, y)) return false;
      const QmgArray<QmgIntersectionChartPoint>& p = x->GetChartPoints();
      const QmgArray<QmgIntersectionChartPoint>& q = y->GetChartPoints();
      if (p.Count() != q.Count()) return false;
      // Only the positions of the chart points count, taken in order. The same intersection
      // charted at other points is therefore different.
      for (uint32_t i = 0; i < p.Count(); ++i)
        if (!(p.Data()[i].m_position == q.Data()[i].m_position)) return false;
      return true;
    }
    case kQmgTypeDerivedIntersectionCurve: {
      const QmgDerivedIntersectionCurve *x, *y;
      if (!AsBoth(a, b, x, y)) return false;
      double s[2][2] = {{0, 0}, {0, 0}};
      x->GetParameters(&s[0][0], &s[0][1]);
      y->GetParameters(&s[1][0], &s[1][1]);
      // The two parameters are compared first because they are cheap; the intersection curve
      // behind them needs a full recursive comparison.
      return s[0][0] == s[1][0] && s[0][1] == s[1][1] && IsSameCurve(x->GetIntersectionCurve(), y->GetIntersectionCurve());
    }
    case kQmgTypeCurveOnSurface: {
      const QmgCurveOnSurface *x, *y;
      if (!AsBoth(a, b, x, y)) return false;
      return IsSameCurve(x->GetUVCurve(), y->GetUVCurve()) && IsSameSurface(x->GetSurface(), y->GetSurface());
    }
    default:
      return false;
  }
}

bool IsSameSurface(const QmgSurface* a, const QmgSurface* b) {
  if (a == nullptr || b == nullptr || a->GetType() != b->GetType()) return false;
  // A surface has two parameter maps and a swap flag, and all of them must agree: equal shapes
  // with u and v exchanged would give different parameters for the same point.
  if (!a->IsKindOf(kQmgTypeBSplineSurface) &&
      (!(a->GetPlacement() == b->GetPlacement()) || !SameMap(a->GetFirstSectionCurve(), b->GetFirstSectionCurve()) ||
       !SameMap(a->GetSecondSectionCurve(), b->GetSecondSectionCurve()) || a->IsUVSwapped() != b->IsUVSwapped()))
    return false;
  switch (a->GetType()) {
    case kQmgTypeBSplineSurface:
      return IsSameBSplineSurface(a, b);
    case kQmgTypeRevolutionSurface: {
      const QmgSurfOfRevolution *x, *y;
      if (!AsBoth(a, b, x, y)) return false;
      return x->m_axisOrigin == y->m_axisOrigin && x->m_axisX == y->m_axisX && x->m_axisY == y->m_axisY &&
             IsSameCurve(x->GetGeneratrix(), y->GetGeneratrix());
    }
    case kQmgTypeCone: {
      const QmgCone *x, *y;
      if (!AsBoth(a, b, x, y)) return false;
      return x->GetRadius() == y->GetRadius() && x->GetSemiAngle() == y->GetSemiAngle() &&
             x->GetApexParameter() == y->GetApexParameter();
    }
    case kQmgTypeCylinder: {
      const QmgCylinder *x, *y;
      return AsBoth(a, b, x, y) && x->GetRadius() == y->GetRadius();
    }
    case kQmgTypeSphere: {
      const QmgSphere *x, *y;
      return AsBoth(a, b, x, y) && x->GetRadius() == y->GetRadius();
    }
    case kQmgTypeTorus: {
      const QmgTorus *x, *y;
      if (!AsBoth(a, b, x, y)) return false;
      return x->m_dMajorRadius == y->m_dMajorRadius && x->m_dMinorRadius == y->m_dMinorRadius;
    }
    case kQmgTypeOffsetSurface: {
      const QmgOffsetSurface *x, *y;
      if (!AsBoth(a, b, x, y)) return false;
      // A basis that is itself an offset surface is followed down the chain. Each level must
      // match, so an offset of 2 over an offset of 3 is not the same as a single offset of 5.
      return x->GetOffsetDistance() == y->GetOffsetDistance() && IsSameSurface(x->GetBasisSurface(), y->GetBasisSurface());
    }
    case kQmgTypeExtrusionSurface: {
      const QmgSurfOfExtrusion *x, *y;
      if (!AsBoth(a, b, x, y)) return false;
      return x->m_sweep == y->m_sweep && IsSameCurve(x->GetBaseCurve(), y->GetBaseCurve());
    }
    case kQmgTypeBlendXt: {
      // The blend is defined by its three curves alone.
      const QmgBlendXt *x, *y;
      if (!AsBoth(a, b, x, y)) return false;
      return IsSameCurve(x->GetSpineCurve(), y->GetSpineCurve()) &&
             IsSameCurve(x->GetOriginCurve(), y->GetOriginCurve()) &&
             IsSameCurve(x->GetTangentCurve(), y->GetTangentCurve());
    }
    default:
      return false;
  }
}

bool IsSameCompareEdge(const QmCompareEdgeData& a, const QmCompareEdgeData& b) {
  if (a.m_pCoEdge.Get() == nullptr || b.m_pCoEdge.Get() == nullptr) ThrowStrongAssertFailed();
  const QmCoordinateSystem* csA =
      a.m_pFace != nullptr && a.m_pFace->m_pItem != nullptr ? a.m_pFace->m_pItem->GetCoordinateSystem() : nullptr;
  const QmCoordinateSystem* csB =
      b.m_pFace != nullptr && b.m_pFace->m_pItem != nullptr ? b.m_pFace->m_pItem->GetCoordinateSystem() : nullptr;
  // Passes only when both systems are missing or both are present and equal at tolerance 0.0.
  // Points and curves are compared below without applying a placement, so equal numbers mean equal
  // places only once this holds.
  if (csA != nullptr ? (csB == nullptr || !QmCoordinateSystem::IsEqual(csA, csB, 0.0)) : csB != nullptr) return false;
  QmCstPtr<QmVertex> startA, endA, startB, endB;
  a.m_pCoEdge->GetEdgeStartVertex(startA);
  a.m_pCoEdge->GetEdgeEndVertex(endA);
  b.m_pCoEdge->GetEdgeStartVertex(startB);
  b.m_pCoEdge->GetEdgeEndVertex(endB);
  // If even one of the four vertices is missing, the point test is skipped and the curves alone
  // decide.
  if (startA.Get() != nullptr && endA.Get() != nullptr && startB.Get() != nullptr && endB.Get() != nullptr) {
    QmgVector3d p[4];
    startA->GetPoint(p[0]);
    startB->GetPoint(p[1]);
    endA->GetPoint(p[2]);
    endB->GetPoint(p[3]);
    // Start is compared with start and end with end, so edges running opposite ways between two
    // distinct points are different. This also tells apart two arcs of one circle, whose curves
    // are equal because IsSameCurve knows nothing of an edge's interval.
    if (!(p[0] == p[1]) || !(p[2] == p[3])) return false;
  }
  QmCstPtr<QmgCurve> curveA, curveB;
  a.m_pCoEdge->GetEdgeCurve(curveA);
  b.m_pCoEdge->GetEdgeCurve(curveB);
  return IsSameCurve(curveA.Get(), curveB.Get());
}

}  // namespace QmKernelTools::Compare
