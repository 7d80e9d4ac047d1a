// The working visitors on the sample assembly: boxes of the placed bodies,
// the cascaded colour at each node, the active display filter, the search
// by name and by identifier, and the transformation of every item on each
// of its paths (a shared sub-tree included).
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "qmkgeom/QmgLine.h"
#include "representation/QmBrepModel.h"
#include "representation/QmCurve.h"
#include "representation/QmPointSet.h"
#include "QmSampleAssembly.h"
#include "VisitorRecorder.h"
#include "accessor/visitor/QmModelFileBox.h"
#include "accessor/visitor/ZRVQVisitorActiveFilter.h"
#include "accessor/visitor/ZRVQVisitorColorMaterials.h"
#include "accessor/visitor/ZRVQVisitorComputeBox.h"
#include "accessor/visitor/ZRVQVisitorContainer.h"
#include "accessor/visitor/ZRVQVisitorGetEntitiesByName.h"
#include "accessor/visitor/ZRVQVisitorGetRepresentationItemByID.h"
#include "accessor/visitor/ZRVQVisitorRiExtractor.h"
#include "accessor/visitor/ZRVQVisitorTransfo.h"
#include "core/QmCascadedAttributes.h"
#include "core/QmGraphics.h"
#include "core/QmSessionGraphicsTables.h"
#include "graphic/QmCategory1LineStyles.h"
#include "graphic/QmRgbColors.h"
#include "markup/QmMarkup.h"
#include "markup/QmMarkupLinkedItem.h"
#include "product/QmFilter.h"
#include "product/QmKernelStart.h"
#include "qmkgeom/QmgAxis2Placement.h"
#include "representation/QmReferenceOnTopoItem.h"
#include "tessellation/Qm3DTessData.h"
#include "tessellation/QmFaceTessData.h"
#include "tessellation/QmMarkupTessData.h"
#include "view/QmAnnotationItem.h"
#include "representation/QmCoordinateSystem.h"
#include "transformation/QmCartesianTransformation3d.h"

using visit_test::Narrow;

