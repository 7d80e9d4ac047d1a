/*
 * Checks the tree of nodes that BuildTree makes from a model's default occurrence. The build walks
 * occurrences and their parts' items and, depending on the level, goes on to faces and co-edges. A
 * node stands for an entity together with a path, the chain of holders above it, so a part used
 * twice gives two nodes over the same entity. Nodes do not carry their tree: it is passed in
 * whenever children or father are asked for. Most tests share a sample assembly, while the later
 * ones build their own models, and tree, model and sample are released before the kernel stops.
 */
#include "model/QmUsabilityTree.h"

#include <gtest/gtest.h>

#include <thread>

#include "QmSampleAssembly.h"
#include "base/QmTArray.h"
#include "core/QmGraphics.h"
#include "model/QmModelFile.h"
#include "model/QmUsabilityNode.h"
#include "model/QmUsabilityTreeTraversal.h"
#include "product/QmKernelStart.h"
#include "product/QmPartDefinition.h"
#include "product/QmProductInformationGeneric.h"
#include "product/QmProductOccurrence.h"
#include "representation/QmBrepModel.h"
#include "representation/QmCoordinateSystem.h"
#include "representation/QmPlane.h"
#include "representation/QmSet.h"
#include "topology/QmBrepData.h"
#include "topology/QmCoEdge.h"
#include "topology/QmFace.h"
#include "transformation/QmCartesianTransformation3d.h"
#include "transformation/QmTransformation3d.h"

using namespace zrvq::usability::model;

namespace {

// Gives the place to which the origin is moved; a null transformation counts as no move and gives
// (0, 0, 0). A pure rotation about the origin would not show here.
QmgVector3d Moved(const QmTransformation3d* t) {
  QmgVector3d origin(0, 0, 0);
  if (t != nullptr) t->TransformVector(origin, true);
  return origin;
}

void ExpectPoint(const QmgVector3d& p, double x, double y, double z) {
  EXPECT_NEAR(p.m_dX, x, 1e-12);
  EXPECT_NEAR(p.m_dY, y, 1e-12);
  EXPECT_NEAR(p.m_dZ, z, 1e-12);
}

// The order of the nodes is kept, so comparing the names also checks the order of the children.
std::vector<std::string> NamesOf(const NodeVector& nodes) {
  std::vector<std::string> names;
  for (const NodePtr& n : nodes) names.push_back(n->GetName());
  return names;
}

// The part must have at least one item, since the list is not checked first.
QmRepresentationItem* FirstItem(QmPartDefinition* part) { return part->m_aRepresentationItems.GetAt(0); }

// The item must be a B-rep model, because the cast is unchecked. A missing body and a failing face
// query both give 0.
uint32_t CountFaces(QmRepresentationItem* item) {
  QmBrepData* data = static_cast<QmBrepModel*>(item)->GetBrepData();
  QmTArray<QmFace*> faces;
  return data != nullptr && data->GetFaces(faces, nullptr) == 0 ? faces.GetCount() : 0;
}

// The result comes straight from new, so the caller has to hand it to an owner.
QmCartesianTransformation3d* Translation(double x, double y, double z) {
  QmgAxis2Placement placement;
  placement.m_origin = QmgVector3d(x, y, z);
  return new QmCartesianTransformation3d(placement, false, 1.0);
}

class UsabilityTreeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(StartKernel(0, nullptr), 0u);
    sample = BuildSampleAssembly();
    model = new QmModelFile();
    model->AddRootOccurrence(sample.m_pRoot.Get(), true);
  }
  // The members would otherwise live until the fixture object is destroyed, after the kernel has
  // stopped. They are released by hand: first the tree, which refers to the occurrences, then the
  // model and the sample.
  void TearDown() override {
    tree.reset();
    model = nullptr;
    sample = QmSampleAssembly();
    StopKernel();
  }
  // The tree from an earlier call is replaced, so a test can build several levels one after the
  // other.
  void Build(int8_t level) { ASSERT_EQ(BuildTree(model.Get(), tree, TreeLevel(level)), 0u); }

  QmSampleAssembly sample;
  QmCstPtr<QmModelFile> model;
  std::unique_ptr<Tree> tree;
};

