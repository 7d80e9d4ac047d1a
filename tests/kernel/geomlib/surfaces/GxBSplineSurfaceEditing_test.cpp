// Editing B-spline surfaces: cutting in two, exchanging u and v, affine
// reparametrisation and rebuilding, each checked by evaluating the edited
// surface against the original at the corresponding parameters.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "GxTestSurfaceShapes.h"
#include "geomlib/base/GxContext.h"
#include "geomlib/surfaces/GxBSplineSurface.h"

using namespace gxsurf;

namespace {

// A cubic-by-quadratic Bezier patch with a bumpy net.
GxBSplineSurface* MakeBezierPatch(GxContext* context) {
  // Four rows by three columns with v running fastest, the 12 points that degrees 3 and 2 need for
  // one span each way. The sine gives neighbouring points unrelated heights, so mixed-up rows or
  // columns show in the evaluated points.
  std::vector<GxVector3d> points;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 3; ++j) points.push_back({double(i), double(j), std::sin(1.0 + i * 1.7 + j * 0.9)});
  GxBSplineSurface* surface = nullptr;
  GxBSplineSurface::CreateWithMultiplicities(context, 3, 2, Points(points), Array<unsigned long>({4, 4}),
                                             Array<unsigned long>({3, 3}), Array<double>({0, 1}),
                                             Array<double>({0, 1}), nullptr, surface);
  return surface;
}

// Uses EXPECT because a gtest ASSERT can only return from a void function; after a failed
// evaluation the test is marked as failed but carries on with the point as it stands.
GxVector3d At(const GxSurface* s, double u, double v) {
  GxVector3d p;
  EXPECT_EQ(s->EvaluatePoint(u, v, &p), kGxSuccess);
  return p;
}

}  // namespace

// Cuts two surfaces in both directions and compares the pieces with the uncut surface at the same
// parameters, since a cut keeps the parametrisation. The source is reused from case to case, so a
// split must leave it unchanged; both pieces belong to the caller.
TEST(GxBSplineSurfaceEditing, SplitPiecesReproduceTheSurfaceAndMeetOnTheCut) {
  GxContext context(0, 0, 0, 0);
  GxBSplineSurface* patch = MakeBezierPatch(&context);
  GxBSplineSurface* cylinder = MakeCylinder(&context, 2.0, 3.0);
  ASSERT_NE(patch, nullptr);
  ASSERT_NE(cylinder, nullptr);
  struct Case {
    GxBSplineSurface* surface;
    // 0 cuts at a constant u, 1 at a constant v.
    uint32_t direction;
    double t;
  };
  // Inside a span, and on an interior knot of the rational cylinder.
  for (const Case& c : {Case{patch, 0, 0.5}, Case{patch, 1, 0.3}, Case{cylinder, 0, 0.5}, Case{cylinder, 0, 0.6},
                        Case{cylinder, 1, 0.25}}) {
    GxBSplineSurface *lower = nullptr, *upper = nullptr;
    ASSERT_EQ(c.surface->SplitAt(&context, c.t, c.direction, &lower, &upper), kGxSuccess) << c.t;
    // Along the cut direction the lower piece has to cover [0, t] and the upper one [t, 1]. A cut
    // at 0.3 gives [0, 0.3] and [0.3, 1], with neither piece rescaled to [0, 1].
    const GxExtent2d a = lower->GetNaturalUVDomain(), b = upper->GetNaturalUVDomain();
    EXPECT_DOUBLE_EQ(c.direction == 0 ? a.UMax() : a.VMax(), c.t);
    EXPECT_DOUBLE_EQ(c.direction == 0 ? b.UMin() : b.VMin(), c.t);
    EXPECT_DOUBLE_EQ(c.direction == 0 ? a.UMin() : a.VMin(), 0.0);
    EXPECT_DOUBLE_EQ(c.direction == 0 ? b.UMax() : b.VMax(), 1.0);
    // Steps of 0.125 are exact in binary, so both loops reach 1.0 itself and the far edges are
    // sampled too.
    for (double s = 0.0; s <= 1.0; s += 0.125)
      for (double r = 0.0; r <= 1.0; r += 0.125) {
        const double u = c.direction == 0 ? s : r, v = c.direction == 0 ? r : s;
        // A sample exactly on the cut goes to the lower piece; the loop after this one compares
        // the two pieces there.
        const GxBSplineSurface* piece = (c.direction == 0 ? u : v) <= c.t ? lower : upper;
        EXPECT_NEAR((At(piece, u, v) - At(c.surface, u, v)).Length(), 0.0, 1e-12) << u << " " << v;
      }
    for (double r = 0.0; r <= 1.0; r += 0.1) {
      const double u = c.direction == 0 ? c.t : r, v = c.direction == 0 ? r : c.t;
      EXPECT_NEAR((At(lower, u, v) - At(upper, u, v)).Length(), 0.0, 1e-13);
    }
    delete lower;
    delete upper;
  }
  // The ends of the knot range and beyond do not cut.
  for (double t : {0.0, 1.0, -0.5, 1.5, std::nan("")}) {
    // Both start as null so that the checks below can tell that a refused cut hands out no
    // surface, which the caller would otherwise have to delete.
    GxBSplineSurface *lower = nullptr, *upper = nullptr;
    EXPECT_EQ(patch->SplitAt(&context, t, 0, &lower, &upper), kGxBadArgument) << t;
    EXPECT_EQ(lower, nullptr);
    EXPECT_EQ(upper, nullptr);
  }
  GxBSplineSurface *lower = nullptr, *upper = nullptr;
  // The parameter 0.5 is a good one, so the refusal comes from the direction, which has to be 0 or
  // 1.
  EXPECT_EQ(patch->SplitAt(&context, 0.5, 2, &lower, &upper), kGxBadArgument);
  delete patch;
  delete cylinder;
}

