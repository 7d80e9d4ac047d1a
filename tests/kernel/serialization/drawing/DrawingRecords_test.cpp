// Drawing blocks and drawing entities in their native records: a block
// with an entity of each kind (one slot left empty), a markup and a
// sub-block, at 8137 and at the version gates; what older versions cannot
// carry is refused; damaged records fail with a status.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../GraphicsStreamSupport.h"
#include "../markup/MarkupTestSupport.h"
#include "core/QmGraphics.h"
#include "graphic/QmPicture.h"
#include "graphic/QmPictures.h"
#include "markup/QmMarkupText.h"
#include "qmkgeom/QmKGeomCurveCreation.h"
#include "qmkgeom/QmgAxis2Placement.h"
#include "qmkgeom/QmgInterval.h"
#include "qmkgeom/QmgOlderGeometryRecords.h"
#include "qmkgeom/QmgPlane.h"
#include "serialization/drawing/QmDrawingEntityStream.h"
#include "serialization/native/QmNativeBaseContent.h"
#include "serialization/native/QmNativeEntityFactory.h"
#include "serialization/native/QmNativeRepresentationItems.h"
#include "serialization/stream/QmEntityNestingScope.h"
#include "product/QmFilter.h"
#include "view/QmDrawing.h"
#include "view/QmDrawingBlock.h"
#include "view/QmDrawingSheet.h"
#include "view/QmDrawingSheetFormat.h"
#include "view/QmDrawingView.h"
#include "view/QmDrwClipFrame.h"
#include "view/QmDrwCurve.h"
#include "view/QmDrwCurve3D.h"
#include "view/QmDrwFilledArea.h"
#include "view/QmDrwOperator.h"
#include "view/QmDrwPicture.h"
#include "view/QmDrwVertices.h"

namespace {

using gfxtest::Read;
using gfxtest::Write;
using gfxtest::Written;

QmgCountedPtr<QmgCurve> Segment(double x) {
  QmgCountedPtr<QmgCurve> curve;
  EXPECT_EQ(QmKGeomCreateSegmentCurve(QmgVector3d(0, 0, 0), QmgVector3d(x, 1, 0), 2, &curve), 0u);
  return curve;
}

// The block's content as text, to compare a write with its read.
std::string Describe(const QmDrawingBlock& block) {
  std::string out = "block";
  for (uint32_t i = 0; i < block.m_apEntities.GetCount(); ++i) {
    const QmDrwEntity* e = block.m_apEntities.GetAt(i);
    if (e == nullptr) {
      out += " null";
      continue;
    }
    out += " " + std::to_string(e->GetType());
    if (const auto* c = dynamic_cast<const QmDrwCurve*>(e))
      out += " curve " + std::to_string(c->m_pCurve.Get() != nullptr ? c->m_pCurve->GetType() : 0) + " " +
             std::to_string(c->m_dStart) + " " + std::to_string(c->m_dEnd);
    if (const auto* c3 = dynamic_cast<const QmDrwCurve3D*>(e))
      out += " plane " + std::to_string(c3->m_pPlane.Get() != nullptr ? c3->m_pPlane->GetType() : 0);
    if (const auto* a = dynamic_cast<const QmDrwFilledArea*>(e))
      out += " area " + std::to_string(a->m_aBoundary.Count()) + " " +
             std::to_string(a->m_aBoundary.Count() != 0 ? a->m_aBoundary[0]->GetType() : 0) + " " + std::to_string(a->m_iKind) + " " +
             std::to_string(a->m_iPatternIndex) + " " + std::to_string(a->m_dAngle) + " " + std::to_string(a->m_dScale) +
             " " + std::to_string(a->m_bFlag);
    if (const auto* p = dynamic_cast<const QmDrwPicture*>(e))
      out += " picture " + std::to_string(p->m_iPictureIndex) + " " + std::to_string(p->m_adPosition[1]) + " " +
             std::to_string(p->m_adSize[0]);
    if (const auto* v = dynamic_cast<const QmDrwVertices*>(e)) {
      out += " vertices";
      for (uint32_t j = 0; j < v->m_aPoints.GetCount(); ++j) out += " " + std::to_string(v->m_aPoints[j].m_dX);
    }
  }
  for (uint32_t i = 0; i < block.m_apKeptGraphics.GetCount(); ++i) {
    const QmGraphics* g = block.m_apKeptGraphics[i];
    out += g == nullptr ? std::string(" kept none")
                        : " kept " + std::to_string(g->m_usLayer) + " " + std::to_string(g->m_usStyle) + " " +
                              std::to_string(g->m_usBehaviour) + " " + std::to_string(g->m_uiCADPersistentIdentifier);
  }
  for (uint32_t i = 0; i < block.m_apMarkups.GetCount(); ++i) out += " markup " + std::to_string(block.m_apMarkups.GetAt(i)->GetType());
  for (uint32_t i = 0; i < block.m_apSubBlocks.GetCount(); ++i) out += " [" + Describe(*block.m_apSubBlocks.GetAt(i)) + "]";
  return out;
}

QmDrawingBlock* MakeBlock(bool geometry) {
  auto* block = new QmDrawingBlock;
  auto* curve = new QmDrwCurve;
  if (geometry) curve->m_pCurve = Segment(2.0);
  curve->m_dStart = 0.25;
  curve->m_dEnd = 0.75;
  block->m_apEntities.Append(curve);
  block->m_apEntities.Append(static_cast<QmDrwEntity*>(nullptr));
  auto* onPlane = new QmDrwCurve3D;
  if (geometry) {
    onPlane->m_pCurve = Segment(3.0);
    QmgCountedPtr<QmgSurface> plane;
    EXPECT_EQ(QmgPlane::Create(QmgAxis2Placement(), &plane), 0u);
    onPlane->SetPlane(plane.Get());
  }
  block->m_apEntities.Append(onPlane);
  auto* area = new QmDrwFilledArea;
  if (geometry) {
    // The boundary array holds one count of each curve.
    QmgCountedPtr<QmgCurve> boundary = Segment(4.0);
    boundary->AddReference();
    area->m_aBoundary.Append(boundary.Get());
  }
  area->m_iKind = 3;
  area->m_iPatternIndex = -1;
  area->m_dAngle = 0.5;
  area->m_dScale = 2.0;
  area->m_bFlag = true;
  block->m_apEntities.Append(area);
  if (geometry) {
    auto* picture = new QmDrwPicture;
    picture->m_adPosition[1] = 7.0;
    picture->m_adSize[0] = 3.0;
    block->m_apEntities.Append(picture);
  }
  auto* vertices = new QmDrwVertices;
  vertices->AddVertex(QmgVector2d(1.5, 2.5));
  vertices->AddVertex(QmgVector2d(-1.0, 0.0));
  block->m_apEntities.Append(vertices);
  auto* text = new QmMarkupText;
  text->m_aLines = {QmString(u"A-A")};
  block->m_apMarkups.Append(text);
  auto* sub = new QmDrawingBlock;
  sub->m_apEntities.Append(new QmDrwVertices);
  block->m_apSubBlocks.Append(sub);
  return block;
}

// Below 6300 the block's picture names a session picture: read back, the
// inline picture finds the session's entry of the same content.
void UseSessionPicture(QmDrawingBlock& block, QmStepSession& session) {
  QmTArray<unsigned char> bytes;
  for (unsigned char c : {0x89, 0x50, 0x4E, 0x47, 0x00}) bytes.Append(c);
  QmCstPtr<QmPicture> png;
  ASSERT_EQ(CreatePicture(kQmPicturePng, bytes, 0, 0, png), 0);
  auto* picture = dynamic_cast<QmDrwPicture*>(block.m_apEntities.GetAt(4));
  ASSERT_NE(picture, nullptr);
  picture->m_iPictureIndex = static_cast<int32_t>(session.m_oPictures.AddPicture(png));
}

class DrawingRecordsTest : public gfxtest::SessionTest {};

// Prepared, written and read back at version v through the native entity
// factory (null, with a failure, when either side fails). With a seed
// name, the record becomes a seed of the markup fuzz target (native
// entities at v: 8137 is version index 5, 6299 index 4).
QmCstPtr<QmStep> WriteAndReadBack(QmStep& entity, uint32_t v, const char* seed = nullptr) {
  QmSerializationHelper writeData(v);
  const Written w = Write(writeData, [&](QmSerialization& s) {
    QmNativeEntityFactory::Prepare(entity, s);
    EXPECT_EQ(QmNativeEntityFactory::Write(entity, s), 1u);
  });
  if (seed != nullptr) markuptest::KeepAsSeed(w, static_cast<uint8_t>(0x80 | (v >= 6300 ? 5 : 4) << 4 | 4), seed);
  QmDeserializationHelper readData(v);
  QmCstPtr<QmStep> back;
  EXPECT_EQ(Read(w, readData, [&](QmDeserialization& r) { return r.ReadNewEntity(back); }), 1);
  return back;
}

void ExpectEveryTruncationFails(QmStep& entity, uint32_t v);

}  // namespace

