// The adapter surface over the sibling library's surfaces: evaluation at
// mapped parameters through scaled, offset, reversed and swapped maps and
// scaled placements, the orientation of its normals, its parameterisation
// edits, degeneracy in library order and the factory's answers.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "GxTestKernelSurfaces.h"
#include "geomlib/adapters/GxQmgSurface.h"
#include "geomlib/base/GxContext.h"

namespace {

using namespace gxqmsurf;

// Compares the adapter with the kernel surface it wraps: each test evaluates the kernel directly
// at parameters mapped by hand or by the adapter's map, and expects the adapter's points, partials
// and normals to match. Scale sets the size of an error, relative for vectors longer than 1 and
// absolute below, so short vectors do not demand impossible accuracy. The later tests edit the map
// and the placement step by step, so their calls depend on the state left by the ones before.
// Output variables often start at values no call would give, to show whether they were written.
double Scale(const GxVector3d& v) { return std::max(1.0, v.Length()); }

TEST(GxQmgSurface, AgreesWithTheKernelSurfaceAtMappedParametersUnderEveryMapAndPlacement) {
  for (const Kernel& k : KernelSurfaces()) {
    for (const Edit& e : kEdits) {
      const std::string what = std::string(k.name) + ", " + e.name;
      GxQmgSurface* adapter = MakeAdapter(k.surface, e);
      ASSERT_NE(adapter, nullptr) << what;
      const GxExtent2d d = adapter->GetNaturalUVDomain();
      ASSERT_LT(d.UMin(), d.UMax()) << what;
      // All fractions lie well inside the domain, so the small steps used for the differences
      // below do not leave it.
      for (const double fu : {0.21, 0.5, 0.83}) {
        for (const double fv : {0.17, 0.62}) {
          const double u = d.UMin() + fu * (d.UMax() - d.UMin()), v = d.VMin() + fv * (d.VMax() - d.VMin());
          // The point: the kernel point at the mapped parameters, placed.
          const GxVector2d st = adapter->GetParamMap().ToKernel({u, v}, true);
          // Asks the kernel surface itself and not the adapter, so the expected point depends on
          // the adapter only through its map and placement.
          QmgVector3d q;
          ASSERT_EQ(k.surface->Evaluate(QmgVector2d(st.x, st.y), &q), 0u) << what;
          GxVector3d expected{q.m_dX, q.m_dY, q.m_dZ};
          if (adapter->HasTransformation()) adapter->GetTransformation().MapPoint(expected, &expected);
          GxVector3d p;
          ASSERT_EQ(adapter->EvaluatePoint(u, v, &p), kGxSuccess) << what;
          EXPECT_LT((p - expected).Length(), 1e-12 * Scale(expected)) << what;

          // Partials to (2, 1) against central differences of the
          // adapter's own points and first partials.
          GxVector3d d21[6];
          ASSERT_EQ(adapter->Evaluate(u, v, 2, 1, 0, 0, 0, d21), kGxSuccess) << what;
          EXPECT_LT((d21[0] - p).Length(), 1e-12 * Scale(p)) << what;
          // Steps follow the size of the domain, so a range of 360 degrees and a range of 1 are
          // treated alike. Central differences have an error of order h squared, which the
          // tolerances below allow for.
          const double hu = 1e-5 * (d.UMax() - d.UMin()), hv = 1e-5 * (d.VMax() - d.VMin());
          GxVector3d a, b;
          adapter->EvaluatePoint(u + hu, v, &a);
          adapter->EvaluatePoint(u - hu, v, &b);
          const GxVector3d su = (1.0 / (2 * hu)) * (a - b);
          adapter->EvaluatePoint(u, v + hv, &a);
          adapter->EvaluatePoint(u, v - hv, &b);
          const GxVector3d sv = (1.0 / (2 * hv)) * (a - b);
          EXPECT_LT((d21[2] - su).Length(), 1e-6 * Scale(su)) << what << " Su";
          EXPECT_LT((d21[1] - sv).Length(), 1e-6 * Scale(sv)) << what << " Sv";
          // Second partials come from differences of first partials. Differencing points twice
          // would divide by h squared and drown the result in rounding.
          GxVector3d up[2], down[2];
          ASSERT_EQ(adapter->Evaluate(u + hu, v, 1, 0, 0, 0, 0, up), kGxSuccess);
          ASSERT_EQ(adapter->Evaluate(u - hu, v, 1, 0, 0, 0, 0, down), kGxSuccess);
          const GxVector3d suu = (1.0 / (2 * hu)) * (up[1] - down[1]);
          EXPECT_LT((d21[4] - suu).Length(), 1e-5 * Scale(suu)) << what << " Suu";
          GxVector3d left[2], right[2];
          ASSERT_EQ(adapter->Evaluate(u + hu, v, 0, 1, 0, 0, 0, right), kGxSuccess);
          ASSERT_EQ(adapter->Evaluate(u - hu, v, 0, 1, 0, 0, 0, left), kGxSuccess);
          const GxVector3d suv = (1.0 / (2 * hu)) * (right[1] - left[1]);
          EXPECT_LT((d21[3] - suv).Length(), 1e-5 * Scale(suv)) << what << " Suv";

          // The unit normal turns with the library's Su x Sv.
          GxVector3d n;
          ASSERT_EQ(adapter->ComputeUnitNormal(u, v, 0, 0, &n), kGxSuccess) << what;
          GxVector3d cross = Cross(d21[2], d21[1]);
          // Where the partials are parallel or vanish there is no cross product to compare with,
          // so the check is left out there.
          if (cross.Normalize() == kGxSuccess) {
            EXPECT_LT((n - cross).Length(), 1e-9) << what << " normal";
          }
        }
      }
      delete adapter;
    }
  }
}

TEST(GxQmgSurface, MapsTheDerivativeOrdersAndSidesOfASwappedMapToTheKernel) {
  // Orders (2, 1) on a swapped map: the kernel is asked for (1, 2), and
  // the library's Suu is the kernel's Stt.
  QmgCountedPtr<QmgSurface> kernel = KernelSpline();
  GxQmgSurface* adapter = MakeAdapter(kernel, kEdits[3]);
  ASSERT_NE(adapter, nullptr);
  const double u = 1.3, v = 0.35;
  QmgVector3d partials[kQmgSurfaceMaxDerivativeCount];
  // The parameters are exchanged by hand: the library's (1.3, 0.35) is the kernel's (0.35, 1.3).
  ASSERT_EQ(kernel->EvaluateDerivativesAt(QmgVector2d(v, u), 2, nullptr, 0, partials), 0u);
  GxVector3d out[6];
  ASSERT_EQ(adapter->Evaluate(u, v, 2, 1, 0, 0, 0, out), kGxSuccess);
  // With order 2 the kernel's rows are 3 wide, s order first, so index 2 is Stt and index 4 is
  // Sst. The adapter's own rows are 2 wide for orders (2, 1), which is why its Suu sits at 4 and
  // its Suv at 3.
  const QmgVector3d& stt = partials[0 * 3 + 2];
  const QmgVector3d& sst = partials[1 * 3 + 1];
  EXPECT_LT((out[4] - GxVector3d{stt.m_dX, stt.m_dY, stt.m_dZ}).Length(), 1e-12);
  EXPECT_LT((out[3] - GxVector3d{sst.m_dX, sst.m_dY, sst.m_dZ}).Length(), 1e-12);
  // Above the kernel's orders, and at a parameter that is not a number.
  GxVector3d many[36];
  EXPECT_EQ(adapter->Evaluate(u, v, 5, 0, 0, 0, 0, many), kGxBadArgument);
  EXPECT_EQ(adapter->Evaluate(std::nan(""), v, 1, 1, 0, 0, 0, out), kGxBadArgument);
  EXPECT_EQ(adapter->EvaluatePoint(u, std::nan(""), out), kGxBadArgument);
  delete adapter;
}

TEST(GxQmgSurface, TurnsTheNormalOverForOneReversedDirectionOrASwapButNotForBoth) {
  QmgCountedPtr<QmgSurface> kernel = KernelSpline();
  QmgVector3d kn;
  ASSERT_EQ(kernel->EvaluateNormal(QmgVector2d(0.3, 1.1), &kn), 0u);
  const GxVector3d k{kn.m_dX, kn.m_dY, kn.m_dZ};
  struct Row {
    bool reverse, swap;
    // The product of both effects: a reversal changes the sign of one partial, a swap exchanges
    // the factors of the cross product. Each turns the normal over, and together they cancel.
    double sign;
  } rows[] = {{false, false, 1.0}, {true, false, -1.0}, {false, true, -1.0}, {true, true, 1.0}};
  for (const Row& r : rows) {
    GxQmgSurface* adapter = nullptr;
    ASSERT_EQ(GxQmgSurface::Create(nullptr, kernel, &adapter), kGxSuccess);
    if (r.reverse) {
      ASSERT_EQ(adapter->ReverseDirection(0), kGxSuccess);
    }
    if (r.swap) {
      ASSERT_EQ(adapter->SwapUV(), kGxSuccess);
    }
    // Maps the fixed kernel point back through the edited map, so both normals are taken at the
    // same place on the surface. Without this step a sign error could not be told from a different
    // point.
    GxVector2d uv = adapter->GetParamMap().FromKernel({0.3, 1.1}, true, nullptr, nullptr);
    GxVector3d n;
    ASSERT_EQ(adapter->ComputeUnitNormal(uv.x, uv.y, 0, 0, &n), kGxSuccess);
    EXPECT_LT((n - r.sign * k).Length(), 1e-12) << r.reverse << r.swap;
    delete adapter;
  }
}

TEST(GxQmgSurface, ReportsDegeneracyInLibraryOrder) {
  // The sphere's poles: Su vanishes (u the angle around the axis).
  QmgCountedPtr<QmgSurface> sphere;
  ASSERT_EQ(QmgSphere::Create(Frame(), 1.0, &sphere), 0u);
  for (const bool swap : {false, true}) {
    GxQmgSurface* adapter = nullptr;
    ASSERT_EQ(GxQmgSurface::Create(nullptr, sphere, &adapter), kGxSuccess);
    if (swap) {
      ASSERT_EQ(adapter->SwapUV(), kGxSuccess);
    }
    const GxExtent2d d = adapter->GetNaturalUVDomain();
    // The pole is the upper end of the kernel's second parameter, which a swapped adapter sees as
    // u. The 40 is just some angle around the axis.
    const double u = swap ? d.UMax() : 40.0, v = swap ? 40.0 : d.VMax();
    uint32_t direction = 7;
    EXPECT_EQ(adapter->IsDegenerateAt(u, v, &direction, nullptr, false), 1u) << swap;
    EXPECT_EQ(direction, swap ? 1u : 0u);
    // The library's own test agrees on the vanishing partial.
    uint32_t libraryDirection = 7;
    // The qualified call runs the base class's own test in place of the override, so the two
    // answers are reached independently.
    EXPECT_EQ(adapter->GxSurface::IsDegenerateAt(u, v, &libraryDirection, nullptr, false), 1u);
    EXPECT_EQ(libraryDirection, direction);
    // A regular point leaves the direction alone.
    direction = 7;
    // Away from the poles with and without the swap: the latitude is -90 + 20 = -70 when swapped
    // and -90 + 60 = -30 when not.
    EXPECT_EQ(adapter->IsDegenerateAt(d.UMin() + 20.0, d.VMin() + 60.0, &direction, nullptr, false), 0u);
    EXPECT_EQ(direction, 7u);
    delete adapter;
  }
}

TEST(GxQmgSurface, KeepsNoPlacementForTheIdentityAndComposesOthers) {
  QmgCountedPtr<QmgSurface> kernel = KernelSpline();
  GxQmgSurface adapter(kernel);
  ASSERT_TRUE(adapter.GetParamMap().HasMaps());
  EXPECT_EQ(adapter.SetTransformation(Placement(2.0, 2.0, 3.0)), kGxSuccess);
  EXPECT_TRUE(adapter.HasTransformation());
  EXPECT_EQ(adapter.SetTransformation(GxScaledPlacement{}), kGxSuccess);
  EXPECT_FALSE(adapter.HasTransformation());
  // Without a placement the getter still answers, with unit scales, so callers may read it without
  // asking first.
  EXPECT_EQ(adapter.GetTransformation().m_adScales[2], 1.0);
  // Scales (2, 2, 2) without rotation: the point doubled and moved, the
  // first partials doubled.
  GxAxis2Placement moved;
  moved.m_oOrigin = {1.0, -1.0, 0.5};
  const double scales[3] = {2.0, 2.0, 2.0};
  ASSERT_EQ(adapter.Transform(moved, scales), kGxSuccess);
  GxVector3d placed[4];
  ASSERT_EQ(adapter.Evaluate(0.5, 1.0, 1, 1, 0, 0, 0, placed), kGxSuccess);
  QmgVector3d kp[9];
  ASSERT_EQ(kernel->EvaluateDerivativesAt(QmgVector2d(0.5, 1.0), 1, nullptr, 0, kp), 0u);
  // The scale is applied before the move: a kernel point p becomes 2p + (1, -1, 0.5). The partials
  // below are doubled but not moved, since a translation has no effect on them.
  EXPECT_LT((placed[0] - (GxVector3d{1.0, -1.0, 0.5} + 2.0 * GxVector3d{kp[0].m_dX, kp[0].m_dY, kp[0].m_dZ})).Length(),
            1e-12);
  EXPECT_LT((placed[2] - 2.0 * GxVector3d{kp[2].m_dX, kp[2].m_dY, kp[2].m_dZ}).Length(), 1e-12);
  EXPECT_LT((placed[1] - 2.0 * GxVector3d{kp[1].m_dX, kp[1].m_dY, kp[1].m_dZ}).Length(), 1e-12);
  // A copy carries the map and the placement and shares the kernel surface.
  GxContext context(0, 0, 0, 0);
  GxSurface* copy = nullptr;
  // The context is declared before the copy and the copy is deleted by hand, so the copy is gone
  // before the context it was made in.
  ASSERT_EQ(adapter.Copy(&context, &copy), kGxSuccess);
  GxVector3d a, b;
  ASSERT_EQ(adapter.EvaluatePoint(0.7, 0.3, &a), kGxSuccess);
  ASSERT_EQ(copy->EvaluatePoint(0.7, 0.3, &b), kGxSuccess);
  EXPECT_EQ((a - b).Length(), 0.0);
  EXPECT_EQ(static_cast<GxQmgSurface*>(copy)->GetKernelSurface(), kernel.Get());
  delete copy;
}

TEST(GxQmgSurface, AnswersItsDomainPeriodsKnotsAndReparametrizationNeed) {
  QmgCountedPtr<QmgSurface> cylinder;
  ASSERT_EQ(QmgCylinder::Create(Frame(), 1.0, &cylinder), 0u);
  cylinder = Bounded(cylinder, QmgDomain(0.0, 2.0, 360.0, 5.0));
  GxQmgSurface* adapter = nullptr;
  ASSERT_EQ(GxQmgSurface::Create(nullptr, cylinder, &adapter), kGxSuccess);
  EXPECT_EQ(adapter->GetReferenceCount(), 0u);
  EXPECT_FALSE(adapter->NeedsReparametrization());
  double length = 0.0;
  EXPECT_TRUE(adapter->GetPeriodInDirection(0, &length));
  EXPECT_DOUBLE_EQ(length, 360.0);
  // The length is written even when the answer is no: here it is the height of the piece, 5 - 2 =
  // 3.
  EXPECT_FALSE(adapter->GetPeriodInDirection(1, &length));
  EXPECT_DOUBLE_EQ(length, 3.0);
  EXPECT_EQ(adapter->IsClosedInDirection(adapter->GetNaturalUVDomain(), 0, nullptr), 1u);
  EXPECT_EQ(adapter->IsClosedInDirection(adapter->GetNaturalUVDomain(), 1, nullptr), 0u);
  GxTA<double> knots;
  EXPECT_EQ(adapter->GetKnots(1, knots, nullptr), kGxSuccess);
  ASSERT_EQ(knots.GetCount(), 2u);
  EXPECT_EQ(knots[0], 2.0);
  EXPECT_EQ(knots[1], 5.0);
  // Direction 2 is answered with success, but the list keeps the two knots it already had.
  EXPECT_EQ(adapter->GetKnots(2, knots, nullptr), kGxSuccess);
  EXPECT_EQ(knots.GetCount(), 2u);
  EXPECT_EQ(adapter->GetDegree(0), 1);
  // Swapped: the closed direction is the library's v.
  ASSERT_EQ(adapter->SwapUV(), kGxSuccess);
  EXPECT_EQ(adapter->IsClosedInDirection(adapter->GetNaturalUVDomain(), 1, nullptr), 1u);
  EXPECT_EQ(adapter->IsClosedInDirection(adapter->GetNaturalUVDomain(), 0, nullptr), 0u);
  // A second swap undoes the first, so the checks that follow start from the original map again.
  ASSERT_EQ(adapter->SwapUV(), kGxSuccess);
  // Edits: a direction other than 0 or 1 and an inverted box are refused
  // and leave the map as it was.
  EXPECT_EQ(adapter->ReverseDirection(2), kGxBadArgument);
  EXPECT_NE(adapter->Reparametrize(GxExtent2d(1.0, 1.0, 0.0, 0.0)), kGxSuccess);
  // Trimming may only shrink the domain: 400 reaches beyond the 360 degrees that are there.
  EXPECT_EQ(adapter->TrimToUVDomain(GxExtent2d(0.0, 2.0, 400.0, 5.0)), kGxBadArgument);
  EXPECT_FALSE(adapter->NeedsReparametrization());
  // From here on the map differs from the kernel's own parameters, and the adapter reports that a
  // reparametrization is needed.
  ASSERT_EQ(adapter->TrimToUVDomain(GxExtent2d(10.0, 3.0, 90.0, 4.0)), kGxSuccess);
  EXPECT_TRUE(adapter->NeedsReparametrization());
  // A quarter of the cylinder does not close, though its kernel surface
  // does.
  EXPECT_EQ(adapter->IsClosedInDirection(adapter->GetNaturalUVDomain(), 0, nullptr), 0u);
  EXPECT_EQ(adapter->GetNaturalUVDomain().UMax(), 90.0);
  ASSERT_EQ(adapter->Reparametrize(GxExtent2d(0.0, 0.0, 1.0, 1.0)), kGxSuccess);
  EXPECT_TRUE(adapter->NeedsReparametrization());
  // The kernel refuses to be changed from the library side.
  EXPECT_EQ(adapter->ScaleKernelGeometry(2.0), kGxNotAvailable);
  EXPECT_EQ(adapter->TrimWithKernelBoxes(GxExtent2d(0.1, 0.1, 0.9, 0.9)), kGxNotAvailable);
  bool su = true, sv = true;
  EXPECT_EQ(adapter->HasStraightIsoCurves(&su, &sv), kGxNotAvailable);
  delete adapter;
}

TEST(GxQmgSurface, FactoryAndAbstractAdapterAnswerAStatus) {
  // Any non-null value will do here. It is never followed, and the null expected below shows that
  // a refused creation clears the caller's pointer.
  GxQmgSurface* adapter = reinterpret_cast<GxQmgSurface*>(&adapter);
  EXPECT_EQ(GxQmgSurface::Create(nullptr, QmgCountedPtr<QmgSurface>(), &adapter), kGxBadArgument);
  EXPECT_EQ(adapter, nullptr);
  EXPECT_EQ(GxQmgSurface::Create(nullptr, KernelSpline(), nullptr), kGxBadArgument);
  // An adapter without kernel surface evaluates nothing.
  const GxQmgSurface empty{QmgCountedPtr<QmgSurface>()};
  GxVector3d p;
  EXPECT_FALSE(empty.GetParamMap().HasMaps());
  EXPECT_EQ(empty.EvaluatePoint(0.0, 0.0, &p), kGxOutOfMemory);
  EXPECT_EQ(empty.EvaluateKernelPoint({0.0, 0.0}, 1e-9, false, &p), kGxOutOfMemory);
  EXPECT_EQ(empty.IsDegenerateAt(0.0, 0.0, nullptr, nullptr, false), 0u);
  // The abstract adapter copies nothing and has no kernel side.
  struct Bare : GxQmSurface {};
  Bare bare;
  GxSurface* copy = nullptr;
  EXPECT_EQ(bare.Copy(nullptr, &copy), kGxNotAvailable);
  EXPECT_EQ(bare.EvaluateKernelPoint({0.0, 0.0}, 1e-9, false, &p), kGxNotAvailable);
  // Both start as true, so finding them false shows that the default writes its answer as well as
  // reporting success.
  bool s = true, t = true;
  EXPECT_EQ(bare.HasStraightKernelIsoCurves(&s, &t), kGxSuccess);
  EXPECT_FALSE(s || t);
}

}  // namespace
