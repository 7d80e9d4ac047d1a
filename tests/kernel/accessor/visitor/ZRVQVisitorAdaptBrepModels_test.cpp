#include "accessor/visitor/ZRVQVisitorAdaptBrepModels.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "QmSampleAssembly.h"
#include "QmSampleBodies.h"
#include "accessor/visitor/ZRVQVisitorCollectRefOnTopoItem.h"
#include "accessor/visitor/ZRVQVisitorContainer.h"
#include "base/QmTArray.h"
#include "core/QmCstPtr.h"
#include "model/QmModelFile.h"
#include "markup/QmMarkup.h"
#include "markup/QmMarkupLinkedItem.h"
#include "product/QmKernelStart.h"
#include "product/QmStepEntityReference.h"
#include "qmkgeom/QmgAdditionalDataBaseTypes.h"
#include "representation/QmBrepModel.h"
#include "representation/QmCopyAndConvertOptions.h"
#include "representation/QmReferenceOnTopoItem.h"
#include "representation/QmSet.h"
#include "topology/QmBrepData.h"
#include "topology/QmCoEdge.h"
#include "topology/QmLoop.h"
#include "view/QmAnnotationItem.h"
#include "view/QmView.h"
#include "zrlibwrapper/QmBrepModelBridge.h"
#include "zrlibwrapper/QmCopyAndConvertBrepModel.h"

using kernel::visitor::AdaptedEdgeRecord;
using kernel::visitor::AdaptedFaceRecord;
using kernel::visitor::AdaptedModelRecord;
using kernel::visitor::ZRVQVisitorAdaptBrepModels;
using kernel::visitor::ZRVQVisitorCollectRefOnTopoItem;