// The geometry travels at every version (below 6300 in the older
// records), a picture below 6300 with its pixels; below 5342 the trim
// interval stays at its default.
TEST_F(DrawingRecordsTest, BlocksAndEntitiesByVersion) {
  for (uint32_t v : {8137u, 6300u, 6299u, 5342u, 5341u, 5300u}) {
    SCOPED_TRACE(v);
    QmCstPtr<QmDrawingBlock> block(MakeBlock(true));
    if (v < 6300) UseSessionPicture(*block, *session);
    if (v < 5342) {
      static_cast<QmDrwCurve*>(block->m_apEntities.GetAt(0))->m_dStart = 1.0;
      static_cast<QmDrwCurve*>(block->m_apEntities.GetAt(0))->m_dEnd = -1.0;
      static_cast<QmDrwCurve*>(block->m_apEntities.GetAt(2))->m_dStart = 1.0;
      static_cast<QmDrwCurve*>(block->m_apEntities.GetAt(2))->m_dEnd = -1.0;
    }
    const char* seed = v == 8137 ? "drawing_block_8137" : v == 6299 ? "drawing_block_6299" : nullptr;
    QmCstPtr<QmStep> back = WriteAndReadBack(*block, v, seed);
    auto* blockBack = dynamic_cast<QmDrawingBlock*>(back.Get());
    ASSERT_NE(blockBack, nullptr);
    EXPECT_EQ(Describe(*blockBack), Describe(*block));
  }
}

// Graphics kept for released entities have no place below 5341: refused,
// not lost.
TEST_F(DrawingRecordsTest, WhatOlderVersionsCannotCarryIsRefused) {
  QmCstPtr<QmDrawingBlock> block(MakeBlock(true));
  block->m_apEntities.GetAt(0)->GetOrCreateGraphics()->m_usLayer = 3;
  ASSERT_EQ(block->ReleaseEntityGeometry(), 0u);
  ASSERT_NE(block->m_apKeptGraphics.GetCount(), 0u);
  QmSerializationHelper writeData(5340);
  Write(writeData, [&](QmSerialization& s) {
    EXPECT_EQ(QmNativeEntityFactory::Write(*block, s), 0u);
    EXPECT_TRUE(s.HasError());
  });
}