namespace {

constexpr double kTolerance = 1e-9;

void ExpectBox(const QmgBox& box, const QmgBox& expected) {
  EXPECT_NEAR(box.m_min.m_dX, expected.m_min.m_dX, kTolerance);
  EXPECT_NEAR(box.m_min.m_dY, expected.m_min.m_dY, kTolerance);
  EXPECT_NEAR(box.m_min.m_dZ, expected.m_min.m_dZ, kTolerance);
  EXPECT_NEAR(box.m_max.m_dX, expected.m_max.m_dX, kTolerance);
  EXPECT_NEAR(box.m_max.m_dY, expected.m_max.m_dY, kTolerance);
  EXPECT_NEAR(box.m_max.m_dZ, expected.m_max.m_dZ, kTolerance);
}

QmCartesianTransformation3d* Translation(double x, double y, double z) {
  QmgAxis2Placement placement;
  placement.m_origin = QmgVector3d(x, y, z);
  return new QmCartesianTransformation3d(placement, false, 1.0);
}

// What a probe sees at each representation item it enters.
struct Seen {
  std::string occurrence;
  std::string item;
  uint32_t colour = 0;
  bool shown = true;
  bool passesFilter = true;
  QmgVector3d origin;
};

// A task visitor that asks its siblings for the current state at each
// representation item.
class Probe : public ZRVQVisitor {
 public:
  explicit Probe(ZRVQVisitorContainer* parent) : ZRVQVisitor("Probe", parent) {}
  uint32_t EnterProductOccurrence(QmCstPtr<QmProductOccurrence> handle) override {
    m_aPath.push_back(Narrow(handle->GetName()));
    return 0;
  }
  uint32_t LeaveProductOccurrence(QmCstPtr<QmProductOccurrence>) override {
    m_aPath.pop_back();
    return 0;
  }
  uint32_t EnterRepresentationItem(QmCstPtr<QmRepresentationItem> handle) override {
    Seen seen;
    seen.occurrence = m_aPath.empty() ? "" : m_aPath.back();
    seen.item = Narrow(handle->GetName());
    if (auto* colours = m_pParent->FindVisitorAs<ZRVQVisitorColorMaterials>("CascadedAttribute")) {
      QmCascadedAttributes attributes;
      EXPECT_EQ(colours->GetCurrentAttributes(attributes), 0u);
      seen.colour = attributes.m_oLineStyle.m_uiColourOrMaterial;
      seen.shown = attributes.m_bShow;
    }
    seen.passesFilter = ZRVQVisitorActiveFilter::IsActiveInContainer(m_pParent);
    if (auto* transformation = m_pParent->FindVisitorAs<ZRVQVisitorTransfo>("Transformation")) {
      QmMatrix matrix;
      EXPECT_EQ(transformation->GetCurrentTransformation(matrix), 0u);
      seen.origin = matrix.GetTranslation();
    }
    m_aSeen.push_back(seen);
    return 0;
  }
  uint32_t EnterFaceTessData(QmFaceTessData*) override {
    auto* colours = m_pParent->FindVisitorAs<ZRVQVisitorColorMaterials>("CascadedAttribute");
    QmCascadedAttributes attributes;
    if (colours != nullptr && colours->GetCurrentAttributes(attributes) == 0)
      m_mFaceColours[m_aPath.back()].push_back(attributes.m_oLineStyle.m_uiColourOrMaterial);
    return 0;
  }
  std::vector<std::string> m_aPath;
  std::vector<Seen> m_aSeen;
  std::map<std::string, std::vector<uint32_t>> m_mFaceColours;
};

class WorkingVisitors : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(StartKernel(0, nullptr), 0u);
    m_oSavedTables = SessionGraphicsTables();
    SessionGraphicsTables() = {&m_oColours, &m_oStyles};
    sample = BuildSampleAssembly();
    ASSERT_TRUE(sample.m_bHasBodies);
    model = new QmModelFile();
    model->AddRootOccurrence(sample.m_pRoot.Get(), true);
  }
  void TearDown() override {
    model = nullptr;
    sample = QmSampleAssembly();
    SessionGraphicsTables() = m_oSavedTables;
    StopKernel();
  }
  // A style of the test's table with that colour index.
  uint16_t Style(uint32_t colour) {
    QmCategory1LineStyle style;
    style.m_uiColourOrMaterial = colour;
    return m_oStyles.AddLineStyle(style);
  }
  static void SetGraphics(QmStep& entity, uint16_t behaviour, uint16_t style = 65535, uint16_t layer = 65535) {
    QmGraphics* graphics = entity.GetOrCreateGraphics();
    graphics->m_usBehaviour = behaviour;
    graphics->m_usStyle = style;
    graphics->m_usLayer = layer;
  }
  QmRepresentationItem* Body(QmPartDefinition& part) { return part.m_aRepresentationItems.GetAt(0); }

  // A container with the transformation and colours visitors, then the
  // given task visitors.
  std::unique_ptr<ZRVQVisitorContainer> Container(bool revisit) {
    auto container = std::make_unique<ZRVQVisitorContainer>();
    container->SetRevisitPartDefinitions(revisit);
    container->AddVisitor(new ZRVQVisitorTransfo(container.get()));
    container->AddVisitor(new ZRVQVisitorColorMaterials(container.get()));
    return container;
  }

  QmRgbColors m_oColours;
  QmCategory1LineStyles m_oStyles;
  QmSessionGraphicsTables m_oSavedTables;
  QmSampleAssembly sample;
  QmCstPtr<QmModelFile> model;
};