TEST_F(UsabilityTreeTest, MirrorsTheSampleAssembly) {
  Build(0);
  ASSERT_EQ(tree->GetRoot(), sample.m_pRoot.Get());
  EXPECT_EQ(tree->GetLevel(), 0);
  EXPECT_FALSE(tree->HasFaceLevel());

  NodePtr root = tree->GetOccurrenceNode(sample.m_pRoot.Get());
  ASSERT_TRUE(root);
  EXPECT_EQ(root->GetType(), 1000906u);
  EXPECT_STREQ(root->GetClassName(), "Node");
  EXPECT_EQ(root->GetName(), "Bench");
  // The root ends the way upwards: no father, and an empty path because nothing holds it.
  EXPECT_EQ(root->GetFather(*tree), nullptr);
  EXPECT_TRUE(root->GetPath().empty());
  EXPECT_EQ(root->GetOccurrence(), sample.m_pRoot.Get());

  NodeVector top = root->GetChildren(*tree);
  EXPECT_EQ(NamesOf(top), (std::vector<std::string>{"Base plate", "Column pair", "Lid"}));
  // The father is compared as a node pointer, so it must be the same node object and not merely
  // one for the same occurrence.
  for (const NodePtr& child : top) EXPECT_EQ(child->GetFather(*tree), root);
  // Cached: asking again gives the same node objects.
  EXPECT_EQ(tree->GetOccurrenceNode(sample.m_pRoot.Get()), root);
  EXPECT_EQ(root->GetChildren(*tree), top);

  NodeVector pair = top[1]->GetChildren(*tree);
  EXPECT_EQ(NamesOf(pair), (std::vector<std::string>{"Column A", "Column B"}));
  for (const NodePtr& column : pair) EXPECT_EQ(column->GetFather(*tree), top[1]);

  // A part's B-rep model under the occurrence, path = the occurrence.
  NodeVector plate = top[0]->GetChildren(*tree);
  ASSERT_EQ(plate.size(), 1u);
  EXPECT_EQ(plate[0]->GetEntity(), FirstItem(sample.m_pBlockPart.Get()));
  // The path begins at the occurrence that holds the part; the root occurrence above it is not
  // included.
  EXPECT_EQ(plate[0]->GetPath(), Path{sample.m_pBasePlate.Get()});
  EXPECT_EQ(plate[0]->GetFather(*tree), top[0]);
  EXPECT_EQ(plate[0]->GetOccurrence(), sample.m_pBasePlate.Get());
  // At level 0 a B-rep model has no children.
  EXPECT_TRUE(plate[0]->GetChildren(*tree).empty());
  // The plate and the lid use one part, and the map lists them in the order of the assembly.
  EXPECT_EQ(tree->m_mapOccurrencesByPart[sample.m_pBlockPart.Get()],
            (std::vector<QmProductOccurrence*>{sample.m_pBasePlate.Get(), sample.m_pLid.Get()}));
}

TEST_F(UsabilityTreeTest, PlacementsComposeAlongThePath) {
  Build(0);
  // Each row gives the expected world position of the occurrence's origin. Column B adds its own
  // (0, 3, 0) to the (3, 0, 1) of the column pair and lands at (3, 3, 1); Column A adds nothing
  // and stays at (3, 0, 1).
  struct Case {
    QmProductOccurrence* occurrence;
    bool placed;
    double x, y, z;
  } cases[] = {
      {sample.m_pRoot.Get(), false, 0, 0, 0},     {sample.m_pBasePlate.Get(), false, 0, 0, 0},
      {sample.m_pColumnPair.Get(), true, 3, 0, 1}, {sample.m_pColumnA.Get(), true, 3, 0, 1},
      {sample.m_pColumnB.Get(), true, 3, 3, 1},    {sample.m_pLid.Get(), true, 0, 0, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.occurrence->FindName() ? std::string(tree->GetOccurrenceNode(c.occurrence)->GetName()) : "");
    NodePtr node = tree->GetOccurrenceNode(c.occurrence);
    ASSERT_TRUE(node);
    // Without a placement anywhere on the way down, the coordinate system is null rather than an
    // identity.
    EXPECT_EQ(node->GetCoordinateSystem() != nullptr, c.placed);
    ExpectPoint(Moved(node->GetTransformation()), c.x, c.y, c.z);
    // The item nodes below carry the occurrence's world placement.
    for (const NodePtr& child : node->GetChildren(*tree)) {
      // Children of this type are passed over. A child occurrence can have a placement of its own,
      // as Column B has under the column pair, and would not match the position of this row.
      if (child->GetEntity()->GetType() == 1000901u) continue;
      EXPECT_EQ(child->GetCoordinateSystem() != nullptr, c.placed);
      ExpectPoint(Moved(child->GetTransformation()), c.x, c.y, c.z);
      // Items of the sample have no coordinate system of their own.
      EXPECT_EQ(child->GetLocation(), nullptr);
    }
  }
  // Equal placements are one coordinate system.
  EXPECT_EQ(tree->GetOccurrenceNode(sample.m_pColumnA.Get())->GetCoordinateSystem(),
            tree->GetOccurrenceNode(sample.m_pColumnPair.Get())->GetCoordinateSystem());
  // The item node shares the coordinate system object of its occurrence; no equal copy is made for
  // it.
  EXPECT_EQ(tree->GetItemNode(Path{sample.m_pColumnA.Get()}, FirstItem(sample.m_pColumnPart.Get()))
                ->GetCoordinateSystem(),
            tree->GetOccurrenceNode(sample.m_pColumnA.Get())->GetCoordinateSystem());
  // The location of an occurrence node is the occurrence's own.
  ExpectPoint(Moved(tree->GetOccurrenceNode(sample.m_pColumnB.Get())->GetLocation()), 0, 3, 0);
  // An occurrence without its own placement has no location at all, so callers have to expect
  // null.
  EXPECT_EQ(tree->GetOccurrenceNode(sample.m_pBasePlate.Get())->GetLocation(), nullptr);
}