// A released block keeps its entities' graphics; they come back slot for
// slot (empty slots included) from 5341 on.
TEST_F(DrawingRecordsTest, KeptGraphicsOfReleasedBlocksComeBack) {
  for (uint32_t v : {8137u, 6300u, 6299u, 5341u}) {
    SCOPED_TRACE(v);
    QmCstPtr<QmDrawingBlock> block(MakeBlock(true));
    QmGraphics* first = block->m_apEntities.GetAt(0)->GetOrCreateGraphics();
    first->m_usLayer = 3;
    first->m_usBehaviour = 0x21;
    first->m_uiCADPersistentIdentifier = 77;
    QmGraphics* third = block->m_apEntities.GetAt(3)->GetOrCreateGraphics();
    third->m_usLayer = 9;
    if (v < 6300) UseSessionPicture(*block, *session);
    ASSERT_EQ(block->ReleaseEntityGeometry(), 0u);
    // A picture is kept, the others released; one entity added afterwards.
    block->m_apEntities.Append(new QmDrwVertices);
    ASSERT_EQ(block->m_apKeptGraphics.GetCount(), 6u);
    QmCstPtr<QmStep> back = WriteAndReadBack(*block, v, v == 8137 ? "drawing_block_kept_8137" : nullptr);
    auto* blockBack = dynamic_cast<QmDrawingBlock*>(back.Get());
    ASSERT_NE(blockBack, nullptr);
    EXPECT_EQ(Describe(*blockBack), Describe(*block));
    EXPECT_EQ(blockBack->HasNoGeometry(), block->HasNoGeometry());
    if (v == 8137) ExpectEveryTruncationFails(*block, v);
  }
  // A count of kept graphics past the data fails.
  QmCstPtr<QmDrawingBlock> empty(new QmDrawingBlock);
  markuptest::ExpectReadFails(
      8137,
      [&](QmSerialization& s) {
        s.WriteTypeId(1000163);
        QmNativeRepresentationItems::WriteItemContent(*empty, s);
        for (int i = 0; i < 3; ++i) s.WriteUnsignedInteger(0);  // entities, markups, sub-blocks
        s.WriteUnsignedInteger(2000000000u);
        s.WriteBoolean(false);
      },
      [](QmDeserialization& r) {
        QmCstPtr<QmStep> back;
        return r.ReadNewEntity(back);
      });
}

// Every truncation, an entity of no drawing kind, a lying count and blocks
// nested deeper than the bound: a status, never a crash.
TEST_F(DrawingRecordsTest, DamagedRecordsFail) {
  QmCstPtr<QmDrawingBlock> block(MakeBlock(true));
  QmSerializationHelper writeData(8137);
  const Written whole = Write(
      writeData, [&](QmSerialization& s) { ASSERT_EQ(QmNativeEntityFactory::Write(*block, s), 1u); }, false);
  auto read = [](QmDeserialization& r) {
    QmCstPtr<QmStep> back;
    return r.ReadNewEntity(back);
  };
  EXPECT_EQ(gfxtest::AcceptedPrefixes(whole, 8137, read), 0);
  auto expectFailure = [&](const std::function<void(QmSerialization&)>& write) {
    markuptest::ExpectReadFails(8137, write, read);
  };
  QmCstPtr<QmDrawingBlock> empty(new QmDrawingBlock);
  auto head = [&](QmSerialization& s) {
    s.WriteTypeId(1000163);
    QmNativeRepresentationItems::WriteItemContent(*empty, s);
  };
  // A block whose first entity is a type id of no drawing kind.
  expectFailure([&](QmSerialization& s) {
    head(s);
    s.WriteUnsignedInteger(1);
    s.WriteBoolean(true);
    s.WriteTypeId(1000999);
  });
  // A block claiming two billion entities, then the data ends.
  expectFailure([&](QmSerialization& s) {
    head(s);
    s.WriteUnsignedInteger(2000000000u);
    s.WriteBoolean(false);
  });
  // Blocks nested deeper than the bound, each the only sub-block of the
  // one before.
  expectFailure([&](QmSerialization& s) {
    for (uint32_t i = 0; i < QmEntityNestingScope::kMaxNesting + 5; ++i) {
      head(s);
      s.WriteUnsignedInteger(0);  // entities
      s.WriteUnsignedInteger(0);  // markups
      s.WriteUnsignedInteger(1);  // sub-blocks
      s.WriteBoolean(true);
    }
  });
}