namespace {

// The kind of additional data under which a converted face carries its source number; TagOf reads
// it and the split mode overwrites it.
constexpr uint32_t kTagKind = 106;

// How the stand-in conversion behaves.
enum class Mode { Tagged, SplitFirstFace, Fails, PartialStatus };
Mode g_mode = Mode::Tagged;

// Gives an empty list for a model without topology. A face's position in this list is the face
// number used throughout the tests.
QmTArray<QmFace*> FacesOf(const QmBrepModel& model) {
  QmTArray<QmFace*> faces;
  if (model.GetBrepData() != nullptr) model.GetBrepData()->GetFaces(faces, nullptr);
  return faces;
}

// Returns null for a loop or co-edge that is out of range or null, so a wrong index triple shows
// as a failed comparison instead of a bad access.
QmEdge* EdgeAt(const QmFace& face, uint32_t loop, uint32_t coEdge) {
  if (loop >= face.GetNumberOfLoops() || !face.m_aLoops.m_pData[loop]) return nullptr;
  const QmLoop& l = *face.m_aLoops.m_pData[loop];
  return coEdge < l.GetCoEdgeCount() && l.GetCoEdge(coEdge) != nullptr ? l.GetCoEdge(coEdge)->GetEdge() : nullptr;
}

// Returns -1 for a missing tag, a tag of another type or an empty one, which keeps these apart
// from the valid source number 0. The type is tested before the cast.
int32_t TagOf(const QmStep& item) {
  const QmgCountedPtr<QmgAdditionalData> tag = item.FindAdditionalData(kTagKind);
  if (!tag || !tag->IsKindOf(kQmgTypeAdditionalDataBaseTypes)) return -1;
  const auto& integers = static_cast<const QmgAdditionalDataBaseTypes&>(*tag).m_aiIntegers;
  return integers.Count() != 0 ? integers[0] : -1;
}

// Stands in for the bridge's registered conversion: the real driver, whose
// converter tags the new faces and edges with their source numbers.
uint32_t StandInConversion(const QmBrepModel& source, const uint8_t* options, QmBrepModel& target, void* extra) {
  // Leaves before the driver runs, so the target stays untouched.
  if (g_mode == Mode::Fails) return 200;
  const uint32_t status = CopyAndConvertBrepModelEntry(source, options, target, extra);
  if (status != 0) return status;
  const QmTArray<QmFace*> faces = FacesOf(target);
  if (g_mode == Mode::SplitFirstFace && faces.GetCount() > 1) {
    // The second new face now claims to stem from the first source face.
    QmgCountedPtr<QmgAdditionalData> tag = faces[1]->FindAdditionalData(kTagKind);
    // Source numbers 0, 1, 2 become 0, 0, 2: source face 0 now has two converted faces and source
    // face 1 has none. The geometry itself is not changed.
    static_cast<QmgAdditionalDataBaseTypes&>(*tag).m_aiIntegers[0] = 0;
  }
  // Reports 7 although the target is completely converted, so what happens next depends on
  // keepPartialResult alone.
  return g_mode == Mode::PartialStatus ? 7 : 0;
}

class AdaptBrepModels : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(StartKernel(0, nullptr), 0u);
    m_saved = BrepModelBridgeServices();
    BrepModelBridgeServices().convert = &StandInConversion;
    g_mode = Mode::Tagged;
    m_sample = BuildSampleAssembly();
    m_model = new QmModelFile();
    m_model->AddRootOccurrence(m_sample.m_pRoot.Get(), true);
    // Holds the source models themselves, because after a walk the parts contain the converted
    // ones and the tests still need the originals for lookups.
    m_block = Model(*m_sample.m_pBlockPart);
    m_column = Model(*m_sample.m_pColumnPart);
  }

  // The model objects are released before StopKernel, so that they do not outlive the kernel they
  // were built under.
  void TearDown() override {
    m_block = nullptr;
    m_column = nullptr;
    m_model = nullptr;
    m_sample = QmSampleAssembly();
    BrepModelBridgeServices() = m_saved;
    StopKernel();
  }

  // Reads the part's current first item: the source model before a walk, the converted one after
  // it. Gives null if that item is not a boundary model.
  static QmBrepModel* Model(QmPartDefinition& part) {
    return dynamic_cast<QmBrepModel*>(part.m_aRepresentationItems.GetAt(0));
  }

  // Walks the model with an adapting visitor the container owns.
  uint32_t Walk(ZRVQVisitorAdaptBrepModels*& visitor) {
    m_container = std::make_unique<ZRVQVisitorContainer>();
    // The visitor gets the address of m_options, so a test sets its options before the walk. The
    // container owns the visitor; the pointer handed out is good until the next Walk or a reset of
    // m_container.
    visitor = new ZRVQVisitorAdaptBrepModels(&m_options, m_container.get());
    m_container->AddVisitor(visitor);
    return m_model->Accept(*m_container);
  }

  QmBrepModelBridgeServices m_saved;
  QmCopyAndConvertOptions m_options;
  QmSampleAssembly m_sample;
  QmCstPtr<QmModelFile> m_model;
  QmCstPtr<QmBrepModel> m_block, m_column;
  std::unique_ptr<ZRVQVisitorContainer> m_container;
};

