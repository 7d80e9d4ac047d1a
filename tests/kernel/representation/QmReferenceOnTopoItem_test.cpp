#include "representation/QmReferenceOnTopoItem.h"

#include <gtest/gtest.h>

#include <vector>

#include "base/QmStrongAssertFailed.h"
#include "qmkgeom/QmgAdditionalDataBaseTypes.h"
#include "representation/QmTopologyPathServices.h"
#include "topology/QmCoEdge.h"
#include "topology/QmFace.h"
#include "topology/QmLoop.h"
#include "topology/QmBrepDataServices.h"

namespace {

// Stand-ins for the topology: a body with faces, faces with loops, loops
// with co-edges, co-edges with or without an edge.
class FakeCoEdge : public QmCoEdge {
 public:
  bool hasEdge = true;
};
class FakeLoop : public QmLoop {
 public:
  std::vector<QmCstPtr<FakeCoEdge>> coEdges;
};
class FakeFace : public QmFace {
 public:
  std::vector<QmCstPtr<FakeLoop>> loops;
  // The faces made from this one, as the conversion records them.
  void SetSplitList(std::initializer_list<int32_t> indexes) {
    auto* list = new QmgAdditionalDataBaseTypes(106);
    for (int32_t i : indexes) list->m_aiIntegers.Append(i);
    AddAdditionalData(list);
  }
};
class FakeBody : public QmBrepData {
 public:
  std::vector<QmCstPtr<FakeFace>> faces;
  // n faces of one loop with two co-edges each.
  explicit FakeBody(uint32_t n) {
    for (uint32_t i = 0; i < n; ++i) {
      QmCstPtr<FakeFace> face(new FakeFace);
      QmCstPtr<FakeLoop> loop(new FakeLoop);
      loop->coEdges.emplace_back(new FakeCoEdge);
      loop->coEdges.emplace_back(new FakeCoEdge);
      face->loops.push_back(loop);
      faces.push_back(face);
    }
  }
};

class ReferenceOnTopoItemWithTopology : public ::testing::Test {
 protected:
  void SetUp() override {
    m_saved = TopologyPathServices();
    QmTopologyPathServices& s = TopologyPathServices();
    s.facePointer = [](const QmBody& b, uint32_t i) -> QmFace* {
      const auto& faces = static_cast<const FakeBody&>(b).faces;
      return i < faces.size() ? faces[i].Get() : nullptr;
    };
    m_savedTopology = BrepDataServices();
    BrepDataServices().countLoops = [](const QmFace& f) {
      return static_cast<uint32_t>(static_cast<const FakeFace&>(f).loops.size());
    };
    BrepDataServices().getLoop = [](const QmFace& f, uint32_t i) -> QmLoop* {
      return static_cast<const FakeFace&>(f).loops[i].Get();
    };
    s.coEdgeCount = [](const QmLoop& l) {
      return static_cast<uint32_t>(static_cast<const FakeLoop&>(l).coEdges.size());
    };
    s.coEdgeAt = [](const QmLoop& l, uint32_t i) -> QmCoEdge* {
      return static_cast<const FakeLoop&>(l).coEdges[i].Get();
    };
    s.coEdgeHasEdge = [](const QmCoEdge& c) { return static_cast<const FakeCoEdge&>(c).hasEdge; };
  }
  void TearDown() override {
    TopologyPathServices() = m_saved;
    BrepDataServices() = m_savedTopology;
  }
  QmTopologyPathServices m_saved;
  QmBrepDataServices m_savedTopology;
};

constexpr uint32_t kBody = 1000012, kFace = 1000009, kEdge = 1000006, kCoEdge = 1000007, kVertex = 1000002;

}  // namespace