namespace {

std::string DescribeDrawing(const QmDrawing& d, uint32_t v) {
  std::string out = "drawing " + std::to_string(d.m_uiActiveSheet);
  for (uint32_t i = 0; i < d.m_aSheets.GetCount(); ++i) {
    const QmDrawingSheet* s = d.m_aSheets.GetAt(i);
    out += " sheet " + std::to_string(s->m_adSize[0]) + " " + std::to_string(s->m_adSecondVector[1]);
    if (s->m_pFormat.Get() != nullptr) out += " format " + std::to_string(s->m_pFormat->m_dWidth);
    if (v >= 5341) out += " values " + std::to_string(s->m_dScale) + " " + std::to_string(s->m_bFlag);
    out += " block " + std::to_string(s->m_pBlock.Get() != nullptr);
    for (uint32_t j = 0; j < s->m_apViews.GetCount(); ++j) {
      const QmDrawingView* view = s->m_apViews.GetAt(j);
      out += " view " + std::to_string(view->m_dScale) + " " + std::to_string(view->m_dAngle) + " " +
             std::to_string(view->m_uiViewType) + " " + std::to_string(view->m_adFirstVector[0]) + " block " +
             std::to_string(view->m_pBlock.Get() != nullptr);
    }
  }
  return out;
}

QmDrawing* MakeDrawing() {
  auto* drawing = new QmDrawing;
  drawing->m_uiActiveSheet = 1;
  for (int i = 0; i < 2; ++i) {
    auto* sheet = new QmDrawingSheet;
    sheet->m_adSize[0] = 100.0 + i;
    sheet->m_adSecondVector[1] = -3.0;
    sheet->m_dScale = 0.5;
    sheet->m_bFlag = false;
    if (i == 0) {
      auto* format = new QmDrawingSheetFormat;
      format->m_dWidth = 297.0;
      sheet->m_pFormat = format;
      sheet->m_pBlock = new QmDrawingBlock;
      auto* view = new QmDrawingView;
      view->m_dScale = 2.0;
      view->m_dAngle = 0.5;
      view->m_uiViewType = 4;
      view->m_adFirstVector[0] = 8.0;
      view->m_pBlock = new QmDrawingBlock;
      sheet->m_apViews.Append(view);
    }
    drawing->m_aSheets.Append(sheet);
  }
  return drawing;
}

}  // namespace

// Drawings with their sheets, formats and views at the version gates: below
// 5341 the sheet's values stay behind; from 6004 to 6008 the second style
// index reads as none.
TEST_F(DrawingRecordsTest, DrawingsSheetsAndViewsByVersion) {
  for (uint32_t v : {8137u, 6005u, 6004u, 5341u, 5340u}) {
    SCOPED_TRACE(v);
    QmCstPtr<QmDrawing> drawing(MakeDrawing());
    QmCstPtr<QmStep> back = WriteAndReadBack(*drawing, v, v == 8137 ? "drawing_8137" : nullptr);
    auto* drawingBack = dynamic_cast<QmDrawing*>(back.Get());
    ASSERT_NE(drawingBack, nullptr);
    EXPECT_EQ(DescribeDrawing(*drawingBack, v), DescribeDrawing(*drawing, v));
    EXPECT_EQ(drawingBack->m_aSheets.GetAt(0)->m_usSecondStyle, 65535u);
  }
  // Every truncation of the newest form fails.
  QmCstPtr<QmDrawing> drawing(MakeDrawing());
  QmSerializationHelper writeData(8137);
  const Written whole = Write(
      writeData, [&](QmSerialization& s) { ASSERT_EQ(QmNativeEntityFactory::Write(*drawing, s), 1u); }, false);
  EXPECT_EQ(gfxtest::AcceptedPrefixes(whole, 8137,
                                      [](QmDeserialization& r) {
                                        QmCstPtr<QmStep> back;
                                        return r.ReadNewEntity(back);
                                      }),
            0);
}

// A drawing view's filter naming entities (their targets follow a model
// file's record only) and entities of a drawing outside its sheets have no
// place in these records: refused.
TEST_F(DrawingRecordsTest, WhatHasNoRecordYetIsRefused) {
  QmCstPtr<QmDrawingView> filtered(new QmDrawingView);
  auto* filter = new QmFilter;
  filter->m_oEntityFilter.m_apEntities.Append(new QmDrawingBlock);
  filtered->SetFilter(filter);
  QmCstPtr<QmDrawing> loose(new QmDrawing);
  loose->m_apOtherEntities.Append(new QmDrawingBlock);
  for (QmStep* refused : {static_cast<QmStep*>(filtered.Get()), static_cast<QmStep*>(loose.Get())}) {
    QmSerializationHelper writeData(8137);
    Write(writeData, [&](QmSerialization& s) {
      EXPECT_EQ(QmNativeEntityFactory::Write(*refused, s), 0u);
      EXPECT_TRUE(s.HasError());
    });
  }
}

namespace {

// Every prefix of the entity's record fails to read.
void ExpectEveryTruncationFails(QmStep& entity, uint32_t v) {
  QmSerializationHelper writeData(v);
  const Written whole = Write(
      writeData, [&](QmSerialization& s) { ASSERT_EQ(QmNativeEntityFactory::Write(entity, s), 1u); }, false);
  EXPECT_EQ(gfxtest::AcceptedPrefixes(whole, v,
                                      [](QmDeserialization& r) {
                                        QmCstPtr<QmStep> back;
                                        return r.ReadNewEntity(back);
                                      }),
            0);
}

std::string DescribeFrame(const QmDrwClipFrame& f) {
  std::string out = "frame";
  for (double d : f.m_adDomain) out += " " + std::to_string(d);
  out += " curve " + std::to_string(f.m_pContour.Get() != nullptr ? f.m_pContour->GetType() : 0) + " " +
         std::to_string(f.m_ucFlagA) + " " +
         std::to_string(f.m_ucFlagB) + " " + std::to_string(f.m_iKind) + " " + std::to_string(f.m_usStyle);
  return out;
}

QmDrawingView* MakeClippedView(bool curve) {
  auto* view = new QmDrawingView;
  view->m_dScale = 3.0;
  auto* frame = new QmDrwClipFrame;
  if (curve) {
    frame->m_pContour = Segment(5.0);
    frame->m_iKind = 2;
  } else {
    EXPECT_EQ(frame->SetRectangle(-1.0, -2.0, 4.0, 6.0), 0u);
  }
  frame->m_ucFlagA = 1;
  frame->m_ucFlagB = 0;
  view->SetClipFrame(frame);
  return view;
}

}  // namespace