TEST_F(UsabilityTreeTest, InstancedPartsGiveOneNodePerPathOverSharedContent) {
  Build(1);
  struct Case {
    QmProductOccurrence* first;
    QmProductOccurrence* second;
    QmPartDefinition* part;
  } cases[] = {{sample.m_pBasePlate.Get(), sample.m_pLid.Get(), sample.m_pBlockPart.Get()},
               {sample.m_pColumnA.Get(), sample.m_pColumnB.Get(), sample.m_pColumnPart.Get()}};
  for (const Case& c : cases) {
    // One item, asked for under two paths. The block, for example, is found below the base plate
    // and again below the lid.
    QmRepresentationItem* item = FirstItem(c.part);
    NodePtr a = tree->GetItemNode(Path{c.first}, item);
    NodePtr b = tree->GetItemNode(Path{c.second}, item);
    ASSERT_TRUE(a && b);
    EXPECT_NE(a, b);
    EXPECT_EQ(a->GetEntity(), b->GetEntity());
    const QmgVector3d pa = Moved(a->GetTransformation()), pb = Moved(b->GetTransformation());
    // One differing coordinate is enough. For the block, the plate is at (0, 0, 0) and the lid at
    // (0, 0, 3).
    EXPECT_FALSE(pa.m_dX == pb.m_dX && pa.m_dY == pb.m_dY && pa.m_dZ == pb.m_dZ);
    // The faces below are distinct nodes per path over the same faces.
    NodeVector facesA = a->GetChildren(*tree), facesB = b->GetChildren(*tree);
    ASSERT_EQ(facesA.size(), facesB.size());
    // Without this check the loop below could pass without comparing a single face.
    ASSERT_FALSE(facesA.empty());
    for (size_t i = 0; i < facesA.size(); ++i) {
      EXPECT_NE(facesA[i], facesB[i]);
      EXPECT_EQ(facesA[i]->GetEntity(), facesB[i]->GetEntity());
    }
  }
  // The occurrence nodes themselves are one per occurrence.
  EXPECT_EQ(tree->GetOccurrenceNode(sample.m_pLid.Get()), tree->GetOccurrenceNode(sample.m_pLid.Get()));
}

