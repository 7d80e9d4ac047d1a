/*
 * Checks how the CAD-to-PRC map is filled from B-rep models, parts, occurrence trees, markups and
 * features, and how topology references are made from bodies and tessellations. The tests build
 * small models, mark chosen entities through SetIds, run a build, and read the entries back with
 * Texts, Only and PathOf. Identifiers have to be set before the build, because the keys are formed
 * from them while it runs. CadMapMarkupTest replaces functions in the shared service table and
 * leaves their return to the object that its base fixture holds.
 */
#include "representation/QmMapCadPrcEntities.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "QmBrepModelTestSupport.h"
#include "QmSampleBodies.h"
#include "core/QmGraphics.h"
#include "core/QmModellerAttribute.h"
#include "core/QmModellerAttributeFunctions.h"
#include "markup/QmMarkup.h"
#include "view/QmAnnotationItem.h"
#include "product/QmPartDefinition.h"
#include "product/QmProductOccurrence.h"
#include "representation/CadIdentifierTexts.h"
#include "representation/CreateTopologyReferences.h"
#include "representation/QmCadIdentifierServices.h"
#include "representation/QmReferenceOnTopoItem.h"
#include "tessellation/QmFaceTessData.h"
#include "tessellation/anytessdata/QmStoredSTessData.h"
#include "topology/QmCoEdge.h"
#include "topology/QmEdge.h"
#include "topology/QmLoop.h"

namespace {

using breptest::NewBody;

// The graphics are created even for 0 and 0, which is a different case from an entity without
// graphics: in the markup and occurrence walks below, missing graphics end a list.
void SetIds(QmStep& entity, uint32_t id, uint32_t persistent) {
  QmGraphics* g = entity.GetOrCreateGraphics();
  g->m_uiCADIdentifier = id;
  g->m_uiCADPersistentIdentifier = persistent;
}

// Reaches into the first shell of the first connex without a range check, so i must be below the
// face count the body was made with.
QmFace* FaceOf(QmBrepData& body, uint32_t i) {
  return body.m_aConnexes.m_pData[0]->m_aShells.m_pData[0]->m_aFaces.m_pData[i].Get();
}

// Gives one text per entry of the kind, in the map's key order. That is the order of the texts,
// not of entry or of number: "3;12" comes before "5".
std::vector<std::string> Texts(const QmMapCadPrcEntities& map, uint32_t kind) {
  std::vector<std::string> out;
  for (const auto& [key, value] : map.GetEntries())
    if (key.m_uiKind == kind) out.push_back(key.m_sText);
  return out;
}

// Returns null when the key has no entry, when it has several, and when the entry is not a
// topology reference. The pointer is borrowed from the map, so it must not be used after the map
// has been emptied.
const QmReferenceOnTopoItem* Only(const QmMapCadPrcEntities& map, uint32_t kind, const std::string& text) {
  QmTArray<QmStep*> found;
  map.Find(kind, text, found);
  if (found.GetCount() != 1) return nullptr;
  return dynamic_cast<const QmReferenceOnTopoItem*>(found[0]);
}

// Copies the path into a vector so that a test can compare it as a whole and a failure prints its
// numbers.
std::vector<uint32_t> PathOf(const QmReferenceOnTopoItem& r) {
  return std::vector<uint32_t>(r.m_aIndexes.GetData(), r.m_aIndexes.GetData() + r.m_aIndexes.GetCount());
}

// The maps and references on the library's own registrations.
class CadMapTest : public ::testing::Test {
 protected:
  // The tables are saved before a derived fixture puts its own functions into them, so a derived
  // SetUp has to call this one first.
  void SetUp() override {
    m_saved = std::make_unique<breptest::SavedServiceTables>();
  }
  void TearDown() override {
    m_saved.reset();
  }
  std::unique_ptr<breptest::SavedServiceTables> m_saved;
  // The status of Create is dropped here; the tests on the real cube call Create themselves and
  // check it. The counted pointer takes over the raw result, so callers need no cleanup.
  static QmCstPtr<QmBrepModel> Model(QmBrepData* body) {
    QmBrepModel* out = nullptr;
    QmBrepModel::Create(body, 0, out);
    return QmCstPtr<QmBrepModel>(out);
  }
};

TEST(CadIdentifierTexts, DecimalAndJoined) {
  EXPECT_EQ(UnsignedToDecimalString(0), "0");
  EXPECT_EQ(UnsignedToDecimalString(4294967295u), "4294967295");
  struct Case {
    std::vector<uint32_t> values;
    // An empty list gives an empty text and a single value has no separator. The last list holds
    // the largest 32-bit value and a leading 0, which is written out and not skipped.
    const char* text;
  } cases[] = {{{}, ""}, {{12}, "12"}, {{12, 34}, "12;34"}, {{0, 7, 4294967295u}, "0;7;4294967295"}};
  for (const Case& c : cases) {
    QmTArray<uint32_t> list;
    for (uint32_t v : c.values) list.Append(v);
    EXPECT_EQ(JoinUInt32Texts(list), c.text);
  }
}

TEST(CadIdentifierTexts, MapKindOfType) {
  // Each pair is a type number and the kind expected for it. A kind of 0 means that the map has no
  // place for the type, which is why AddTopologyEntity refuses 1000012 further down.
  const uint32_t cases[][2] = {{1000006, 4}, {1000007, 8}, {1000009, 2}, {1000050, 32},
                               {1000601, 64}, {1000012, 0}, {1000065, 0}, {0, 0}};
  for (const auto& c : cases) EXPECT_EQ(GetMapKindOfType(c[0]), c[1]) << c[0];
}

TEST_F(CadMapTest, FacesAreKeyedByTheirIdentifierAndBuiltOnce) {
  // Four faces cover the four cases: a CAD identifier alone, both identifiers, no graphics, and
  // graphics with two zeros.
  QmCstPtr<QmBrepData> body(NewBody(nullptr, 4));
  SetIds(*FaceOf(*body, 0), 5, 0);
  SetIds(*FaceOf(*body, 1), 3, 7);  // the persistent identifier wins
  // face 2 has no graphics, face 3 has both identifiers 0: no entry
  SetIds(*FaceOf(*body, 3), 0, 0);
  QmCstPtr<QmBrepModel> model = Model(body.Get());
  QmMapCadPrcEntities map;
  // The switches ask for faces, co-edges and edges, in this order. The flags in the next test show
  // it: the second switch sets 8, the co-edge kind, and the third sets 4, the edge kind.
  EXPECT_EQ(map.BuildForBrepModel(model.Get(), true, false, false), 0u);
  EXPECT_EQ(map.GetCount(), 2u);
  // Only the bit of the kind that was asked for is set, so edges and co-edges can still be built
  // later for the same root.
  EXPECT_EQ(map.GetFlags(), 2u);
  EXPECT_EQ(Texts(map, 2), (std::vector<std::string>{"5", "7"}));
  const QmReferenceOnTopoItem* r = Only(map, 2, "7");
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->m_uiKind, 1000009u);
  // For a face of this body the path is one number, the index of the face. The braces make a list
  // that holds 1; parentheses would make a list that holds a single 0.
  EXPECT_EQ(PathOf(*r), std::vector<uint32_t>{1});
  EXPECT_EQ(r->m_uiCADPersistentIdentifier, 7u);
  // The face itself has the CAD identifier 3, but the reference carries just the identifier that
  // became its key and leaves the other field at 0.
  EXPECT_EQ(r->m_uiCADIdentifier, 0u);
  EXPECT_EQ(r->m_pBody.Get(), body.Get());
  ASSERT_EQ(r->m_aItems.GetCount(), 1u);
  EXPECT_EQ(r->m_aItems[0], FaceOf(*body, 1));
  EXPECT_EQ(Only(map, 2, "5")->m_uiCADIdentifier, 5u);