TEST_F(AdaptBrepModels, ReplacesEachModelOnceAndRelatesItsFacesAndEdges) {
  ZRVQVisitorAdaptBrepModels* visitor = nullptr;
  ASSERT_EQ(Walk(visitor), 0u);
  EXPECT_EQ(m_options.recordSourceFaces & 0x3, 0x3);

  // Block and Column are each instanced twice: one conversion each.
  ASSERT_EQ(visitor->GetRecords().size(), 2u);
  for (const auto& [part, source] : {std::pair(m_sample.m_pBlockPart.Get(), m_block.Get()),
                                     std::pair(m_sample.m_pColumnPart.Get(), m_column.Get())}) {
    const AdaptedModelRecord* record = nullptr;
    // Looks the record up by its source model, so the test does not depend on the order in which
    // the walk met the parts.
    for (const AdaptedModelRecord& r : visitor->GetRecords())
      if (r.m_pSourceModel.Get() == source) record = &r;
    ASSERT_NE(record, nullptr);
    QmBrepModel* converted = record->m_pConvertedModel.Get();
    ASSERT_NE(converted, nullptr);
    EXPECT_NE(converted, source);
    EXPECT_EQ(part->m_aRepresentationItems.GetAt(0), converted);

    const QmTArray<QmFace*> sourceFaces = FacesOf(*source);
    const QmTArray<QmFace*> convertedFaces = FacesOf(*converted);
    ASSERT_EQ(record->m_oSourceFaces.size(), sourceFaces.GetCount());
    for (uint32_t f = 0; f < sourceFaces.GetCount(); ++f) {
      SCOPED_TRACE(f);
      EXPECT_EQ(visitor->FindSourceFace(source, f)->m_pFace, sourceFaces[f]);
      const AdaptedFaceRecord* faceRecord = visitor->FindFaceRecord(sourceFaces[f]);
      ASSERT_NE(faceRecord, nullptr);
      ASSERT_EQ(faceRecord->m_aConvertedFaces.size(), 1u);
      // The two arrays of a face record run in parallel: a face number is the position of the
      // converted face beside it in the converted model's face list.
      EXPECT_EQ(convertedFaces[faceRecord->m_aFaceNumbers[0]], faceRecord->m_aConvertedFaces[0]);
      EXPECT_EQ(visitor->GetAdaptedFace(sourceFaces[f]), faceRecord->m_aConvertedFaces[0]);
      EXPECT_EQ(TagOf(*faceRecord->m_aConvertedFaces[0]), static_cast<int32_t>(f));
    }
    // Every source edge is numbered once and has one use per converted
    // co-edge made from it, all on the same converted edge.
    std::set<const QmEdge*> distinct;
    // Collecting the edges in a set drops repeats, so equal sizes prove that no edge was entered
    // under two numbers.
    for (const auto& [number, edge] : record->m_oSourceEdges) distinct.insert(edge);
    EXPECT_EQ(distinct.size(), record->m_oSourceEdges.size());
    for (const auto& [number, edge] : record->m_oSourceEdges) {
      SCOPED_TRACE(number);
      const AdaptedEdgeRecord* edgeRecord = visitor->FindEdgeRecord(edge);
      ASSERT_NE(edgeRecord, nullptr);
      EXPECT_EQ(edgeRecord->m_pSourceEdge, edge);
      ASSERT_FALSE(edgeRecord->m_aUses.empty());
      for (const auto& use : edgeRecord->m_aUses) {
        EXPECT_EQ(use.m_pConvertedEdge, edgeRecord->m_aUses[0].m_pConvertedEdge);
        // A use names its place by face, loop and co-edge. The triple, m_uiSourceFaceIndex
        // included, is resolved here in the converted model's face list and has to lead back to
        // the recorded edge.
        EXPECT_EQ(EdgeAt(*convertedFaces[use.m_uiSourceFaceIndex], use.m_uiLoopIndex, use.m_uiCoEdgeIndex),
                  use.m_pConvertedEdge);
      }
      EXPECT_EQ(visitor->GetAdaptedEdge(edge), edgeRecord->m_aUses[0].m_pConvertedEdge);
    }
  }
  // The cube's twelve edges are each shared by two faces.
  const AdaptedModelRecord& blockRecord =
      visitor->GetRecords()[0].m_pSourceModel.Get() == m_block.Get() ? visitor->GetRecords()[0]
                                                                    : visitor->GetRecords()[1];
  // Six faces with four co-edges make 24 uses, two for each of the 12 edges.
  EXPECT_EQ(blockRecord.m_oSourceEdges.size(), 12u);
  for (const auto& [edge, edgeRecord] : blockRecord.m_oEdgeRecords) EXPECT_EQ(edgeRecord.m_aUses.size(), 2u);

  // A face and an edge of a body the visitor never converted.
  QmCstPtr<QmBrepData> other(CreateSampleUnitCube());
  QmFace* otherFace = other->GetFace(0, nullptr, nullptr);
  // Lookups for unknown topology answer null and do not fall back to the source item; callers have
  // to handle that.
  EXPECT_EQ(visitor->GetAdaptedFace(otherFace), nullptr);
  EXPECT_EQ(visitor->FindFaceRecord(otherFace), nullptr);
  EXPECT_EQ(visitor->GetAdaptedEdge(EdgeAt(*otherFace, 0, 0)), nullptr);
  EXPECT_EQ(visitor->FindSourceFace(nullptr, 0), nullptr);
  EXPECT_EQ(visitor->FindSourceFace(m_block.Get(), 99), nullptr);
}