TEST_F(WorkingVisitors, TheBoxVisitorGivesTheBoxesOfThePlacedBodies) {
  // Block [0, 1]^3 at the origin and at (0, 0, 3); the column (radius 1,
  // height 2) at (3, 0, 1) and (3, 3, 1).
  ExpectBox(ComputeModelFileBox(*model, QmCstPtr<QmPRCAllBase>(), true), QmgBox(0, -1, 0, 4, 4, 4));
  // Without revisiting, the second use of each part does not count.
  ExpectBox(ComputeModelFileBox(*model, QmCstPtr<QmPRCAllBase>(), false), QmgBox(0, -1, 0, 4, 1, 3));
  // One occurrence walked on its own: its own location only.
  auto container = Container(true);
  auto* box = new ZRVQVisitorComputeBox(container.get(), true);
  container->AddVisitor(box);
  EXPECT_EQ(sample.m_pColumnB->Accept(*container), 0u);
  ExpectBox(*box->GetBox(), QmgBox(-1, 2, 0, 1, 4, 2));
  // An occurrence hidden with father heritage of its show flag adds nothing.
  SetGraphics(*sample.m_pLid, kQmGraphicsFatherHeritageShow);
  ExpectBox(ComputeModelFileBox(*model, QmCstPtr<QmPRCAllBase>(), true), QmgBox(0, -1, 0, 4, 4, 3));
  box->ResetBox();
  EXPECT_FALSE(box->GetBox()->IsValid());
}

// Points, point sets and curves count in the box like bodies, and an item
// without geometry (a B-rep model without body) adds nothing and leaves
// the items after it counted.
TEST_F(WorkingVisitors, EveryKindOfGeometryCountsInTheBox) {
  QmCstPtr<QmBrepModel> empty(new QmBrepModel());
  QmTArray<QmgVector3d> points;
  points.Append(QmgVector3d(-2, 0, 0));
  points.Append(QmgVector3d(0, -5, 0.5));
  QmCstPtr<QmPointSet> cloud(new QmPointSet(points));
  // The block part, at the origin and at (0, 0, 3): an empty item before
  // the others.
  ASSERT_EQ(sample.m_pBlockPart->AddRepresentationItem(empty.Get()), 0u);
  ASSERT_EQ(sample.m_pBlockPart->AddRepresentationItem(cloud.Get()), 0u);
  QmgCountedPtr<QmgCurve> line;
  const QmgInterval interval(0, 10);
  ASSERT_EQ(QmgLine::Create(QmgVector3d(0, 0, 0), QmgVector3d(0, 0, 1), &line, &interval), 0u);
  QmCurve* curve = nullptr;
  ASSERT_EQ(QmCurve::Create(line.Get(), nullptr, nullptr, curve), 0u);
  QmCstPtr<QmCurve> held(curve);
  ASSERT_EQ(sample.m_pBlockPart->AddRepresentationItem(curve), 0u);
  // The cloud reaches x = -2 and y = -5; the line on the z axis reaches
  // z = 10 at the origin and 13 in the lid.
  ExpectBox(ComputeModelFileBox(*model, QmCstPtr<QmPRCAllBase>(), true), QmgBox(-2, -5, 0, 4, 4, 13));
}

// A markup that carries its drawing counts in the box by its drawing,
// placed like the part that holds it; one whose drawing holds nothing to
// measure is refused, and the walk ends there.
TEST_F(WorkingVisitors, AMarkupThatCarriesItsDrawingCountsByItsDrawing) {
  QmCstPtr<QmAnnotationItem> note(new QmAnnotationItem());
  note->m_pMarkup = new QmMarkup();
  note->m_pMarkup->m_pTessellation = new QmMarkupTessData();
  note->m_pMarkup->m_pTessellation->AddPolyline({QmgVector3d(0.5, 0.5, 5), QmgVector3d(0.5, 5, 6)});
  sample.m_pBlockPart->m_aAnnotationEntities.Append(note.Get());
  // The block part at the origin and in the lid at (0, 0, 3).
  ExpectBox(ComputeModelFileBox(*model, QmCstPtr<QmPRCAllBase>(), true), QmgBox(0, -1, 0, 4, 5, 9));
  note->m_pMarkup->m_pTessellation = new QmMarkupTessData();
  auto container = Container(true);
  container->AddVisitor(new ZRVQVisitorComputeBox(container.get(), true));
  EXPECT_EQ(model->Accept(*container), 0xFFFFFFFFu);
}

