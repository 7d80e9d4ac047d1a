// Default construction and destruction of the topology classes and the
// topology mappers: identities against the catalogue, the starting values
// and the release of what they hold.
#include <gtest/gtest.h>

#include "core/QmCountedPtrLists.h"
#include "qmkgeom/QmKGeomMemory.h"
#include "support/QmClassCatalogueCheck.h"
#include "topology/QmBrepDataTopoMapper.h"
#include "topology/QmClientBrepData.h"
#include "topology/QmCoEdge.h"
#include "topology/QmEdge.h"
#include "topology/QmLoop.h"
#include "topology/QmSingleWireBody.h"
#include "topology/QmVertex.h"
#include "topology/QmWireEdge.h"

namespace {

using qm::test::CheckDefaultConstruction;
using qm::test::QmClassCase;

TEST(TopologyClasses, ConstructAsTheCatalogueSays) {
  // The template instances pass their catalogue names as strings: a name such as
  // QmBrepDataTopoMapperTemplate_int_int is not the C++ spelling of the type, and the comma
  // between template arguments would split a macro argument.
  const QmClassCase cases[] = {
      QM_CLASS_CASE(QmUniqueVertex),
      QM_CLASS_CASE(QmMultipleVertex),
      QM_CLASS_CASE(QmMultipleParamVertex),
      QM_CLASS_CASE(QmWireEdge),
      QM_CLASS_CASE(QmEdge),
      QM_CLASS_CASE(QmCoEdge),
      QM_CLASS_CASE(QmLoop),
      QM_CLASS_CASE(QmComputedLoop),
      QM_CLASS_CASE(QmOuterLoop),
      QM_CLASS_CASE(QmSingleWireBody),
      QM_CLASS_CASE(QmClientBrepData),
      QM_CLASS_CASE(QmBrepDataTopoMapper),
      qm::test::MakeClassCase<QmBrepDataTopoMapperTemplate<QmStep*, QmStep*>>(
          "QmBrepDataTopoMapperTemplate_QmStepPtr_QmStepPtr"),
      qm::test::MakeClassCase<QmBrepDataTopoMapperTemplate<QmStep*, int>>(
          "QmBrepDataTopoMapperTemplate_QmStepPtr_int"),
      qm::test::MakeClassCase<QmBrepDataTopoMapperTemplate<int, QmStep*>>(
          "QmBrepDataTopoMapperTemplate_int_QmStepPtr"),
      qm::test::MakeClassCase<QmBrepDataTopoMapperTemplate<int, int>>("QmBrepDataTopoMapperTemplate_int_int"),
      QM_CLASS_CASE(QmBrepDataTopoMapperQmTopoItemsToPkEntities),
      QM_CLASS_CASE(QmBrepDataTopoMapperQmTopoItemsToQmTopoItems),
  };
  for (const auto& c : cases) CheckDefaultConstruction(c);
}

// The indexes start at -1, which keeps "not set" distinct from index 0, while the value, the flags
// and the counts start at 0. The body answers to both type numbers below.
TEST(TopologyClasses, ClientBrepDataDefaults) {
  QmClientBrepData body;
  EXPECT_EQ(body.m_iClientIndex, -1);
  EXPECT_EQ(body.m_uiClientValue, 0u);
  for (uint8_t flag : body.m_aucFlags) EXPECT_EQ(flag, 0u);
  EXPECT_EQ(body.m_iFirstIndex, -1);
  EXPECT_EQ(body.m_iSecondIndex, -1);
  EXPECT_EQ(body.m_aSurfaces.GetCount(), 0u);
  EXPECT_EQ(body.GetNumberOfConnexes(), 0u);
  EXPECT_TRUE(body.IsKindOf(1000012));  // a B-rep data body
  EXPECT_TRUE(body.IsKindOf(1000020));
}

// The shared vertex outlives the body, so its reference count shows whether the body gave back
// each reference it took.
TEST(TopologyClasses, ClientBrepDataReleasesItsEntries) {
  QmCstPtr<QmgCountedObject> shared(new QmUniqueVertex);
  {
    QmCstPtr<QmClientBrepData> body(new QmClientBrepData);
    AddToCountedPtrArray(body->m_aFirstEntries, shared.Get());
    AddToCountedPtrArray(body->m_aSecondEntries, shared.Get());
    // This vertex is held by the list alone, so it must go together with the body.
    AddToCountedPtrArray(body->m_aSecondEntries, new QmUniqueVertex);
    // A null entry makes sure that the release of the lists copes with empty places.
    body->m_aSurfaces.Append(nullptr);
    // Three references: the local pointer, the first list and the second list. After the inner
    // scope only the local one is left.
    EXPECT_EQ(shared->GetReferenceCount(), 3u);
  }
  EXPECT_EQ(shared->GetReferenceCount(), 1u);
}

TEST(TopologyClasses, VertexDefaultsAndPointBlock) {
  QmCstPtr<QmMultipleParamVertex> vertex(new QmMultipleParamVertex);
  EXPECT_EQ(vertex->m_pPoints, nullptr);
  EXPECT_EQ(vertex->m_ucFlags, 0u);
  EXPECT_EQ(vertex->m_aItems.GetCount(), 0u);
  EXPECT_EQ(vertex->m_aParameters.GetCount(), 0u);
  // The point block belongs to the vertex.
  vertex->m_pPoints = static_cast<double*>(QmKGeomAllocate(6 * sizeof(double)));
  // Six doubles for two points, that is three coordinates each. The block comes from the geometry
  // allocator and the test does not free it, because the vertex does so when it is destroyed at
  // the end of the test.
  vertex->m_uiPointCount = 2;
  vertex->m_aParameters.Append(0.5);
}

// The tables are filled and then left to the destructors; nothing is expected of them afterwards
// beyond going away without trouble.
TEST(TopologyClasses, MapperTablesStartEmptyAndGoWithTheMapper) {
  QmCstPtr<QmBrepDataTopoMapperQmTopoItemsToQmTopoItems> mapper(new QmBrepDataTopoMapperQmTopoItemsToQmTopoItems);
  EXPECT_TRUE(mapper->m_aSources.empty());
  EXPECT_TRUE(mapper->m_oSourceToTarget.empty());
  // A made-up address that points to no object. It serves only as a key and a value, so the mapper
  // must neither dereference nor release its entries; doing so would crash here.
  QmStep* a = reinterpret_cast<QmStep*>(0x10);
  mapper->m_aSources.push_back(a);
  mapper->m_oSourceToTarget[a] = a;
  mapper->m_oTargetToSource[a] = a;
  mapper->m_oSourceIndexes[a] = 1;
  QmBrepDataTopoMapperTemplate<int, int> numbers;
  numbers.m_oSourceToTarget[1] = 2;
  // The class name carries no template arguments, so unlike the catalogue name it does not tell
  // the int, int instance from the others.
  EXPECT_EQ(numbers.GetType(), 1001502u);
  EXPECT_STREQ(numbers.GetClassName(), "QmBrepDataTopoMapperTemplate");
}

}  // namespace