TEST_F(UsabilityTreeTest, DetailLevelsDecideFacesAndCoEdges) {
  QmRepresentationItem* cube = FirstItem(sample.m_pBlockPart.Get());
  // The expected number comes from the body itself, so the test does not depend on a fixed face
  // count.
  const uint32_t faceCount = CountFaces(cube);
  ASSERT_GT(faceCount, 0u) << "the sample's cube has no body";
  // Level 1 opens the faces and level 2 the co-edges as well. Values outside this range act like
  // the nearest end: -3 gives what 0 gives, and 7 gives what 2 gives.
  struct Case {
    int8_t level;
    bool faces;
    bool coEdges;
  } cases[] = {{-3, false, false}, {0, false, false}, {1, true, false}, {2, true, true}, {7, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.level));
    Build(c.level);
    EXPECT_EQ(tree->HasFaceLevel(), c.faces);
    EXPECT_EQ(tree->HasCoEdgeLevel(), c.coEdges);
    // This name hides the fixture's model for the rest of the loop body; the Build call above
    // still uses the member.
    NodePtr model = tree->GetItemNode(Path{sample.m_pLid.Get()}, cube);
    ASSERT_TRUE(model);
    NodeVector faces = model->GetChildren(*tree);
    EXPECT_EQ(faces.size(), c.faces ? faceCount : 0u);
    // The cube is one connex of one shell: faces numbered in their shell.
    for (uint32_t f = 0; f < faces.size(); ++f) {
      const NodePtr& face = faces[f];
      // Below an item the path grows by that item, so a face needs both the occurrence and the
      // B-rep model to be found.
      EXPECT_EQ(face->GetPath(), (Path{sample.m_pLid.Get(), cube}));
      EXPECT_EQ(face->GetTopologyTypeId(), 1000009u);
      // The third face, for example, has the indices 0, 0, 2.
      EXPECT_EQ(face->GetTopologyIndices(), (std::vector<uint32_t>{0, 0, f}));
      // Faces and co-edges answer no father, even though their parent lists them as children. Code
      // that walks upwards has to use the path instead.
      EXPECT_EQ(face->GetFather(*tree), nullptr);
      ExpectPoint(Moved(face->GetTransformation()), 0, 0, 3);
      NodeVector coEdges = face->GetChildren(*tree);
      QmTArray<QmCoEdge*> expected;
      // The co-edges are read from the face directly, to compare both their number and their order
      // with the nodes.
      ASSERT_EQ(static_cast<QmFace*>(face->GetEntity())->GetCoEdgePointers(expected), 0u);
      ASSERT_EQ(coEdges.size(), c.coEdges ? expected.GetCount() : 0u);
      for (size_t k = 0; k < coEdges.size(); ++k) {
        EXPECT_EQ(coEdges[k]->GetEntity(), expected[static_cast<uint32_t>(k)]);
        EXPECT_EQ(coEdges[k]->GetTopologyTypeId(), 1000007u);
        // One index more than a face has; the third is still the number of the face.
        ASSERT_EQ(coEdges[k]->GetTopologyIndices().size(), 4u);
        EXPECT_EQ(coEdges[k]->GetTopologyIndices()[2], f);
        EXPECT_TRUE(coEdges[k]->GetChildren(*tree).empty());
        EXPECT_EQ(coEdges[k]->GetFather(*tree), nullptr);
      }
    }
  }
}

TEST_F(UsabilityTreeTest, BuildStatusesLeaveNoTree) {
  // 1: no model; the tree held before is released.
  Build(0);
  // A tree is held at this point, so the null check that follows shows a release and not just an
  // untouched empty pointer.
  EXPECT_EQ(BuildTree(nullptr, tree, TreeLevel()), kBuildTreeNoModel);
  EXPECT_EQ(tree, nullptr);
  // 2: a model without a default occurrence.
  {
    QmCstPtr<QmModelFile> empty(new QmModelFile());
    // Builds a tree again, so that this failure too has one to release.
    Build(0);
    EXPECT_EQ(BuildTree(empty.Get(), tree, TreeLevel(2)), kBuildTreeNoRoot);
    EXPECT_EQ(tree, nullptr);
  }
  // 3: the registered traversal fails; 2 again when it finds no root.
  UsabilityTreeServices& services = GetUsabilityTreeServices();
  // The table is shared by the whole process, so a copy is kept and put back before the test ends.
  const UsabilityTreeServices saved = services;
  services.acceptModel = [](QmModelFile&, Tree&, TreeLevel) -> uint32_t { return 5; };
  // The traversal's own number, 5, is not passed on; the caller sees only that the traversal
  // failed.
  EXPECT_EQ(BuildTree(model.Get(), tree, TreeLevel(1)), kBuildTreeTraversalFailed);
  EXPECT_EQ(tree, nullptr);
  // This traversal reports success but sets no root, which leads to the same status as a model
  // without a default occurrence.
  services.acceptModel = [](QmModelFile&, Tree&, TreeLevel) -> uint32_t { return 0; };
  EXPECT_EQ(BuildTree(model.Get(), tree, TreeLevel(1)), kBuildTreeNoRoot);
  EXPECT_EQ(tree, nullptr);
  services = saved;
  // With the saved services back, the same model builds normally, so the failed attempts have not
  // spoiled it.
  Build(1);
  EXPECT_EQ(tree->GetLevel(), 1);
}