TEST_F(WorkingVisitors, AMissingSiblingVisitorGivesItsStatus) {
  // The box visitor without a transformation sibling refuses each body,
  // and the refusal (an error code) ends the walk.
  ZRVQVisitorContainer container;
  auto* box = new ZRVQVisitorComputeBox(&container, true);
  container.AddVisitor(box);
  EXPECT_EQ(model->Accept(container), 0xFFFFFFFFu);
  EXPECT_FALSE(box->GetBox()->IsValid());
  // The extractor without one: 200.
  ZRVQVisitorContainer other;
  auto* extractor = new ZRVQVisitorRiExtractor(&other);
  other.AddVisitor(extractor);
  EXPECT_EQ(model->Accept(other), 200u);
  EXPECT_TRUE(extractor->m_vItems.empty());
  // The colours visitor with nothing pushed has no state.
  ZRVQVisitorColorMaterials colours;
  QmCascadedAttributes attributes;
  EXPECT_EQ(colours.GetCurrentAttributes(attributes), 0xFFFFFFFFu);
  // The transformation visitor without a container.
  ZRVQVisitorTransfo transformation;
  QmMatrix matrix;
  EXPECT_EQ(transformation.GetCurrentTransformation(matrix), 0xFFFFFFFFu);
}

TEST_F(WorkingVisitors, TheColoursVisitorGivesTheCascadedColourAtEachNode) {
  const uint16_t blue = Style(3), red = Style(6), green = Style(9);
  SetGraphics(*sample.m_pColumnPart, kQmGraphicsShow, blue);
  SetGraphics(*sample.m_pLid, kQmGraphicsShow, green);
  // The occurrence's colour wins over the part's only with father heritage.
  struct Case {
    uint16_t behaviourOfA;
    uint32_t colourUnderA;
  } cases[] = {{kQmGraphicsShow, 3}, {kQmGraphicsShow | kQmGraphicsFatherHeritageColour, 6}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.behaviourOfA);
    SetGraphics(*sample.m_pColumnA, c.behaviourOfA, red);
    auto container = Container(true);
    auto* probe = new Probe(container.get());
    container->AddVisitor(probe);
    EXPECT_EQ(model->Accept(*container), 0u);
    std::map<std::string, uint32_t> colours;
    for (const Seen& s : probe->m_aSeen) colours[s.occurrence] = s.colour;
    EXPECT_EQ(colours, (std::map<std::string, uint32_t>{
                           {"Base plate", 0xFFFFFFFFu}, {"Column A", c.colourUnderA}, {"Column B", 3}, {"Lid", 9}}));
    // The stack is back to its root state after the walk.
    auto* visitor = container->FindVisitorAs<ZRVQVisitorColorMaterials>("CascadedAttribute");
    EXPECT_EQ(visitor->GetDepth(), 1u);
  }
}

TEST_F(WorkingVisitors, FaceRecordsGetTheirStyleOrTheOneAnOccurrenceGivesThatFace) {
  const uint16_t blue = Style(3), red = Style(6);
  QmCstPtr<Qm3DTessData> cube;
  Qm3DTessData::MakeSampleCube(cube, false, 0x2, 65535, false);
  uint32_t count = 0;
  QmFaceTessData* records = cube->GetFaceTessDataArray(count);
  ASSERT_EQ(count, 6u);
  for (uint32_t i = 0; i < count; ++i) {
    records[i].m_aStyles = QmTArray<uint16_t>();
    records[i].m_aStyles.Append(blue);
  }
  // A record with two styles is not followed (it keeps the item's state).
  records[5].m_aStyles.Append(red);
  QmRepresentationItem* block = Body(*sample.m_pBlockPart);
  ASSERT_EQ(block->SetTessellation(cube.Get()), 0u);
  // The lid colours face 2 of the block's tessellation red.
  QmCstPtr<QmReferenceOnTopoItem> face(new QmReferenceOnTopoItem());
  face->m_uiKind = 1000009;
  face->m_aIndexes.Append(2);
  face->m_pComputedTessellation = cube.Get();
  QmCstPtr<QmStepEntityReference> reference(new QmStepEntityReference(face.Get()));
  SetGraphics(*reference, kQmGraphicsShow, red);
  sample.m_pLid->AddEntityReference(reference);

  auto container = Container(true);
  auto* probe = new Probe(container.get());
  container->AddVisitor(probe);
  EXPECT_EQ(model->Accept(*container), 0u);
  const uint32_t none = 0xFFFFFFFFu;
  EXPECT_EQ(probe->m_mFaceColours["Base plate"], (std::vector<uint32_t>{3, 3, 3, 3, 3, none}));
  EXPECT_EQ(probe->m_mFaceColours["Lid"], (std::vector<uint32_t>{3, 3, 6, 3, 3, none}));
  // The tessellation's points (a cube of side 100 about the origin) give
  // the block's box in place of its body's.
  ExpectBox(ComputeModelFileBox(*model, QmCstPtr<QmPRCAllBase>(), true), QmgBox(-50, -50, -50, 50, 50, 53));
  EXPECT_EQ(container->FindVisitorAs<ZRVQVisitorColorMaterials>("CascadedAttribute")->GetDepth(), 1u);
}