  // A second build of the same kind for the same root adds nothing.
  EXPECT_EQ(map.BuildForBrepModel(model.Get(), true, false, false), 0u);
  EXPECT_EQ(map.GetCount(), 2u);

  // Another root empties the map first.
  QmCstPtr<QmBrepData> other(NewBody(nullptr, 1));
  SetIds(*FaceOf(*other, 0), 9, 0);
  QmCstPtr<QmBrepModel> otherModel = Model(other.Get());
  EXPECT_EQ(map.BuildForBrepModel(otherModel.Get(), true, false, false), 0u);
  // The old keys "5" and "7" are gone. Pointers got earlier from Only must not be used past this
  // rebuild.
  EXPECT_EQ(Texts(map, 2), std::vector<std::string>{"9"});
  EXPECT_EQ(map.GetRoot(), otherModel.Get());
}

TEST_F(CadMapTest, MissingRootOrBodyGivesOneWithTheBitsSet) {
  QmMapCadPrcEntities map;
  EXPECT_EQ(map.BuildForBrepModel(nullptr, true, true, false), 1u);
  // The bits are set although nothing could be walked, so a set bit means that a kind was dealt
  // with, not that it has entries.
  EXPECT_EQ(map.GetFlags(), 2u | 8u);
  QmBrepModel* bare = new QmBrepModel;
  QmCstPtr<QmBrepModel> model(bare);
  // A second map is used so that its flags start at 0 and the edge bit can be seen alone.
  QmMapCadPrcEntities second;
  EXPECT_EQ(second.BuildForBrepModel(model.Get(), false, false, true), 1u);
  EXPECT_EQ(second.GetFlags(), 4u);
  EXPECT_EQ(second.GetCount(), 0u);
  // Nothing asked: nothing done.
  EXPECT_EQ(second.BuildForBrepModel(model.Get(), false, false, false), 0u);
}

// The first edge and co-edge of the cube as the topology's own walks give
// them, each with its path.
struct CubeWalk {
  // The cube is a member beside the two lists because their entity pointers lead into it; it has
  // to live as long as they are used. It is also initialised before the constructor body walks it.
  QmCstPtr<QmBrepData> cube{CreateSampleUnitCube()};
  std::vector<QmTopologyEntityWithPath<QmEdge>> edges;
  std::vector<QmTopologyEntityWithPath<QmCoEdge>> coEdges;
  // EXPECT is used because the fatal ASSERT forms cannot stand in a constructor. A failed walk
  // therefore does not stop the test, and the tests check the lists before they take element 0.
  CubeWalk() {
    EXPECT_EQ(CadIdentifierServices().edgesWithPaths(*cube, edges), 0u);
    EXPECT_EQ(CadIdentifierServices().coEdgesWithPaths(*cube, coEdges), 0u);
  }
  static std::vector<uint32_t> Path(const QmTArray<uint32_t>& path) {
    return std::vector<uint32_t>(path.GetData(), path.GetData() + path.GetCount());
  }
  // An edge path as the builders keep it: without a fourth index (the
  // walk's edge paths have three).
  static std::vector<uint32_t> WithoutFourth(const QmTArray<uint32_t>& path) {
    std::vector<uint32_t> kept = Path(path);
    // Only the entry at index 3 goes and later ones move up: {0, 1, 2, 3, 4} would become {0, 1,
    // 2, 4}, while a path of three stays as it is.
    if (kept.size() > 3) kept.erase(kept.begin() + 3);
    return kept;
  }
};

TEST_F(CadMapTest, EdgeAndCoEdgeReferencesTakeThePathsOfTheWalk) {
  CubeWalk walk;
  ASSERT_FALSE(walk.edges.empty());
  ASSERT_FALSE(walk.coEdges.empty());
  // Just one edge and one co-edge get identifiers, so the other entities of the cube leave no
  // entries and Only finds a single match.
  SetIds(*walk.edges[0].m_pEntity, 21, 0);
  SetIds(*walk.coEdges[0].m_pEntity, 31, 0);
  QmCstPtr<QmBrepModel> model = Model(walk.cube.Get());
  QmMapCadPrcEntities map;
  EXPECT_EQ(map.BuildForBrepModel(model.Get(), false, true, true), 0u);
  // Only returns null on a miss, so this has to be fatal before the next lines follow the pointer.
  ASSERT_NE(Only(map, 4, "21"), nullptr);
  EXPECT_EQ(PathOf(*Only(map, 4, "21")), CubeWalk::WithoutFourth(walk.edges[0].m_aPath));
  EXPECT_EQ(Only(map, 4, "21")->m_uiKind, 1000006u);
  ASSERT_NE(Only(map, 8, "31"), nullptr);
  // The co-edge path is compared in full; the dropped fourth index concerns edge paths alone.
  EXPECT_EQ(PathOf(*Only(map, 8, "31")), CubeWalk::Path(walk.coEdges[0].m_aPath));
  EXPECT_EQ(Only(map, 8, "31")->m_uiKind, 1000007u);
}