TEST_F(ReferenceOnTopoItemWithTopology, Validity) {
  QmCstPtr<FakeBody> body(new FakeBody(2));
  struct Case {
    uint32_t kind;
    std::vector<uint32_t> indexes;
    bool valid;
  };
  const Case cases[] = {
      {1000001, {}, false},  // a body but nothing referenced
      {kBody, {}, true},
      {kBody, {0}, false},
      {kFace, {}, true},
      {kFace, {1, 0}, true},
      {kFace, {2}, false},
      {kEdge, {}, true},
      {kEdge, {0, 0, 1}, true},
      {kEdge, {0, 0, 1, 0}, false},
      {kCoEdge, {1, 0, 2}, false},  // no third co-edge
      {kCoEdge, {1, 1, 0}, false},  // no second loop
      {kVertex, {0, 0, 1, 1}, true},
      {kVertex, {0, 0, 1, 2}, false},  // an end must be 0 or 1
      {kVertex, {0, 0, 1}, false},
      {1000020, {}, false},  // not a kind of piece
  };
  for (const Case& c : cases) {
    QmReferenceOnTopoItem reference;
    reference.m_pBody = body.Get();
    reference.m_uiKind = c.kind;
    for (uint32_t i : c.indexes) reference.m_aIndexes.Append(i);
    EXPECT_EQ(reference.IsValid(), c.valid) << "kind " << c.kind << ", " << c.indexes.size() << " indexes";
  }
  // A co-edge without an edge fails the path test.
  body->faces[0]->loops[0]->coEdges[1]->hasEdge = false;
  QmReferenceOnTopoItem edge;
  edge.m_pBody = body.Get();
  edge.m_uiKind = kEdge;
  for (uint32_t i : {0u, 0u, 1u}) edge.m_aIndexes.Append(i);
  EXPECT_FALSE(edge.IsValid());
}

TEST(QmReferenceOnTopoItem, ValidityWithoutBody) {
  QmReferenceOnTopoItem reference;
  EXPECT_TRUE(reference.IsValid());
  // A face reference on a tessellation but without body is not valid.
  reference.m_uiKind = kFace;
  reference.m_pStoredTessellation = new QmAnyTessData;
  EXPECT_FALSE(reference.IsValid());
}

TEST_F(ReferenceOnTopoItemWithTopology, RemapSplitFacesKeepsTheOrder) {
  QmCstPtr<FakeBody> oldBody(new FakeBody(2));
  QmCstPtr<FakeBody> newBody(new FakeBody(4));
  oldBody->faces[0]->SetSplitList({2, 3});
  oldBody->faces[1]->SetSplitList({0, 1, 7});  // 7 does not exist in the new body
  QmReferenceOnTopoItem reference;
  reference.m_pBody = oldBody.Get();
  reference.m_uiKind = kFace;
  reference.m_aIndexes.Append(1);
  reference.m_aIndexes.Append(0);
  reference.m_aItems.Append(oldBody->faces[0].Get());
  reference.m_pComputedTessellation = new QmBaseTessData;
  EXPECT_EQ(reference.RemapFacesToBody(QmCstPtr<QmBrepData>(newBody.Get())), 0u);
  ASSERT_EQ(reference.m_aIndexes.GetCount(), 4u);
  const uint32_t expected[] = {0, 1, 2, 3};
  for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(reference.m_aIndexes[i], expected[i]);
  ASSERT_EQ(reference.m_aItems.GetCount(), 2u);
  EXPECT_EQ(reference.m_aItems[0], newBody->faces[2].Get());
  EXPECT_EQ(reference.m_aItems[1], newBody->faces[3].Get());
  EXPECT_EQ(reference.m_pBody.Get(), newBody.Get());
  EXPECT_EQ(reference.m_pComputedTessellation.Get(), nullptr);
  EXPECT_EQ(newBody->GetReferenceCount(), 2u);  // the handle was released
  EXPECT_EQ(oldBody->GetReferenceCount(), 1u);
  EXPECT_TRUE(reference.IsValid());
}

TEST_F(ReferenceOnTopoItemWithTopology, RemapLeavesOtherKindsAlone) {
  QmCstPtr<FakeBody> oldBody(new FakeBody(1));
  QmCstPtr<FakeBody> newBody(new FakeBody(1));
  QmReferenceOnTopoItem reference;
  reference.m_pBody = oldBody.Get();
  reference.m_uiKind = kEdge;
  EXPECT_EQ(reference.RemapFacesToBody(QmCstPtr<QmBrepData>(newBody.Get())), 0u);
  EXPECT_EQ(reference.m_pBody.Get(), oldBody.Get());
  EXPECT_EQ(newBody->GetReferenceCount(), 1u);
  // A face without a split list drops out.
  reference.m_uiKind = kFace;
  reference.m_aIndexes.Append(0);
  EXPECT_EQ(reference.RemapFacesToBody(QmCstPtr<QmBrepData>(newBody.Get())), 0u);
  EXPECT_EQ(reference.m_aIndexes.GetCount(), 0u);
  EXPECT_EQ(reference.m_pBody.Get(), newBody.Get());
}