TEST_F(WorkingVisitors, TheActiveFilterVisitorSkipsWhatTheFilterHides) {
  // The root's active filter lets layer 5 through; the columns are on it.
  SetGraphics(*Body(*sample.m_pColumnPart), kQmGraphicsShow, 65535, 5);
  QmCstPtr<QmFilter> inactive(new QmFilter()), active(new QmFilter()), later(new QmFilter()),
      notAtRoot(new QmFilter());
  inactive->m_oLayerFilter.m_bIsInclusive = true;  // would hide everything
  active->m_bIsActive = true;
  active->m_oLayerFilter.m_bIsInclusive = true;
  active->m_oLayerFilter.m_ausLayers.Append(5);
  later->m_bIsActive = true;
  later->m_oLayerFilter.m_bIsInclusive = true;
  // An active filter below the root is not the one in force.
  notAtRoot->m_bIsActive = true;
  notAtRoot->m_oLayerFilter.m_bIsInclusive = false;
  notAtRoot->m_oLayerFilter.m_ausLayers.Append(5);
  sample.m_pRoot->AddDisplayFilter(inactive);
  sample.m_pRoot->AddDisplayFilter(active);
  sample.m_pRoot->AddDisplayFilter(later);
  sample.m_pColumnPair->AddDisplayFilter(notAtRoot);

  auto container = Container(true);
  auto* colours = container->FindVisitorAs<ZRVQVisitorColorMaterials>("CascadedAttribute");
  auto* filter = new ZRVQVisitorActiveFilter(colours, container.get());
  container->AddVisitor(filter);
  auto* probe = new Probe(container.get());
  container->AddVisitor(probe);
  EXPECT_EQ(model->Accept(*container), 0u);
  std::map<std::string, bool> passes;
  for (const Seen& s : probe->m_aSeen) passes[s.occurrence] = s.passesFilter;
  EXPECT_EQ(passes, (std::map<std::string, bool>{
                        {"Base plate", false}, {"Column A", true}, {"Column B", true}, {"Lid", false}}));
  // Outside the walk no filter is in force.
  EXPECT_EQ(filter->GetCurrentFilter(), nullptr);
  EXPECT_TRUE(filter->IsActive());
  EXPECT_TRUE(ZRVQVisitorActiveFilter::IsActiveInContainer(nullptr));
}

