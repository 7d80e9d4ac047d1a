// A whole PRC file whose markups annotate a part's body: linked items on a
// face, an edge and the B-rep model itself, leaders naming those links and
// chained to each other, a markup of every other kind (balloon, table,
// graphics with texts, dimension, GD&T with a frame, its row and datums,
// datum, roughness, fastener, line and spot welding, locator, measurement
// point), a reference frame with rows whose datum names its link, a view with a camera, a link and a
// filter, and a drawing with a sheet, a drawing view with a filter, blocks
// and entities.
// Written by the export and read by the built-in reader, every markup comes
// back with its kind and fields, every link on the body read, the leaders
// on the links read.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../StartedKernelTest.h"
#include "MarkupFileSupport.h"
#include "MarkupTestSupport.h"

#include "QmSampleAssembly.h"
#include "base/QmString.h"
#include "graphic/QmCamera.h"
#include "graphic/QmSceneDisplayParameters.h"
#include "markup/QmDftRow.h"
#include "markup/QmDrwDatum.h"
#include "markup/QmDrwRow.h"
#include "markup/QmDrwToleranceValue.h"
#include "markup/QmFeatureFrameControl.h"
#include "markup/QmMarkupBalloon.h"
#include "markup/QmMarkupDatum.h"
#include "markup/QmMarkupDimension.h"
#include "markup/QmMarkupFastener.h"
#include "markup/QmMarkupGdt.h"
#include "markup/QmMarkupLineWelding.h"
#include "markup/QmMarkupLocator.h"
#include "markup/QmMarkupMeasurementPoint.h"
#include "markup/QmMarkupRoughness.h"
#include "markup/QmMarkupSpotWelding.h"
#include "markup/QmSimpleToleranceFormat.h"
#include "markup/QmMarkupGraphicsWithTexts.h"
#include "markup/QmMarkupLinkedItem.h"
#include "markup/QmMarkupPosition3d.h"
#include "markup/QmMarkupTable.h"
#include "markup/QmMarkupText.h"
#include "model/QmModelFile.h"
#include "product/QmFilter.h"
#include "product/QmPartDefinition.h"
#include "product/QmProductOccurrence.h"
#include "readers/QmInfoLoadFile.h"
#include "representation/QmBrepModel.h"
#include "representation/QmReferenceOnTopoItem.h"
#include "serialization/prc/PrcReaderEntry.h"
#include "serialization/prc/QmModelFileWriterDataPrc.h"
#include "serialization/prc/QmPRCExport.h"
#include "serialization/prc/QmReadPrcParameters.h"
#include "serialization/stream/QmSerializationHelper.h"
#include "support/ScratchDirectory.h"
#include "view/QmAnnotationItem.h"
#include "view/QmAnnotationSet.h"
#include "view/QmDrawing.h"
#include "view/QmDrawingBlock.h"
#include "view/QmDrawingSheet.h"
#include "view/QmDrawingSheetFormat.h"
#include "view/QmDrawingView.h"
#include "view/QmDrwVertices.h"
#include "view/QmReferenceFrame.h"
#include "view/QmView.h"
#include "qmkgeom/QmKGeomTrace.h"

namespace {

// Builds a part whose body is annotated with markups, a reference frame, a view and a drawing,
// writes it as a PRC file at a given version and checks the file read back. The test at the end
// walks a table of versions and calls RoundTripAt for each; that function builds a new sample,
// fills it, writes and loads it, and compares field by field. Two helpers make the links and the
// topology references they target. Objects are found again by position, so the order in which
// entities, links and markups are appended is part of the checks. References must come back as
// pointers to the objects read, not just as equal values.
class MarkupLinksFileRoundTripTest : public prctest::StartedKernelTest {};

using markuptest::TraceText;

// The value is derived from the flags, so one argument gives two fields to compare: flags 0x5 give
// value 15, 0x2 give 12. The sum is cut to eight bits, so flags above 245 would wrap and no longer
// match the flags + 10 expected after the read. The owner is not set here; the caller takes the
// new object and appends it to a list.
QmMarkupLinkedItem* LinkTo(QmPRCAllBase* target, uint8_t flags) {
  auto* item = new QmMarkupLinkedItem;
  item->SetTarget(target);
  item->m_ucFlags = flags;
  item->m_ucValue = static_cast<uint8_t>(flags + 10);
  return item;
}

// Makes a link target that names a piece of the body by a kind and a list of indexes, kept in the
// order given. The body has to be the one of the part being written, since the checks expect the
// reference read to point at the body of the model read.
QmReferenceOnTopoItem* OnBody(QmBrepData* body, uint32_t kind, std::initializer_list<uint32_t> indexes) {
  auto* reference = new QmReferenceOnTopoItem;
  reference->m_pBody = body;
  reference->m_uiKind = kind;
  for (uint32_t i : indexes) reference->m_aIndexes.Append(i);
  return reference;
}

}  // namespace

