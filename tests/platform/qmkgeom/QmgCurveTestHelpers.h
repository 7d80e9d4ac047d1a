/*
 * Builds the sample curves that the curve tests loop over, and checks a curve's derivatives
 * against differences of its own values. The curves are made anew on each call, so a test may
 * change them without affecting another. Each carries a name that labels failures and also selects
 * the ones to be copied in reverse. Functions that return a value report problems with EXPECT,
 * because the ASSERT macros only work where the function returns void. A curve that could not be
 * made is therefore reported and left out, and the loops go on with the rest.
 */
#pragma once
// Helpers of the curve tests: one curve of every kind, finite-difference
// checks of derivatives, tilted placements.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "qmkgeom/QmKGeomCurveCreation.h"
#include "qmkgeom/QmgBSplineCurve.h"
#include "qmkgeom/QmgBlendBoundaryCurve.h"
#include "qmkgeom/QmgCircle.h"
#include "qmkgeom/QmgCompositeCurve.h"
#include "qmkgeom/QmgCurveOnSurface.h"
#include "qmkgeom/QmgCylinder.h"
#include "qmkgeom/QmgDerivedIntersectionCurve.h"
#include "qmkgeom/QmgEllipse.h"
#include "qmkgeom/QmgEquationCurve.h"
#include "qmkgeom/QmgHelixCurve.h"
#include "qmkgeom/QmgHyperbola.h"
#include "qmkgeom/QmgIntersectionCurve.h"
#include "qmkgeom/QmgLine.h"
#include "qmkgeom/QmgOffsetCurve.h"
#include "qmkgeom/QmgParabola.h"
#include "qmkgeom/QmgPolyline.h"
#include "qmkgeom/QmgTransformCurve.h"
#include "qmkgeom/QmgTrimmedCurve.h"