// A lookup by CAD identifier gives the faces, then the edges, then the
// co-edges entered under it, each as a reference of its own.
TEST_F(CadMapTest, LookupByCadIdentifierGivesFacesThenEdgesAsNewReferences) {
  CubeWalk walk;
  ASSERT_FALSE(walk.edges.empty());
  ASSERT_FALSE(walk.coEdges.empty());
  // The identifiers are set in the order co-edge, edge, face, the reverse of the expected results.
  // The order found thus comes from the kinds and not from the calls.
  SetIds(*walk.coEdges[0].m_pEntity, 21, 0);
  SetIds(*walk.edges[0].m_pEntity, 21, 0);
  SetIds(*FaceOf(*walk.cube, 1), 21, 0);
  // A second face under another identifier shows that the search for 21 leaves it out, and it
  // serves the append check further down.
  SetIds(*FaceOf(*walk.cube, 2), 22, 0);
  QmCstPtr<QmBrepModel> model = Model(walk.cube.Get());
  QmMapCadPrcEntities map;
  EXPECT_EQ(map.BuildForBrepModel(model.Get(), true, true, true), 0u);

  QmCountedPtrArray<QmStep> found;
  ASSERT_TRUE(map.FindByCadIdentifier(21, found));
  ASSERT_EQ(found.GetCount(), 3u);
  const uint32_t kinds[3] = {1000009u, 1000006u, 1000007u};
  const uint32_t mapKinds[3] = {kQmMapKindFace, kQmMapKindEdge, kQmMapKindCoEdge};
  for (uint32_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const auto* reference = dynamic_cast<const QmReferenceOnTopoItem*>(found.GetAt(i));
    ASSERT_NE(reference, nullptr);
    EXPECT_EQ(reference->m_uiKind, kinds[i]);
    // Under "21" each kind has exactly one entry, so Only can give the map's own reference for the
    // comparison.
    const QmReferenceOnTopoItem* entered = Only(map, mapKinds[i], "21");
    ASSERT_NE(entered, nullptr);
    EXPECT_NE(reference, entered);  // a copy the caller may change
    EXPECT_EQ(PathOf(*reference), PathOf(*entered));
  }
  // The copy still names the live face of the body, so only the reference is new, not the entity
  // it refers to.
  EXPECT_EQ(dynamic_cast<const QmReferenceOnTopoItem*>(found.GetAt(0))->m_aItems[0], FaceOf(*walk.cube, 1));

  // The results are appended; an identifier nobody carries finds nothing.
  ASSERT_TRUE(map.FindByCadIdentifier(22, found));
  // Three results from 21 are kept and one from 22 is added. A caller who wants the results of one
  // search has to pass an empty array.
  EXPECT_EQ(found.GetCount(), 4u);
  QmCountedPtrArray<QmStep> none;
  EXPECT_FALSE(map.FindByCadIdentifier(99, none));
  EXPECT_EQ(none.GetCount(), 0u);
}

TEST_F(CadMapTest, TopologyEntityRepeatsAndAttributeKeys) {
  QmCstPtr<QmBody> body(NewBody(nullptr, 0));
  // The edge belongs to no body. AddTopologyEntity works from the entity, type and path it is
  // given, so the test can choose paths freely.
  QmCstPtr<QmEdge> edge(new QmEdge);
  SetIds(*edge, 40, 0);
  QmMapCadPrcEntities map;
  QmTArray<uint32_t> path, samePath, longer, otherPath;
  for (uint32_t i : {0u, 1u, 2u}) path.Append(i);
  samePath = path;
  longer = path;
  longer.Append(9);
  for (uint32_t i : {0u, 1u, 3u}) otherPath.Append(i);
  // The result is 0 both for a new entry and for the exact repeat on the next line; the count is
  // what tells them apart.
  EXPECT_EQ(map.AddTopologyEntity(body, edge.Get(), 1000006, path), 0u);
  EXPECT_EQ(map.AddTopologyEntity(body, edge.Get(), 1000006, samePath), 0u);
  EXPECT_EQ(map.GetCount(), 1u);
  // The path {0, 1, 2, 9} begins with the stored {0, 1, 2} but is longer. This is reported as 1
  // and nothing is entered.
  EXPECT_EQ(map.AddTopologyEntity(body, edge.Get(), 1000006, longer), 1u);
  EXPECT_EQ(map.GetCount(), 1u);
  // The path {0, 1, 3} has the same length but another last index, so it becomes a second entry
  // under the text "40".
  EXPECT_EQ(map.AddTopologyEntity(body, edge.Get(), 1000006, otherPath), 0u);
  EXPECT_EQ(map.GetCount(), 2u);
  // The last key in the map belongs to that second entry; its occurrence number is 1 because the
  // first one took 0.
  EXPECT_EQ(map.GetEntries().rbegin()->first.m_uiOccurrence, 1u);
  // No map kind, no identifier: nothing entered.
  EXPECT_EQ(map.AddTopologyEntity(body, edge.Get(), 1000012, path), 0xFFFFFFFFu);
  QmCstPtr<QmEdge> bare(new QmEdge);
  // This edge has no graphics and no kind-202 data, so there is nothing to form a key from.
  EXPECT_EQ(map.AddTopologyEntity(body, bare.Get(), 1000006, path), 0xFFFFFFFFu);
  EXPECT_EQ(map.AddTopologyEntity(body, nullptr, 1000006, path), 0xFFFFFFFFu);
  EXPECT_EQ(map.GetCount(), 2u);
  // The kind-202 text keys an entity without persistent identifier, and
  // the reference carries it as its own kind-202 entry.
  QmCstPtr<QmEdge> named(new QmEdge);
  // The CAD identifier 41 is set as well, to show that the text comes before it: the entry is
  // found under "abc" and the reference's own field stays 0.
  SetIds(*named, 41, 0);
  AddPersistentIdData(named.Get(), "abc", 3);
  EXPECT_EQ(map.AddTopologyEntity(body, named.Get(), 1000006, path), 0u);
  const QmReferenceOnTopoItem* r = Only(map, 4, "abc");
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->m_uiCADIdentifier, 0u);
  EXPECT_NE(r->FindAdditionalData(kQmKindPersistentId).Get(), nullptr);
}