TEST_F(UsabilityTreeTest, QueriesForWhatWasNotVisitedGiveNothingAndCreateNothing) {
  Build(2);
  // The sizes are taken before the queries and compared afterwards, which would reveal a lookup
  // that inserts an entry for a key it does not find.
  const size_t items = tree->m_mapItemNodes.size(), occurrences = tree->m_mapOccurrenceNodes.size(),
               topology = tree->m_mapTopologyNodes.size();
  // A valid occurrence that no model contains, so the walk cannot have reached it.
  QmCstPtr<QmProductOccurrence> stranger(new QmProductOccurrence());
  QmRepresentationItem* cube = FirstItem(sample.m_pBlockPart.Get());
  EXPECT_EQ(tree->GetOccurrenceNode(nullptr), nullptr);
  EXPECT_EQ(tree->GetOccurrenceNode(stranger.Get()), nullptr);
  // The cube does have nodes in this tree, but not under an empty path; entity and path must both
  // match.
  EXPECT_EQ(tree->GetItemNode(Path{}, cube), nullptr);
  EXPECT_EQ(tree->GetItemNode(Path{sample.m_pBasePlate.Get()}, nullptr), nullptr);
  EXPECT_EQ(tree->GetItemNode(Path{sample.m_pColumnA.Get()}, cube), nullptr);  // not under that path
  EXPECT_EQ(tree->GetTopologyNode(Path{sample.m_pColumnA.Get()}, nullptr), nullptr);
  NodeVector out;
  tree->GetOccurrenceChildren(nullptr, out);
  tree->GetOccurrenceChildren(stranger.Get(), out);
  tree->GetItemChildren(Path{sample.m_pLid.Get()}, nullptr, out);
  tree->GetSetChildren(Path{sample.m_pLid.Get()}, nullptr, out);
  tree->GetFaceNodes(Path{sample.m_pLid.Get()}, nullptr, out);
  tree->GetCoEdgeNodes(Path{sample.m_pLid.Get()}, nullptr, out);
  tree->GetFaceNodes(Path{sample.m_pColumnA.Get()}, static_cast<QmBrepModel*>(cube), out);  // faces unvisited there
  EXPECT_TRUE(out.empty());
  EXPECT_EQ(tree->m_mapItemNodes.size(), items);
  EXPECT_EQ(tree->m_mapOccurrenceNodes.size(), occurrences);
  EXPECT_EQ(tree->m_mapTopologyNodes.size(), topology);

  // A record index past the table leaves the node as it was.
  NodePtr lid = tree->GetOccurrenceNode(sample.m_pLid.Get());
  const QmCascadedAttributes* before = lid->GetCascadedAttributes();
  // The count itself is the first index past the end, and the next call tries the largest possible
  // one. Both are ignored, and the record held before stays.
  lid->SetCascadedAttributes(*tree, tree->GetCascadedAttributesCount());
  lid->SetCascadedAttributes(*tree, 0xFFFFFFFFu);
  EXPECT_EQ(lid->GetCascadedAttributes(), before);

  // A node without entity answers empty.
  Node bare(nullptr, Path{});
  // The start values differ from the expected answers, so the checks show that a failed query
  // overwrites all three.
  uint32_t persistent = 1, cad = 2;
  std::string text = "x";
  EXPECT_FALSE(bare.GetCadIdentification(persistent, cad, text));
  EXPECT_EQ(persistent, 0xFFFFFFFFu);
  EXPECT_EQ(cad, 0xFFFFFFFFu);
  EXPECT_TRUE(text.empty());
  EXPECT_EQ(bare.GetName(), "");
  EXPECT_TRUE(bare.GetChildren(*tree).empty());
  EXPECT_EQ(bare.GetFather(*tree), nullptr);
  EXPECT_EQ(bare.GetOccurrence(), nullptr);
  EXPECT_EQ(bare.GetLocation(), nullptr);
  EXPECT_EQ(bare.GetLineStyle(), nullptr);
  // A node with no attribute record counts as visible.
  EXPECT_TRUE(bare.IsVisible());
}

