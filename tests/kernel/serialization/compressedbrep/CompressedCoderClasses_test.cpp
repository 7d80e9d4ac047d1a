// Default construction of the records of the compressed B-rep coder and
// of the small serialization classes: each class alone and as an array,
// held to its catalogue row (id, name, PRC type and every kind depth).
#include <gtest/gtest.h>

#include "core/QmTarget.h"
#include "serialization/native/QmOldModellerAttribute.h"
#include "serialization/stream/QmSerializationSubFileInformation.h"
#include "serialization/compressedbrep/QmVJBrepDataReader.h"
#include "serialization/compressedbrep/QmVJBrepDataWriter.h"
#include "serialization/compressedbrep/QmVJCurve.h"
#include "serialization/compressedbrep/QmVJCurveReader.h"
#include "serialization/compressedbrep/QmVJCurveWriter.h"
#include "serialization/compressedbrep/QmVJEdge.h"
#include "serialization/compressedbrep/QmVJFace.h"
#include "serialization/compressedbrep/QmVJVertex.h"
#include "support/QmClassCatalogueCheck.h"

namespace {

TEST(CompressedCoderClasses, EveryClassDefaultConstructsWithItsCatalogueIdentity) {
  const qm::test::QmClassCase cases[] = {
      QM_CLASS_CASE(QmVJCurve),
      QM_CLASS_CASE(QmVJLine),
      QM_CLASS_CASE(QmVJCircle),
      QM_CLASS_CASE(QmVJClassicalCircle),
      QM_CLASS_CASE(QmVJLineUpPointsCircle),
      QM_CLASS_CASE(QmVJSameVerticesCircle),
      QM_CLASS_CASE(QmVJBSplineHermiteCurve),
      QM_CLASS_CASE(QmVJCompositeCurve),
      QM_CLASS_CASE(QmVJFace),
      QM_CLASS_CASE(QmVJPlane),
      QM_CLASS_CASE(QmVJCylinder),
      QM_CLASS_CASE(QmVJTorus),
      QM_CLASS_CASE(QmVJSphere),
      QM_CLASS_CASE(QmVJCone),
      QM_CLASS_CASE(QmVJSurfOfExtrusion),
      QM_CLASS_CASE(QmVJSurfOfRevolution),
      QM_CLASS_CASE(QmVJSweep),
      QM_CLASS_CASE(QmVJBSplineSurface),
      QM_CLASS_CASE(QmVJGenericFace),
      QM_CLASS_CASE(QmVJIsoPlane),
      QM_CLASS_CASE(QmVJIsoCylinder),
      QM_CLASS_CASE(QmVJIsoTorus),
      QM_CLASS_CASE(QmVJIsoSphere),
      QM_CLASS_CASE(QmVJIsoCone),
      QM_CLASS_CASE(QmVJIsoSurfOfExtrusion),
      QM_CLASS_CASE(QmVJIsoSurfOfRevolution),
      QM_CLASS_CASE(QmVJIsoSweep),
      QM_CLASS_CASE(QmVJIsoBSplineSurface),
      QM_CLASS_CASE(QmVJAnaPlane),
      QM_CLASS_CASE(QmVJAnaCylinder),
      QM_CLASS_CASE(QmVJAnaTorus),
      QM_CLASS_CASE(QmVJAnaSphere),
      QM_CLASS_CASE(QmVJAnaCone),
      QM_CLASS_CASE(QmVJAnaSurfOfExtrusion),
      QM_CLASS_CASE(QmVJAnaSurfOfRevolution),
      QM_CLASS_CASE(QmVJAnaSweep),
      QM_CLASS_CASE(QmVJAnaBSplineSurface),
      QM_CLASS_CASE(QmVJAnaGenericFace),
      QM_CLASS_CASE(QmVJEdge),
      QM_CLASS_CASE(QmVJVertex),
      QM_CLASS_CASE(QmVJBrepDataReader),
      QM_CLASS_CASE(QmVJBrepDataWriter),
      QM_CLASS_CASE(QmVJCurveReader),
      QM_CLASS_CASE(QmVJCurveWriter),
      QM_CLASS_CASE(QmOldModellerAttribute),
      QM_CLASS_CASE(QmSerializationSubFileInformation),
  };
  for (const auto& c : cases) qm::test::CheckDefaultConstruction(c);
}

// The records share the root QmTarget, which has no identity: the chains
// stop below it, and a face form is a kind of its surface and of the face.
TEST(CompressedCoderClasses, KindChainsStopAtTheSharedRoot) {
  QmVJIsoCylinder iso;
  EXPECT_EQ(iso.GetType(), 1001112u);
  EXPECT_EQ(iso.GetKindOfDepth(1001162), 1u);
  EXPECT_EQ(iso.GetKindOfDepth(1001142), 2u);
  EXPECT_FALSE(iso.IsKindOf(1001121));

  QmVJSameVerticesCircle circle;
  EXPECT_EQ(circle.GetKindOfDepth(1001155), 1u);
  EXPECT_EQ(circle.GetKindOfDepth(1001102), 2u);
  EXPECT_EQ(circle.GetKindOfDepth(1001150), 3u);
  EXPECT_FALSE(circle.IsKindOf(1001156));

  const QmTarget& root = circle;
  EXPECT_STREQ(root.GetClassName(), "QmVJSameVerticesCircle");
  QmTarget bare;
  EXPECT_EQ(bare.GetType(), 0u);
  EXPECT_STREQ(bare.GetClassName(), "Unknown");
}

}  // namespace
