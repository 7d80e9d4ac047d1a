// Cylindrical surfaces (PRC 83, a basis surface in cylindrical
// coordinates): records are read, kept and written back bit-exactly;
// evaluation answers "not available"; bad records and arguments fail
// cleanly.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "QmgSurfaceTestHelpers.h"
#include "QmgTestHelpers.h"
#include "qmkgeom/QmgBSplineSurface.h"
#include "qmkgeom/QmgCylindricalSurface.h"
#include "qmkgeom/QmgPlane.h"
#include "qmkgeom/QmgSphere.h"

using qmgsurftest::TiltedPlacement;
using qmgtest::BytesOf;

using qmgsurftest::Write;

using qmgsurftest::Read;

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Reports a failed creation without stopping the test and then returns whatever Create left, which
// may be an empty pointer.
QmgCountedPtr<QmgSurface> Cylindrical(QmgSurface* basis, double tolerance) {
  QmgCountedPtr<QmgSurface> s;
  EXPECT_EQ(QmgCylindricalSurface::Create(basis, tolerance, &s), 0u);
  return s;
}

}  // namespace

TEST(QmgCylindricalSurface, RecordsRoundTripAndEvaluationIsNotAvailable) {
  QmgCountedPtr<QmgSurface> sphere, plane;
  ASSERT_EQ(QmgSphere::Create(TiltedPlacement(1.5), 2.0, &sphere), 0u);
  ASSERT_EQ(QmgPlane::Create(QmgAxis2Placement(), &plane), 0u);
  std::vector<QmgCountedPtr<QmgSurface>> kinds = {Cylindrical(sphere.Get(), 1e-6), Cylindrical(plane.Get(), 0.0)};
  kinds.push_back(Cylindrical(kinds[0].Get(), 1e-3));  // nested
  QmgCountedPtr<QmgSurface> changed;
  // The changes go to a clone because kinds[0] is compared with its sphere further down and is
  // also the basis of the nested surface.
  ASSERT_EQ(kinds[0]->Clone(&changed), 0u);
  ASSERT_EQ(changed->SetPlacement(TiltedPlacement(2.0)), 0u);
  changed->SwapParameters();
  ASSERT_EQ(changed->SetParameterRange(QmgDomain(0, 0, 2, 3)), 0u);
  kinds.push_back(changed);
  EXPECT_EQ(kinds[0]->GetType(), kQmgTypeCylindricalSurface);
  EXPECT_EQ(kinds[0]->GetPRCType(), 83u);
  QmgDomain d = kinds[0]->GetDomain(), b = sphere->GetDomain();
  // The surface has no domain of its own making; it takes over that of its basis.
  EXPECT_EQ(d.m_min.m_dX, b.m_min.m_dX);
  EXPECT_EQ(d.m_max.m_dY, b.m_max.m_dY);
  for (auto& s : kinds) {
    std::vector<uint8_t> first = Write(*s);
    QmgCountedPtr<QmgSurface> back = Read(first);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->GetType(), kQmgTypeCylindricalSurface);
    // Comparing bytes covers every field that the writer puts out, including tolerance, placement
    // and the nested basis, without a check for each.
    EXPECT_EQ(Write(*back), first);
    QmgCountedPtr<QmgSurface> copy;
    ASSERT_EQ(back->Clone(&copy), 0u);
    // The clone is made from the surface that was read, so this also shows that reading filled in
    // all that a copy needs.
    EXPECT_EQ(Write(*copy), first);
    EXPECT_EQ(back->HasReversedOrientation(), s->HasReversedOrientation());
    const QmgCylindricalSurface& c = *static_cast<QmgCylindricalSurface*>(back.Get());
    ASSERT_NE(c.GetBasisSurface(), nullptr);
    EXPECT_EQ(c.GetTolerance(), static_cast<QmgCylindricalSurface*>(s.Get())->GetTolerance());
    QmgVector3d p;
    EXPECT_EQ(back->Evaluate(QmgVector2d(0.5, 0.5), &p), kQmgSurfaceNotAvailable);
    QmgBox box;
    // Any failure status will do here, unlike the evaluation and the conversion, which must answer
    // with the specific one.
    EXPECT_NE(back->ComputeBox(nullptr, &box), 0u);
    QmgCountedPtr<QmgBSplineSurface> n;
    EXPECT_EQ(back->ConvertToNurbs(nullptr, nullptr, &n), kQmgSurfaceNotAvailable);
    EXPECT_FALSE(n);
  }
}