TEST_F(UsabilityTreeTest, CascadedAttributesAreSharedAndInherited) {
  // Equal graphics on both columns (their names take no part in the
  // shared record); the lid hidden, with the father's show passed down.
  sample.m_pColumnA->GetOrCreateGraphics();
  sample.m_pColumnB->GetOrCreateGraphics();
  // The assignment replaces the whole behaviour value, so this flag is the one thing set and the
  // lid has no show flag of its own.
  sample.m_pLid->GetOrCreateGraphics()->m_usBehaviour = kQmGraphicsFatherHeritageShow;
  Build(1);
  NodePtr a = tree->GetOccurrenceNode(sample.m_pColumnA.Get());
  NodePtr b = tree->GetOccurrenceNode(sample.m_pColumnB.Get());
  ASSERT_NE(a->GetCascadedAttributes(), nullptr);
  // The addresses are compared: both nodes use one record, not two with equal content.
  EXPECT_EQ(a->GetCascadedAttributes(), b->GetCascadedAttributes());
  EXPECT_NE(a->GetLineStyle(), nullptr);
  EXPECT_TRUE(a->IsVisible());

  NodePtr lid = tree->GetOccurrenceNode(sample.m_pLid.Get());
  EXPECT_FALSE(lid->IsVisible());
  NodeVector below = lid->GetChildren(*tree);
  ASSERT_EQ(below.size(), 1u);
  // The hidden state passes from the occurrence to its item and on to the faces, which exist
  // because the tree was built at level 1.
  EXPECT_FALSE(below[0]->IsVisible());
  for (const NodePtr& face : below[0]->GetChildren(*tree)) EXPECT_FALSE(face->IsVisible());

  // Equal records are found, not appended again.
  const uint32_t count = tree->GetCascadedAttributesCount();
  // A node hands out the address of its record and not the index, so the index is found by
  // comparing addresses.
  uint32_t index = 0;
  while (index < count && tree->GetCascadedAttributes(index) != a->GetCascadedAttributes()) ++index;
  ASSERT_LT(index, count);
  EXPECT_EQ(tree->AddCascadedAttributes(*a->GetCascadedAttributes()), index);
  EXPECT_EQ(tree->AddCascadedAttributes(*b->GetCascadedAttributes()), index);
  EXPECT_EQ(tree->GetCascadedAttributesCount(), count);
  // A new record does not move the existing ones.
  const QmCascadedAttributes* kept = a->GetCascadedAttributes();
  // Forty records that differ in their layer make the table grow. If growing moved the records,
  // the pointer kept above would no longer match.
  for (int i = 0; i < 40; ++i) {
    QmCascadedAttributes other;
    other.m_usLayer = static_cast<uint16_t>(i);
    tree->AddCascadedAttributes(other);
  }
  EXPECT_EQ(a->GetCascadedAttributes(), kept);
  EXPECT_TRUE(a->IsVisible());
}

TEST_F(UsabilityTreeTest, NamesAndCadIdentification) {
  // The name goes in as UTF-16 and comes out of the node as UTF-8.
  sample.m_pColumnA->SetNameW(u"S\u00e4ule \u00f8");
  QmGraphics* graphics = sample.m_pColumnB->GetOrCreateGraphics();
  // Two different numbers, so that swapped results would show: the persistent identifier is
  // returned first and the other one second.
  graphics->m_uiCADIdentifier = 17;
  graphics->m_uiCADPersistentIdentifier = 42;
  Build(0);
  // Both special letters take two bytes. U+00E4 splits into 3 and 0x24, which gives C3 A4; U+00F8
  // splits into 3 and 0x38, which gives C3 B8.
  EXPECT_EQ(tree->GetOccurrenceNode(sample.m_pColumnA.Get())->GetName(), "S\xC3\xA4ule \xC3\xB8");
  uint32_t persistent = 0, cad = 0;
  std::string text;
  EXPECT_TRUE(tree->GetOccurrenceNode(sample.m_pColumnB.Get())->GetCadIdentification(persistent, cad, text));
  EXPECT_EQ(persistent, 42u);
  EXPECT_EQ(cad, 17u);
  EXPECT_TRUE(text.empty());
  QmCstPtr<QmProductOccurrence> plain(new QmProductOccurrence());
  // A new occurrence without graphics has no identifiers. The 42 from the query before is
  // overwritten, so no old value is left in the result.
  EXPECT_FALSE(Node(plain.Get(), Path{}).GetCadIdentification(persistent, cad, text));
  EXPECT_EQ(persistent, 0xFFFFFFFFu);
}