// A drawing view's clip frame travels with every member, its curve (below
// 6300 in the older record) or a rectangle frame (no curve).
TEST_F(DrawingRecordsTest, ClipFramesOfViewsComeBack) {
  for (uint32_t v : {8137u, 6300u, 6299u, 5340u}) {
    for (bool curve : {false, true}) {
      SCOPED_TRACE(std::to_string(v) + (curve ? " curve" : " rectangle"));
      QmCstPtr<QmDrawingView> view(MakeClippedView(curve));
      QmCstPtr<QmStep> back = WriteAndReadBack(*view, v, v == 8137 && curve ? "drawing_view_clip_8137" : nullptr);
      auto* viewBack = dynamic_cast<QmDrawingView*>(back.Get());
      ASSERT_NE(viewBack, nullptr);
      ASSERT_NE(viewBack->GetClipFrame(), nullptr);
      EXPECT_EQ(DescribeFrame(*viewBack->GetClipFrame()), DescribeFrame(*view->GetClipFrame()));
      EXPECT_EQ(viewBack->m_dScale, 3.0);
      if (v != 8137) continue;
      ExpectEveryTruncationFails(*view, v);
    }
  }
}

// A frame's further reference has no place in the record: refused, not
// lost, at every version.
TEST_F(DrawingRecordsTest, ClipFrameMembersWithoutPlaceAreRefused) {
  QmCstPtr<QmDrawingView> withReference(MakeClippedView(false));
  withReference->GetClipFrame()->m_pFurtherReference = Segment(1.0).Get();
  for (uint32_t v : {8137u, 6299u}) {
    QmDrawingView* view = withReference.Get();
    SCOPED_TRACE(v);
    QmSerializationHelper writeData(v);
    Write(writeData, [&](QmSerialization& s) {
      EXPECT_EQ(QmNativeEntityFactory::Write(*view, s), 0u);
      EXPECT_TRUE(s.HasError());
    });
  }
}

// Operators travel with their block content, operand and type, alone and
// as sub-blocks, with and without an operand, at 8137 and below the
// graphics gate.
TEST_F(DrawingRecordsTest, OperatorsComeBackWithOperandAndType) {
  for (uint32_t v : {8137u, 5341u, 5340u}) {
    for (bool withOperand : {true, false}) {
      SCOPED_TRACE(std::to_string(v) + (withOperand ? " operand" : " none"));
      QmCstPtr<QmDrwOperator> op(new QmDrwOperator);
      auto* vertices = new QmDrwVertices;
      vertices->AddVertex(QmgVector2d(4.0, 5.0));
      op->m_apEntities.Append(vertices);
      if (withOperand) {
        QmDrawingBlock* operand = MakeBlock(false);
        // Below 5342 a curve's trim stays at its default.
        static_cast<QmDrwCurve*>(operand->m_apEntities.GetAt(0))->m_dStart = 1.0;
        static_cast<QmDrwCurve*>(operand->m_apEntities.GetAt(0))->m_dEnd = -1.0;
        op->SetOperatorData(operand);
      }
      op->m_iOperatorType = 7;
      QmCstPtr<QmDrawingBlock> outer(new QmDrawingBlock);
      auto* inner = new QmDrwOperator;
      inner->m_iOperatorType = -1;
      outer->m_apSubBlocks.Append(inner);
      for (QmDrawingBlock* written : {static_cast<QmDrawingBlock*>(op.Get()), outer.Get()}) {
        const bool seed = v == 8137 && withOperand && written == op.Get();
        QmCstPtr<QmStep> back = WriteAndReadBack(*written, v, seed ? "drawing_operator_8137" : nullptr);
        auto* blockBack = dynamic_cast<QmDrawingBlock*>(back.Get());
        ASSERT_NE(blockBack, nullptr);
        EXPECT_EQ(Describe(*blockBack), Describe(*written));
        if (written == outer.Get()) {
          ASSERT_EQ(blockBack->m_apSubBlocks.GetCount(), 1u);
          auto* innerBack = dynamic_cast<QmDrwOperator*>(blockBack->m_apSubBlocks.GetAt(0));
          ASSERT_NE(innerBack, nullptr);
          EXPECT_EQ(innerBack->m_iOperatorType, -1);
          EXPECT_EQ(innerBack->GetOperatorData(), nullptr);
          continue;
        }
        auto* opBack = dynamic_cast<QmDrwOperator*>(back.Get());
        ASSERT_NE(opBack, nullptr);
        EXPECT_EQ(opBack->m_iOperatorType, 7);
        auto* operandBack = dynamic_cast<QmDrawingBlock*>(opBack->GetOperatorData());
        ASSERT_EQ(operandBack != nullptr, withOperand);
        if (withOperand) {
          EXPECT_EQ(Describe(*operandBack), Describe(*static_cast<QmDrawingBlock*>(op->GetOperatorData())));
        }
        if (v != 8137 || !withOperand) continue;
        ExpectEveryTruncationFails(*op, v);
      }
    }
  }
  // An operand that is not an entity has no record: refused.
  QmCstPtr<QmDrwOperator> odd(new QmDrwOperator);
  odd->SetOperatorData(Segment(1.0).Get());
  QmSerializationHelper writeData(8137);
  Write(writeData, [&](QmSerialization& s) {
    EXPECT_EQ(QmNativeEntityFactory::Write(*odd, s), 0u);
    EXPECT_TRUE(s.HasError());
  });
}

