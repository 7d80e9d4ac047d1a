// Where a line crosses the triangles of a stored face: a box pierced
// through its centre, crossings merged within the tolerance, lines parallel
// to a face, and a line given in another frame.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/QmCstPtr.h"
#include "qmkgeom/QmgVector3d.h"
#include "tessellation/anytessdata/QmPrimitiveTessParameters.h"
#include "tessellation/anytessdata/QmPrimitiveTessellation.h"
#include "tessellation/anytessdata/QmStoredSTessData.h"
#include "transformation/QmMatrix.h"

namespace {

// The crossings with every face of the box, merged as one list.
std::vector<QmgVector3d> Cross(QmStoredSCalcTessData& box, const double p[3], const double d[3], const QmMatrix* m,
                               double tolerance) {
  std::vector<QmgVector3d> all;
  for (uint32_t f = 0; f < box.GetNumberOfFaces(); ++f) {
    QmTArray<QmgVector3d> out;
    if (box.GetFace(static_cast<int32_t>(f))->IntersectLine(box.GetCoordinates(), box.GetTriangulatedIndexes(), p, d,
                                                             m, tolerance, out))
      for (uint32_t i = 0; i < out.GetCount(); ++i) all.push_back(out[i]);
  }
  return all;
}

TEST(QmStoredFaceLineIntersection, ABoxIsPiercedTwice) {
  QmCstPtr<QmStoredSCalcTessData> box(new QmStoredSCalcTessData);
  ASSERT_TRUE(CreateBoxTessellation(*box, 1, 2, 3, QmPrimitiveTessParameters()));
  const double p[3] = {0, 0, 0}, alongZ[3] = {0, 0, 5};
  std::vector<QmgVector3d> hits = Cross(*box, p, alongZ, nullptr, 1e-6);
  ASSERT_EQ(hits.size(), 2u);  // the two triangles of a side meet on the line: one point each side
  EXPECT_NEAR(std::fabs(hits[0].m_dZ), 3.0, 1e-6);
  EXPECT_NEAR(hits[0].m_dZ + hits[1].m_dZ, 0.0, 1e-6);

  // Off the axis, the line still crosses the bottom and the top once each.
  const double off[3] = {0.5, 0.5, 0}, parallelToZ[3] = {0, 0, 1};
  EXPECT_EQ(Cross(*box, off, parallelToZ, nullptr, 1e-6).size(), 2u);
  // Parallel to the x sides and outside the box: nothing.
  const double outside[3] = {5, 0, 0};
  EXPECT_TRUE(Cross(*box, outside, parallelToZ, nullptr, 1e-6).empty());

  // The same line in a frame moved by (10, 0, 0).
  QmMatrix moved;
  moved.SetTranslation(10, 0, 0);
  const double q[3] = {10, 0, 0};
  std::vector<QmgVector3d> framed = Cross(*box, q, alongZ, &moved, 1e-6);
  ASSERT_EQ(framed.size(), 2u);
  EXPECT_NEAR(framed[0].m_dX, 10.0, 1e-9);

  // An empty record leaves the output as it was.
  QmStoredFaceTessData empty;
  QmTArray<QmgVector3d> out;
  out.Append(QmgVector3d{1, 2, 3});
  EXPECT_FALSE(empty.IntersectLine(box->GetCoordinates(), box->GetTriangulatedIndexes(), p, alongZ, nullptr, 1e-6, out));
  EXPECT_EQ(out.GetCount(), 1u);
}

}  // namespace