TEST_F(CadMapTest, ComputedTessellationFaceRecordsWhenTheBodyHasNoFace) {
  // The records live in this vector and the tessellation is given just a pointer to them, so the
  // vector must not grow after that pointer is taken.
  std::vector<QmFaceTessData> records(3);
  records[0].m_uiIdentifier = 11;
  records[1].m_uiIdentifier = 12;
  records[1].m_uiPersistentIdentifier = 99;
  // records[2] has no identifier
  QmCstPtr<QmBrepData> body(NewBody(nullptr, 0));
  QmCstPtr<QmBrepModel> model = Model(body.Get());
  model->m_pTessellation = new Qm3DTessData;
  model->m_pTessellation->m_pFaceRecords = records.data();
  model->m_pTessellation->m_uiFaceRecordCount = 3;
  QmMapCadPrcEntities map;
  EXPECT_EQ(map.BuildForBrepModel(model.Get(), true, false, false), 0u);
  // The second record is keyed by its persistent 99 and not by 12, and the third has nothing to be
  // keyed by, so three records give two entries.
  EXPECT_EQ(Texts(map, 2), (std::vector<std::string>{"11", "99"}));
  const QmReferenceOnTopoItem* r = Only(map, 2, "99");
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->m_pComputedTessellation.Get(), model->m_pTessellation.Get());
  EXPECT_EQ(r->m_uiCADPersistentIdentifier, 99u);
  // With no face in the body, the path holds the index of the face record in the tessellation.
  EXPECT_EQ(PathOf(*r), std::vector<uint32_t>{1});
  EXPECT_EQ(r->m_uiKind, 1000009u);
  // The array still belongs to the vector, so the borrowed pointer and its count are taken out
  // before the model gives up the tessellation.
  model->m_pTessellation->m_pFaceRecords = nullptr;
  model->m_pTessellation->m_uiFaceRecordCount = 0;
}

TEST_F(CadMapTest, StoredTessellationFaceRecordsComeBeforeTheComputedOnes) {
  QmCstPtr<QmBrepData> body(NewBody(nullptr, 0));
  QmCstPtr<QmBrepModel> model = Model(body.Get());
  // A stored tessellation of two face records, identifiers 100 and 101.
  QmCstPtr<QmStoredSCalcTessData> faces(new QmStoredSCalcTessData);
  // This has to succeed before the loop writes into the face array, hence the fatal check.
  ASSERT_NE(faces->SetNumberOfFaces(2), nullptr);
  for (uint32_t i = 0; i < 2; ++i) faces->m_aFaces[i].m_auiIdentifiers[0] = 100 + i;
  QmCstPtr<QmAnyTessData> stored(faces.Get());
  model->ShareStoredTessellation(stored);
  std::vector<QmFaceTessData> records(1);
  // The computed tessellation gets an identifier of its own, 5, so that it would show up in the
  // texts if both sources were read.
  records[0].m_uiIdentifier = 5;
  model->m_pTessellation = new Qm3DTessData;
  model->m_pTessellation->m_pFaceRecords = records.data();
  model->m_pTessellation->m_uiFaceRecordCount = 1;
  QmMapCadPrcEntities map;
  EXPECT_EQ(map.BuildForBrepModel(model.Get(), true, false, false), 0u);
  // No "5" appears: the stored records are used instead of the computed ones, not along with them.
  EXPECT_EQ(Texts(map, 2), (std::vector<std::string>{"100", "101"}));
  const QmReferenceOnTopoItem* r = Only(map, 2, "101");
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->m_pStoredTessellation.Get(), stored.Get());
  // The reference names the tessellation it was made from and leaves the other pointer null, so a
  // user can tell which records the index in its path counts.
  EXPECT_EQ(r->m_pComputedTessellation.Get(), nullptr);
  EXPECT_EQ(PathOf(*r), std::vector<uint32_t>{1});
  model->m_pTessellation->m_pFaceRecords = nullptr;
  model->m_pTessellation->m_uiFaceRecordCount = 0;
}

TEST_F(CadMapTest, PartItemsWithoutIdentifierShareTheZeroKey) {
  QmCstPtr<QmPartDefinition> part(new QmPartDefinition);
  std::vector<QmCstPtr<QmBrepModel>> items;
  // Items 0 and 2 keep no graphics at all, so the test covers both ways of having no identifier.
  for (int i = 0; i < 4; ++i) {
    items.emplace_back(new QmBrepModel);
    part->m_aRepresentationItems.Append(items.back().Get());
  }
  SetIds(*items[1], 0, 0);  // graphics, both identifiers 0
  SetIds(*items[3], 8, 0);  // has an identifier: not entered
  QmCstPtr<QmProductOccurrence> occurrence(new QmProductOccurrence);
  occurrence->SetPartDefinition(part.Get());
  QmMapCadPrcEntities map;
  // The fourth switch asks for the pass over the part's representation items; the other three are
  // the same as for a model.
  EXPECT_EQ(map.BuildForOccurrence(occurrence.Get(), false, false, false, true), 0u);
  QmTArray<QmStep*> found;
  map.Find(128, "0", found);
  ASSERT_EQ(found.GetCount(), 3u);
  // The entries are the items themselves, not references to them, and they keep the order of the
  // part's list.
  EXPECT_EQ(found[0], items[0].Get());
  EXPECT_EQ(found[1], items[1].Get());
  EXPECT_EQ(found[2], items[2].Get());
  // The items are entered under kind 128 but their pass sets flag 256, so kind numbers and flag
  // bits must not be used for one another here.
  EXPECT_EQ(map.GetFlags(), 256u);
  // The item pass does not run twice.
  EXPECT_EQ(map.BuildForOccurrence(occurrence.Get(), false, false, false, true), 0u);
  EXPECT_EQ(map.GetCount(), 3u);
}