// Swaps once and compares the surface with an untouched twin at exchanged parameters, then swaps
// again and compares the definitions. The closed direction has to move from u to v with the net,
// and back again.
TEST(GxBSplineSurfaceEditing, SwappingUAndVTransposesTheSurfaceAndItsClosure) {
  GxContext context(0, 0, 0, 0);
  GxBSplineSurface* cylinder = MakeCylinder(&context, 2.0, 3.0);
  ASSERT_NE(cylinder, nullptr);
  GxBSplineSurface* original = MakeCylinder(&context, 2.0, 3.0);
  const GxExtent2d d = cylinder->GetNaturalUVDomain();
  EXPECT_EQ(cylinder->IsClosedInDirection(d, 0, nullptr), 1u);
  EXPECT_EQ(cylinder->IsClosedInDirection(d, 1, nullptr), 0u);
  ASSERT_EQ(cylinder->SwapUV(), kGxSuccess);
  EXPECT_EQ(cylinder->GetDegree(0), 1);
  EXPECT_EQ(cylinder->GetDegree(1), 2);
  EXPECT_EQ(cylinder->GetControlPointCount(0), 2u);
  EXPECT_EQ(cylinder->GetControlPointCount(1), 9u);
  // The domain's bounds are exchanged in the same way, because the closure query takes its extent
  // in the surface's current u and v.
  const GxExtent2d swapped(d.VMin(), d.UMin(), d.VMax(), d.UMax());
  EXPECT_EQ(cylinder->IsClosedInDirection(swapped, 1, nullptr), 1u);
  EXPECT_EQ(cylinder->IsClosedInDirection(swapped, 0, nullptr), 0u);
  for (double u = 0.0; u <= 1.0; u += 0.1)
    for (double v = 0.0; v <= 1.0; v += 0.25)
      EXPECT_NEAR((At(cylinder, v, u) - At(original, u, v)).Length(), 0.0, 1e-13) << u << " " << v;
  ASSERT_EQ(cylinder->SwapUV(), kGxSuccess);
  // Index 0 holds the definition of the surface swapped twice, index 1 that of the untouched twin.
  uint32_t p[2], q[2];
  GxTA<GxVector3d> points[2];
  GxTA<unsigned long> mu[2], mv[2];
  GxTA<double> ku[2], kv[2], w[2];
  ASSERT_EQ(cylinder->GetDefinition(&p[0], &q[0], points[0], mu[0], mv[0], ku[0], kv[0], w[0]), kGxSuccess);
  ASSERT_EQ(original->GetDefinition(&p[1], &q[1], points[1], mu[1], mv[1], ku[1], kv[1], w[1]), kGxSuccess);
  EXPECT_EQ(p[0], p[1]);
  EXPECT_EQ(q[0], q[1]);
  ASSERT_EQ(points[0].GetCount(), points[1].GetCount());
  for (uint32_t i = 0; i < points[0].GetCount(); ++i) {
    EXPECT_NEAR((points[0][i] - points[1][i]).Length(), 0.0, 1e-15);
    EXPECT_DOUBLE_EQ(w[0][i], w[1][i]);
  }
  // Multiplicities run parallel to the distinct knots, so the knot count also bounds the loop over
  // them.
  ASSERT_EQ(ku[0].GetCount(), ku[1].GetCount());
  for (uint32_t i = 0; i < ku[0].GetCount(); ++i) EXPECT_EQ(mu[0][i], mu[1][i]);
  EXPECT_EQ(cylinder->IsClosedInDirection(d, 0, nullptr), 1u);
  delete cylinder;
  delete original;
}

