// Default construction of the classes of the kernel-NURBS bridge that
// carry no type identity: the face maps and the source link.
#include <gtest/gtest.h>

#include "support/QmClassCatalogueCheck.h"
#include "zrlibwrapper/QmFaceMap.h"
#include "zrlibwrapper/QmGxSourceForGx.h"
#include "zrlibwrapper/QmPolyFaceMap.h"

namespace {

TEST(BridgeClasses, EveryClassDefaultConstructsWithItsCatalogueIdentity) {
  const qm::test::QmClassCase cases[] = {
      QM_CLASS_CASE(QmFaceMap),
      QM_CLASS_CASE(QmPolyFaceMap),
      QM_CLASS_CASE(QmGxSourceForGx),
  };
  for (const auto& c : cases) qm::test::CheckDefaultConstruction(c);
}

}  // namespace