TEST_F(CadMapTest, PartModelsGiveTheirFaces) {
  QmCstPtr<QmBrepData> body(NewBody(nullptr, 2));
  SetIds(*FaceOf(*body, 0), 1, 0);
  SetIds(*FaceOf(*body, 1), 2, 0);
  QmCstPtr<QmBrepModel> model = Model(body.Get());
  QmCstPtr<QmPartDefinition> part(new QmPartDefinition);
  // The model is reached through the part's item list, which takes the place of passing it to
  // BuildForBrepModel.
  part->m_aRepresentationItems.Append(model.Get());
  QmCstPtr<QmProductOccurrence> occurrence(new QmProductOccurrence);
  occurrence->SetPartDefinition(part.Get());
  QmMapCadPrcEntities map;
  EXPECT_EQ(map.BuildForOccurrence(occurrence.Get(), true, false, false, false), 0u);
  EXPECT_EQ(Texts(map, 2), (std::vector<std::string>{"1", "2"}));
  // Without a part definition the kinds stay empty with their bits set.
  QmCstPtr<QmProductOccurrence> bare(new QmProductOccurrence);
  QmMapCadPrcEntities empty;
  // A missing part counts as success with 0, unlike a missing root in BuildForBrepModel, which
  // gives 1.
  EXPECT_EQ(empty.BuildForOccurrence(bare.Get(), true, true, true, true), 0u);
  EXPECT_EQ(empty.GetCount(), 0u);
  EXPECT_EQ(empty.GetFlags(), 2u | 4u | 8u | 256u);
}

TEST_F(CadMapTest, OccurrenceTreeKeysAreIdentifierPaths) {
  QmCstPtr<QmProductOccurrence> root(new QmProductOccurrence);
  QmCstPtr<QmProductOccurrence> a(new QmProductOccurrence), b(new QmProductOccurrence), c(new QmProductOccurrence);
  SetIds(*a, 12, 0);
  SetIds(*b, 34, 0);
  // This occurrence has just a persistent identifier, to show that either kind of identifier can
  // supply a step of the path.
  SetIds(*c, 0, 56);
  root->AddChild(a.Get());
  a->AddChild(b.Get());
  root->AddChild(c.Get());
  QmMapCadPrcEntities map;
  QmTArray<uint32_t> path;
  EXPECT_EQ(map.BuildForOccurrenceTree(root, path), 0u);
  // The key joins the identifiers from the top down: b lies below a and becomes "12;34", while c
  // starts afresh as "56". The root adds no step of its own.
  EXPECT_EQ(Texts(map, 256), (std::vector<std::string>{"12", "12;34", "56"}));
  // The walk uses the caller's array as its working path and takes off what it added, so the array
  // comes back as it was given.
  EXPECT_EQ(path.GetCount(), 0u);
  QmTArray<QmStep*> found;
  map.Find(256, "12;34", found);
  ASSERT_EQ(found.GetCount(), 1u);
  EXPECT_EQ(found[0], b.Get());
  // Built already: nothing more.
  EXPECT_EQ(map.BuildForOccurrenceTree(root, path), 0u);
  EXPECT_EQ(map.GetCount(), 3u);
}

TEST_F(CadMapTest, SonWithoutIdentifierEndsItsList) {
  QmCstPtr<QmProductOccurrence> root(new QmProductOccurrence);
  QmCstPtr<QmProductOccurrence> a(new QmProductOccurrence), deep(new QmProductOccurrence),
      deepAfter(new QmProductOccurrence), bare(new QmProductOccurrence), after(new QmProductOccurrence);
  SetIds(*a, 1, 0);
  SetIds(*deepAfter, 3, 0);
  SetIds(*after, 2, 0);
  root->AddChild(a.Get());
  a->AddChild(deep.Get());  // no graphics: ends a's list, the walk goes on
  a->AddChild(deepAfter.Get());
  root->AddChild(bare.Get());  // no graphics at the top: result 1
  root->AddChild(after.Get());
  QmMapCadPrcEntities map;
  QmTArray<uint32_t> path;
  // The son a is entered as "1". Its first son has no graphics, so "1;3" is not reached, but this
  // leaves the result alone. Back at the top, the next son has none either: the walk ends before
  // "2", and the result is 1.
  EXPECT_EQ(map.BuildForOccurrenceTree(root, path), 1u);
  EXPECT_EQ(Texts(map, 256), std::vector<std::string>{"1"});
  // The working path is also put back when a list ends early.
  EXPECT_EQ(path.GetCount(), 0u);
}

TEST_F(CadMapTest, SonsOfThePrototypeAndCycles) {
  QmCstPtr<QmProductOccurrence> root(new QmProductOccurrence);
  QmCstPtr<QmProductOccurrence> prototype(new QmProductOccurrence), son(new QmProductOccurrence);
  SetIds(*son, 5, 0);
  prototype->AddChild(son.Get());
  // The root has no sons of its own here; the walk takes them from its prototype.
  root->SetPrototype(prototype.Get());
  // The son's prototype is the root, so the son is its own son: it is
  // entered once more below itself but not walked again.
  son->SetPrototype(root.Get());
  QmMapCadPrcEntities map;
  QmTArray<uint32_t> path;
  path.Append(7);  // the caller's prefix
  EXPECT_EQ(map.BuildForOccurrenceTree(root, path), 0u);
  // The prefix 7 and the son's 5 give "7;5". Through its prototype the son then finds itself as a
  // son, which gives "7;5;5". There the walk stops; following the link again would have no end.
  EXPECT_EQ(Texts(map, 256), (std::vector<std::string>{"7;5", "7;5;5"}));
  // The prototype links form a ring, so they are taken out before the pointers of this test go out
  // of scope.
  son->SetPrototype(nullptr);
  root->SetPrototype(nullptr);
}

// Markups get their type from the library's own query; features are
// stand-ins (their model waits): a feature answers as a basic feature when
// basic.
class FakeFeature : public QmStep {
 public:
  // When false, the feature no longer answers to type 1000359; its answers for other types still
  // come from the base class.
  bool basic = true;
  // This is what the replaced featureIsEntry returns for the feature.
  bool entry = true;
  // The children are plain pointers, so a test has to keep the features alive in counted pointers
  // of its own while a build runs.
  std::vector<QmStep*> children;
  bool IsKindOf(uint32_t type) const override { return (basic && type == 1000359) || QmStep::IsKindOf(type); }
};
// The replaced featureTrees function captures nothing and reads its trees from this list. It is
// emptied before and after each test of the fixture, so that no pointer to a feature of an earlier
// test is left in it.
std::vector<QmStep*> g_list;