namespace {

// What a view of the version has a place for: scene parameters from 7046,
// flag A from 7309 (older readers set it), linked items, display filters
// and its second flag from 8016.
constexpr uint32_t kViewSceneVersion = 7046;
// Used only to decide whether a fitted view gets flag A set before the write. None of the checks
// reads flag A back.
constexpr uint32_t kViewFlagAVersion = 7309;
// Governs three things together: the view's linked item, its display filter and flag B. The cases
// run both 8016, the first version that has them, and 8015, the last that does not.
constexpr uint32_t kViewLinksVersion = 8016;

// The whole file written at the version and read back; written takes the
// writer's status (a refused write reads nothing back). With fitted, the
// view holds only what the version has a place for.
void RoundTripAt(uint32_t version, bool fitted, int32_t& written) {
  // Without fitted, both switches are true whatever the version, so the view holds content an
  // older version may have to refuse. With fitted, 8015 keeps the scene but drops the links, and
  // 7045 drops both.
  const bool scene = !fitted || version >= kViewSceneVersion;
  const bool viewLinks = !fitted || version >= kViewLinksVersion;
  // The sample is rebuilt on each call because the code below adds annotations, a view and a
  // drawing to its part. It stays alive to the end of the function, and part, brep and body are
  // plain pointers into it.
  const QmSampleAssembly sample = BuildSampleAssembly();
  ASSERT_TRUE(sample.m_bHasBodies);
  QmPartDefinition* part = sample.m_pBlockPart.Get();
  auto* brep = static_cast<QmBrepModel*>(part->m_aRepresentationItems.GetAt(0));
  QmBrepData* body = brep->GetBrepData();
  ASSERT_NE(body, nullptr);

  // The note's three links are appended as face, edge, model. The checks after the read use
  // positions 0, 1 and 2 for them, so a link added in between would shift the expectations.
  auto* text = new QmMarkupText;
  text->SetNameW(u"flatness note");
  text->m_aLines = {QmString(u"0.05")};
  QmMarkupLinkedItem* onFace = LinkTo(OnBody(body, 1000009, {2}), 0x5);
  QmMarkupLinkedItem* onEdge = LinkTo(OnBody(body, 1000006, {0, 0, 1}), 0x2);
  QmMarkupLinkedItem* onModel = LinkTo(brep, 0x8);
  text->m_aLinkedItems.Append(onFace);
  text->m_aLinkedItems.Append(onEdge);
  text->m_aLinkedItems.Append(onModel);
  // Only the first leader goes into the note's list; the second is reached through m_pNextLeader.
  // That is why the read expects one leader in the list and then follows the chain. The leaders
  // name links 0 and 2, so a reader that gave both the first link, or took links in sequence,
  // would fail.
  auto* first = new QmMarkupLeader;
  first->m_pLinkedItem = onFace;
  auto* second = new QmMarkupLeader;
  second->m_pLinkedItem = onModel;
  auto* point = new QmMarkupPosition3d;
  point->m_adPoint[0] = 0.5;
  second->m_aPositions.Append(point);
  first->m_pNextLeader = second;
  text->m_aLeaders.Append(first);
  // The part gets its annotation entities in the order item, set, reference frame, and the checks
  // look them up at 0, 1 and 2. The markup is attached to an annotation item, which is what the
  // part holds.
  auto* item = new QmAnnotationItem;
  item->m_pMarkup = text;
  part->AddAnnotationEntity(item);

  auto* set = new QmAnnotationSet;
  auto* balloon = new QmMarkupBalloon;
  balloon->m_uiBalloonValue = 4;
  balloon->m_sUpperText = QmStringWithFont(QmString(u"7"), QmString(u"Mono"));
  balloon->m_aBalloonTexts = {QmString(u"x")};
  auto* table = new QmMarkupTable;
  table->m_sTitle = QmStringWithFont(QmString(u"Parts"));
  auto* withTexts = new QmMarkupGraphicsWithTexts;
  // The type pair is checked after the read as one number, 13 * 100 + 2 = 1302.
  withTexts->m_uiPRCType = 13;
  withTexts->m_uiPRCSubType = 2;
  withTexts->m_aTexts = {QmStringWithFont(QmString(u"a"))};
  withTexts->m_aTextPoints = {QmgVector2d(3.0, 4.0)};

  auto* dimension = new QmMarkupDimension;
  dimension->SetNameW(u"bore");
  dimension->m_uiDimensionType = 3;
  dimension->m_sPrefix = QmString(u"%%c");
  auto* value = new QmDimValue;
  value->m_dValue = 12.5;
  auto* toleranceFormat = new QmSimpleToleranceFormat;
  toleranceFormat->m_sName = QmString(u"TOL_NUM2");
  toleranceFormat->m_iKind = 2;
  value->m_pToleranceFormat = toleranceFormat;
  dimension->m_pMainValue.Adopt(value);
  auto* line = new QmDimLine;
  // Only the third symbol of the line is filled, so the check shows that it comes back in its own
  // place and not in that of another symbol.
  line->m_pThirdSymbol = new QmDimLineSymbol;
  line->m_pThirdSymbol->m_uiKind = 4;
  dimension->m_pLine = line;

  // A GD&T frame whose row names datums A and B and holds its tolerance.
  auto* gdt = new QmMarkupGdt;
  auto* control = new QmFeatureFrameControl;
  auto* row = new QmDrwRow;
  row->m_sText = QmString(u"position");
  auto* tolerance = new QmDrwToleranceValue;
  tolerance->m_dValue = 0.05;
  row->m_pToleranceValue = tolerance;
  auto* datumA = new QmDrwDatum;
  datumA->m_sLabel = QmString(u"A");
  // The two datums sit in separate fields of the row and carry different labels, and only the
  // second has its code set, so swapping them on the way through the file would show.
  row->m_pDatum = datumA;
  auto* datumB = new QmDrwDatum;
  datumB->m_sLabel = QmString(u"B");
  datumB->m_uiCode = 5;
  row->m_pSecondDatum = datumB;
  control->m_apRows.Append(row);
  gdt->m_apTolerances.Append(control);

  auto* datum = new QmMarkupDatum;
  datum->m_sFirstText = QmString(u"A");
  datum->m_iDatumCode = 2;
  auto* roughness = new QmMarkupRoughness;
  roughness->m_asTexts[0] = QmStringWithFont(QmString(u"Ra 3.2"), QmString(u"Mono"));
  auto* fastener = new QmMarkupFastener;
  fastener->m_sName = QmString(u"M8");
  fastener->m_asFirstTexts = {QmStringWithFont(QmString(u"bolt"), QmString(u"Weld"))};
  auto* welding = new QmMarkupLineWelding;
  welding->m_sNote = QmString(u"all around");
  // The set bits are all in the upper byte of the low 16 bits, so a round trip that kept just one
  // byte would bring back 0.
  welding->m_uiWord = 0x8100;
  auto* spot = new QmMarkupSpotWelding;
  spot->m_dDouble = 6.5;
  auto* locator = new QmMarkupLocator;
  locator->m_iInteger = -3;
  auto* measurement = new QmMarkupMeasurementPoint;
  measurement->m_sString = QmString(u"P1");
  // The order of this list fixes the index of each markup in the set: balloon 0, table 1, up to
  // measurement point 11. The markupAt calls after the read use these numbers, so a new kind
  // belongs at the end. The pointers are used again after the load to compare types, which works
  // because the set on the sample's part still holds the markups.
  const std::vector<QmMarkup*> kinds = {balloon, table, withTexts, dimension, gdt, datum, roughness,
                                        fastener, welding, spot, locator, measurement};
  for (QmMarkup* m : kinds) {
    auto* entry = new QmAnnotationItem;
    entry->m_pMarkup = m;
    set->m_apEntries.Append(entry);
  }
  part->AddAnnotationEntity(set);

  // A reference frame naming the model.
  auto* frame = new QmReferenceFrame;
  frame->SetNameW(u"A|B");
  // One link object is put in two places: the frame's list of linked items and, below, the datum
  // of its first row. After the read both must again be the same object, not two equal ones.
  QmMarkupLinkedItem* frameLink = LinkTo(brep, 0x4);
  frame->m_aLinkedItems.Append(frameLink);
  auto* frameRow = new QmDrwRow;
  frameRow->m_sText = QmString(u"flatness");
  auto* frameDatum = new QmDrwDatum;
  frameDatum->m_sLabel = QmString(u"A");
  frameDatum->m_pLink = frameLink;
  frameRow->m_pDatum = frameDatum;
  frame->m_aRows.Append(frameRow);
  // A row of another class follows in the same list, so the reader has to restore the class of
  // each row as well as its contents; the checks cast row 0 and row 1 to different types.
  auto* frameDrafting = new QmDftRow;
  frameDrafting->m_asTexts = {QmString(u"0.1")};
  frame->m_aRows.Append(frameDrafting);
  part->AddAnnotationEntity(frame);

  // A view of the set with a camera, a link of its own and a filter.
  auto* view = new QmView;
  // The view names the very set that the part already holds as its second annotation entity. The
  // read is expected to join them again, with the view's annotation being the same object as the
  // part's entity.
  view->AddAnnotation(set);
  // Held in a counted pointer because a fitted view below 7046 never takes the parameters; they
  // and the camera are then released when the function ends.
  QmCstPtr<QmSceneDisplayParameters> sceneParameters(new QmSceneDisplayParameters());
  sceneParameters->m_bIsActive = true;
  auto* camera = new QmCamera;
  camera->m_bOrthographic = true;
  camera->m_dZoomFactor = 2.5;
  sceneParameters->m_pCamera = camera;
  if (scene) view->SetSceneDisplayParameters(sceneParameters.Get());
  if (viewLinks) {
    // The link and the filter are created inside the branch, so nothing is left without an owner
    // when the version has no place for them. This link names face index 1, apart from the note's
    // link on index 2.
    view->m_aLinkedItems.Append(LinkTo(OnBody(body, 1000009, {1}), 0x1));
    auto* filter = new QmFilter;
    filter->m_bIsActive = true;
    view->m_aDisplayFilters.Append(filter);
  }
  // Flag B has its field with the links (from 8016).
  if (viewLinks) view->SetFlagB(true);
  // Among the cases this applies to the fitted ones at 7046 and below; the fitted 8015 leaves flag
  // A as constructed, because that version has its own field for it.
  if (fitted && version < kViewFlagAVersion) view->m_bFlagA = true;
  part->m_aViews.Append(view);

  // A drawing: one sheet with its format and own block, a drawing view on
  // it with a block holding a note.
  auto* drawing = new QmDrawing;
  // The active sheet is given as an index into m_aSheets, and 0 is the one sheet appended below.
  drawing->m_uiActiveSheet = 0;
  auto* sheet = new QmDrawingSheet;
  sheet->SetNameW(u"Sheet 1");
  auto* format = new QmDrawingSheetFormat;
  format->m_sName = QmString(u"A3");
  format->m_dWidth = 420.0;
  format->m_dHeight = 297.0;
  sheet->m_pFormat = format;
  sheet->m_adSize[0] = 420.0;
  sheet->m_dScale = 0.5;
  // Blocks occur at two levels: the sheet's own block holds a drawing entity, while the block of
  // the drawing view holds a markup. Each fills a different list, so the checks cover entities and
  // markups separately.
  auto* sheetBlock = new QmDrawingBlock;
  auto* frameLines = new QmDrwVertices;
  frameLines->AddVertex(QmgVector2d(10.0, 10.0));
  sheetBlock->m_apEntities.Append(frameLines);
  sheet->m_pBlock = sheetBlock;
  auto* drawingView = new QmDrawingView;
  drawingView->m_dAngle = 0.25;
  drawingView->m_uiViewType = 3;
  auto* viewBlock = new QmDrawingBlock;
  auto* note = new QmMarkupText;
  note->m_aLines = {QmString(u"SECTION A-A")};
  viewBlock->m_apMarkups.Append(note);
  drawingView->m_pBlock = viewBlock;
  // The drawing view takes its filter through SetFilter, unlike the 3D view, which keeps a list of
  // display filters. The layer filter is inclusive and lists layer 4; both are compared after the
  // read.
  auto* layers = new QmFilter;
  layers->m_oLayerFilter.m_bIsInclusive = true;
  layers->m_oLayerFilter.m_ausLayers.Append(4);
  drawingView->SetFilter(layers);
  sheet->m_apViews.Append(drawingView);
  drawing->m_aSheets.Append(sheet);
  part->m_aDrawings.Append(drawing);

  QmModelFile model;
  model.AddRootOccurrence(sample.m_pRoot.Get(), true);
  QmSerializationHelper data;
  // Only the file version is chosen here; the other options keep their defaults.
  data.GetOptions().m_uiVersion = version;
  QmModelFile read;
  const markuptest::FileStatus status = markuptest::WriteAndLoad(model, data, read, "prcmarkuplinks");
  // The status goes out through a reference because gtest's ASSERT macros need a function that
  // returns void. A nonzero status ends the function here, before any check on the model read, and
  // leaves it to the caller to decide whether the refusal was expected.
  written = status.written;
  if (written != 0) return;
  ASSERT_EQ(status.loaded, 0) << TraceText();
  // The annotated part is expected under the first child of the first root occurrence. From here
  // on, names ending in Back are objects of the model read; brepBack in particular is the object
  // that the links and references must point to.
  QmPartDefinition* back = read.GetRootOccurrences().GetAt(0)->GetChildren().GetAt(0)->GetPartDefinition();
  ASSERT_NE(back, nullptr);
  auto* brepBack = dynamic_cast<QmBrepModel*>(back->m_aRepresentationItems.GetAt(0));
  ASSERT_NE(brepBack, nullptr);
  ASSERT_NE(brepBack->GetBrepData(), nullptr);
  ASSERT_EQ(back->m_aAnnotationEntities.GetCount(), 3u);
  auto* frameBack = dynamic_cast<QmReferenceFrame*>(back->m_aAnnotationEntities.GetAt(2));
  ASSERT_NE(frameBack, nullptr);
  EXPECT_EQ(std::u16string(frameBack->GetName()), u"A|B");
  ASSERT_EQ(frameBack->m_aLinkedItems.GetCount(), 1u);
  EXPECT_EQ(frameBack->m_aLinkedItems.GetAt(0)->GetTarget(), brepBack);
  EXPECT_EQ(frameBack->m_aLinkedItems.GetAt(0)->m_ucFlags, 0x4u);
  ASSERT_EQ(frameBack->m_aRows.GetCount(), 2u);
  auto* frameRowBack = dynamic_cast<const QmDrwRow*>(frameBack->m_aRows.GetAt(0));
  ASSERT_NE(frameRowBack, nullptr);
  EXPECT_EQ(std::u16string(frameRowBack->m_sText.GetText()), u"flatness");
  auto* frameDatumBack = dynamic_cast<const QmDrwDatum*>(frameRowBack->m_pDatum.Get());
  ASSERT_NE(frameDatumBack, nullptr);
  EXPECT_EQ(std::u16string(frameDatumBack->m_sLabel.GetText()), u"A");
  // Compares pointers: a datum holding its own copy of the link would fail even with equal fields.
  EXPECT_EQ(frameDatumBack->m_pLink, frameBack->m_aLinkedItems.GetAt(0)) << "the datum names the frame's link read";
  auto* frameDraftingBack = dynamic_cast<const QmDftRow*>(frameBack->m_aRows.GetAt(1));
  ASSERT_NE(frameDraftingBack, nullptr);
  ASSERT_EQ(frameDraftingBack->m_asTexts.size(), 1u);
  EXPECT_EQ(std::u16string(frameDraftingBack->m_asTexts[0].GetText()), u"0.1");
  auto* itemBack = dynamic_cast<QmAnnotationItem*>(back->m_aAnnotationEntities.GetAt(0));
  ASSERT_NE(itemBack, nullptr);
  auto* textBack = dynamic_cast<QmMarkupText*>(itemBack->GetMarkup());
  ASSERT_NE(textBack, nullptr);
  ASSERT_EQ(textBack->m_aLinkedItems.GetCount(), 3u);

  struct Expected {
    uint32_t kind;
    std::vector<uint32_t> indexes;
    uint8_t flags;
  };
  // Lists only the two links that target a piece of topology. The third targets the model
  // directly, has no kind or indexes, and is checked on its own after the loop.
  const Expected expected[] = {{1000009, {2}, 0x5}, {1000006, {0, 0, 1}, 0x2}};
  for (uint32_t i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    QmMarkupLinkedItem* link = textBack->m_aLinkedItems.GetAt(i);
    // The owner was not set when the link was built, so this expects the load to have tied the
    // link to the note that lists it.
    EXPECT_EQ(link->m_pOwner, textBack);
    EXPECT_EQ(link->m_ucFlags, expected[i].flags);
    // The value follows the rule of LinkTo: flags 0x5 give 15 and flags 0x2 give 12.
    EXPECT_EQ(link->m_ucValue, expected[i].flags + 10);
    auto* reference = dynamic_cast<QmReferenceOnTopoItem*>(link->GetTarget());
    ASSERT_NE(reference, nullptr);
    EXPECT_EQ(reference->m_uiKind, expected[i].kind);
    EXPECT_EQ(reference->m_pBody.Get(), brepBack->GetBrepData()) << "the reference names the body read";
    // The count is asserted before the loop, since the loop runs over the indexes read and looks
    // up the same positions in the expected list.
    ASSERT_EQ(reference->m_aIndexes.GetCount(), expected[i].indexes.size());
    for (uint32_t j = 0; j < reference->m_aIndexes.GetCount(); ++j) EXPECT_EQ(reference->m_aIndexes[j], expected[i].indexes[j]);
  }
  EXPECT_EQ(textBack->m_aLinkedItems.GetAt(2)->GetTarget(), brepBack) << "the link names the model read";

  ASSERT_EQ(textBack->m_aLeaders.GetCount(), 1u);
  const QmMarkupLeader* firstBack = textBack->m_aLeaders.GetAt(0);
  // The leader must name the link object in the note's own list. The chained leader below must
  // name link 2, the one on the model.
  EXPECT_EQ(firstBack->m_pLinkedItem, textBack->m_aLinkedItems.GetAt(0));
  ASSERT_NE(firstBack->m_pNextLeader.Get(), nullptr);
  const QmMarkupLeader* secondBack = firstBack->m_pNextLeader.Get();
  EXPECT_EQ(secondBack->m_pLinkedItem, textBack->m_aLinkedItems.GetAt(2));
  ASSERT_EQ(secondBack->m_aPositions.GetCount(), 1u);
  auto* pointBack = dynamic_cast<QmMarkupPosition3d*>(secondBack->m_aPositions.GetAt(0));
  ASSERT_NE(pointBack, nullptr);
  EXPECT_EQ(pointBack->m_adPoint[0], 0.5);

  auto* setBack = dynamic_cast<QmAnnotationSet*>(back->m_aAnnotationEntities.GetAt(1));
  ASSERT_NE(setBack, nullptr);
  ASSERT_EQ(setBack->m_apEntries.GetCount(), static_cast<uint32_t>(kinds.size()));
  // Takes the same index as the kinds list. The static cast relies on the set holding nothing but
  // annotation items, as it was built; the type of the markup itself is checked by the dynamic
  // casts that follow.
  auto markupAt = [&](uint32_t i) { return static_cast<QmAnnotationItem*>(setBack->m_apEntries.GetAt(i))->GetMarkup(); };
  auto* balloonBack = dynamic_cast<QmMarkupBalloon*>(markupAt(0));
  ASSERT_NE(balloonBack, nullptr);
  EXPECT_EQ(balloonBack->m_uiBalloonValue, 4u);
  EXPECT_EQ(std::u16string(balloonBack->m_sUpperText.GetText()), u"7");
  EXPECT_EQ(std::u16string(balloonBack->m_sUpperText.GetFontName().GetText()), u"Mono");
  ASSERT_EQ(balloonBack->m_aBalloonTexts.size(), 1u);
  auto* tableBack = dynamic_cast<QmMarkupTable*>(markupAt(1));
  ASSERT_NE(tableBack, nullptr);
  EXPECT_EQ(std::u16string(tableBack->m_sTitle.GetText()), u"Parts");
  auto* withTextsBack = dynamic_cast<QmMarkupGraphicsWithTexts*>(markupAt(2));
  ASSERT_NE(withTextsBack, nullptr);
  EXPECT_EQ(withTextsBack->m_uiPRCType * 100 + withTextsBack->m_uiPRCSubType, 1302u);
  ASSERT_EQ(withTextsBack->m_aTextPoints.size(), 1u);
  EXPECT_EQ(withTextsBack->m_aTextPoints[0], QmgVector2d(3.0, 4.0));
  // Compares each markup read with the one written at the same index, so the kind is covered for
  // the whole list, next to the field checks made for each kind.
  for (uint32_t i = 0; i < kinds.size(); ++i) EXPECT_EQ(markupAt(i)->GetType(), kinds[i]->GetType()) << i;

  auto* dimensionBack = dynamic_cast<QmMarkupDimension*>(markupAt(3));
  ASSERT_NE(dimensionBack, nullptr);
  EXPECT_EQ(std::u16string(dimensionBack->GetName()), u"bore");
  EXPECT_EQ(dimensionBack->m_uiDimensionType, 3u);
  EXPECT_EQ(std::u16string(dimensionBack->m_sPrefix.GetText()), u"%%c");
  ASSERT_NE(dimensionBack->m_pMainValue.Get(), nullptr);
  EXPECT_EQ(dimensionBack->m_pMainValue->m_dValue, 12.5);
  auto* formatBack = dynamic_cast<QmSimpleToleranceFormat*>(dimensionBack->m_pMainValue->m_pToleranceFormat.Get());
  ASSERT_NE(formatBack, nullptr);
  EXPECT_EQ(std::u16string(formatBack->m_sName.GetText()), u"TOL_NUM2");
  EXPECT_EQ(formatBack->m_iKind, 2);
  ASSERT_NE(dimensionBack->m_pLine.Get(), nullptr);
  ASSERT_NE(dimensionBack->m_pLine->m_pThirdSymbol.Get(), nullptr);
  EXPECT_EQ(dimensionBack->m_pLine->m_pThirdSymbol->m_uiKind, 4u);

  auto* gdtBack = dynamic_cast<QmMarkupGdt*>(markupAt(4));
  ASSERT_NE(gdtBack, nullptr);
  ASSERT_EQ(gdtBack->m_apTolerances.GetCount(), 1u);
  auto* controlBack = dynamic_cast<QmFeatureFrameControl*>(gdtBack->m_apTolerances.GetAt(0));
  ASSERT_NE(controlBack, nullptr);
  ASSERT_EQ(controlBack->m_apRows.GetCount(), 1u);
  auto* rowBack = dynamic_cast<QmDrwRow*>(controlBack->m_apRows.GetAt(0));
  ASSERT_NE(rowBack, nullptr);
  EXPECT_EQ(std::u16string(rowBack->m_sText.GetText()), u"position");
  auto* toleranceBack = dynamic_cast<QmDrwToleranceValue*>(rowBack->m_pToleranceValue.Get());
  ASSERT_NE(toleranceBack, nullptr);
  EXPECT_EQ(toleranceBack->m_dValue, 0.05);
  auto* datumABack = dynamic_cast<QmDrwDatum*>(rowBack->m_pDatum.Get());
  ASSERT_NE(datumABack, nullptr);
  EXPECT_EQ(std::u16string(datumABack->m_sLabel.GetText()), u"A");
  ASSERT_NE(rowBack->m_pSecondDatum.Get(), nullptr);
  EXPECT_EQ(std::u16string(rowBack->m_pSecondDatum->m_sLabel.GetText()), u"B");
  EXPECT_EQ(rowBack->m_pSecondDatum->m_uiCode, 5u);

  auto* datumBack = dynamic_cast<QmMarkupDatum*>(markupAt(5));
  ASSERT_NE(datumBack, nullptr);
  EXPECT_EQ(std::u16string(datumBack->m_sFirstText.GetText()), u"A");
  EXPECT_EQ(datumBack->m_iDatumCode, 2);
  auto* roughnessBack = dynamic_cast<QmMarkupRoughness*>(markupAt(6));
  ASSERT_NE(roughnessBack, nullptr);
  EXPECT_EQ(std::u16string(roughnessBack->m_asTexts[0].GetText()), u"Ra 3.2");
  EXPECT_EQ(std::u16string(roughnessBack->m_asTexts[0].GetFontName().GetText()), u"Mono");
  auto* fastenerBack = dynamic_cast<QmMarkupFastener*>(markupAt(7));
  ASSERT_NE(fastenerBack, nullptr);
  EXPECT_EQ(std::u16string(fastenerBack->m_sName.GetText()), u"M8");
  ASSERT_EQ(fastenerBack->m_asFirstTexts.size(), 1u);
  EXPECT_EQ(std::u16string(fastenerBack->m_asFirstTexts[0].GetFontName().GetText()), u"Weld");
  auto* weldingBack = dynamic_cast<QmMarkupLineWelding*>(markupAt(8));
  ASSERT_NE(weldingBack, nullptr);
  EXPECT_EQ(std::u16string(weldingBack->m_sNote.GetText()), u"all around");
  EXPECT_EQ(weldingBack->m_uiWord, 0x8100u);
  auto* spotBack = dynamic_cast<QmMarkupSpotWelding*>(markupAt(9));
  ASSERT_NE(spotBack, nullptr);
  EXPECT_EQ(spotBack->m_dDouble, 6.5);
  auto* locatorBack = dynamic_cast<QmMarkupLocator*>(markupAt(10));
  ASSERT_NE(locatorBack, nullptr);
  EXPECT_EQ(locatorBack->m_iInteger, -3);
  auto* measurementBack = dynamic_cast<QmMarkupMeasurementPoint*>(markupAt(11));
  ASSERT_NE(measurementBack, nullptr);
  EXPECT_EQ(std::u16string(measurementBack->m_sString.GetText()), u"P1");

  ASSERT_EQ(back->m_aViews.GetCount(), 1u);
  QmView* viewBack = back->m_aViews.GetAt(0);
  ASSERT_EQ(viewBack->GetAnnotations().GetCount(), 1u);
  // The same set object as the part's second entity, so the view must not bring back a copy of its
  // own.
  EXPECT_EQ(viewBack->GetAnnotations().GetAt(0), setBack);
  // Tests the version and not viewLinks, but the two agree for each file that gets this far: the
  // unfitted cases below 8016 are refused and have already returned. The flag is thus true for
  // 8137 and 8016 and false for the fitted 8015 down to 6300.
  EXPECT_EQ(viewBack->GetFlagB(), version >= kViewLinksVersion) << "the flag travels with the links";
  if (scene) {
    ASSERT_NE(viewBack->GetSceneDisplayParameters(), nullptr);
    EXPECT_TRUE(viewBack->GetSceneDisplayParameters()->m_bIsActive);
    const QmCamera* cameraBack = viewBack->GetSceneDisplayParameters()->m_pCamera.Get();
    ASSERT_NE(cameraBack, nullptr);
    EXPECT_TRUE(cameraBack->m_bOrthographic);
    EXPECT_EQ(cameraBack->m_dZoomFactor, 2.5);
  }
  // In a fitted file below 8016 the lists must come back empty, so the read may not invent links
  // or filters.
  ASSERT_EQ(viewBack->m_aLinkedItems.GetCount(), viewLinks ? 1u : 0u);
  ASSERT_EQ(viewBack->m_aDisplayFilters.GetCount(), viewLinks ? 1u : 0u);
  if (viewLinks) {
    auto* viewFace = dynamic_cast<QmReferenceOnTopoItem*>(viewBack->m_aLinkedItems.GetAt(0)->GetTarget());
    ASSERT_NE(viewFace, nullptr);
    EXPECT_EQ(viewFace->m_pBody.Get(), brepBack->GetBrepData());
    EXPECT_TRUE(viewBack->m_aDisplayFilters.GetAt(0)->m_bIsActive);
  }

  ASSERT_EQ(back->m_aDrawings.GetCount(), 1u);
  const QmDrawing* drawingBack = back->m_aDrawings.GetAt(0);
  EXPECT_EQ(drawingBack->m_uiActiveSheet, 0u);
  ASSERT_EQ(drawingBack->m_aSheets.GetCount(), 1u);
  const QmDrawingSheet* sheetBack = drawingBack->m_aSheets.GetAt(0);
  EXPECT_EQ(std::u16string(sheetBack->GetName()), u"Sheet 1");
  EXPECT_EQ(sheetBack->m_adSize[0], 420.0);
  EXPECT_EQ(sheetBack->m_dScale, 0.5);
  ASSERT_NE(sheetBack->m_pFormat.Get(), nullptr);
  EXPECT_EQ(std::u16string(sheetBack->m_pFormat->m_sName.GetText()), u"A3");
  EXPECT_EQ(sheetBack->m_pFormat->m_dHeight, 297.0);
  ASSERT_NE(sheetBack->m_pBlock.Get(), nullptr);
  // The sheet's block was given one entity and no markup, the reverse of the block in the drawing
  // view checked further down.
  ASSERT_EQ(sheetBack->m_pBlock->m_apEntities.GetCount(), 1u);
  auto* linesBack = dynamic_cast<QmDrwVertices*>(sheetBack->m_pBlock->m_apEntities.GetAt(0));
  ASSERT_NE(linesBack, nullptr);
  ASSERT_EQ(linesBack->m_aPoints.GetCount(), 1u);
  EXPECT_EQ(linesBack->m_aPoints[0], QmgVector2d(10.0, 10.0));
  ASSERT_EQ(sheetBack->m_apViews.GetCount(), 1u);
  const QmDrawingView* drawingViewBack = sheetBack->m_apViews.GetAt(0);
  EXPECT_EQ(drawingViewBack->m_dAngle, 0.25);
  EXPECT_EQ(drawingViewBack->m_uiViewType, 3u);
  ASSERT_NE(drawingViewBack->GetFilter(), nullptr);
  EXPECT_TRUE(drawingViewBack->GetFilter()->m_oLayerFilter.m_bIsInclusive);
  ASSERT_EQ(drawingViewBack->GetFilter()->m_oLayerFilter.m_ausLayers.GetCount(), 1u);
  EXPECT_EQ(drawingViewBack->GetFilter()->m_oLayerFilter.m_ausLayers[0], 4u);
  ASSERT_NE(drawingViewBack->m_pBlock.Get(), nullptr);
  ASSERT_EQ(drawingViewBack->m_pBlock->m_apMarkups.GetCount(), 1u);
  auto* noteBack = dynamic_cast<QmMarkupText*>(drawingViewBack->m_pBlock->m_apMarkups.GetAt(0));
  ASSERT_NE(noteBack, nullptr);
  EXPECT_EQ(std::u16string(noteBack->m_aLines[0].GetText()), u"SECTION A-A");
}

}  // namespace