TEST_F(AdaptBrepModels, FaceSplitByTheConversionListsBothConvertedFaces) {
  g_mode = Mode::SplitFirstFace;
  ZRVQVisitorAdaptBrepModels* visitor = nullptr;
  ASSERT_EQ(Walk(visitor), 0u);
  QmFace* first = FacesOf(*m_block)[0];
  const AdaptedFaceRecord* record = visitor->FindFaceRecord(first);
  ASSERT_NE(record, nullptr);
  const QmTArray<QmFace*> converted = FacesOf(*Model(*m_sample.m_pBlockPart));
  ASSERT_EQ(record->m_aConvertedFaces.size(), 2u);
  EXPECT_EQ(record->m_aConvertedFaces[0], converted[0]);
  EXPECT_EQ(record->m_aConvertedFaces[1], converted[1]);
  // Both converted faces are listed in the order of their numbers, and the single-face lookup
  // below returns the first of them.
  EXPECT_EQ(record->m_aFaceNumbers, (std::vector<uint32_t>{0, 1}));
  EXPECT_EQ(visitor->GetAdaptedFace(first), converted[0]);
  // The source face whose copy was taken over has no converted face left.
  EXPECT_EQ(visitor->GetAdaptedFace(FacesOf(*m_block)[1]), nullptr);
}

TEST_F(AdaptBrepModels, ModelsOfASetAreReplacedWhenTheWalkLeavesIt) {
  QmCstPtr<QmSet> set(new QmSet);
  QmCstPtr<QmBrepModel> inner(new QmBrepModel);
  inner->SetBrepData(CreateSampleUnitCube());
  set->m_aItems.Append(inner.Get());
  // Appended behind the block's own model, so item 0 of the part is still the model that the other
  // helpers read.
  m_sample.m_pBlockPart->m_aRepresentationItems.Append(set.Get());
  ZRVQVisitorAdaptBrepModels* visitor = nullptr;
  ASSERT_EQ(Walk(visitor), 0u);
  // Block, column and the model inside the set: nesting does not hide a model from the walk.
  ASSERT_EQ(visitor->GetRecords().size(), 3u);
  QmRepresentationItem* replaced = set->m_aItems.GetAt(0);
  EXPECT_NE(replaced, inner.Get());
  bool found = false;
  for (const AdaptedModelRecord& r : visitor->GetRecords())
    if (r.m_pSourceModel.Get() == inner.Get()) found = r.m_pConvertedModel.Get() == replaced;
  EXPECT_TRUE(found);
}