class CadMapMarkupTest : public CadMapTest {
 protected:
  void SetUp() override {
    // The base has to run first: it saves the tables, and the lines below overwrite entries in
    // them.
    CadMapTest::SetUp();
    g_list.clear();
    QmCadIdentifierServices& s = CadIdentifierServices();
    // The occurrence is not looked at, so whichever one a test passes gets the trees in g_list.
    s.featureTrees = [](QmProductOccurrence&, QmTArray<QmStep*>& out) {
      for (QmStep* m : g_list) out.Append(m);
    };
    // The cast is not checked, so whatever a test puts into g_list or among the children has to be
    // a FakeFeature.
    s.featureChildren = [](QmStep& node, QmTArray<QmStep*>& out) {
      for (QmStep* c : static_cast<FakeFeature&>(node).children) out.Append(c);
    };
    s.featureIsEntry = [](const QmStep& f) { return static_cast<const FakeFeature&>(f).entry; };
  }
  void TearDown() override {
    g_list.clear();
    CadMapTest::TearDown();
  }
};

TEST_F(CadMapMarkupTest, MarkupKeysAndTheFirstMarkupWithoutGraphics) {
  std::vector<QmCstPtr<QmMarkup>> m;
  for (int i = 0; i < 6; ++i) m.emplace_back(new QmMarkup);
  SetIds(*m[0], 12, 0);
  QmModellerAttribute integer;
  integer.SetTitle(QmString(u"__PRC_RESERVED_ATTRIBUTE_CADType"));
  // An integer under this title is put in front of the identifier, so the first markup is keyed
  // "3;12".
  integer.AddInteger(3);
  AddModellerAttribute(m[0].Get(), integer);
  SetIds(*m[1], 9, 0);
  SetIds(*m[2], 5, 0);
  QmModellerAttribute text;
  text.SetTitle(QmString(u"__PRC_RESERVED_ATTRIBUTE_CADType"));
  // The same title with a text value adds nothing in front: this markup is keyed by "5" alone.
  text.AddString("x");
  AddModellerAttribute(m[2].Get(), text);
  SetIds(*m[3], 0, 6);
  // m[4] has no graphics: the walk ends; m[5] is not entered
  SetIds(*m[5], 7, 0);
  // The occurrence's own markups (each in an annotation item), found by
  // the library's collection.
  QmCstPtr<QmProductOccurrence> root(new QmProductOccurrence);
  for (auto& k : m) {
    QmCstPtr<QmAnnotationItem> item(new QmAnnotationItem);
    // The occurrence takes annotation items, not bare markups, so each markup is wrapped in one of
    // its own.
    item->m_pMarkup = k.Get();
    root->AddMarkup(item.Get());
  }
  QmMapCadPrcEntities map;
  // The fifth markup has no graphics, which ends the walk with this error value. The four entered
  // before it stay in the map.
  EXPECT_EQ(map.BuildForMarkups(root.Get()), 0xFFFFFFFFu);
  // The entries were made in the order "3;12", "9", "5", "6"; the map gives them back sorted by
  // text.
  EXPECT_EQ(Texts(map, 64), (std::vector<std::string>{"3;12", "5", "6", "9"}));
  EXPECT_EQ(map.GetFlags(), 64u);
  EXPECT_EQ(map.GetRoot(), root.Get());
  // Built already: nothing is done.
  EXPECT_EQ(map.BuildForMarkups(root.Get()), 0u);
  // The bit set by the failed build also counts as built, so the second call gives 0 and a caller
  // cannot learn of the earlier error from it.
  EXPECT_EQ(map.GetCount(), 4u);
}

TEST_F(CadMapMarkupTest, FeaturesUpToTheFirstChildThatIsNotABasicFeature) {
  std::vector<QmCstPtr<FakeFeature>> f;
  for (int i = 0; i < 6; ++i) f.emplace_back(new FakeFeature);
  SetIds(*f[1], 1, 0);
  SetIds(*f[2], 2, 0);
  // This child ends its parent's list: f[4] after it has an identifier and would be a valid entry,
  // yet "4" must not appear.
  f[3]->basic = false;
  SetIds(*f[4], 4, 0);
  SetIds(*f[5], 5, 0);
  f[0]->children = {f[1].Get(), f[2].Get(), f[3].Get(), f[4].Get()};
  f[2]->children = {f[5].Get()};  // sub-features are not walked
  QmCstPtr<FakeFeature> second(new FakeFeature), refused(new FakeFeature);
  SetIds(*refused, 9, 0);
  refused->entry = false;
  // The refused child comes first and f[4] follows it. Since neither "9" nor "4" is found, a
  // refusal ends the list just as a child that is not a basic feature does.
  second->children = {refused.Get(), f[4].Get()};
  g_list = {f[0].Get(), second.Get()};
  QmCstPtr<QmProductOccurrence> occurrence(new QmProductOccurrence);
  QmMapCadPrcEntities map;
  EXPECT_EQ(map.BuildForFeatures(occurrence.Get()), 0u);
  // Two entries come from the first tree and none from the second, and "5" is missing because it
  // lies one level deeper. The tops of the trees are not entered either.
  EXPECT_EQ(Texts(map, 128), (std::vector<std::string>{"1", "2"}));
  EXPECT_EQ(map.GetFlags(), 128u);
  // Unlike the build for markups, this one does not record the occurrence as the map's root.
  EXPECT_EQ(map.GetRoot(), nullptr);

  // A tree whose first child is not a basic feature gives nothing.
  f[0]->children = {f[3].Get(), f[1].Get()};
  g_list = {f[0].Get()};
  // A new map is needed, because the feature bit is already set in the first one.
  QmMapCadPrcEntities none;
  EXPECT_EQ(none.BuildForFeatures(occurrence.Get()), 0u);
  EXPECT_EQ(none.GetCount(), 0u);
}

// ---- topology references -------------------------------------------------