// Each case states whether the view is trimmed to the version and whether the write should be
// refused. A fatal failure in RoundTripAt leaves only that function, so the remaining versions
// still run.
TEST_F(MarkupLinksFileRoundTripTest, EveryMarkupKindLinksViewsAndDrawingsOfAPartComeBack) {
  struct Case {
    uint32_t version;
    bool fitted;
    bool refused;
  };
  // Neighbouring versions sit on both sides of each limit: 8016 and 8015 for links and filters,
  // 7046 and 7045 for scene parameters, 6300 and 6299 for the native form. 8015 and 7046 appear
  // twice, refused with the full view and accepted with the fitted one, which shows that the
  // view's contents cause the refusal and not the version alone.
  const Case cases[] = {
      {8137, false, false}, {8016, false, false},
      // Older views have no place for their links and filters, or for
      // scene parameters: the whole view is refused, not cut.
      {8015, false, true}, {7046, false, true}, {8015, true, false}, {7046, true, false}, {7045, true, false},
      {6300, true, false},
      // Below 6300 the file is the native form, whose part definitions
      // have no place for annotation entities or drawings yet.
      {6299, true, true}, {5357, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.version) + (c.fitted ? " fitted" : ""));
    // A start value other than 0, so an accepted case cannot pass if the function stops before the
    // write.
    int32_t written = -100;
    RoundTripAt(c.version, c.fitted, written);
    if (c.refused) {
      // Any nonzero status counts as a refusal; the exact code is not fixed here.
      EXPECT_NE(written, 0);
    } else {
      EXPECT_EQ(written, 0) << TraceText();
    }
  }
}