// A failing conversion stops the walk with its status and leaves the tree;
// a conversion that reports partial success without keeping its result
// gives no copy and stops the walk with -1; kept, the copy is used.
TEST_F(AdaptBrepModels, ConversionStatusesStopTheWalkOrAreAccepted) {
  struct Case {
    Mode mode;
    uint8_t keepPartial;
    uint32_t status;
    bool replaced;
  };
  // The status -1 appears as 0xFFFFFFFF because the walk returns an unsigned value.
  for (const Case& c : {Case{Mode::Fails, 0, 200u, false}, Case{Mode::PartialStatus, 0, 0xFFFFFFFFu, false},
                        Case{Mode::PartialStatus, 1, 0u, true}}) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    // Each case needs an unconverted tree, so the fixture is taken down and built again. This also
    // resets g_mode, which is why the mode is set afterwards.
    TearDown();
    SetUp();
    g_mode = c.mode;
    m_options.keepPartialResult = c.keepPartial;
    ZRVQVisitorAdaptBrepModels* visitor = nullptr;
    EXPECT_EQ(Walk(visitor), c.status);
    EXPECT_EQ(m_sample.m_pBlockPart->m_aRepresentationItems.GetAt(0) != m_block.Get(), c.replaced);
    // A record exists only where a model was replaced, so a stopped walk leaves no half-finished
    // entry to look up.
    EXPECT_EQ(visitor->GetRecords().empty(), !c.replaced);
    // Destroys the visitor with its container before the next round stops the kernel; visitor must
    // not be used after this.
    m_container.reset();
    // SetUp does not touch the options, so without this the kept-partial setting would carry over
    // into the next case.
    m_options = QmCopyAndConvertOptions();
  }
}

TEST_F(AdaptBrepModels, NullModelsAndUnconvertedItemsAreLeftAlone) {
  // Built without a container, since the methods are called directly here and no walk takes place.
  ZRVQVisitorAdaptBrepModels visitor(&m_options, nullptr);
  EXPECT_EQ(visitor.EnterBrepModel(QmCstPtr<QmBrepModel>()), 0u);
  EXPECT_EQ(visitor.LeaveSet(QmCstPtr<QmSet>()), 0u);
  EXPECT_EQ(visitor.LeavePartDefinition(QmCstPtr<QmPartDefinition>()), 0u);
  EXPECT_TRUE(visitor.GetRecords().empty());
  QmCountedPtrArray<QmRepresentationItem> items;
  items.Append(m_block.Get());
  // A model that has no record keeps its place in the array.
  visitor.ReplaceAdaptedModels(items);
  EXPECT_EQ(items.GetAt(0), m_block.Get());
  AdaptedModelRecord record;
  // With a null source or a null converted model, both helpers leave the record as it was.
  ZRVQVisitorAdaptBrepModels::CollectSourceTopology(nullptr, record);
  ZRVQVisitorAdaptBrepModels::MatchAdaptedTopology(m_block.Get(), nullptr, record);
  EXPECT_TRUE(record.m_oSourceFaces.empty());
  EXPECT_TRUE(record.m_oFaceRecords.empty());
}