TEST_F(CadMapTest, ReferencesOfABodyKeepOnePerIdentifier) {
  QmCstPtr<QmBrepData> body(NewBody(nullptr, 3));
  // Two faces share the identifier 4, and the third has a persistent 6 beside its 9. Three faces
  // should therefore give two references, under 4 and 6.
  SetIds(*FaceOf(*body, 0), 4, 0);
  SetIds(*FaceOf(*body, 1), 4, 0);
  SetIds(*FaceOf(*body, 2), 9, 6);
  QmCountedPtrArray<QmReferenceOnTopoItem> references;
  QmTopologyReferenceMap map;
  map.emplace(77, nullptr);  // emptied first
  // No occurrence is needed when the body is given as the entity.
  EXPECT_EQ(CreateTopologyReferences(nullptr, 1000009, body.Get(), references, map), 0u);
  ASSERT_EQ(references.GetCount(), 2u);
  EXPECT_EQ(map.size(), 2u);
  EXPECT_EQ(map.count(77), 0u);
  // The path {0} shows that the first face with the identifier is kept and the later one dropped.
  EXPECT_EQ(PathOf(*references.GetAt(0)), std::vector<uint32_t>{0});
  EXPECT_EQ(references.GetAt(1)->m_uiCADPersistentIdentifier, 6u);
  EXPECT_EQ(references.GetAt(1)->m_uiCADIdentifier, 0u);
  EXPECT_EQ(references.GetAt(1)->m_pBody.Get(), body.Get());
  // The map points to the same objects as the array, so a change made through one is seen through
  // the other.
  EXPECT_EQ(map.find(6)->second, references.GetAt(1));
  // A kind other than face, edge or co-edge.
  EXPECT_EQ(CreateTopologyReferences(nullptr, 1000012, body.Get(), references, map), 0xFFFFFFFFu);
  // Both outputs are emptied even when the type is refused, so results of an earlier call do not
  // survive a failed one.
  EXPECT_EQ(references.GetCount(), 0u);
  EXPECT_TRUE(map.empty());
}

TEST_F(CadMapTest, ReferencesOverAPartKeepRepeatedIdentifiers) {
  QmCstPtr<QmBrepData> body(NewBody(nullptr, 2));
  SetIds(*FaceOf(*body, 0), 4, 0);
  SetIds(*FaceOf(*body, 1), 4, 0);
  QmCstPtr<QmBrepModel> model = Model(body.Get());
  QmCstPtr<QmPartDefinition> part(new QmPartDefinition);
  part->m_aRepresentationItems.Append(model.Get());
  QmCstPtr<QmProductOccurrence> occurrence(new QmProductOccurrence);
  occurrence->SetPartDefinition(part.Get());
  QmCountedPtrArray<QmReferenceOnTopoItem> references;
  QmTopologyReferenceMap map;
  // With a null entity the whole part of the occurrence is walked, and the faces that share the
  // identifier 4 both get a reference.
  EXPECT_EQ(CreateTopologyReferences(occurrence.Get(), 1000009, nullptr, references, map), 0u);
  EXPECT_EQ(references.GetCount(), 2u);
  EXPECT_EQ(map.count(4), 2u);
  // The same model given as the entity: unique.
  EXPECT_EQ(CreateTopologyReferences(occurrence.Get(), 1000009, model.Get(), references, map), 0u);
  // Naming the model narrows the search to one entity, and then the second face with the
  // identifier 4 is dropped again.
  EXPECT_EQ(references.GetCount(), 1u);
  // Another kind of entity makes nothing; a missing occurrence is an error.
  EXPECT_EQ(CreateTopologyReferences(occurrence.Get(), 1000009, occurrence.Get(), references, map), 0u);
  EXPECT_EQ(references.GetCount(), 0u);
  // Without an entity the occurrence is the sole place to search from, so a null one gives the
  // error 200.
  EXPECT_EQ(CreateTopologyReferences(nullptr, 1000009, nullptr, references, map), 200u);
}

TEST_F(CadMapTest, ReferencesOnEdgesAndTessellationFaces) {
  // Only the edge with an identifier makes a reference.
  CubeWalk walk;
  ASSERT_GE(walk.edges.size(), 2u);
  QmBrepData* body = walk.cube.Get();
  // The second edge is marked and not the first, so its path differs from that of the walk's first
  // edge.
  SetIds(*walk.edges[1].m_pEntity, 3, 0);
  QmCountedPtrArray<QmReferenceOnTopoItem> references;
  QmTopologyReferenceMap map;
  EXPECT_EQ(CreateTopologyReferencesOfBody(1000006, nullptr, *body, true, references, map), 0u);
  ASSERT_EQ(references.GetCount(), 1u);
  EXPECT_EQ(PathOf(*references.GetAt(0)), CubeWalk::WithoutFourth(walk.edges[1].m_aPath));
  EXPECT_EQ(references.GetAt(0)->m_uiKind, 1000006u);

  std::vector<QmFaceTessData> records(2);
  // Both records have the identifier 8, so the single reference below shows that one per
  // identifier is kept for face records too.
  records[0].m_uiIdentifier = 8;
  records[1].m_uiIdentifier = 8;
  // A body without faces: the tessellation's face records are entered.
  QmCstPtr<QmBrepData> faceless(NewBody(nullptr, 0));
  QmCstPtr<QmBrepModel> model = Model(faceless.Get());
  model->m_pTessellation = new Qm3DTessData;
  model->m_pTessellation->m_pFaceRecords = records.data();
  model->m_pTessellation->m_uiFaceRecordCount = 2;
  EXPECT_EQ(CreateTopologyReferences(nullptr, 1000009, model.Get(), references, map), 0u);
  ASSERT_EQ(references.GetCount(), 1u);
  EXPECT_EQ(references.GetAt(0)->m_pComputedTessellation.Get(), model->m_pTessellation.Get());
  EXPECT_EQ(references.GetAt(0)->m_uiCADIdentifier, 8u);
  model->m_pTessellation->m_pFaceRecords = nullptr;
  model->m_pTessellation->m_uiFaceRecordCount = 0;
  // The references point to the tessellation as well, so they are dropped once the borrowed
  // records have been taken out of it.
  references.Clear();
}

// ---- the topology's own walks on a real body -------------------------------