TEST(QmgCylindricalSurface, BadInputGivesAStatus) {
  QmgCountedPtr<QmgSurface> s, plane;
  ASSERT_EQ(QmgPlane::Create(QmgAxis2Placement(), &plane), 0u);
  EXPECT_EQ(QmgCylindricalSurface::Create(nullptr, 0.0, &s), kQmgSurfaceBadArgument);
  // Both values have to be turned down before a surface is made, so s stays empty; zero is
  // accepted, as the cases above show.
  for (double t : {kNaN, std::numeric_limits<double>::infinity()}) {
    EXPECT_EQ(QmgCylindricalSurface::Create(plane.Get(), t, &s), kQmgSurfaceBadArgument);
    EXPECT_FALSE(s);
  }
  EXPECT_EQ(QmgCylindricalSurface::Create(plane.Get(), 0.0, nullptr), kQmgSurfaceBadArgument);
  s = Cylindrical(plane.Get(), 1e-4);

  // Records: every truncation, a NaN tolerance, a missing basis, a stored
  // reference.
  std::vector<uint8_t> good = Write(*s);
  // Begins with an empty record; false marks input that must not yield a surface.
  for (size_t n = 0; n + 1 < good.size(); ++n) Read(std::vector<uint8_t>(good.begin(), good.begin() + long(n)), false);
  QmgCylindricalSurface* raw = static_cast<QmgCylindricalSurface*>(s.Get());
  // Create refuses NaN, so the field is set directly to get such a record written. It is restored
  // afterwards because s is used again below.
  raw->m_dTolerance = kNaN;
  Read(Write(*s), false);
  raw->m_dTolerance = 1e-4;
  // Writes a record by hand in the order the reader expects, leaving only the basis to the caller.
  // The parameterisation is borrowed from s, so the other parts stay well formed.
  auto record = [&](const std::function<void(QmgSerialization&)>& basis) {
    return BytesOf([&](QmgSerialization& w) {
      w.WriteUnsignedInteger(83);
      w.WriteBit(false);  // base information
      w.WriteUnsignedInteger(0);
      w.WriteBit(false);  // no transformation
      s->WritePRCParameterization(w, true);
      basis(w);
      w.WriteDouble(1e-4);
    });
  };
  // The valid case comes first: it proves the hand-written layout right, so the failures that
  // follow are due to the basis alone.
  Read(record([&](QmgSerialization& w) {
         w.WriteBit(false);
         EXPECT_TRUE(plane->SerializePRC(w));
       }),
       true);
  Read(record([&](QmgSerialization& w) {
         w.WriteBit(false);
         w.WriteUnsignedInteger(0);  // no basis
       }),
       false);
  Read(record([&](QmgSerialization& w) {
         w.WriteBit(true);  // a stored surface
         w.WriteUnsignedInteger(1);
       }),
       false);

  // A chain deeper than the reader takes fails cleanly; a moderate one
  // reads.
  QmgCountedPtr<QmgSurface> chain = plane;
  for (int i = 1; i <= 100; ++i) {
    // The old chain pointer is replaced here, so each new surface has to hold its basis itself.
    chain = Cylindrical(chain.Get(), 0.0);
    // Ten wrappers must read and a hundred must not, so the reader's depth limit has to lie
    // between them.
    if (i == 10) {
      EXPECT_TRUE(Read(Write(*chain)));
    }
  }
  Read(Write(*chain), false);
}