TEST_F(WorkingVisitors, TheSearchVisitorsFindByNameAndByIdentifier) {
  const std::u16string column = u"Column", columnA = u"Column A", lower = u"column a", lid = u"Lid";
  auto container = Container(true);
  auto* search = new ZRVQVisitorGetEntitiesByName(container.get());
  container->AddVisitor(search);
  struct Name {
    const std::u16string* text;
    int32_t index;
  } names[] = {{&column, -1}, {&columnA, -1}, {&lower, -1}, {&lid, 0}, {&lid, 3}, {&column, -1}};
  for (const Name& n : names) {
    search->AddName(n.text->c_str());
    search->AddIndex(n.index);
  }
  search->PrepareResults();
  EXPECT_EQ(model->Accept(*container), 0u);
  std::vector<ZRVQVisitorGetEntitiesByName::ResultList> results;
  search->GetResults(results);
  ASSERT_EQ(results.size(), 6u);
  // The column's B-rep model under each of its occurrences, in both lists
  // of the repeated name.
  for (uint32_t list : {0u, 5u}) {
    ASSERT_EQ(results[list].GetCount(), 2u);
    EXPECT_EQ(results[list].GetAt(0)->GetEntity(), Body(*sample.m_pColumnPart));
    EXPECT_EQ(results[list].GetAt(0)->GetOccurrence(), sample.m_pColumnA.Get());
    EXPECT_EQ(results[list].GetAt(1)->GetOccurrence(), sample.m_pColumnB.Get());
  }
  ASSERT_EQ(results[1].GetCount(), 1u);
  EXPECT_EQ(results[1].GetAt(0)->GetEntity(), sample.m_pColumnA.Get());
  EXPECT_EQ(results[1].GetAt(0)->GetOccurrence(), nullptr);
  EXPECT_EQ(results[2].GetCount(), 0u);  // exact, case-sensitive
  ASSERT_EQ(results[3].GetCount(), 1u);  // the lid's first item
  EXPECT_EQ(results[3].GetAt(0)->GetEntity(), Body(*sample.m_pBlockPart));
  EXPECT_EQ(results[3].GetAt(0)->GetOccurrence(), sample.m_pLid.Get());
  ASSERT_EQ(results[4].GetCount(), 1u);  // past the items: no entity
  EXPECT_EQ(results[4].GetAt(0)->GetEntity(), nullptr);

  // The identifier search stops the walk at the first match.
  Body(*sample.m_pColumnPart)->GetOrCreateGraphics()->m_uiCADIdentifier = 77;
  Body(*sample.m_pBlockPart)->GetOrCreateGraphics()->m_uiCADPersistentIdentifier = 77;
  struct IdCase {
    bool persistent;
    QmRepresentationItem* found;
    size_t seenBefore;  // items the walk reached before the match
  } ids[] = {{false, Body(*sample.m_pColumnPart), 1}, {true, Body(*sample.m_pBlockPart), 0}};
  for (const IdCase& c : ids) {
    auto byId = Container(true);
    auto* finder = new ZRVQVisitorGetRepresentationItemByID(77, c.persistent, byId.get());
    byId->AddVisitor(finder);
    auto* probe = new Probe(byId.get());
    byId->AddVisitor(probe);
    EXPECT_EQ(model->Accept(*byId), kQmVisitStop);
    EXPECT_EQ(finder->GetFound().Get(), c.found);
    // The walk stopped before any later visitor heard of the match.
    EXPECT_EQ(probe->m_aSeen.size(), c.seenBefore);
  }
  auto none = Container(true);
  auto* finder = new ZRVQVisitorGetRepresentationItemByID(78, false, none.get());
  none->AddVisitor(finder);
  EXPECT_EQ(model->Accept(*none), 0u);
  EXPECT_EQ(finder->GetFound().Get(), nullptr);
}