TEST(QmMapCadPrcEntities, EveryFaceEdgeAndCoEdgeOfARealBodyIsEntered) {
  QmCstPtr<QmBrepData> cube(CreateSampleUnitCube());
  ASSERT_TRUE(cube);
  QmTArray<QmFace*> faces;
  cube->GetFaces(faces, nullptr);
  ASSERT_EQ(faces.GetCount(), 6u);
  // Faces 100.., edges 200.. (each once), co-edges 300..
  uint32_t edges = 0, coEdges = 0;
  // The three number ranges do not overlap, so a text tells at once which kind of entity it came
  // from.
  for (uint32_t f = 0; f < 6; ++f) {
    SetIds(*faces[f], 100 + f, 0);
    QmLoop* loop = faces[f]->GetLoop(0);
    for (uint32_t c = 0; c < loop->GetCoEdgeCount(); ++c) {
      SetIds(*loop->GetCoEdge(c), 300 + coEdges++, 0);
      QmEdge* edge = loop->GetCoEdge(c)->GetEdge();
      // An edge is met from more than one co-edge. Having no graphics yet marks it as not
      // numbered, so the 24 co-edges lead to 12 numbered edges.
      if (edge->GetGraphics() == nullptr) SetIds(*edge, 200 + edges++, 0);
    }
  }
  ASSERT_EQ(edges, 12u);
  // Six faces with four co-edges each. These counts are fatal because the sizes expected of the
  // map below rest on them.
  ASSERT_EQ(coEdges, 24u);
  QmBrepModel* made = nullptr;
  ASSERT_EQ(QmBrepModel::Create(cube.Get(), 0, made), 0u);
  QmCstPtr<QmBrepModel> model(made);
  QmMapCadPrcEntities map;
  EXPECT_EQ(map.BuildForBrepModel(model.Get(), true, true, true), 0u);
  EXPECT_EQ(Texts(map, 2).size(), 6u);
  EXPECT_EQ(Texts(map, 4).size(), 12u);
  EXPECT_EQ(Texts(map, 8).size(), 24u);
  // Each entry names its entity by a path the reference itself accepts.
  for (uint32_t kind : {2u, 4u, 8u})
    for (const std::string& text : Texts(map, kind)) {
      // Only gives null for a repeated text too, so this also proves that each identifier was
      // entered once.
      const QmReferenceOnTopoItem* r = Only(map, kind, text);
      ASSERT_NE(r, nullptr) << text;
      EXPECT_EQ(r->m_pBody.Get(), cube.Get());
      EXPECT_TRUE(r->IsValid()) << text;
    }
  // The co-edge path leads to that very co-edge.
  const QmReferenceOnTopoItem* r = Only(map, 8, "305");
  ASSERT_NE(r, nullptr);
  // The size is checked before the three indices are read one by one below.
  ASSERT_EQ(PathOf(*r).size(), 3u);
  ASSERT_EQ(r->m_aItems.GetCount(), 1u);
  // The path is followed as face, loop, co-edge. 305 is the sixth co-edge numbered, and with four
  // to a face that is face 1, loop 0, co-edge 1.
  EXPECT_EQ(faces[r->m_aIndexes[0]]->GetLoop(r->m_aIndexes[1])->GetCoEdge(r->m_aIndexes[2]), r->m_aItems[0]);

  // Topology references on the edges of the body: one per edge, all valid.
  QmCountedPtrArray<QmReferenceOnTopoItem> references;
  QmTopologyReferenceMap referenceMap;
  EXPECT_EQ(CreateTopologyReferences(nullptr, 1000006, cube.Get(), references, referenceMap), 0u);
  EXPECT_EQ(references.GetCount(), 12u);
  for (uint32_t i = 0; i < references.GetCount(); ++i) EXPECT_TRUE(references.GetAt(i)->IsValid()) << i;
  EXPECT_EQ(CreateTopologyReferences(nullptr, 1000007, cube.Get(), references, referenceMap), 0u);
  // The array is filled anew and not added to; otherwise the 12 edge references would still be
  // there and make 36.
  EXPECT_EQ(references.GetCount(), 24u);
}

TEST(QmMapCadPrcEntities, ACountedRootOutlivesItsCallersReference) {
  QmMapCadPrcEntities map;
  {
    QmCstPtr<QmBrepData> cube(CreateSampleUnitCube());
    ASSERT_TRUE(cube);
    QmTArray<QmFace*> faces;
    cube->GetFaces(faces, nullptr);
    for (uint32_t f = 0; f < faces.GetCount(); ++f) SetIds(*faces[f], 100 + f, 0);
    QmEdge* edge = faces[0]->GetLoop(0)->GetCoEdge(0)->GetEdge();
    // The edge gets its identifier now, but the first build below asks for faces only, so it is
    // left for the later build.
    SetIds(*edge, 200, 0);
    QmBrepModel* made = nullptr;
    ASSERT_EQ(QmBrepModel::Create(cube.Get(), 0, made), 0u);
    QmCstPtr<QmBrepModel> model(made);
    EXPECT_EQ(map.BuildForBrepModel(model.Get(), true, false, false), 0u);
    // One count is the local pointer's and the other the map's. The second keeps the model alive
    // after this block.
    EXPECT_EQ(model->GetReferenceCount(), 2u);  // the map holds its root
  }
  // The caller's references are gone; a later build still reaches the root.
  ASSERT_NE(map.GetRoot(), nullptr);
  // This call takes no root and works on the one the map holds. The third switch asks for edges,
  // which the first build left out.
  EXPECT_EQ(map.BuildBrepModelMaps(false, false, true), 0u);
  EXPECT_EQ(Texts(map, 4), std::vector<std::string>{"200"});
  // An uncounted root stays its caller's: the map does not count it.
  QmBrepModel loose;
  // The loose model has no body, so the result is 1, but it still replaces the earlier root.
  EXPECT_EQ(map.BuildForBrepModel(&loose, true, false, false), 1u);
  // The model is a local object, not one made with new, so a count that rose and fell back to 0
  // could not be allowed to delete it.
  EXPECT_EQ(loose.GetReferenceCount(), 0u);
  EXPECT_EQ(map.GetRoot(), &loose);
}

}  // namespace