// A part of sets, a plane and a placed item; an occurrence without part;
// an occurrence whose sons come from its prototype.
TEST(UsabilityTree, SetsPlanesPrototypesAndFathers) {
  // The kernel is started and stopped by hand here. The block in between makes sure that the local
  // pointers are released before the stop.
  ASSERT_EQ(StartKernel(0, nullptr), 0u);
  {
    QmCstPtr<QmModelFile> model(new QmModelFile());
    QmCstPtr<QmProductOccurrence> root(new QmProductOccurrence()), prototype(new QmProductOccurrence()),
        instance(new QmProductOccurrence()), son(new QmProductOccurrence()), holder(new QmProductOccurrence());
    QmCstPtr<QmPartDefinition> part(new QmPartDefinition());
    QmCstPtr<QmSet> outer(new QmSet()), inner(new QmSet());
    QmCstPtr<QmPlane> plane(new QmPlane());
    QmCstPtr<QmBrepModel> placed(new QmBrepModel());
    QmCstPtr<QmCoordinateSystem> cs(new QmCoordinateSystem());
    QmCstPtr<QmProductInformationGeneric> information(new QmProductInformationGeneric());
    information->SetFilePath(QmString(u"small.asm"));
    root->SetProductInformation(information.Get());
    cs->SetTransformation(Translation(5, 0, 0));
    placed->SetCoordinateSystem(cs.Get());
    // The part ends up with one item: the outer set, which holds the inner set and the plane,
    // while the inner set holds the placed B-rep model.
    inner->AddItem(QmCstPtr<QmRepresentationItem>(placed.Get()));
    outer->AddItem(QmCstPtr<QmRepresentationItem>(inner.Get()));
    outer->AddItem(QmCstPtr<QmRepresentationItem>(plane.Get()));
    part->AddRepresentationItem(outer.Get());
    holder->SetPartDefinition(part.Get());
    // The son belongs to the prototype, which is not added to the model itself. The instance is
    // therefore the one way by which the walk can reach the son.
    prototype->AddChild(son.Get());
    instance->SetPrototype(prototype.Get());
    root->AddChild(holder.Get());
    root->AddChild(instance.Get());
    model->AddRootOccurrence(root.Get(), true);
    // A second root that is not the default occurrence stays out of the tree.
    QmCstPtr<QmProductOccurrence> stray(new QmProductOccurrence());
    // The second root gets the same information and the same part as others in the model, so its
    // absence from the tree is not due to missing content.
    stray->SetProductInformation(information.Get());
    stray->SetPartDefinition(part.Get());
    model->AddRootOccurrence(stray.Get(), true);

    std::unique_ptr<Tree> tree;
    ASSERT_EQ(BuildTree(model.Get(), tree, TreeLevel(2)), 0u);
    EXPECT_EQ(tree->GetRoot(), root.Get());
    EXPECT_EQ(tree->GetOccurrenceNode(stray.Get()), nullptr);
    // The outer set does have a node below the holder; under the path of the second root there is
    // none.
    EXPECT_EQ(tree->GetItemNode(Path{stray.Get()}, outer.Get()), nullptr);
    NodePtr rootNode = tree->GetOccurrenceNode(root.Get());
    // Without part definition: only the sons.
    NodeVector sons = rootNode->GetChildren(*tree);
    // The sons keep the order in which they were added: first the holder, then the instance.
    ASSERT_EQ(sons.size(), 2u);
    // Without own sons: those of the prototype.
    NodeVector instanceSons = sons[1]->GetChildren(*tree);
    ASSERT_EQ(instanceSons.size(), 1u);
    EXPECT_EQ(instanceSons[0]->GetEntity(), son.Get());
    // Without graphics under a default root: no record, visible.
    EXPECT_EQ(instanceSons[0]->GetCascadedAttributes(), nullptr);
    EXPECT_TRUE(instanceSons[0]->IsVisible());
    // Its father is the occurrence it belongs to (the prototype), which the
    // walk did not reach on its own.
    EXPECT_EQ(instanceSons[0]->GetFather(*tree), nullptr);
    EXPECT_EQ(tree->m_mapOccurrencesByPrototype[prototype.Get()],
              (std::vector<QmProductOccurrence*>{instance.Get()}));

    NodeVector holderItems = sons[0]->GetChildren(*tree);
    ASSERT_EQ(holderItems.size(), 1u);
    NodePtr outerNode = holderItems[0];
    EXPECT_EQ(outerNode->GetFather(*tree), sons[0]);
    NodeVector inSet = outerNode->GetChildren(*tree);
    ASSERT_EQ(inSet.size(), 2u);
    EXPECT_EQ(inSet[0]->GetEntity(), inner.Get());
    // Each set entered is appended to the path, while the node's own entity is not part of it.
    EXPECT_EQ(inSet[0]->GetPath(), (Path{holder.Get(), outer.Get()}));
    EXPECT_EQ(inSet[0]->GetFather(*tree), outerNode);
    // The last element of the path is a set, so the node has to look further up the path for its
    // occurrence.
    EXPECT_EQ(inSet[0]->GetOccurrence(), holder.Get());
    // A plane never lists faces.
    EXPECT_TRUE(inSet[1]->GetChildren(*tree).empty());
    NodeVector deepest = inSet[0]->GetChildren(*tree);
    ASSERT_EQ(deepest.size(), 1u);
    EXPECT_EQ(deepest[0]->GetFather(*tree), inSet[0]);
    // A B-rep model without body lists no faces; its own coordinate system
    // places it.
    EXPECT_TRUE(deepest[0]->GetChildren(*tree).empty());
    // None of the occurrences above were given a placement, so the 5 comes from the model's own
    // coordinate system alone.
    ExpectPoint(Moved(deepest[0]->GetTransformation()), 5, 0, 0);
    EXPECT_EQ(deepest[0]->GetLocation(), nullptr);  // a subclass, not a plain item

    // A set that holds itself through another one: the build ends, the
    // inner occurrence of the loop is not entered again.
    inner->m_aItems[0] = outer.Get();
    ASSERT_EQ(BuildTree(model.Get(), tree, TreeLevel(2)), 0u);
    NodePtr loopNode = tree->GetItemNode(Path{holder.Get(), outer.Get()}, inner.Get());
    ASSERT_TRUE(loopNode);
    // The inner set still gets its node, but its one item is already on the path and is left out,
    // so it has no children.
    EXPECT_TRUE(loopNode->GetChildren(*tree).empty());
    inner->m_aItems[0] = placed.Get();  // the cycle of counts broken before release
  }
  StopKernel();
}