// After the conversion (the block's first face split in two), a collecting
// walk and the update move every reference that named source topology.
TEST_F(AdaptBrepModels, UpdateReferencesMovesCollectedReferencesToConvertedTopology) {
  g_mode = Mode::SplitFirstFace;
  const QmTArray<QmFace*> sourceFaces = FacesOf(*m_block);
  // Taken from face 2, which the split does not affect, so this edge keeps an ordinary match.
  QmEdge* sourceEdge = EdgeAt(*sourceFaces[2], 0, 0);
  QmCstPtr<QmBrepData> other(CreateSampleUnitCube());
  QmFace* otherFace = other->GetFace(0, nullptr, nullptr);

  auto linked = [](QmPRCAllBase* target) {
    auto* item = new QmMarkupLinkedItem;
    item->SetTarget(target);
    return item;
  };
  QmCstPtr<QmMarkupLinkedItem> toSplitFace(linked(sourceFaces[0])), toOtherFace(linked(otherFace)),
      toEdge(linked(sourceEdge));
  QmCstPtr<QmMarkup> markup(new QmMarkup);
  markup->AddLinkedItem(toSplitFace.Get());
  markup->AddLinkedItem(toOtherFace.Get());
  QmCstPtr<QmAnnotationItem> annotation(new QmAnnotationItem);
  annotation->m_pMarkup = markup;
  m_sample.m_pLid->AddMarkup(annotation.Get());
  QmCstPtr<QmView> view(new QmView);
  view->AddLinkedItem(toEdge.Get());
  m_sample.m_pRoot->AddView(view.Get());

  // Faces: the split face as an item, face 3 by its number.
  QmCstPtr<QmReferenceOnTopoItem> faces(new QmReferenceOnTopoItem);
  faces->m_pBody = m_block->GetBrepData();
  faces->m_uiKind = 1000009;
  faces->m_aItems.Append(sourceFaces[0]);
  // Index 0 names the same face as the item above, while index 3 has no item. The update has to
  // merge the first pair and look up the second: face 0 gives new faces 0 and 1, face 3 gives one,
  // three entries in all.
  faces->m_aIndexes.Append(0);
  faces->m_aIndexes.Append(3);
  // Edges: the edge as an item, the first co-edge of face 4 by its triple.
  QmCstPtr<QmReferenceOnTopoItem> edges(new QmReferenceOnTopoItem);
  edges->m_pBody = m_block->GetBrepData();
  edges->m_uiKind = 1000006;
  edges->m_aItems.Append(sourceEdge);
  // Two triples: (2, 0, 0) is the place of sourceEdge, already present as an item, and (4, 0, 0)
  // names an edge by its place only.
  for (uint32_t v : {2u, 0u, 0u, 4u, 0u, 0u}) edges->m_aIndexes.Append(v);
  for (QmReferenceOnTopoItem* target : {faces.Get(), edges.Get()}) {
    QmCstPtr<QmStepEntityReference> reference(new QmStepEntityReference);
    reference->SetTarget(target);
    m_sample.m_pColumnA->AddEntityReference(reference);
  }

  ZRVQVisitorAdaptBrepModels* visitor = nullptr;
  ASSERT_EQ(Walk(visitor), 0u);
  ZRVQVisitorContainer container;
  // The references are gathered by a second walk in a container of its own, which has to live
  // until UpdateReferences has read the collector.
  auto* collector = new ZRVQVisitorCollectRefOnTopoItem(&container);
  container.AddVisitor(collector);
  container.SetRoot(QmCstPtr<QmPRCAllBase>(view.Get()));  // only the root view is walked
  ASSERT_EQ(m_model->Accept(container), 0u);
  EXPECT_EQ(collector->GetMarkupLinkedItems().size(), 2u);
  EXPECT_EQ(collector->GetViewLinkedItems().size(), 1u);
  EXPECT_EQ(collector->GetEntityReferences().size(), 2u);
  // Looks up the old targets in the records of the converting walk, so it would find nothing to
  // move before that walk.
  visitor->UpdateReferences(*collector);

  const QmBrepModel& converted = *Model(*m_sample.m_pBlockPart);
  const QmTArray<QmFace*> newFaces = FacesOf(converted);
  // A linked item has a single target, so a link to the split face goes to the first converted
  // face.
  EXPECT_EQ(toSplitFace->GetTarget(), newFaces[0]);
  EXPECT_EQ(toOtherFace->GetTarget(), otherFace);
  EXPECT_EQ(toEdge->GetTarget(), visitor->GetAdaptedEdge(sourceEdge));
  // Without this, the check above would also pass if both sides were null.
  EXPECT_NE(toEdge->GetTarget(), nullptr);

  // The body moves together with the items; new faces under the old body would not belong
  // together.
  EXPECT_EQ(faces->m_pBody.Get(), converted.GetBrepData());
  const QmFace* third = visitor->GetAdaptedFace(sourceFaces[3]);
  ASSERT_EQ(faces->m_aItems.GetCount(), 3u);
  EXPECT_EQ(faces->m_aItems[0], newFaces[0]);
  EXPECT_EQ(faces->m_aItems[1], newFaces[1]);
  EXPECT_EQ(faces->m_aItems[2], third);
  ASSERT_EQ(faces->m_aIndexes.GetCount(), 3u);
  EXPECT_EQ(faces->m_aIndexes[0], 0u);
  EXPECT_EQ(faces->m_aIndexes[1], 1u);
  // Tests the number through the face it leads to, so the converted model may order its faces
  // differently from the source.
  EXPECT_EQ(newFaces[faces->m_aIndexes[2]], third);

  // Each source edge contributes one item and one triple per use.
  std::vector<const QmTopoItem*> expectedItems;
  std::vector<uint32_t> expectedIndexes;
  // Both edges have two uses, so the expected lists hold 2 + 2 = 4 items and 4 triples. sourceEdge
  // counts once although it was named by item and by triple.
  for (const QmEdge* edge : {sourceEdge, EdgeAt(*sourceFaces[4], 0, 0)})
    for (const auto& use : visitor->FindEdgeRecord(edge)->m_aUses) {
      expectedItems.push_back(use.m_pConvertedEdge);
      for (uint32_t v : {use.m_uiSourceFaceIndex, use.m_uiLoopIndex, use.m_uiCoEdgeIndex}) expectedIndexes.push_back(v);
    }
  EXPECT_EQ(edges->m_pBody.Get(), converted.GetBrepData());
  const auto& items = edges->m_aItems;
  const auto& indexes = edges->m_aIndexes;
  EXPECT_EQ(std::vector<const QmTopoItem*>(items.m_pData, items.m_pData + items.GetCount()), expectedItems);
  EXPECT_EQ(std::vector<uint32_t>(indexes.m_pData, indexes.m_pData + indexes.GetCount()), expectedIndexes);
  EXPECT_EQ(expectedItems.size(), 4u);
}