namespace {

std::string DescribeFilter(const QmFilter& f) {
  std::string out = "filter " + std::to_string(f.m_bIsActive);
  if (f.GetName() != nullptr)
    for (const char16_t* c = f.GetName(); *c != 0; ++c) out += static_cast<char>(*c);
  out += " colours " + std::to_string(f.m_oColorFilter.m_bIsInclusive);
  for (uint32_t i = 0; i < f.m_oColorFilter.m_auiColors.GetCount(); ++i) out += " " + std::to_string(f.m_oColorFilter.m_auiColors[i]);
  out += " layers " + std::to_string(f.m_oLayerFilter.m_bIsInclusive);
  for (uint32_t i = 0; i < f.m_oLayerFilter.m_ausLayers.GetCount(); ++i) out += " " + std::to_string(f.m_oLayerFilter.m_ausLayers[i]);
  out += " types " + std::to_string(f.m_oTypeFilter.m_bIsInclusive);
  for (uint32_t i = 0; i < f.m_oTypeFilter.m_auiTypes.GetCount(); ++i) out += " " + std::to_string(f.m_oTypeFilter.m_auiTypes[i]);
  out += " entities " + std::to_string(f.m_oEntityFilter.m_bIsInclusive) + " " +
         std::to_string(f.m_oEntityFilter.m_apEntities.GetCount());
  return out;
}

}  // namespace

// A drawing view's display filter comes back with every member at every
// version, also inside streams of 6300 and later.
TEST_F(DrawingRecordsTest, DisplayFiltersOfViewsComeBack) {
  for (uint32_t v : {8137u, 6300u, 6299u, 2112u, 2111u}) {
    SCOPED_TRACE(v);
    QmCstPtr<QmDrawingView> view(new QmDrawingView);
    view->m_dScale = 4.0;
    auto* filter = new QmFilter;
    filter->SetNameW(u"Hidden");
    filter->m_bIsActive = true;
    filter->m_oColorFilter.m_bIsInclusive = true;
    filter->m_oColorFilter.m_auiColors.Append(5);
    filter->m_oColorFilter.m_auiColors.Append(0xFFFFFFF0u);
    filter->m_oLayerFilter.m_ausLayers.Append(2);
    filter->m_oLayerFilter.m_ausLayers.Append(65534);
    filter->m_oTypeFilter.m_bIsInclusive = true;
    filter->m_oTypeFilter.m_auiTypes.Append(1000165);
    filter->m_oEntityFilter.m_bIsInclusive = true;
    view->SetFilter(filter);
    QmCstPtr<QmStep> back = WriteAndReadBack(*view, v, v == 8137 ? "drawing_view_filter_8137" : nullptr);
    auto* viewBack = dynamic_cast<QmDrawingView*>(back.Get());
    ASSERT_NE(viewBack, nullptr);
    ASSERT_NE(viewBack->GetFilter(), nullptr);
    EXPECT_EQ(DescribeFilter(*viewBack->GetFilter()), DescribeFilter(*filter));
    EXPECT_EQ(viewBack->m_dScale, 4.0);
    if (v == 8137) ExpectEveryTruncationFails(*view, v);
  }
}

namespace {

QmDrawingBlock* BlockWithPicture(int32_t index) {
  auto* block = new QmDrawingBlock;
  auto* picture = new QmDrwPicture;
  picture->m_iPictureIndex = index;
  picture->m_adPosition[0] = 1.5;
  picture->m_adPosition[1] = -2.0;
  picture->m_adSize[0] = 30.0;
  picture->m_adSize[1] = 20.0;
  block->m_apEntities.Append(picture);
  return block;
}

}  // namespace

