// Default construction of the classes of the tessellated boolean
// operations: the tracking data, the operand solid and the face and edge
// index. None has a type identity.
#include <gtest/gtest.h>

#include "support/QmClassCatalogueCheck.h"
#include "tools/boolean/QmBooleanOperationTrackingData.h"
#include "tools/boolean/TessellatedSolid.h"
#include "tools/map/FaceEdgeIndex.h"

namespace {

TEST(ToolsClasses, EveryClassDefaultConstructsWithItsCatalogueIdentity) {
  const qm::test::QmClassCase cases[] = {
      QM_CLASS_CASE(QmBooleanOperationTrackingData),
      qm::test::MakeClassCase<QmKernelTools::Boolean::Tessellated::Solid>(
          "QmKernelTools_Boolean_Tessellated_Solid"),
      qm::test::MakeClassCase<QmKernelTools::Map::FaceEdgeIndex>("QmKernelTools_Map_FaceEdgeIndex"),
  };
  for (const auto& c : cases) qm::test::CheckDefaultConstruction(c);
}

}  // namespace