// References the conversion did not touch keep what they name; null steps
// do nothing.
TEST_F(AdaptBrepModels, UpdateLeavesForeignReferencesAlone) {
  ZRVQVisitorAdaptBrepModels* visitor = nullptr;
  ASSERT_EQ(Walk(visitor), 0u);
  QmCstPtr<QmBrepModel> loose(new QmBrepModel);
  loose->SetBrepData(CreateSampleUnitCube());
  QmFace* face = FacesOf(*loose)[0];
  QmCstPtr<QmReferenceOnTopoItem> reference(new QmReferenceOnTopoItem);
  reference->m_pBody = loose->GetBrepData();
  reference->m_uiKind = 1000009;
  // Items and indexes are paired by position: index 0 belongs to this face, index 1 to the null
  // item, and 5 has no item beside it.
  reference->m_aItems.Append(face);
  reference->m_aItems.Append(nullptr);
  reference->m_aIndexes.Append(0);
  reference->m_aIndexes.Append(1);
  reference->m_aIndexes.Append(5);
  QmCstPtr<QmStepEntityReference> holder(new QmStepEntityReference);
  holder->SetTarget(reference.Get());
  visitor->UpdateEntityReferenceTarget(holder.Get());
  // The reference object is edited in place, so the holder still points to the same one.
  EXPECT_EQ(holder->GetTarget(), reference.Get());
  EXPECT_EQ(reference->m_pBody.Get(), loose->GetBrepData());
  // The null item is dropped; the index past the items names a face of a
  // model never converted and is dropped too.
  ASSERT_EQ(reference->m_aItems.GetCount(), 1u);
  EXPECT_EQ(reference->m_aItems[0], face);
  ASSERT_EQ(reference->m_aIndexes.GetCount(), 1u);
  EXPECT_EQ(reference->m_aIndexes[0], 0u);

  visitor->UpdateEntityReferenceTarget(nullptr);
  visitor->UpdateLinkedItemTarget(nullptr);
  visitor->UpdateReferenceOnTopoItem(nullptr);
  visitor->RemapReferencedFaces(nullptr);
  visitor->RemapReferencedEdges(nullptr);
}

}  // namespace