TEST(UsabilityTree, NodesOutliveTheirTreeAndReleaseOnAnyThread) {
  // The second round starts the kernel again after a full stop, which shows that the first round
  // left nothing behind that prevents this.
  for (int round = 0; round < 2; ++round) {
    ASSERT_EQ(StartKernel(0, nullptr), 0u);
    // Declared outside the inner block, so the node outlives the tree, the model and the sample.
    NodePtr kept;
    {
      QmSampleAssembly sample = BuildSampleAssembly();
      QmCstPtr<QmModelFile> model(new QmModelFile());
      model->AddRootOccurrence(sample.m_pRoot.Get(), true);
      std::unique_ptr<Tree> tree;
      ASSERT_EQ(BuildTree(model.Get(), tree, TreeLevel(2)), 0u);
      // Fill every cache.
      std::vector<NodePtr> pending{tree->GetOccurrenceNode(sample.m_pRoot.Get())};
      size_t visited = 0;
      while (!pending.empty()) {
        NodePtr node = pending.back();
        pending.pop_back();
        ++visited;
        for (NodePtr& child : node->GetChildren(*tree)) pending.push_back(child);
      }
      // The sample has six occurrences, so a larger number means that the walk also reached the
      // content of the parts.
      EXPECT_GT(visited, 6u);
      kept = tree->GetOccurrenceNode(sample.m_pLid.Get());
      NodePtr other = tree->GetOccurrenceNode(sample.m_pColumnA.Get());
      // The pointer is moved into the thread, so its release happens there and not here. The
      // lambda must be mutable to reset what it captured, and join waits until that is done.
      std::thread([moved = std::move(other)]() mutable { moved.reset(); }).join();
      // One pointer is held here and one by the tree; the stack used for the walk is empty again.
      EXPECT_EQ(kept.use_count(), 2);
      tree.reset();
      EXPECT_EQ(kept.use_count(), 1);
    }
    // The last pointer goes after the tree, model and sample have ended, but while the kernel is
    // still running.
    kept.reset();
    StopKernel();
  }
}

}  // namespace