namespace qmgcurvetest {

constexpr double kPi = 3.14159265358979323846;

inline double Dist(const QmgVector3d& a, const QmgVector3d& b) { return std::sqrt((a - b).SquaredLength()); }

// A rotated, moved and scaled placement.
inline QmgAxis2Placement Tilted(double scale = 1.0) {
  QmgAxis2Placement p;
  double c = std::cos(0.3), s = std::sin(0.3);
  p.m_xAxis = QmgVector3d(c, s, 0.0);
  QmgVector3d y(-s, c, 0.0);
  // y is a unit vector perpendicular to both x and the z direction, so mixing it with z by cosine
  // and sine of 0.5 keeps it at unit length and perpendicular to x.
  p.m_yAxis = y * std::cos(0.5) + QmgVector3d(0, 0, 1) * std::sin(0.5);
  // Taken last, from the finished x and y, so the frame is right-handed and z has unit length too.
  p.m_zAxis = p.m_xAxis.Cross(p.m_yAxis);
  p.m_origin = QmgVector3d(1.5, -2.0, 0.75);
  // The scale has its own field and the axes stay unit vectors; tests that step along m_zAxis by a
  // distance depend on that.
  p.m_scale = QmgVector3d(scale, scale, scale);
  return p;
}

// The name is more than a label: AllKinds compares it to choose the curves it reverses, so
// renaming an entry there can silently drop its reversed copy.
struct NamedCurve {
  std::string name;
  QmgCountedPtr<QmgCurve> curve;
};

// A cubic with 6 poles needs 6 + 3 + 1 = 10 knots, and the multiplicities 4 + 1 + 1 + 4 supply
// them. Multiplicity 4 at both ends makes the curve start at the first pole and end at the last.
// Changing the poles, knots or degree means keeping this sum right.
inline QmgCountedPtr<QmgCurve> MakeBSpline(bool rational, uint32_t dimension = 3) {
  const QmgVector3d pts[6] = {{0, 0, 0}, {1, 2, 0.5}, {2, -1, 1}, {3, 0, 2}, {4, 1.5, 1}, {5, 0, 0}};
  const double w[6] = {1.0, 0.7, 1.3, 0.9, 2.0, 1.0};
  const double knots[4] = {0.0, 1.0, 2.5, 4.0};
  const uint32_t mults[4] = {4, 1, 1, 4};
  QmgCountedPtr<QmgBSplineCurve> b;
  EXPECT_EQ(QmgBSplineCurve::Create(pts, 6, rational ? w : nullptr, knots, mults, 4, 3, dimension, 0, &b), 0u);
  // The new pointer shares the object with b; the count kept in the object lets the curve outlive
  // b at the end of this function.
  return QmgCountedPtr<QmgCurve>(b.Get());
}

// One curve of each kind (and reversed and placed variants).
inline std::vector<NamedCurve> AllKinds() {
  std::vector<NamedCurve> v;
  // Takes the pointer by value, so the list holds its own reference and the caller can reuse c as
  // the output of the next creation.
  auto add = [&](const char* n, QmgCountedPtr<QmgCurve> c) {
    EXPECT_TRUE(c) << n;
    if (c) v.push_back({n, c});
  };
  QmgCountedPtr<QmgCurve> c;
  EXPECT_EQ(QmKGeomCreateLineCurve(QmgVector3d(1, 2, 3), QmgVector3d(4, -2, 5), 3, &c), 0u);
  add("segment", c);
  EXPECT_EQ(QmKGeomCreateLineCurve(QmgVector3d(0.5, 0.25, 0), QmgVector3d(0.5, 2, 0), 2, &c), 0u);
  add("uv line", c);
  EXPECT_EQ(QmKGeomCreateCircleCurve(Tilted(), 2.5, &c, 0.0, 360.0, 3), 0u);
  add("circle", c);
  EXPECT_EQ(QmKGeomCreateArcCurve(Tilted(1.5), 2.0, -0.5, 2.0, 3, &c), 0u);
  add("scaled arc", c);
  EXPECT_EQ(QmgEllipse::Create(Tilted(), 3.0, 1.25, 0.2, 5.0, 3, &c), 0u);
  add("ellipse arc", c);
  EXPECT_EQ(QmgParabola::Create(Tilted(), 0.75, QmgInterval(-2.0, 1.5), 3, &c), 0u);
  add("parabola", c);
  // The parameterisation read from files.
  EXPECT_EQ(QmgParabola::Create(Tilted(), 0.75, QmgInterval(-2.0, 1.5), 3, &c), 0u);
  if (c) static_cast<QmgParabola*>(c.Get())->m_uiForm = 0;
  add("form-0 parabola", c);
  EXPECT_EQ(QmgHyperbola::Create(Tilted(), 1.5, 0.8, QmgInterval(-1.2, 2.0), 3, &c), 0u);
  add("hyperbola", c);
  const QmgVector3d pl[4] = {{0, 0, 0}, {1, 0, 0}, {2, 1, 0}, {3, 1, 1}};
  EXPECT_EQ(QmKGeomCreatePolylineCurve(pl, 4, 3, &c), 0u);
  add("polyline", c);
  add("bspline", MakeBSpline(false));
  add("rational bspline", MakeBSpline(true));
  add("2d rational bspline", MakeBSpline(true, 2));
  {
    QmgCountedPtr<QmgCurve> seg, arc;
    EXPECT_EQ(QmKGeomCreateLineCurve(QmgVector3d(0, 0, 0), QmgVector3d(5, 0, 0), 3, &seg), 0u);
    QmgAxis2Placement p;
    // With this centre and radius 2, the arc begins at (5, 0, 0), where the segment ends, and
    // finishes at (5, 4, 0).
    p.m_origin = QmgVector3d(5, 2, 0);
    EXPECT_EQ(QmKGeomCreateArcCurve(p, 2.0, -kPi / 2, kPi / 2, 3, &arc), 0u);
    // parts holds plain pointers, so this local has to keep the B-spline alive until Create has
    // run. Its ends are (0, 0, 0) and (5, 0, 0), hence the gap after the arc in either direction.
    QmgCountedPtr<QmgCurve> keep = MakeBSpline(false);
    QmgCurve* parts[3] = {seg.Get(), arc.Get(), keep.Get()};
    // The B-spline is not joined; the composite is still evaluable.
    bool senses[3] = {true, true, false};
    QmgCountedPtr<QmgCompositeCurve> comp;
    EXPECT_EQ(QmgCompositeCurve::Create(parts, senses, 3, &comp), 0u);
    add("composite", QmgCountedPtr<QmgCurve>(comp.Get()));
  }
  {
    QmgCountedPtr<QmgSurface> cyl;
    EXPECT_EQ(QmgCylinder::Create(Tilted(), 2.0, &cyl), 0u);
    QmgCountedPtr<QmgCurve> uv;
    QmgDomain d = cyl->GetDomain();
    // The range comes from the cylinder's own domain, so the line stays within it however the
    // surface is parameterised.
    double u0 = d.m_min.m_dX, u1 = d.m_min.m_dX + 0.5 * (d.m_max.m_dX - d.m_min.m_dX);
    EXPECT_EQ(QmKGeomCreateLineCurve(QmgVector3d(u0, 0.5, 0), QmgVector3d(u1, 3.0, 0), 2, &uv), 0u);
    EXPECT_EQ(QmKGeomCombineCountedGeometries(cyl.Get(), uv.Get(), &c), 0u);
    add("curve on cylinder", c);
  }
  {
    QmgCountedPtr<QmgCurve> basis;
    EXPECT_EQ(QmKGeomCreateArcCurve(QmgAxis2Placement(), 3.0, 0.0, 2.0, 3, &basis), 0u);
    EXPECT_EQ(QmgOffsetCurve::Create(basis.Get(), QmgVector3d(0, 0, 1), 0.5, &c), 0u);
    add("offset", c);
  }
  {
    QmgIntersectionChartPoint pts[3];
    for (int i = 0; i < 3; ++i) {
      double a = i * 0.6;
      pts[i].m_position = QmgVector3d(std::cos(a), std::sin(a), 0.1 * i);
      // The exact derivative of the position: z rises by 0.1 for every 0.6 of the parameter, hence
      // 0.1 / 0.6. The positions, tangents and parameters must be changed together.
      pts[i].m_tangent = QmgVector3d(-std::sin(a), std::cos(a), 0.1 / 0.6);
      pts[i].m_dParameter = a;
    }
    EXPECT_EQ(QmgIntersectionCurve::Create(nullptr, nullptr, pts, 3, &c), 0u);
    add("intersection", c);
    QmgCountedPtr<QmgCurve> derived;
    // The range 0.2 to 1.0 lies inside the chart's 0 to 1.2. The cast holds because c was just
    // made as an intersection curve.
    EXPECT_EQ(QmgDerivedIntersectionCurve::Create(static_cast<QmgIntersectionCurve*>(c.Get()), 0.2, 1.0, &derived), 0u);
    if (derived) v.push_back({"derived intersection", derived});
  }
  {
    const double px[3] = {1.0, 2.0, 0.5};
    QmgMathFunction1d* x = QmgMathFunction1d::CreatePolynomial(px, 3);
    QmgMathFunction1d* y = new QmgMathFunction1d();
    y->m_uiType = 903;
    for (double d : {2.0, 0.3, 1.5, 1.0}) y->m_values.Append(d);
    const double pn[2] = {1.0, 1.0}, pd[3] = {2.0, 0.0, 1.0};
    QmgMathFunction1d* z = new QmgMathFunction1d();
    z->m_uiType = 904;
    z->m_children.Append(QmgMathFunction1d::CreatePolynomial(pn, 2));
    z->m_children.Append(QmgMathFunction1d::CreatePolynomial(pd, 3));
    EXPECT_EQ(QmgEquationCurve::Create(x, y, z, QmgInterval(-1.0, 2.0), &c), 0u);
    add("equation", c);
    EXPECT_EQ(QmgHelixCurve::Create(QmgVector3d(1, 0, 0), QmgVector3d(0, 0, 2), QmgVector3d(3, 0, 1), 2.0, 0.3, true,
                                    QmgInterval(0.0, 4 * kPi), &c),
              0u);
    add("helix", c);
    // The first two columns have lengths 2 and 1, so the map stretches unevenly and the circular
    // arc becomes part of an ellipse.
    const QmgVector3d columns[3] = {{0, 2, 0}, {-1, 0, 0}, {0.5, 0, 1}};
    QmgCountedPtr<QmgCurve> arc;
    EXPECT_EQ(QmKGeomCreateArcCurve(QmgAxis2Placement(), 1.0, 0.0, 2.0, 3, &arc), 0u);
    EXPECT_EQ(QmgTransformCurve::Create(arc.Get(), QmgMathFunction3d::CreateLinear(columns, QmgVector3d(1, 1, 1)), &c),
              0u);
    add("transform", c);
  }
  // Reversed copies of a few kinds.
  for (size_t i = 0, n = v.size(); i < n; ++i) {
    // The reference points into v, which grows below. It is last used to build the new record,
    // before push_back can move the storage, and each round takes a new one. Since n is fixed
    // beforehand, the reversed copies are not visited.
    const std::string& name = v[i].name;
    if (name != "circle" && name != "bspline" && name != "polyline" && name != "ellipse arc") continue;
    QmgCountedPtr<QmgCurve> r;
    // Reversal acts on a clone, as the forward curve is still in the list.
    EXPECT_EQ(v[i].curve->Clone(&r), 0u);
    EXPECT_EQ(r->Reverse(), 0u);
    v.push_back({"reversed " + name, r});
  }
  return v;
}

// First and second derivatives against central differences of the
// orders below, at the parameter (one-sided near the ends).
inline void ExpectDerivativesMatch(const QmgCurve& c, double t, double relTol, const std::string& what) {
  // Needs t inside an interval of non-zero length, otherwise the step below becomes zero and the
  // division fails.
  QmgVector3d d[3], p[3], m[3];
  ASSERT_EQ(c.EvaluateDerivativesAt(t, 2, 0.0, false, d), 0u) << what;
  QmgInterval iv = c.GetInterval();
  double h = 1e-6 * std::max(1.0, iv.Length());
  // Clamping makes the difference one-sided at an end, so the division uses the true width tp - tm
  // and not 2h.
  double tp = std::min(t + h, iv.m_dMax), tm = std::max(t - h, iv.m_dMin);
  ASSERT_EQ(c.EvaluateDerivativesAt(tp, 2, 0.0, false, p), 0u);
  ASSERT_EQ(c.EvaluateDerivativesAt(tm, 2, 0.0, false, m), 0u);
  // The error is measured against the larger derivative; the floor of 1e-9 keeps the tolerance
  // above zero where both vanish.
  double scale = std::max({1e-9, std::sqrt(d[1].SquaredLength()), std::sqrt(d[2].SquaredLength())});
  for (int k = 1; k <= 2; ++k) {
    // Order 1 differences the points and order 2 differences the first derivatives, so a wrong
    // first derivative can show up in both.
    QmgVector3d fd = (p[k - 1] - m[k - 1]) * (1.0 / (tp - tm));
    EXPECT_LE(Dist(fd, d[k]), relTol * scale) << what << " order " << k << " at t = " << t;
  }
}

}  // namespace qmgcurvetest
