// Feature trees whose features share their children (a child may sit in
// several parameters, or twice in one): every walk meets each feature once,
// copies keep the sharing, a tree that holds itself ends every walk with a
// status, and a copy that runs out of memory answers null.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

#include "core/QmCstPtr.h"
#include "extract/QmExtractParameters.h"
#include "extract/QmExtractedItems.h"
#include "feature/QmFeature.h"
#include "feature/QmFeatureBasedEntity.h"
#include "feature/QmFeatureLinkedItem.h"
#include "feature/QmFeatureParameter.h"
#include "feature/QmFeatureRootNodes.h"
#include "feature/QmFeatureTypeCode.h"
#include "product/QmKernelStart.h"
#include "representation/QmPoint.h"
#include "representation/QmReferenceOnTopoItem.h"
#include "support/AddressSpaceCap.h"

namespace zf = zrvq::feature;

namespace {

constexpr uint32_t kRefused = 0xFFFFFFFFu;

QmFeatureParameterArray* Array(std::initializer_list<QmFeature*> children, uint32_t kind = 0) {
  std::vector<QmFeature*> list(children);
  return new QmFeatureParameterArray(list.data(), static_cast<uint32_t>(list.size()), kind);
}

QmFeatureParameterSingle* Single(QmFeature* child) {
  auto* p = new QmFeatureParameterSingle;
  p->m_pEntity = child;
  return p;
}

// A point at (x, y, z); the point frees its coordinates.
QmPoint* PointAt(double x, double y, double z) {
  auto* point = new QmPoint;
  point->m_pCoordinates = static_cast<double*>(std::malloc(3 * sizeof(double)));
  point->m_pCoordinates[0] = x;
  point->m_pCoordinates[1] = y;
  point->m_pCoordinates[2] = z;
  return point;
}

class SharedFeatureTreeTest : public testing::Test {
 protected:
  QmKernelStarter kernel;
};

// 41 features, each holding the next one twice, the last one tied to a
// point (an entity-item link and a linked item): 2^40 paths lead to it.
struct SharedChain {
  static constexpr int kLevels = 41;
  QmCstPtr<QmPoint> point{PointAt(1.0, 2.0, 3.0)};
  std::vector<QmCstPtr<QmFeature>> features;
  SharedChain() {
    for (int i = 0; i < kLevels; ++i) features.emplace_back(new QmFeature);
    for (int i = 0; i + 1 < kLevels; ++i)
      features[i]->InsertParameter(Array({features[i + 1].Get(), features[i + 1].Get()}), -1);
    features.back()->AddEntityItemLink(new QmFeatureLinkedItem(point.Get(), nullptr));
    features.back()->AddLinkedItem(new QmFeatureLinkedItem(point.Get(), nullptr));
  }
  QmFeature& Root() const { return *features.front(); }
};

// The copy of a shared chain is a shared chain of new features, whose leaf
// checkLeaf looks at.
void ExpectSharedCopy(const QmBooleanOperand* copy, const SharedChain& source,
                      const std::function<void(const QmFeature&)>& checkLeaf) {
  ASSERT_NE(copy, nullptr);
  const auto* f = static_cast<const QmFeature*>(copy);
  for (int level = 0; level + 1 < SharedChain::kLevels; ++level) {
    EXPECT_NE(f, source.features[level].Get());
    const std::vector<QmFeature*> children = f->GetChildFeatures();
    ASSERT_EQ(children.size(), 2u) << level;
    ASSERT_EQ(children[0], children[1]) << "one copy in both places, level " << level;
    f = children[0];
  }
  EXPECT_NE(f, source.features.back().Get());
  checkLeaf(*f);
}

TEST_F(SharedFeatureTreeTest, EveryWalkOfASharedChainMeetsEachFeatureOnce) {
  SharedChain chain;
  QmFeature& root = chain.Root();

  QmCstPtr<QmBooleanOperand> clone(root.Clone());
  ExpectSharedCopy(clone.Get(), chain, [&](const QmFeature& leaf) {
    ASSERT_NE(leaf.GetLinkedEntity(0), nullptr);
    EXPECT_NE(leaf.GetLinkedEntity(0), chain.point.Get()) << "Clone copies the linked item";
  });
  QmCstPtr<QmBooleanOperand> mapped(root.CloneWithMap(nullptr));
  ExpectSharedCopy(mapped.Get(), chain,
                   [&](const QmFeature& leaf) { EXPECT_EQ(leaf.GetLinkedEntity(0), chain.point.Get()); });

  EXPECT_FALSE(root.HasSubFeatures());
  QmCstPtr<QmFeatureBasedEntity> entity(new QmFeatureBasedEntity);
  entity->AddRepresentationItem(chain.point.Get());
  EXPECT_EQ(root.CheckEntityItemLinks(*entity), 0u);
  QmTArray<QmFeatureLinkedItem*> references;
  EXPECT_EQ(root.CollectTopologyReferences(references), 0u);

  QmExtractedItems out;
  QmFeatureExtractParameters request;
  request.m_pResults = &out;
  EXPECT_EQ(root.ExtractParameters(request), 0u);
  EXPECT_EQ(out.GetCount(), 1u) << "the point once, not once per path";

  entity->AddParameter(Single(&root));
  QmCstPtr<QmFeatureBasedEntity> deep(entity->DeepClone());
  ASSERT_NE(deep.Get(), nullptr);
  ExpectSharedCopy(deep->GetRootFeatures().at(0), chain, [&](const QmFeature& leaf) {
    EXPECT_EQ(leaf.GetEntityItemLinkEntity(0), deep->m_apItems[0].Get());
  });

  // The leaf loses its last link and leaves both places of its holder.
  EXPECT_EQ(root.RemoveLinkedEntity(chain.point.Get(), false), 0u);
  EXPECT_TRUE(chain.features[SharedChain::kLevels - 2]->GetChildFeatures().empty());
  EXPECT_EQ(chain.features[SharedChain::kLevels - 3]->GetChildFeatures().size(), 2u);
  EXPECT_EQ(root.UnlinkReferences(), 0u);
}

TEST_F(SharedFeatureTreeTest, AFeatureThatHoldsItselfTwiceEndsEveryWalkWithAStatus) {
  struct Case {
    const char* name;
    std::function<QmFeature*()> make;
    bool plain = false;
  };
  const Case cases[] = {
      {"plain feature",
       [] {
         auto* f = new QmFeature;
         f->InsertParameter(Array({f, f}), -1);
         return f;
       },
       true},
      {"root node with itself as content twice",
       [] {
         QmFeature* node = zf::root::Node::Create(20, 0);
         zf::root::Node::AddContent(node, std::vector<QmFeature*>{node, node});
         return node;
       }},
      {"node package holding itself twice",
       [] {
         QmFeature* package = zf::root::NodePackage::Create(20, 0);
         package->InsertParameter(Array({package, package}, zf::kKindNode), -1);
         return package;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QmCstPtr<QmFeature> f(c.make());
    QmFeatureBasedEntity entity;
    EXPECT_EQ(f->Clone(), nullptr);
    EXPECT_EQ(f->CloneWithMap(nullptr), nullptr);
    EXPECT_EQ(f->CheckEntityItemLinks(entity), kRefused);
    QmTArray<QmFeatureLinkedItem*> references;
    EXPECT_EQ(f->CollectTopologyReferences(references), kRefused);
    EXPECT_EQ(f->UnlinkReferences(), kRefused);
    EXPECT_EQ(f->RemoveLinkedEntity(nullptr, false), kRefused);
    if (c.plain) {
      EXPECT_FALSE(f->HasSubFeatures());
    }
    if (auto* package = dynamic_cast<zf::root::NodePackage*>(f.Get())) {
      EXPECT_TRUE(package->GetFeatureDefinitions().empty());
    }
    QmExtractedItems out;
    out.Append(new QmPoint);
    QmFeatureExtractParameters request;
    request.m_pResults = &out;
    EXPECT_EQ(f->ExtractParameters(request), kRefused);
    EXPECT_EQ(out.GetCount(), 1u) << "the caller's array as it was";
    f->m_apParameters.clear();
  }
}

TEST_F(SharedFeatureTreeTest, WhetherAFeatureHasSubFeaturesDoesNotDependOnTypedNodesBuilt) {
  QmCstPtr<QmFeature> root(new QmFeature), child(new QmFeature), grandchild(new QmFeature);
  root->InsertParameter(Single(child.Get()), -1);
  child->InsertParameter(Single(grandchild.Get()), -1);
  QmCstPtr<QmReferenceOnTopoItem> faces(new QmReferenceOnTopoItem);
  auto* item = new QmFeatureLinkedItem(faces.Get(), nullptr);
  item->AddReferencedFace(3);
  grandchild->AddLinkedItem(item);
  EXPECT_TRUE(root->HasSubFeatures());
  QmCstPtr<QmFeature> typed(zf::root::Node::Create(20, 0));
  EXPECT_TRUE(root->HasSubFeatures());
  EXPECT_FALSE(grandchild->HasSubFeatures());
}

// A flat tree of many features, each tied to a point, copied again and
// again in a child process with little address space left: every copy
// answers a tree or null, and the child ends normally.
TEST_F(SharedFeatureTreeTest, ACopyThatRunsOutOfMemoryAnswersNull) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizer's allocator reserves the address space itself";
#else
  for (const long headroomMb : {20L, 40L, 60L, 80L}) {
    std::fflush(nullptr);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      alarm(60);
      // Nothing may escape a copy: an exception here ends the child with 4.
      try {
        QmCstPtr<QmFeature> root(new QmFeature);
        QmCstPtr<QmPoint> point(PointAt(0.0, 0.0, 0.0));
        auto* array = new QmFeatureParameterArray;
        for (int i = 0; i < 50000; ++i) {
          auto* f = new QmFeature;
          f->AddLinkedItem(new QmFeatureLinkedItem(point.Get(), nullptr));
          array->m_apEntities.Append(f);
        }
        root->InsertParameter(array, -1);
        if (!CapAddressSpace(headroomMb)) _exit(3);
        std::vector<QmCstPtr<QmBooleanOperand>> copies;
        copies.reserve(400);
        for (int i = 0; i < 400; ++i) {
          QmBooleanOperand* copy = root->Clone();
          if (copy == nullptr) _exit(0);
          copies.emplace_back(copy);
        }
        _exit(2);
      } catch (...) {
        _exit(4);
      }
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status)) << headroomMb << " MB: signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    EXPECT_EQ(WEXITSTATUS(status), 0) << headroomMb << " MB";
  }
#endif
}

}  // namespace