TEST_F(WorkingVisitors, EachVisitCarriesTheProductOfThePlacementsOnItsPath) {
  // A copy of the column pair through its prototype, placed at (10, 0, 0):
  // the pair's sons are walked under both.
  QmCstPtr<QmProductOccurrence> copy(new QmProductOccurrence());
  copy->SetNameW(u"Pair copy");
  copy->SetPrototype(sample.m_pColumnPair.Get());
  copy->SetLocation(Translation(10, 0, 0));
  sample.m_pRoot->AddChild(copy.Get());
  // A placed item: its coordinate system composes after the locations.
  QmCstPtr<QmCoordinateSystem> placement(new QmCoordinateSystem());
  placement->SetTransformation(Translation(0, 0, 0.5));
  Body(*sample.m_pColumnPart)->SetCoordinateSystem(placement.Get());

  struct Case {
    bool revisit;
    std::vector<std::pair<std::string, QmgVector3d>> visits;
  } cases[] = {
      {true,
       {{"Base plate", {0, 0, 0}},
        {"Column A", {3, 0, 1.5}},
        {"Column B", {3, 3, 1.5}},
        {"Lid", {0, 0, 3}},
        {"Column A", {10, 0, 0.5}},
        {"Column B", {10, 3, 0.5}}}},
      {false, {{"Base plate", {0, 0, 0}}, {"Column A", {3, 0, 1.5}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.revisit);
    auto container = Container(c.revisit);
    auto* probe = new Probe(container.get());
    container->AddVisitor(probe);
    auto* extractor = new ZRVQVisitorRiExtractor(container.get());
    container->AddVisitor(extractor);
    auto log = std::make_shared<visit_test::Log>();
    container->AddVisitor(new visit_test::Recorder("Recorder", container.get(), log));
    EXPECT_EQ(model->Accept(*container), 0u);
    // The shared occurrences are entered under each parent; only their part
    // waits for the revisit option.
    EXPECT_EQ(std::count(log->begin(), log->end(), "EnterProductOccurrence Column A"), 2);
    EXPECT_EQ(std::count(log->begin(), log->end(), "EnterPartDefinition Column"), c.revisit ? 4 : 1);
    ASSERT_EQ(probe->m_aSeen.size(), c.visits.size());
    ASSERT_EQ(extractor->m_vItems.size(), c.visits.size());
    for (size_t i = 0; i < c.visits.size(); ++i) {
      EXPECT_EQ(probe->m_aSeen[i].occurrence, c.visits[i].first);
      const QmgVector3d& expected = c.visits[i].second;
      for (const QmgVector3d& origin :
           {probe->m_aSeen[i].origin, extractor->m_vItems[i].m_mTransformation.GetTranslation()}) {
        EXPECT_NEAR(origin.m_dX, expected.m_dX, kTolerance);
        EXPECT_NEAR(origin.m_dY, expected.m_dY, kTolerance);
        EXPECT_NEAR(origin.m_dZ, expected.m_dZ, kTolerance);
      }
    }
    // The stacks are empty again after the walk.
    EXPECT_EQ(container->FindVisitorAs<ZRVQVisitorTransfo>("Transformation")->GetDepth(), 0u);
  }
  Body(*sample.m_pColumnPart)->SetCoordinateSystem(nullptr);
  sample.m_pRoot->RemoveChild(copy.Get());
}

TEST_F(WorkingVisitors, AWalkAfterAStoppedOneGivesEachItemTheStateAFreshWalkGives) {
  // The column pair colours its columns; a walk stopped inside Column B
  // leaves three levels of placements and colours behind.
  const uint16_t red = Style(6);
  SetGraphics(*sample.m_pColumnPair, kQmGraphicsShow | kQmGraphicsFatherHeritageColour, red);
  struct Case {
    const char* stopAt;
    bool fromModelFile;
  } cases[] = {
      {"EnterProductOccurrence Column B", true},
      {"EnterPartDefinition Column", true},
      {"EnterProductOccurrence Column B", false},
  };
  auto describe = [](const std::vector<Seen>& seen) {
    std::vector<std::string> out;
    for (const Seen& s : seen)
      out.push_back(s.occurrence + "/" + s.item + " colour " + std::to_string(s.colour) + " at " +
                    std::to_string(s.origin.m_dX) + "," + std::to_string(s.origin.m_dY) + "," +
                    std::to_string(s.origin.m_dZ));
    return out;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.stopAt) + (c.fromModelFile ? " / model file" : " / occurrence"));
    auto start = [&](ZRVQVisitorContainer& container) {
      return c.fromModelFile ? model->Accept(container) : sample.m_pRoot->Accept(container);
    };
    auto fresh = Container(false);
    auto* expected = new Probe(fresh.get());
    fresh->AddVisitor(expected);
    EXPECT_EQ(start(*fresh), 0u);
    ASSERT_EQ(expected->m_aSeen.size(), 2u);  // each shared part once

    auto reused = Container(false);
    auto* probe = new Probe(reused.get());
    reused->AddVisitor(probe);
    auto* stopper = new visit_test::Recorder("Stopper", reused.get(), std::make_shared<visit_test::Log>());
    stopper->m_sStopAt = c.stopAt;
    stopper->m_uiCode = kQmVisitStop;
    reused->AddVisitor(stopper);
    EXPECT_EQ(start(*reused), kQmVisitStop);
    stopper->m_sStopAt.clear();
    probe->m_aSeen.clear();
    probe->m_aPath.clear();
    EXPECT_EQ(start(*reused), 0u);
    EXPECT_EQ(describe(probe->m_aSeen), describe(expected->m_aSeen));
    EXPECT_EQ(reused->FindVisitorAs<ZRVQVisitorTransfo>("Transformation")->GetDepth(), 0u);
    EXPECT_EQ(reused->FindVisitorAs<ZRVQVisitorColorMaterials>("CascadedAttribute")->GetDepth(), 1u);
  }
}