// Maps the unit domain onto new ranges and looks up each original point at its mapped parameter;
// the shape must not move. The first call sends u to 10 + 20 u and leaves v alone.
TEST(GxBSplineSurfaceEditing, ReparametrisationMapsTheKnotsAffinely) {
  GxContext context(0, 0, 0, 0);
  GxBSplineSurface* patch = MakeBezierPatch(&context);
  GxBSplineSurface* original = MakeBezierPatch(&context);
  ASSERT_EQ(patch->Reparametrize(GxExtent2d(10.0, 0.0, 30.0, 1.0)), kGxSuccess);
  const GxExtent2d d = patch->GetNaturalUVDomain();
  EXPECT_DOUBLE_EQ(d.UMin(), 10.0);
  EXPECT_DOUBLE_EQ(d.UMax(), 30.0);
  // The v range asked for is the one the surface already has, so its ends must come back exactly
  // and not merely close.
  EXPECT_EQ(d.VMin(), 0.0);
  EXPECT_EQ(d.VMax(), 1.0);
  for (double u = 0.0; u <= 1.0; u += 0.125)
    for (double v = 0.0; v <= 1.0; v += 0.25)
      EXPECT_NEAR((At(patch, 10.0 + 20.0 * u, v) - At(original, u, v)).Length(), 0.0, 1e-13);
  // Both directions at once, onto a reversed-sign range.
  ASSERT_EQ(patch->Reparametrize(GxExtent2d(-4.0, -3.0, -2.0, 5.0)), kGxSuccess);
  // The new range starts from [10, 30] in u, yet the maps compose to u = -4 + 2 s and v = -3 + 8 t
  // in the original s and t. At s = t = 0.5 this gives (-3, 1).
  EXPECT_NEAR((At(patch, -3.0, 1.0) - At(original, 0.5, 0.5)).Length(), 0.0, 1e-13);
  delete patch;
  delete original;
}