// Below 6300 a drawing picture carries its picture: read back into a
// session without it, a new session picture of the same format, size and
// bytes is made and named by the entity.
TEST_F(DrawingRecordsTest, InlinePicturesBelow6300MakeSessionPictures) {
  struct Case {
    uint32_t format, width, height;
    std::vector<unsigned char> bytes;
  };
  const Case cases[] = {
      {kQmPictureRgb, 2, 1, {1, 2, 3, 4, 5, 6}},
      {kQmPictureJpeg, 0, 0, {0xFF, 0xD8, 0xFF, 0x00, 0x80}},
      {kQmPictureBmp, 0, 0, {'B', 'M', 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format);
    QmTArray<unsigned char> bytes;
    for (unsigned char b : c.bytes) bytes.Append(b);
    QmCstPtr<QmPicture> picture;
    ASSERT_EQ(CreatePicture(c.format, bytes, c.width, c.height, picture), 0);
    session->m_oPictures.Clear();
    const uint32_t index = session->m_oPictures.AddPicture(picture);
    QmCstPtr<QmDrawingBlock> block(BlockWithPicture(static_cast<int32_t>(index)));
    QmSerializationHelper writeData(6299);
    const Written w = Write(writeData, [&](QmSerialization& s) { ASSERT_EQ(QmNativeEntityFactory::Write(*block, s), 1u); });
    session->m_oPictures.Clear();
    // An unrelated picture first, so that the new one gets another index.
    QmCstPtr<QmPicture> other;
    ASSERT_EQ(CreatePicture(kQmPicturePng, QmTArray<unsigned char>(), 0, 0, other), 0);
    session->m_oPictures.AddPicture(other);
    QmDeserializationHelper readData(6299);
    QmCstPtr<QmStep> back;
    ASSERT_EQ(Read(w, readData, [&](QmDeserialization& r) { return r.ReadNewEntity(back); }), 1);
    auto* blockBack = dynamic_cast<QmDrawingBlock*>(back.Get());
    ASSERT_NE(blockBack, nullptr);
    auto* pictureBack = dynamic_cast<QmDrwPicture*>(blockBack->m_apEntities.GetAt(0));
    ASSERT_NE(pictureBack, nullptr);
    ASSERT_EQ(pictureBack->m_iPictureIndex, 1);
    EXPECT_EQ(pictureBack->m_adPosition[0], 1.5);
    EXPECT_EQ(pictureBack->m_adPosition[1], -2.0);
    EXPECT_EQ(pictureBack->m_adSize[0], 30.0);
    EXPECT_EQ(pictureBack->m_adSize[1], 20.0);
    const QmPicture* made = session->m_oPictures.GetAt(1);
    EXPECT_EQ(made->m_uiFormat, c.format);
    EXPECT_EQ(made->m_uiWidth, c.width);
    EXPECT_EQ(made->m_uiHeight, c.height);
    EXPECT_EQ(std::vector<unsigned char>(made->m_aucData.GetData(), made->m_aucData.GetData() + made->m_aucData.GetCount()),
              c.bytes);
    ExpectEveryTruncationFails(*block, 6299);
  }
  // A picture index outside the session's table writes an empty picture.
  QmCstPtr<QmDrawingBlock> none(BlockWithPicture(-1));
  QmSerializationHelper writeData(6299);
  const Written w = Write(writeData, [&](QmSerialization& s) { ASSERT_EQ(QmNativeEntityFactory::Write(*none, s), 1u); });
  QmDeserializationHelper readData(6299);
  QmCstPtr<QmStep> back;
  ASSERT_EQ(Read(w, readData, [&](QmDeserialization& r) { return r.ReadNewEntity(back); }), 1);
}

// Damaged older records: a raw bitmap with fewer bytes than its pixels, a
// byte count past the data, a plane announced and not held, a plane that
// is not a plane.
TEST_F(DrawingRecordsTest, DamagedOlderRecordsFail) {
  QmCstPtr<QmDrawingBlock> empty(new QmDrawingBlock);
  auto entityHead = [&](QmSerialization& s, uint32_t id) {
    s.WriteTypeId(1000163);
    QmNativeRepresentationItems::WriteItemContent(*empty, s);
    s.WriteUnsignedInteger(1);
    s.WriteBoolean(true);
    s.WriteTypeId(id);
    QmCstPtr<QmStep> base(new QmStep);
    QmNativeBaseContent::WriteStep(*base, s);
  };
  auto picture = [&](uint32_t format, uint32_t width, uint32_t height, uint32_t count, uint32_t written) {
    return [=, &entityHead](QmSerialization& s) {
      entityHead(s, 1000167);
      s.WriteInteger(static_cast<int32_t>(format));
      s.WriteUnsignedInteger(width);
      s.WriteUnsignedInteger(height);
      for (int i = 0; i < 4; ++i) s.WriteDouble(0.0);
      s.WriteUnsignedInteger(count);
      for (uint32_t i = 0; i < written; ++i) s.WriteCharacter(1);
      for (int i = 0; i < 3; ++i) s.WriteUnsignedInteger(0);  // markups, sub-blocks, graphics
    };
  };
  auto read = [](QmDeserialization& r) {
    QmCstPtr<QmStep> back;
    return r.ReadNewEntity(back);
  };
  markuptest::ExpectReadFails(6299, picture(kQmPictureRgb, 2, 2, 3, 3), read);
  markuptest::ExpectReadFails(6299, picture(kQmPicturePng, 0, 0, 2000000000u, 4), read);
  markuptest::ExpectReadFails(6299, picture(kQmPictureRgb, 0x10000, 0x10000, 4, 4), read);
  // A curve on plane: no curve, no trim below 5342, then a plane announced
  // whose record is the type code 0.
  markuptest::ExpectReadFails(
      5300,
      [&](QmSerialization& s) {
        entityHead(s, 1000170);
        s.WriteBoolean(false);
        s.WriteBoolean(true);
        s.WriteUnsignedInteger(0);
      },
      read);
  // A curve where the plane belongs.
  markuptest::ExpectReadFails(
      6299,
      [&](QmSerialization& s) {
        entityHead(s, 1000170);
        s.WriteBoolean(false);
        QmgInterval(0.0, 1.0).Serialize(s);
        s.WriteBoolean(true);
        QmKGeomSerializeOlderCurve(s, Segment(1.0).Get());
      },
      read);
}

namespace {

// A drawing whose sheet's block and view hold a drawing block with a
// markup, to see every list the suppression option governs.
QmDrawing* MakeLinkedDrawing() {
  QmDrawing* drawing = MakeDrawing();
  QmDrawingSheet* sheet = drawing->m_aSheets.GetAt(0);
  sheet->m_pBlock = MakeBlock(false);
  sheet->m_apViews.GetAt(0)->m_pBlock = MakeBlock(false);
  // Trim intervals at their defaults: streams below 5342 do not carry them.
  for (QmDrawingBlock* block : {sheet->m_pBlock.Get(), sheet->m_apViews.GetAt(0)->m_pBlock.Get()}) {
    static_cast<QmDrwCurve*>(block->m_apEntities.GetAt(0))->m_dStart = 1.0;
    static_cast<QmDrwCurve*>(block->m_apEntities.GetAt(0))->m_dEnd = -1.0;
  }
  return drawing;
}

std::string DescribeLinked(const QmStep& entity, uint32_t v) {
  if (const auto* d = dynamic_cast<const QmDrawing*>(&entity)) return DescribeDrawing(*d, v);
  if (const auto* s = dynamic_cast<const QmDrawingSheet*>(&entity)) {
    std::string out = "sheet " + std::to_string(s->m_apViews.GetCount()) + " " + std::to_string(s->m_adSize[0]) +
                      " format " + std::to_string(s->m_pFormat.Get() != nullptr);
    if (s->m_pBlock.Get() != nullptr) out += " [" + Describe(*s->m_pBlock) + "]";
    return out;
  }
  if (const auto* view = dynamic_cast<const QmDrawingView*>(&entity)) {
    std::string out = "view " + std::to_string(view->m_dScale) + " " + std::to_string(view->m_uiViewType);
    if (view->m_pBlock.Get() != nullptr) out += " [" + Describe(*view->m_pBlock) + "]";
    return out;
  }
  if (const auto* b = dynamic_cast<const QmDrawingBlock*>(&entity)) return Describe(*b);
  return "?";
}

// The entity written with the writer's option and read with the reader's
// (null, with a failure, when the read fails).
QmCstPtr<QmStep> WriteAndReadWithSuppression(QmStep& entity, uint32_t v, bool writeSuppressed, bool readSuppressed,
                                             Written* out = nullptr) {
  QmSerializationHelper writeData(v);
  writeData.GetOptions().SetLinkedItemSuppressed(writeSuppressed);
  const Written w = Write(writeData, [&](QmSerialization& s) {
    QmNativeEntityFactory::Prepare(entity, s);
    EXPECT_EQ(QmNativeEntityFactory::Write(entity, s), 1u);
  });
  if (out != nullptr) *out = w;
  QmDeserializationHelper readData(v);
  readData.GetOptions().SetLinkedItemSuppressed(readSuppressed);
  QmCstPtr<QmStep> back;
  if (!Read(w, readData, [&](QmDeserialization& r) { return r.ReadNewEntity(back); })) return nullptr;
  return back;
}

}  // namespace

// Linked-item suppression set on both sides: from 5340 a drawing keeps only
// its drawing word after the base content, sheets and views lose their
// entity lists and own blocks, a block its markups (count included), while
// the rest comes back; below 5340 the stream carries everything. Without
// the option nothing changes.
TEST_F(DrawingRecordsTest, LinkedItemSuppressionLeavesTheLinkedListsOut) {
  QmCstPtr<QmDrawing> drawing(MakeLinkedDrawing());
  QmDrawingSheet* sheet = drawing->m_aSheets.GetAt(0);
  QmDrawingView* view = sheet->m_apViews.GetAt(0);
  QmDrawingBlock* block = sheet->m_pBlock.Get();
  struct Case {
    const char* name;
    QmStep* entity;
    const char* suppressed;  // described, read back with suppression at 8137
  };
  const Case cases[] = {
      {"drawing", drawing.Get(), "drawing 1"},
      {"sheet", sheet, "sheet 0 100.000000 format 1"},
      {"view", view, "view 2.000000 4"},
      {"block", block, "block 1000165 curve 0 1.000000 -1.000000 null 1000170 curve 0 1.000000 -1.000000 plane 0 "
                       "1000168 area 0 0 3 -1 0.500000 2.000000 1 1000166 vertices 1.500000 -1.000000 "
                       "[block 1000166 vertices]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (uint32_t v : {8137u, 6299u, 5340u}) {
      SCOPED_TRACE(v);
      QmCstPtr<QmStep> back = WriteAndReadWithSuppression(*c.entity, v, true, true);
      ASSERT_NE(back.Get(), nullptr);
      EXPECT_EQ(DescribeLinked(*back, v), c.suppressed);
      QmCstPtr<QmStep> plain = WriteAndReadWithSuppression(*c.entity, v, false, false);
      ASSERT_NE(plain.Get(), nullptr);
      EXPECT_EQ(DescribeLinked(*plain, v), DescribeLinked(*c.entity, v));
    }
    // Older streams carry the lists whatever either side's option says.
    for (auto [w, r] : {std::pair{true, true}, std::pair{true, false}, std::pair{false, true}}) {
      QmCstPtr<QmStep> old = WriteAndReadWithSuppression(*c.entity, 5339, w, r);
      ASSERT_NE(old.Get(), nullptr);
      EXPECT_EQ(DescribeLinked(*old, 5339), DescribeLinked(*c.entity, 5339));
    }
  }
  // The suppressed drawing is its base content and its drawing word.
  Written w;
  WriteAndReadWithSuppression(*drawing, 8137, true, true, &w);
  QmSerializationHelper expectedData(8137);
  const Written expected = Write(expectedData, [&](QmSerialization& s) {
    s.WriteTypeId(drawing->GetType());
    QmNativeBaseContent::WriteStep(*drawing, s);
    s.WriteUnsignedInteger(drawing->m_uiActiveSheet);
  });
  EXPECT_EQ(w.bits, expected.bits);
  EXPECT_EQ(w.bytes, expected.bytes);
}