TEST_F(WorkingVisitors, TheTransformationVisitorGivesUnscaledMatricesAndReferencePlacements) {
  ZRVQVisitorContainer container;
  auto* transformation = new ZRVQVisitorTransfo(&container);
  container.AddVisitor(transformation);
  double scale[3];
  EXPECT_TRUE(transformation->GetUnscaledMatrix(scale, 0)->IsIdentity());
  // A mirrored, scaled level below a translation.
  QmMatrix outer, inner;
  outer.SetTranslation(1, 2, 3);
  inner.ScaleAxes(2, 2, -2);
  transformation->PushCumulativeMatrix(outer);
  transformation->PushTransformation(outer);
  transformation->GetUnscaledMatrix(scale, 0);
  EXPECT_EQ(scale[0], 1.0);
  EXPECT_EQ(scale[2], 1.0);
  transformation->PushCumulativeMatrix(outer * inner);
  transformation->PushTransformation(inner);
  transformation->GetUnscaledMatrix(scale, 0);
  EXPECT_NEAR(scale[0], 2.0, kTolerance);
  EXPECT_NEAR(scale[2], -2.0, kTolerance);
  EXPECT_EQ((*transformation->GetLocalMatrix())[10], -2.0);
  // A singular level keeps the identity as its inverse.
  QmMatrix flat;
  flat.ScaleAxes(1, 1, 0);
  transformation->PushCumulativeMatrix(flat);
  transformation->PushTransformation(flat);
  EXPECT_EQ(transformation->GetDepth(), 3u);
  for (int i = 0; i < 3; ++i) transformation->PopTransformation();
  EXPECT_EQ(transformation->GetDepth(), 0u);
}

}  // namespace

namespace {

// Records whether each annotation item is shown.
class AnnotationProbe : public ZRVQVisitor {
 public:
  explicit AnnotationProbe(ZRVQVisitorContainer* parent) : ZRVQVisitor("AnnotationProbe", parent) {}
  uint32_t EnterAnnotationItem(QmCstPtr<QmAnnotationItem> handle) override {
    QmCascadedAttributes attributes;
    m_pParent->FindVisitorAs<ZRVQVisitorColorMaterials>("CascadedAttribute")->GetCurrentAttributes(attributes);
    m_mShown[Narrow(handle->GetName())] = attributes.m_bShow;
    return 0;
  }
  std::map<std::string, bool> m_mShown;
};

TEST_F(WorkingVisitors, AnnotationItemsAreShownInTheWalkOfTheViewThatHoldsThem) {
  QmCstPtr<QmView> view(new QmView());
  QmCstPtr<QmAnnotationItem> inView(new QmAnnotationItem()), onPart(new QmAnnotationItem());
  inView->SetNameW(u"in view");
  onPart->SetNameW(u"on part");
  inView->m_pMarkup = new QmMarkup();
  onPart->m_pMarkup = new QmMarkup();
  view->m_aAnnotations.Append(inView.Get());
  sample.m_pRoot->AddView(view.Get());
  sample.m_pBlockPart->m_aAnnotationEntities.Append(onPart.Get());
  struct Case {
    bool viewIsRoot;
    std::map<std::string, bool> shown;
  } cases[] = {{false, {{"on part", true}}}, {true, {{"in view", true}, {"on part", false}}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.viewIsRoot);
    auto container = Container(false);
    if (c.viewIsRoot) container->SetRoot(QmCstPtr<QmPRCAllBase>(view.Get()));
    auto* probe = new AnnotationProbe(container.get());
    container->AddVisitor(probe);
    EXPECT_EQ(model->Accept(*container), 0u);
    EXPECT_EQ(probe->m_mShown, c.shown);
  }
}

}  // namespace