// A rebuild either replaces the whole definition or changes nothing, so a caller can go on using
// the surface after an error.
TEST(GxBSplineSurfaceEditing, AFailedRebuildLeavesTheSurfaceAsItWas) {
  GxContext context(0, 0, 0, 0);
  GxBSplineSurface* patch = MakeBezierPatch(&context);
  const GxVector3d before = At(patch, 0.3, 0.7);
  // Six points cannot fill a 4 x 3 net.
  EXPECT_NE(patch->ReplaceDefinition(3, 2, Points(std::vector<GxVector3d>(6)), Array<unsigned long>({4, 4}),
                                     Array<unsigned long>({3, 3}), Array<double>({0, 1}), Array<double>({0, 1}),
                                     nullptr),
            kGxSuccess);
  // Exact equality is fair here: evaluating an unchanged surface twice at the same parameters
  // repeats the same arithmetic.
  EXPECT_EQ((At(patch, 0.3, 0.7) - before).Length(), 0.0);
  // A good definition replaces it.
  ASSERT_EQ(patch->ReplaceDefinition(1, 1,
                                     Points({{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {1, 1, 2}}),
                                     Array<unsigned long>({2, 2}), Array<unsigned long>({2, 2}),
                                     Array<double>({0, 1}), Array<double>({0, 1}), nullptr),
            kGxSuccess);
  // At the middle of a bilinear patch the four corners weigh 1/4 each, so z = 2 / 4 = 0.5. The
  // same object has gone from degrees 3 and 2 to 1 and 1.
  EXPECT_NEAR((At(patch, 0.5, 0.5) - GxVector3d{0.5, 0.5, 0.5}).Length(), 0.0, 1e-15);
  delete patch;
}

// Compares transformed and mirrored surfaces with the original point by point. Transform edits the
// surface in place, hence a new cylinder for each round, while mirroring makes a separate copy
// that the caller deletes.
TEST(GxBSplineSurfaceEditing, TransformsAndMirrorsMapEveryPointOfTheSurface) {
  GxContext context(0, 0, 0, 0);
  GxBSplineSurface* original = MakeCylinder(&context, 2.0, 3.0);
  GxAxis2Placement frame;
  const double c = std::cos(0.6), s = std::sin(0.6);
  ASSERT_EQ(frame.SetOriginAndAxes({1, -2, 5}, {c, s, 0}, {-s, c, 0}), kGxSuccess);
  // Three unequal factors show up an exchange of axes, and the negative one adds a reflection in
  // z.
  const double scales[3] = {2.0, 0.5, -3.0};
  // Null stands for no scaling. The cast is needed because the elements of a braced list must
  // deduce to one type, and a bare nullptr would not.
  for (const double* scale : {static_cast<const double*>(nullptr), scales}) {
    GxBSplineSurface* moved = MakeCylinder(&context, 2.0, 3.0);
    ASSERT_EQ(moved->Transform(frame, scale), kGxSuccess);
    for (double u = 0.0; u <= 1.0; u += 0.1)
      for (double v = 0.0; v <= 1.0; v += 0.5) {
        const GxVector3d p = At(original, u, v);
        // Scaling comes first, along the frame's own axes, and the frame's rotation and origin
        // follow. With the factors above, (1, 0, 0) becomes (2, 0, 0) and then about (2.65, -0.87,
        // 5); with unequal factors the reverse order would give another shape.
        const GxVector3d local = scale != nullptr ? GxVector3d{p.x * scale[0], p.y * scale[1], p.z * scale[2]} : p;
        EXPECT_NEAR((At(moved, u, v) - frame.TransformPoint(local)).Length(), 0.0, 1e-12) << u << " " << v;
      }
    delete moved;
  }
  // The world frame reflects z; a frame raised to z = 1 reflects about that plane.
  GxAxis2Placement raised;
  ASSERT_EQ(raised.SetOriginAndAxes({0, 0, 1}, {1, 0, 0}, {0, 1, 0}), kGxSuccess);
  for (const GxAxis2Placement& mirror : {GxAxis2Placement(), raised}) {
    GxBSplineSurface* copy = nullptr;
    ASSERT_EQ(original->CreateMirroredCopy(&context, mirror, &copy), kGxSuccess);
    for (double u = 0.0; u <= 1.0; u += 0.1) {
      const GxVector3d p = At(original, u, 0.7);
      // Reflection about the plane z = h sends z to 2 h - z, so with h = 1 a point at z = 3 goes
      // to -1. The short form holds because both frames have their x and y axes in a horizontal
      // plane.
      const GxVector3d expected{p.x, p.y, 2.0 * mirror.m_oOrigin.z - p.z};
      EXPECT_NEAR((At(copy, u, 0.7) - expected).Length(), 0.0, 1e-13);
    }
    delete copy;
  }
  delete original;
}

// Trims a new cylinder to each extent, then reads back the resulting domain and compares points at
// unchanged parameters. The domain can differ slightly from the request, because a bound close to
// a knot moves onto it.
TEST(GxBSplineSurfaceEditing, TrimmingKeepsTheShapeAndSnapsBoundsOntoKnots) {
  GxContext context(0, 0, 0, 0);
  GxBSplineSurface* original = MakeCylinder(&context, 2.0, 3.0);
  struct Case {
    GxExtent2d extent;
    // The domain after trimming; it differs from the request only in the case near knots, where
    // 0.25004 becomes 0.25.
    GxExtent2d expected;
  };
  const Case cases[] = {
      {GxExtent2d(0.2, 0.1, 0.7, 0.9), GxExtent2d(0.2, 0.1, 0.7, 0.9)},
      // Within 1e-4 of the knots 0.25 and 0.75: cut exactly there.
      {GxExtent2d(0.25004, 0.0, 0.74996, 1.0), GxExtent2d(0.25, 0.0, 0.75, 1.0)},
      {GxExtent2d(0.0, 0.3, 1.0, 1.0), GxExtent2d(0.0, 0.3, 1.0, 1.0)},
      {GxExtent2d(0.0, 0.0, 1.0, 1.0), GxExtent2d(0.0, 0.0, 1.0, 1.0)},
  };
  for (const Case& c : cases) {
    GxBSplineSurface* trimmed = MakeCylinder(&context, 2.0, 3.0);
    ASSERT_EQ(trimmed->TrimToUVDomain(c.extent), kGxSuccess);
    const GxExtent2d d = trimmed->GetNaturalUVDomain();
    EXPECT_DOUBLE_EQ(d.UMin(), c.expected.UMin());
    EXPECT_DOUBLE_EQ(d.VMin(), c.expected.VMin());
    EXPECT_DOUBLE_EQ(d.UMax(), c.expected.UMax());
    EXPECT_DOUBLE_EQ(d.VMax(), c.expected.VMax());
    // The cut knot vectors and net still have to form a valid surface, which matching points alone
    // would not show.
    EXPECT_TRUE(trimmed->PassesValidityCheck(1, nullptr));
    for (int i = 0; i <= 8; ++i)
      for (int j = 0; j <= 4; ++j) {
        // Sampled over the domain read back and not the one requested, so the grid includes the
        // snapped edges.
        const double u = d.UMin() + (d.UMax() - d.UMin()) * i / 8.0, v = d.VMin() + (d.VMax() - d.VMin()) * j / 4.0;
        EXPECT_NEAR((At(trimmed, u, v) - At(original, u, v)).Length(), 0.0, 1e-12) << u << " " << v;
      }
    delete trimmed;
  }
  // Extents reaching out of the domain, or empty, are refused unchanged.
  for (const GxExtent2d& bad : {GxExtent2d(-0.1, 0.0, 0.5, 1.0), GxExtent2d(0.2, 0.5, 0.6, 1.2),
                                GxExtent2d(0.4, 0.2, 0.4, 0.8)}) {
    // The three extents start below u = 0, end above v = 1 and have no width in u. Each goes to
    // the same surface, which must keep its domain for the next one.
    EXPECT_EQ(original->SetUVDomain(bad), kGxBadArgument);
    EXPECT_DOUBLE_EQ(original->GetNaturalUVDomain().UMax(), 1.0);
  }
  delete original;
}
