// Drawings, sheets, sheet formats, drawing views and clip frames: their
// create and add operations, checks and status codes, and the counts that
// walk the tree; drawing blocks and operators.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/QmCstPtr.h"
#include "core/QmGraphics.h"
#include "markup/QmMarkup.h"
#include "product/QmFilter.h"
#include "qmkgeom/QmKGeomTrace.h"
#include "qmkgeom/QmgBox.h"
#include "qmkgeom/QmgPolyline.h"
#include "qmkgeom/QmgVector3d.h"
#include "tessellation/Qm3DTessData.h"
#include "tessellation/QmGraphicParameters.h"
#include "tessellation/QmMarkupTessData.h"
#include "transformation/QmMatrix.h"
#include "view/QmDrawing.h"
#include "view/QmDrawingBlock.h"
#include "view/QmDrawingSheet.h"
#include "view/QmDrawingSheetFormat.h"
#include "view/QmDrawingView.h"
#include "view/QmDrwClipFrame.h"
#include "view/QmDrwCurve.h"
#include "view/QmDrwOperator.h"
#include "view/QmDrwPicture.h"

namespace {

// The upper end of the angle range of a drawing view, which is itself still allowed.
constexpr double kTwoPi = 6.283185307179586;

// Traces counted from a clean start; the trace is left clean.
struct TraceScope {
  TraceScope() { QmKGeomClearTrace(); }
  ~TraceScope() { QmKGeomClearTrace(); }
};

// Takes a counted hold on a raw object. In the form Held(new X).Get() the temporary lives until
// the end of the full statement, so the receiver has to take its own hold during the call or the
// object is gone afterwards.
template <class T>
QmCstPtr<T> Held(T* object) {
  return QmCstPtr<T>(object);
}

TEST(QmDrawingTree, DrawingSheetsAndCounts) {
  TraceScope trace;
  QmDrawing* raw = nullptr;
  ASSERT_EQ(QmDrawing::Create(raw), 0u);
  auto drawing = Held(raw);
  EXPECT_EQ(drawing->AddSheet(nullptr), 200u);
  EXPECT_EQ(drawing->SetActiveSheet(0), 20u);
  // 0xFFFFFFFF stands for no active sheet. The refused index 0 has not changed it, as the drawing
  // has no sheets yet.
  EXPECT_EQ(drawing->GetActiveSheet(), 0xFFFFFFFFu);

  // Sheet one: two views and an empty own block; sheet two: one entity on
  // the sheet; sheet three: one entity reference; sheet four: a block
  // holding only a sub-block.
  QmDrawingSheet* made = nullptr;
  ASSERT_EQ(QmDrawingSheet::Create(nullptr, made), 0u);
  auto first = Held(made);
  for (int i = 0; i < 2; ++i) {
    QmDrawingView* view = nullptr;
    ASSERT_EQ(QmDrawingView::Create(3, view), 0u);
    // The test keeps no holder for the view, so from here on the sheet is what keeps it alive.
    EXPECT_EQ(first->AddView(view), 0u);
  }
  EXPECT_EQ(first->AddView(nullptr), 200u);
  first->m_pBlock = Held(new QmDrawingBlock).Get();
  auto second = Held(new QmDrawingSheet);
  // A new sheet has no block. The reading calls answer 0 or null in that state, and the first
  // AddEntity makes the block.
  EXPECT_EQ(second->GetEntityCount(), 0u);
  EXPECT_EQ(second->GetMarkup(0), nullptr);
  EXPECT_EQ(second->AddEntity(Held(new QmDrwCurve).Get()), 0u);
  ASSERT_NE(second->GetBlock(), nullptr);
  EXPECT_EQ(second->GetEntityCount(), 1u);
  EXPECT_EQ(second->AddEntity(nullptr), 200u);
  QmCstPtr<QmMarkup> markup(new QmMarkup);
  EXPECT_EQ(second->AddMarkup(markup.Get()), 0u);
  EXPECT_EQ(second->GetMarkupCount(), 1u);
  EXPECT_EQ(second->GetMarkup(0), markup.Get());
  // Reading past the end returns null and adds nothing to the trace, unlike the refused adds; the
  // total at the end of the test depends on this.
  EXPECT_EQ(second->GetMarkup(1), nullptr);
  auto third = Held(new QmDrawingSheet);
  auto reference = Held(new QmDrawingBlock);
  third->AddEntityReference(reference.Get());
  EXPECT_EQ(third->GetEntityReference(0), reference.Get());
  EXPECT_EQ(third->GetEntityReference(1), nullptr);
  auto fourth = Held(new QmDrawingSheet);
  fourth->m_pBlock = Held(new QmDrawingBlock).Get();
  fourth->m_pBlock->AddSubBlock(Held(new QmDrawingBlock).Get());

  // The first sheet counts its two views but not its empty block, the second its block with an
  // entity, the third its reference. The fourth gives 0, because a block with nothing but a
  // sub-block does not count.
  const struct {
    QmDrawingSheet* sheet;
    uint32_t blocks;
  } cases[] = {{first.Get(), 2}, {second.Get(), 1}, {third.Get(), 1}, {fourth.Get(), 0}};
  uint32_t blocks = 0;
  for (const auto& c : cases) {
    EXPECT_EQ(c.sheet->GetBlockCount(), c.blocks);
    blocks += c.blocks;
    EXPECT_EQ(drawing->AddSheet(c.sheet), 0u);
  }
  EXPECT_EQ(drawing->GetBlockCount(), blocks);
  // The nodes are the blocks plus one for each sheet: 2 + 1 + 1 + 0 = 4 blocks and 4 sheets make
  // 8.
  EXPECT_EQ(drawing->GetNodeCount(), blocks + 4);
  EXPECT_EQ(drawing->SetActiveSheet(3), 0u);
  EXPECT_EQ(drawing->SetActiveSheet(4), 20u);
  // The refused index 4 leaves the earlier choice in place.
  EXPECT_EQ(drawing->GetActiveSheet(), 3u);
  EXPECT_EQ(drawing->GetSheet(4), nullptr);
  EXPECT_TRUE(drawing->HasContent());
  EXPECT_EQ(QmKGeomTraceTotal(), 5u);  // two null adds, two indexes, the null entity
}

TEST(QmDrawingTree, SheetFormatsScalesAndSizes) {
  TraceScope trace;
  // The portrait flag decides the orientation, not the order of the arguments: 297 x 210 is stored
  // as 210 x 297 when it is set, while 210 x 297 is already upright and stays. A zero or negative
  // side is refused whatever the flag says.
  const struct {
    bool portrait;
    double width, height;
    uint32_t status;
    double storedWidth, storedHeight;
  } formats[] = {
      {true, 297, 210, 0, 210, 297},  {false, 297, 210, 0, 297, 210}, {true, 210, 297, 0, 210, 297},
      {false, 297, 0, 20, 0, 0},      {true, -1, 5, 20, 0, 0},
  };
  for (const auto& c : formats) {
    SCOPED_TRACE(testing::Message() << c.portrait << " " << c.width << " " << c.height);
    QmDrawingSheetFormat* format = nullptr;
    ASSERT_EQ(QmDrawingSheetFormat::Create(QmString(u"A4"), c.portrait, c.width, c.height, format), c.status);
    if (c.status != 0) {
      EXPECT_EQ(format, nullptr);
      continue;
    }
    auto held = Held(format);
    EXPECT_EQ(held->m_dWidth, c.storedWidth);
    EXPECT_EQ(held->m_dHeight, c.storedHeight);
    EXPECT_EQ(std::u16string(held->m_sName.GetText()), u"A4");
    QmDrawingSheet* sheet = nullptr;
    ASSERT_EQ(QmDrawingSheet::Create(format, sheet), 0u);
    // The sheet shares the format object and does not copy it. The temporary holder releases the
    // sheet at the end of this statement, while the format lives on in held.
    EXPECT_EQ(Held(sheet)->m_pFormat.Get(), format);
  }

  QmDrawingSheet sheet;
  EXPECT_EQ(sheet.SetScale(1e-13), 20u);
  // A negative scale is valid; only values close to zero are refused.
  EXPECT_EQ(sheet.SetScale(-2.0), 0u);
  EXPECT_EQ(sheet.m_dScale, -2.0);
  EXPECT_EQ(sheet.SetSize(100, 0), 0xFFFFFFFFu);
  // The width of 100 was valid by itself, but a refused size must not be stored by halves, so the
  // first element is still 0.
  EXPECT_EQ(sheet.m_adSize[0], 0.0);
  EXPECT_EQ(sheet.SetSize(100, 50), 0u);
  EXPECT_EQ(sheet.m_adSize[1], 50.0);
}

TEST(QmDrawingTree, DrawingViewSettings) {
  TraceScope trace;
  QmDrawingView view;
  // The range from 0 to 2 pi includes both ends. NaN compares false with any number, so a check
  // that only looks for values below 0 or above 2 pi would let it through.
  const struct {
    double angle;
    uint32_t status;
  } angles[] = {{0.0, 0}, {kTwoPi, 0}, {-0.1, 20}, {7.0, 20}, {std::numeric_limits<double>::quiet_NaN(), 20}};
  for (const auto& c : angles) {
    SCOPED_TRACE(c.angle);
    const double before = view.m_dAngle;
    EXPECT_EQ(view.SetAngle(c.angle), c.status);
    EXPECT_EQ(view.m_dAngle, c.status == 0 ? c.angle : before);
  }
  EXPECT_EQ(view.SetScale(0.0), 20u);
  EXPECT_EQ(view.SetScale(0.5), 0u);
  EXPECT_EQ(view.SetViewType(7), 0u);
  EXPECT_EQ(view.m_uiViewType, 7u);

  int target = 0;
  void* held = &target;
  void* none = nullptr;
  int other = 0;
  // The first argument is the address of a pointer. It is refused with 200 when that address is
  // null, when the pointer behind it is null, or when the second argument is null.
  EXPECT_EQ(view.SetRuntimeLinks(&held, nullptr), 200u);
  EXPECT_EQ(view.SetRuntimeLinks(&none, &other), 200u);
  EXPECT_EQ(view.SetRuntimeLinks(nullptr, &other), 200u);
  // This first valid call can only succeed because the three refused ones stored nothing.
  EXPECT_EQ(view.SetRuntimeLinks(&held, &other), 0u);
  EXPECT_EQ(view.m_pLinkA, &target);
  EXPECT_EQ(view.m_pLinkB, &other);
  // The links can be set once; a second attempt fails even with the same values.
  EXPECT_EQ(view.SetRuntimeLinks(&held, &other), 0xFFFFFFFFu);

  EXPECT_EQ(view.SetFilter(nullptr), 200u);
  QmCstPtr<QmFilter> filter(new QmFilter);
  EXPECT_EQ(view.SetFilter(filter.Get()), 0u);
  EXPECT_EQ(view.GetFilter(), filter.Get());
  EXPECT_EQ(view.AddSecondaryReference(nullptr), 200u);
  EXPECT_EQ(view.AddSecondaryReference(filter.Get()), 0u);
  EXPECT_EQ(view.GetSecondaryReference(0), filter.Get());
  EXPECT_EQ(view.GetSecondaryReference(1), nullptr);

  // The list holds a repeated name and also one that is the beginning of another. Names must
  // therefore be compared over their full length, or "Fron" would be taken for "Front".
  for (const char16_t* name : {u"Front", u"Top", u"Front", u"Fron"}) EXPECT_EQ(view.AddName(name), 0u);
  for (int i = 0; i < 7; ++i) view.AddName(u"Top");  // growth keeps the names
  // Eleven calls leave three names, in the order of their first appearance: Front, Top, Fron. A
  // name already present is accepted with 0 but not stored again.
  ASSERT_EQ(view.GetNameCount(), 3u);
  EXPECT_EQ(std::u16string(view.GetNameAt(0)->GetText()), u"Front");
  EXPECT_EQ(std::u16string(view.GetNameAt(2)->GetText()), u"Fron");
  EXPECT_EQ(view.GetNameAt(3), nullptr);

  // Adding through the view makes its own block; SetBlock replaces it.
  QmCstPtr<QmMarkup> markup(new QmMarkup);
  EXPECT_EQ(view.GetMarkupCount(), 0u);
  EXPECT_EQ(view.AddMarkup(markup.Get()), 0u);
  EXPECT_EQ(view.GetMarkup(0), markup.Get());
  EXPECT_EQ(view.AddEntity(Held(new QmDrwPicture).Get()), 0u);
  EXPECT_EQ(view.GetEntityCount(), 1u);
  // Null is a valid argument here and takes the block away, so the counts fall back to 0. The
  // markup itself survives through the test's own holder.
  EXPECT_EQ(view.SetBlock(nullptr), 0u);
  EXPECT_EQ(view.GetMarkupCount(), 0u);

  // The view owns its clip frame; a new one replaces (and deletes) it.
  EXPECT_EQ(view.SetClipFrame(nullptr), 200u);
  EXPECT_EQ(view.SetClipFrame(new QmDrwClipFrame), 0u);
  // The plain pointer serves only for the comparison below. The view owns the frame after the next
  // call, so the test must not delete it.
  auto* frame = new QmDrwClipFrame;
  EXPECT_EQ(view.SetClipFrame(frame), 0u);
  EXPECT_EQ(view.GetClipFrame(), frame);
}

QmgCountedPtr<QmgCurve> Polyline(std::initializer_list<QmgVector3d> points, uint32_t dimension) {
  QmgCountedPtr<QmgCurve> curve;
  EXPECT_EQ(QmgPolyline::Create(points.begin(), static_cast<uint32_t>(points.size()), dimension, &curve), 0u);
  return curve;
}

TEST(QmDrawingTree, ClipFrames) {
  TraceScope trace;
  QmDrwClipFrame frame;
  // The arguments are the lower corner and then the upper one. Here x would run from 2 down to 1,
  // so the rectangle is refused and the kind stays at -1, meaning unset.
  EXPECT_EQ(frame.SetRectangle(2, 2, 1, 3), 20u);
  EXPECT_EQ(frame.m_iKind, -1);
  EXPECT_EQ(frame.SetRectangle(0, 0, 4, 3), 0u);
  EXPECT_EQ(frame.m_iKind, 0);
  // The domain keeps the order minimum x, minimum y, maximum x, maximum y, so element 2 is the
  // right edge.
  EXPECT_EQ(frame.m_adDomain[2], 4.0);

  QmDrwClipFrame curved;
  EXPECT_EQ(curved.SetCurve(nullptr), 200u);
  // The last point (1, 1) differs from the first, so this contour encloses nothing. The next one
  // does close, but is refused for being 3D.
  auto open = Polyline({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}, 2);
  auto closed3d = Polyline({{0, 0, 0}, {1, 0, 0}, {1, 1, 1}, {0, 0, 0}}, 3);
  EXPECT_EQ(curved.SetCurve(open.Get()), 20u);
  EXPECT_EQ(curved.SetCurve(closed3d.Get()), 20u);
  EXPECT_EQ(curved.m_iKind, -1);
  // A refused curve must not stay behind as a contour without a matching kind.
  EXPECT_FALSE(curved.m_pContour);
  auto closed = Polyline({{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {0, 0, 0}}, 2);
  ASSERT_EQ(curved.SetCurve(closed.Get()), 0u);
  EXPECT_EQ(curved.m_iKind, 2);
  EXPECT_EQ(curved.m_pContour.Get(), closed.Get());
  // The domain comes from the bounds of the contour: the triangle spans 0 to 2 in x and 0 to 1 in
  // y. These values are computed, hence the tolerance.
  EXPECT_NEAR(curved.m_adDomain[0], 0.0, 1e-9);
  EXPECT_NEAR(curved.m_adDomain[2], 2.0, 1e-9);
  EXPECT_NEAR(curved.m_adDomain[3], 1.0, 1e-9);
}

TEST(QmDrawingTree, AClipFrameHeldElsewhereSurvivesTheView) {
  // A frame nobody counts is the view's own; one counted elsewhere stays
  // with its holder and the view keeps a copy.
  const struct {
    const char* name;
    bool counted;
  } cases[] = {{"counted elsewhere", true}, {"counted by nobody", false}};
  for (const auto& c : cases) {
    auto* frame = new QmDrwClipFrame;
    ASSERT_EQ(frame->SetRectangle(0, 0, 4, 3), 0u);
    QmCstPtr<QmDrwClipFrame> holder;
    // Taking the count before the frame reaches the view is what makes the two cases differ; the
    // view decides by the count it finds.
    if (c.counted) holder = frame;
    {
      QmDrawingView view;
      EXPECT_EQ(view.SetClipFrame(frame), 0u) << c.name;
      QmDrwClipFrame* kept = view.GetClipFrame();
      ASSERT_NE(kept, nullptr) << c.name;
      EXPECT_EQ(kept == frame, !c.counted) << c.name;
      EXPECT_EQ(kept->m_iKind, 0) << c.name;
      EXPECT_EQ(kept->m_adDomain[2], 4.0) << c.name;
      EXPECT_EQ(kept->m_adDomain[3], 3.0) << c.name;
      // Giving the same frame again changes nothing.
      EXPECT_EQ(view.SetClipFrame(kept), 0u) << c.name;
      EXPECT_EQ(view.GetClipFrame(), kept) << c.name;
    }
    // The view is gone at this point. An uncounted frame went with it and must not be touched any
    // more, so only the counted case can still be examined.
    if (c.counted) {
      EXPECT_EQ(holder->GetReferenceCount(), 1u);
      EXPECT_EQ(holder->m_iKind, 0);
      EXPECT_EQ(holder->m_adDomain[0], 0.0);
      EXPECT_EQ(holder->m_adDomain[2], 4.0);
      EXPECT_EQ(holder->m_adDomain[3], 3.0);
    }
  }
  // A view that replaces a counted frame by another leaves the first with
  // its holder too.
  QmCstPtr<QmDrwClipFrame> first(new QmDrwClipFrame), second(new QmDrwClipFrame);
  QmDrawingView view;
  EXPECT_EQ(view.SetClipFrame(first.Get()), 0u);
  EXPECT_EQ(view.SetClipFrame(second.Get()), 0u);
  // The view worked with copies, so neither frame has gained or lost a count, and each holder is
  // still the only one.
  EXPECT_EQ(first->GetReferenceCount(), 1u);
  EXPECT_EQ(second->GetReferenceCount(), 1u);
}

TEST(QmDrawingBlocks, ContentCopiesAndTessellation) {
  TraceScope trace;
  QmDrawingBlock* made = nullptr;
  ASSERT_EQ(QmDrawingBlock::Create(made), 0u);
  auto block = Held(made);
  EXPECT_TRUE(block->IsEmpty());
  EXPECT_TRUE(block->HasNoGeometry());
  EXPECT_EQ(block->AddEntity(nullptr), 200u);
  EXPECT_EQ(block->AddMarkup(nullptr), 200u);
  EXPECT_EQ(block->AddSubBlock(nullptr), 200u);
  auto curve = Held(new QmDrwCurve);
  curve->SetNameW(u"Edge");
  auto picture = Held(new QmDrwPicture);
  block->AddEntity(curve.Get());
  block->AddEntity(picture.Get());
  block->AddMarkup(Held(new QmMarkup).Get());
  auto sub = Held(new QmDrawingBlock);
  sub->AddEntity(Held(new QmDrwCurve).Get());
  block->AddSubBlock(sub.Get());
  EXPECT_FALSE(block->IsEmpty());
  EXPECT_EQ(block->GetEntity(2), nullptr);
  EXPECT_EQ(block->GetSubBlock(0), sub.Get());
  EXPECT_EQ(block->GetEntityGraphics(5), nullptr);

  // Begins with one entry to show that CollectGraphics appends to the array and does not clear it.
  // The block's two entities make it three; the curve in the sub-block is not collected.
  QmTArray<QmGraphics*> graphics;
  graphics.Append(nullptr);
  EXPECT_EQ(block->CollectGraphics(graphics), 0u);
  ASSERT_EQ(graphics.GetCount(), 3u);
  EXPECT_EQ(graphics[0], nullptr);
  EXPECT_EQ(graphics[1], curve->GetGraphics());

  // Copies share the entities and carry no markup or sub-block.
  for (auto* copy : {block->Clone(), block->DeepClone()}) {
    auto held = Held(dynamic_cast<QmDrawingBlock*>(copy));
    ASSERT_TRUE(held);
    ASSERT_EQ(held->GetEntityCount(), 2u);
    // The same pointer in both cases: even DeepClone does not duplicate the entities.
    EXPECT_EQ(held->GetEntity(0), curve.Get());
    EXPECT_EQ(held->GetMarkupCount(), 0u);
    EXPECT_EQ(held->GetSubBlockCount(), 0u);
  }

  // Tessellation: a markup tessellation only; unforced removal needs a
  // stored tessellation.
  QmCstPtr<QmMarkupTessData> tessellation(new QmMarkupTessData);
  EXPECT_EQ(block->SetTessellation(tessellation.Get()), 0u);
  QmCstPtr<Qm3DTessData> wrong(new Qm3DTessData);
  // The wrong kind of tessellation is refused with 200 and does not push out the one already
  // stored.
  EXPECT_EQ(block->SetTessellation(wrong.Get()), 200u);
  EXPECT_EQ(block->GetTessellation(), tessellation.Get());
  // Null is no way to clear the tessellation; RemoveTessellation exists for that.
  EXPECT_EQ(block->SetTessellation(nullptr), 200u);
  EXPECT_EQ(block->RemoveTessellation(true), 0u);
  EXPECT_EQ(block->GetTessellation(), nullptr);
  EXPECT_EQ(block->RemoveTessellation(false), 0u);

  // Releasing the geometry keeps the graphics of released entities.
  QmGraphics* ownGraphics = curve->GetGraphics();
  ASSERT_NE(ownGraphics, nullptr);
  // A drawing curve counts as geometry even though no curve was ever set in it.
  EXPECT_FALSE(block->HasNoGeometry());
  EXPECT_EQ(block->ReleaseEntityGeometry(), 0u);
  // The release empties the slot but keeps it, so the picture is still found at index 1 and the
  // graphics of the former curve at index 0.
  EXPECT_EQ(block->GetEntity(0), nullptr);
  EXPECT_EQ(block->GetEntity(1), picture.Get()) << "pictures stay";
  QmGraphics* kept = block->GetEntityGraphics(0);
  ASSERT_NE(kept, nullptr);
  // The block keeps a separate graphics object and not the entity's own, so it does not depend on
  // the released curve.
  EXPECT_NE(kept, ownGraphics);
  // The release also goes down into sub-blocks.
  EXPECT_EQ(sub->GetEntity(0), nullptr);
  // The picture is still in the block, so pictures do not count as geometry.
  EXPECT_TRUE(block->HasNoGeometry());
  EXPECT_EQ(block->ReleaseEntityGeometry(), 0u);
  EXPECT_EQ(block->GetEntityGraphics(0), kept) << "a second call changes nothing";
}

TEST(QmDrawingBlocks, AnEntityAddedAfterTheReleaseStillCountsAsGeometry) {
  // Where the entity added after the release goes: the block itself, or a
  // sub-block released with it.
  for (const bool inSubBlock : {false, true}) {
    auto block = Held(new QmDrawingBlock);
    auto sub = Held(new QmDrawingBlock);
    block->AddSubBlock(sub.Get());
    QmDrawingBlock* target = inSubBlock ? sub.Get() : block.Get();
    auto first = Held(new QmDrwCurve);
    first->SetNameW(u"First");
    target->AddEntity(first.Get());
    EXPECT_EQ(block->ReleaseEntityGeometry(), 0u);
    // The question is put to the outer block in both cases, so the answer has to take sub-blocks
    // into account.
    EXPECT_TRUE(block->HasNoGeometry()) << inSubBlock;
    QmGraphics* keptFirst = target->GetEntityGraphics(0);
    ASSERT_NE(keptFirst, nullptr);

    auto second = Held(new QmDrwCurve);
    second->SetNameW(u"Later");
    target->AddEntity(second.Get());
    // The answer must come from the present content. A mark set by the first release and never
    // renewed would still claim that there is no geometry.
    EXPECT_FALSE(block->HasNoGeometry()) << inSubBlock;
    // The new entity goes behind the emptied slot 0 and not into it, since that slot still belongs
    // to the graphics kept for the first one.
    EXPECT_EQ(target->GetEntity(1), second.Get());
    // A second release takes the new entity and leaves the first as it was.
    EXPECT_EQ(block->ReleaseEntityGeometry(), 0u);
    EXPECT_TRUE(block->HasNoGeometry()) << inSubBlock;
    EXPECT_EQ(target->GetEntity(1), nullptr);
    EXPECT_NE(target->GetEntityGraphics(1), nullptr);
    // The same pointer as before: the second release must not make the kept graphics anew for a
    // slot it has already emptied.
    EXPECT_EQ(target->GetEntityGraphics(0), keptFirst);
  }
}

TEST(QmDrawingBlocks, BoxesMarkupsAndPointCounts) {
  TraceScope trace;
  QmDrawingBlock block;
  // Filled beforehand so that the empty result can only come from the call.
  QmgBox box(0, 0, 0, 1, 1, 1);
  EXPECT_EQ(block.ComputeBoundingBox(box, 0), 0u);
  EXPECT_EQ(box, QmgBox()) << "an empty block gives the empty box";
  QmgCountedPtr<QmgCurve> segment;
  ASSERT_EQ(QmgPolyline::Create(std::initializer_list<QmgVector3d>{{0, 0, 0}, {2, 1, 0}}.begin(), 2, 2, &segment), 0u);
  auto curve = Held(new QmDrwCurve);
  curve->SetCurve(segment.Get());
  block.AddEntity(curve.Get());
  auto sub = Held(new QmDrawingBlock);
  auto picture = Held(new QmDrwPicture);
  picture->m_adSize[0] = 5;
  picture->m_adSize[1] = 0.5;
  sub->AddEntity(picture.Get());
  QmCstPtr<QmMarkup> own(new QmMarkup), below(new QmMarkup);
  block.AddMarkup(own.Get());
  sub->AddMarkup(below.Get());
  block.AddSubBlock(sub.Get());
  // block already holds sub, so the reverse link would close a ring, and a walk down the
  // sub-blocks would never end. The next line checks the shortest ring, a block inside itself.
  EXPECT_EQ(sub->AddSubBlock(&block), 20u) << "a block may not hold itself";
  EXPECT_EQ(block.AddSubBlock(&block), 20u);
  ASSERT_EQ(block.ComputeBoundingBox(box, 0), 0u);
  // The join of the segment's box, 2 x 1, and that of the picture in the sub-block, 5 x 0.5: the
  // width comes from the picture and the height from the segment.
  EXPECT_EQ(box, QmgBox(0, 0, 0, 5, 1, 0));
  double shift[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 2, 3, 1};
  const QmMatrix parent(shift);
  ASSERT_EQ(block.ComputeBoundingBoxWithMatrix(&parent, box), 0u);
  // The parent matrix moves the box by (1, 2, 3): x becomes 1 to 6, y 2 to 3, and the flat z
  // extent lands on 3.
  EXPECT_EQ(box, QmgBox(1, 2, 3, 6, 3, 3));

  QmTArray<QmMarkup*> markups;
  QmTArray<QmMatrix*> matrices;
  // The two arrays run in parallel, one matrix entry for each markup, with the block's own markup
  // before those of its sub-blocks. Without a parent matrix the entries are null.
  ASSERT_EQ(block.CollectMarkups(nullptr, markups, matrices), 0u);
  ASSERT_EQ(markups.GetCount(), 2u);
  EXPECT_EQ(markups[0], own.Get());
  EXPECT_EQ(markups[1], below.Get());
  EXPECT_EQ(matrices[0], nullptr);
  EXPECT_EQ(matrices[1], nullptr);
  ASSERT_EQ(block.CollectMarkups(&parent, markups, matrices), 0u);
  // The arrays still held the two entries of the first call. The count is 2 and not 4, so
  // CollectMarkups starts afresh, whereas CollectGraphics appends.
  ASSERT_EQ(matrices.GetCount(), 2u);
  for (uint32_t i = 0; i < 2; ++i) {
    ASSERT_NE(matrices[i], nullptr);
    EXPECT_EQ(matrices[i]->GetTranslation(), QmgVector3d(1, 2, 3));
    // The matrices made for the result belong to the caller, one object per entry, so each is
    // deleted singly. The markups stay with their blocks.
    delete matrices[i];
  }

  QmGraphicParameters parameters;
  EXPECT_EQ(block.GetTessellationPointCount(parameters), 2u);  // the polyline's points
}

TEST(QmDrawingBlocks, Operators) {
  TraceScope trace;
  QmDrwOperator op;
  // A new operator has no type yet, and the check reports that with 0xFFFFFFFF.
  EXPECT_EQ(op.CheckValidity(), 0xFFFFFFFFu);
  EXPECT_EQ(op.SetOperatorType(0), 20u);
  // -1 is the unset state and may be set again, while 0 is refused.
  EXPECT_EQ(op.SetOperatorType(-1), 0u);
  EXPECT_EQ(op.SetOperatorData(nullptr), 200u);
  QmCstPtr<QmMarkup> data(new QmMarkup);
  EXPECT_EQ(op.SetOperatorData(data.Get()), 0u);
  op.m_iOperatorType = 4;  // as the stream reader sets it
  EXPECT_EQ(op.CheckValidity(), 0u);
  op.AddMarkup(data.Get());
  auto copy = Held(dynamic_cast<QmDrwOperator*>(op.Clone()));
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->GetOperatorData(), data.Get());
  EXPECT_EQ(copy->GetOperatorType(), 4);
  // The clone takes over the type and shares the data, but leaves the markup behind, just as
  // copies of a plain block do.
  EXPECT_EQ(copy->GetMarkupCount(), 0u);
  // The cast selects the constructor that takes a block. Without it the copy constructor would be
  // chosen, and type and data would come along.
  QmDrwOperator fromBlock(static_cast<const QmDrawingBlock&>(op));
  EXPECT_EQ(fromBlock.GetOperatorType(), -1);
  EXPECT_EQ(fromBlock.GetOperatorData(), nullptr);
  EXPECT_EQ(fromBlock.CheckValidity(), 0xFFFFFFFFu);
  QmDrwOperator noData;
  noData.m_iOperatorType = 1;
  // A type alone is not enough: without data the check answers 200, a different code from that for
  // the missing type.
  EXPECT_EQ(noData.CheckValidity(), 200u);
}

}  // namespace
