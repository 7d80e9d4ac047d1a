// The operations of the markup kinds beyond their copies: the reference
// position's point (frames, drawing boxes, loops between markups), the
// leader's positions and value pairs, graphics kinds, coordinates, raw
// rich text, datum targets, fastener pairs, roughness texts and locator
// symbols.
#include <gtest/gtest.h>

#include <cstring>

#include "core/QmCstPtr.h"
#include "tessellation/QmGraphicParameters.h"
#include "markup/QmDimValue.h"
#include "markup/QmMarkupCoordinate.h"
#include "markup/QmMarkupDatum.h"
#include "markup/QmMarkupDimension.h"
#include "markup/QmMarkupFastener.h"
#include "markup/QmMarkupGraphics.h"
#include "markup/QmMarkupGraphicsWithTexts.h"
#include "markup/QmMarkupLeader.h"
#include "markup/QmMarkupLinkedItem.h"
#include "markup/QmMarkupLocator.h"
#include "markup/QmMarkupPosition2d.h"
#include "markup/QmMarkupPosition3d.h"
#include "markup/QmMarkupPositionReference.h"
#include "markup/QmMarkupRichText.h"
#include "markup/QmMarkupRoughness.h"
#include "markup/QmMarkupTessellationServices.h"
#include "markup/QmMarkupTextProperties.h"
#include "markup/QmMarkupText.h"
#include "qmkgeom/QmgPlane.h"
#include "tessellation/QmMarkupTessData.h"

namespace {

// A markup placed on the plane z = 5 (world axes) with a drawing from
// (2, 2) to (6, 4), and a reference position to it through a linked item.
struct ReferencedMarkup {
  QmCstPtr<QmMarkup> markup;
  QmCstPtr<QmMarkupLinkedItem> item{new QmMarkupLinkedItem};
  QmCstPtr<QmMarkupPositionReference> reference{new QmMarkupPositionReference};

  // Builds the chain the tests walk: the reference names the linked item, the item names the
  // markup, and the markup has its own position on the plane. The caller passes a newly created
  // markup, which the counted pointer takes over, and picks its kind because ComputePoint3d treats
  // dimensions, datums and other markups differently.
  explicit ReferencedMarkup(QmMarkup* kind) : markup(kind) {
    QmgAxis2Placement placement;
    placement.m_origin = QmgVector3d(0, 0, 5);
    QmgCountedPtr<QmgSurface> plane;
    QmgPlane::Create(placement, &plane);
    auto* position = new QmMarkupPosition2d;
    position->m_pPlane = plane;
    // In the plane's own coordinates, so the markup's point is (3, 1, 5) in space. It differs from
    // the drawing's corner (2, 2) and from the frame origin (1, 1) used below, so each expected
    // point shows which of the three was taken.
    position->m_adPoint[0] = 3.0;
    position->m_adPoint[1] = 1.0;
    markup->SetPosition(position);
    auto* drawing = new QmMarkupTessData;
    // What matters is the box around this line: 4 wide and 2 high with its centre at (4, 3), the
    // same size as the frame set below. A frame centred on it therefore has its lower left corner
    // at (2, 2).
    drawing->AddPolyline({QmgVector3d(2, 2, 5), QmgVector3d(6, 4, 5)});
    markup->m_pTessellation = drawing;
    markup->m_dFrameWidth = 4.0;
    markup->m_dFrameHeight = 2.0;
    item->SetEntity(markup.Get());
    reference->m_pLinkedItem = item;
  }
  // Unlinks the markup while all three members are still alive. This body runs first; the
  // reference, the item and the markup are then released in the reverse of their declaration
  // order.
  ~ReferencedMarkup() { item->SetEntity(nullptr); }
};

TEST(ReferencePosition, PointOfAFrameOrigin) {
  ReferencedMarkup m(new QmMarkupText);
  m.markup->SetFrameOrigin(1.0, 1.0);
  m.markup->m_dFrameAngle = 90.0;
  // The tens digit of the index is the row, from 0 at the top to 2 at the bottom, and the units
  // digit the column, from 0 at the left to 2 at the right.
  m.reference->m_iIndex = 22;  // bottom right: (4, 0), turned to (0, 4), moved to (1, 5)
  m.reference->m_adReferenceValues[0] = 7.0;  // not used with a frame origin
  QmgVector3d point;
  ASSERT_EQ(m.reference->ComputePoint3d(point), 0u);
  // The quarter turn may leave a rounding error in the last digits, hence the tolerance. The
  // unturned cases in the next test compare exactly.
  EXPECT_NEAR(point.m_dX, 1.0, 1e-12);
  EXPECT_NEAR(point.m_dY, 5.0, 1e-12);
  EXPECT_NEAR(point.m_dZ, 5.0, 1e-12);
  m.reference->m_iIndex = 3;  // an automatic column has no point
  // Success is 0 and failure is all bits set. A failed point does not break the link: the calls
  // below still find the markup and its surface through the same reference.
  EXPECT_EQ(m.reference->ComputePoint3d(point), 0xFFFFFFFFu);
  EXPECT_EQ(m.reference->GetReferencedMarkup(), m.markup.Get());
  EXPECT_TRUE(m.reference->RefersToTessellatedMarkup());
  EXPECT_EQ(m.reference->GetSurface(), m.markup->GetPosition()->GetSurface());
}

TEST(ReferencePosition, PointsWithoutAFrameOriginByKind) {
  QmgVector3d point;
  {
    // A dimension: the frame centred on its drawing's box, (2, 2) its
    // corner; anchor 12 is (4, 1) in it; the offsets are added.
    ReferencedMarkup m(new QmMarkupDimension);
    // Middle row, right column: (2, 2) + (4, 1) = (6, 3), and the offsets 0.5 and 0.25 make it
    // (6.5, 3.25).
    m.reference->m_iIndex = 12;
    m.reference->m_adReferenceValues[0] = 0.5;
    m.reference->m_adReferenceValues[1] = 0.25;
    ASSERT_EQ(m.reference->ComputePoint3d(point), 0u);
    EXPECT_EQ(point, QmgVector3d(6.5, 3.25, 5));
  }
  {
    // A datum: its own point (3, 1, 5) less its own anchor 2 (4, 2).
    ReferencedMarkup m(new QmMarkupDatum);
    // For a datum this value holds the anchor at which its own point sits: top right, (4, 2) in
    // the frame. The frame's corner is then (3, 1) - (4, 2) = (-1, -1), and the reference's index
    // 20, bottom left, adds (0, 0).
    m.markup->m_uiOptionValue = 2;
    m.reference->m_iIndex = 20;
    ASSERT_EQ(m.reference->ComputePoint3d(point), 0u);
    EXPECT_EQ(point, QmgVector3d(-1, -1, 5));
  }
  {
    // Any other markup: its own point.
    ReferencedMarkup m(new QmMarkupText);
    // On a frame, index 0 would be the top left corner, (0, 2). The result is the markup's point
    // unchanged, so the index has no part in this case.
    m.reference->m_iIndex = 0;
    ASSERT_EQ(m.reference->ComputePoint3d(point), 0u);
    EXPECT_EQ(point, QmgVector3d(3, 1, 5));
    const double* uv = m.reference->GetUV();
    // GetUV returns a null pointer when there is no point, as the lone reference at the end shows,
    // so the pointer is checked before it is read.
    ASSERT_NE(uv, nullptr);
    EXPECT_EQ(uv[0], 3.0);
    EXPECT_EQ(uv[1], 1.0);
    // Worked out once: the markup moving later does not change it.
    static_cast<QmMarkupPosition2d*>(m.markup->GetPosition())->m_adPoint[0] = 9.0;
    EXPECT_EQ(m.reference->GetUV()[0], 3.0);
    m.markup->m_pTessellation = nullptr;
    EXPECT_EQ(m.reference->ComputePoint3d(point), 0xFFFFFFFFu);  // on a surface without drawing
  }
  // With no linked item there is nothing to follow, and both calls must report that instead of
  // reading through a null pointer.
  QmMarkupPositionReference alone;
  EXPECT_EQ(alone.ComputePoint3d(point), 0xFFFFFFFFu);
  EXPECT_EQ(alone.GetUV(), nullptr);
}

// Two markups placed by references to each other: no point, no endless
// recursion.
TEST(ReferencePosition, MarkupsPlacedByEachOtherHaveNoPoint) {
  QmCstPtr<QmMarkup> a = new QmMarkupText;
  QmCstPtr<QmMarkup> b = new QmMarkupText;
  QmCstPtr<QmMarkupLinkedItem> toA = new QmMarkupLinkedItem;
  QmCstPtr<QmMarkupLinkedItem> toB = new QmMarkupLinkedItem;
  toA->SetEntity(a.Get());
  toB->SetEntity(b.Get());
  // The names tell where a position lies, not who owns it: onB refers to b and is given to a, onA
  // refers to a and is given to b. Resolving a's position thus leads to b, to onA and back to a.
  auto* onB = new QmMarkupPositionReference;
  onB->m_pLinkedItem = toB;
  auto* onA = new QmMarkupPositionReference;
  onA->m_pLinkedItem = toA;
  a->SetPosition(onB);
  b->SetPosition(onA);
  QmgVector3d point;
  // Returning at all is half of the check, since following the ring without a guard would use up
  // the stack. The surface and the UV go round the same ring and need the same protection.
  EXPECT_EQ(a->GetPosition()->ComputePoint3d(point), 0xFFFFFFFFu);
  EXPECT_EQ(a->GetPosition()->GetSurface(), nullptr);
  EXPECT_EQ(a->GetPosition()->GetUV(), nullptr);
  // Each markup is a father of the other's entity: take the items out so
  // the father lists let both go.
  a->SetPosition(nullptr);
  b->SetPosition(nullptr);
  a->RemoveLinkedItem(toB.Get());
  b->RemoveLinkedItem(toA.Get());
  // The last links of the ring, from the items to the markups. The positions went first, then the
  // items left the markups' lists, so nothing leads from one markup to the other any more.
  toA->SetEntity(nullptr);
  toB->SetEntity(nullptr);
}

TEST(MarkupLeaderOperations, PositionsAndValuePairs) {
  QmCstPtr<QmMarkupLeader> leader = new QmMarkupLeader;
  QmCstPtr<QmMarkupPosition> p = new QmMarkupPosition3d;
  // The all-ones value has two meanings here: as the index argument it asks for appending, as the
  // result it says that the null position was refused.
  EXPECT_EQ(leader->AddPosition(nullptr, 0xFFFFFFFFu), 0xFFFFFFFFu);
  EXPECT_EQ(leader->AddPosition(p.Get(), 0xFFFFFFFFu), 0u);
  // Appending a position that is already in the list counts as a success but adds nothing.
  EXPECT_EQ(leader->AddPosition(p.Get(), 0xFFFFFFFFu), 0u);
  EXPECT_EQ(leader->m_aPositions.GetCount(), 1u);  // appended once
  // The check for duplicates holds for appending only. An explicit index inserts the same position
  // a second time.
  leader->AddPosition(p.Get(), 0);
  EXPECT_EQ(leader->m_aPositions.GetCount(), 2u);  // inserted again in front
  QmCstPtr<QmMarkupLeader> far = new QmMarkupLeader;
  // An index past the end makes the array grow to index + 1 = 8 entries. The gap is filled with
  // null pointers, so code that walks m_aPositions must expect them.
  far->AddPosition(p.Get(), 7);
  ASSERT_EQ(far->m_aPositions.GetCount(), 8u);
  for (uint32_t i = 0; i < 7; ++i) EXPECT_EQ(far->m_aPositions.GetAt(i), nullptr);
  EXPECT_EQ(far->m_aPositions.GetAt(7), p.Get());

  QmCstPtr<QmMarkupLinkedItem> item = new QmMarkupLinkedItem;
  QmCstPtr<QmMarkupPositionReference> reference = new QmMarkupPositionReference;
  reference->m_pLinkedItem = item;
  // Adding a reference position also gives the leader that position's linked item.
  leader->AddPosition(reference.Get(), 0xFFFFFFFFu);
  EXPECT_EQ(leader->m_pLinkedItem, item.Get());

  // A pair of equal numbers is dropped. A pair that is kept goes in as two consecutive numbers, so
  // the count is 2 for one pair.
  leader->AddValuePair(2.0, 2.0);
  EXPECT_EQ(leader->m_adPoints.GetCount(), 0u);
  leader->AddValuePair(1.0, 3.0);
  ASSERT_EQ(leader->m_adPoints.GetCount(), 2u);
  EXPECT_EQ(leader->m_adPoints[0], 1.0);
  EXPECT_EQ(leader->m_adPoints[1], 3.0);

  struct Attach {
    int32_t packed;
    uint32_t code;
    int32_t index;
  };
  // The rows fit packed = 32 x index + code with a code that is never negative: 95 = 64 + 31 and
  // -21 = -32 + 11. The division has to round down; the plain C++ operators would split -21 into
  // index 0 and remainder -21.
  for (const Attach& a : {Attach{95, 31, 2}, Attach{-21, 11, -1}, Attach{11, 11, 0}}) {
    EXPECT_EQ(QmMarkupLeader::GetAttachAnchorCode(a.packed), a.code) << a.packed;
    EXPECT_EQ(QmMarkupLeader::GetAttachAnchorIndex(a.packed), a.index) << a.packed;
  }
  EXPECT_EQ(QmMarkupLeader().m_iSymbolKind, 11);
}

TEST(MarkupGraphicsKinds, KindsAndTheirPRCPairs) {
  // The last member is the kind read back after the pair was stored. It equals the kind for 1 to
  // 11 and is 0 for 12 and 0, which have no pair of their own.
  struct Row {
    uint32_t kind, type, subtype, back;
  };
  const Row rows[] = {{1, 1, 0, 1},  {2, 2, 1, 2},  {3, 5, 0, 3},   {4, 11, 0, 4}, {5, 10, 0, 5}, {6, 7, 0, 6},
                      {7, 13, 0, 7}, {8, 8, 0, 8},  {9, 12, 0, 9},  {10, 9, 1, 10}, {11, 15, 4, 11}, {12, 0, 0, 0},
                      {0, 0, 0, 0}};
  for (const Row& r : rows) {
    QmMarkupGraphics g;
    g.SetGraphicsKind(r.kind);
    // 99 is no expected answer, so the rows that expect zeros prove that the call writes both
    // values.
    uint32_t type = 99, subtype = 99;
    EXPECT_EQ(g.GetPRCTypeAndSubType(type, subtype), 0u);
    EXPECT_EQ(type, r.type) << r.kind;
    EXPECT_EQ(subtype, r.subtype) << r.kind;
    EXPECT_EQ(g.GetGraphicsKind(), r.back) << r.kind;
  }
  QmMarkupGraphics g;
  // The subtype counts too: type 15 with subtype 4 is kind 11 in the table, while with subtype 2
  // it is no kind.
  g.SetPRCTypeAndSubType(15, 2);
  EXPECT_EQ(g.GetGraphicsKind(), 0u);
  for (uint32_t type : {0u, 3u, 4u, 6u, 14u, 16u}) {
    g.SetPRCTypeAndSubType(type, 0);
    EXPECT_EQ(g.GetGraphicsKind(), 0u) << type;
  }
  // The dimension kind is written as a type and subtype pair, here (2, 3), and is worked out again
  // from it on reading. The loop below checks that all 19 kinds survive this way.
  g.SetDimensionKind(18);
  uint32_t type = 0, subtype = 0;
  g.GetPRCTypeAndSubType(type, subtype);
  EXPECT_EQ(type, 2u);
  EXPECT_EQ(subtype, 3u);
  EXPECT_EQ(g.GetDimensionKind(), 18u);
  EXPECT_TRUE(g.HasDimensionType());
  for (uint32_t kind = 0; kind < 19; ++kind) {
    g.SetDimensionKind(kind);
    EXPECT_EQ(g.GetDimensionKind(), kind);
  }
  // The pair of graphics kind 10. GetDimensionKind also gives 0 after SetDimensionKind(0), so a 0
  // alone does not say that there is no dimension; here HasDimensionType does.
  g.SetPRCTypeAndSubType(9, 1);
  EXPECT_EQ(g.GetDimensionKind(), 0u);
  EXPECT_FALSE(g.HasDimensionType());
}

// A graphics markup drawn for the graphics lets its item's tessellation go
// unless the drawing keeps it.
TEST(MarkupGraphicsKinds, TheGraphicsDataGoesUnlessKept) {
  struct Recorder : QmMarkupGraphics {
    // Replaces the release with a counter, so the test sees the call itself and not its effect.
    void ReleaseGraphicsData() override { ++released; }
    int released = 0;
  };
  QmMarkupTessellationServices& services = MarkupTessellationServices();
  // The services are shared by the whole program, so a copy is put back at the end. Only EXPECT
  // checks stand in between; an ASSERT could leave the test early and let the replacement reach
  // later tests.
  const QmMarkupTessellationServices saved = services;
  // Static, so the lambda can read it without a capture.
  static bool keep;
  services.tessellateForGraphics = [](QmMarkup&, const QmGraphicParameters&, QmCstPtr<QmMarkupTessData>& out,
                                      bool& keepGraphics) -> uint32_t {
    out = new QmMarkupTessData;
    keepGraphics = keep;
    return 0;
  };
  QmGraphicParameters graphics;
  for (bool k : {true, false}) {
    keep = k;
    Recorder markup;
    EXPECT_EQ(markup.EnsureTessellation(graphics), 0u);
    EXPECT_EQ(markup.released, k ? 0 : 1);
  }
  services = saved;
}

TEST(TextMarkupOperations, CoordinatesAndRawRichText) {
  QmMarkupCoordinate c;
  // The -7 marks z as not written: for a 2D point GetPoint fills x and y, leaves z alone and
  // returns false.
  double x = 0, y = 0, z = -7;
  c.SetPoint2d(1, 2);
  EXPECT_FALSE(c.GetPoint(x, y, z));
  EXPECT_EQ(z, -7);
  c.SetPoint3d(4, 5, 6);
  EXPECT_TRUE(c.GetPoint(x, y, z));
  EXPECT_EQ(z, 6);
  // Going back to two coordinates leaves the old third one stored, so the result of GetPoint, not
  // the array, says whether z counts.
  c.SetPoint2d(7, 8);
  z = -7;
  EXPECT_FALSE(c.GetPoint(x, y, z));
  EXPECT_EQ(x, 7);
  EXPECT_EQ(z, -7);
  EXPECT_EQ(c.m_adCoordinates[2], 6);  // kept, not told

  QmMarkupRichText rich;
  const uint8_t bytes[] = {'h', 'e', 'l', 'l', 'o'};
  rich.SetRawText(bytes, 5);
  // Five bytes are stored as six because a closing zero is added. The comparison over 6 bytes
  // takes in that zero.
  ASSERT_EQ(rich.GetRawTextLength(), 6u);
  EXPECT_EQ(std::memcmp(rich.m_aRichText.data(), "hello", 6), 0);
  QmCstPtr<QmMarkup> copy = rich.Clone();
  const auto* richCopy = static_cast<const QmMarkupRichText*>(copy.Get());
  EXPECT_EQ(richCopy->GetRawTextLength(), 6u);
  EXPECT_EQ(richCopy->m_aRichText, rich.m_aRichText);
  rich.SetRawText(rich.m_aRichText.data(), 2);  // its own bytes: nothing
  EXPECT_EQ(rich.GetRawTextLength(), 6u);
  rich.SetRawText(nullptr, 4);
  EXPECT_EQ(rich.GetRawTextLength(), 0u);
  rich.SetRawText(bytes, 5);
  // The text was set again just before so that the clearing shows. Cleared means length 0, not 1:
  // no lone closing zero stays behind.
  rich.SetRawText(bytes, 0);
  EXPECT_EQ(rich.GetRawTextLength(), 0u);
}

TEST(SymbolMarkupOperations, DatumFastenerRoughnessAndLocator) {
  QmMarkupDatum datum;
  const char16_t text[] = u"A1";
  datum.SetText(2, text);
  datum.SetText(4, text);  // no such text
  EXPECT_EQ(datum.m_asStrings[2].Compare(u"A1"), 0);
  EXPECT_NE(datum.m_asStrings[2].GetText(), text);  // a copy of its own
  // One call sets three members. The first argument, 3, arrives as the mode, and both flags read 1
  // afterwards.
  datum.SetTargetFromByte(3, 1);
  EXPECT_EQ(datum.m_ucDatumFlag, 1);
  EXPECT_EQ(datum.m_iDatumMode, 3);
  EXPECT_EQ(datum.m_ucSecondFlag, 1);

  // New objects: a datum without code, a fastener of the ISO standard.
  EXPECT_EQ(QmMarkupDatum().m_iDatumCode, -1);
  QmMarkupFastener fastener;
  EXPECT_EQ(fastener.m_sName.Compare(u"ISO"), 0);
  // Pairs are numbered from 1 and stored flat, so pair n begins at 2 x (n - 1): pair 3 is at
  // elements 4 and 5.
  fastener.SetPair(3, 1.5, 2.5);
  fastener.SetPair(5, 9.0, 9.0);
  double a = -1, b = -1;
  fastener.GetPair(3, a, b);
  EXPECT_EQ(a, 1.5);
  EXPECT_EQ(b, 2.5);
  EXPECT_EQ(fastener.m_adDoubles[4], 1.5);
  // A number without a pair overwrites the output with zero; a still holds 1.5 from the call
  // before.
  fastener.GetPair(0, a, b);
  EXPECT_EQ(a, 0.0);

  QmMarkupRoughness roughness;
  for (uint32_t i = 1; i <= 8; ++i) roughness.SetText(i, QmStringWithFont(QmString(std::u16string(1, char16_t(u'0' + i)).c_str())));
  roughness.SetText(9, QmStringWithFont(QmString(u"nine")));
  // There is no text 9: writing it changes neither element 9 nor the first text, and reading it
  // falls back to the first text.
  EXPECT_EQ(roughness.GetText(9).Compare(u"1"), 0);
  EXPECT_EQ(roughness.GetText(6).Compare(u"6"), 0);
  EXPECT_EQ(roughness.GetText(7).Compare(u"7"), 0);
  EXPECT_EQ(roughness.m_asTexts[7].Compare(u"7"), 0);  // after the further text
  // The numbering of the texts skips this element, so a text's number must go through GetText and
  // SetText and not be turned into an index by subtracting one.
  EXPECT_TRUE(roughness.m_asTexts[6].IsEmpty());
  EXPECT_TRUE(roughness.m_asTexts[9].IsEmpty());

  struct Symbol {
    uint32_t kind;
    int32_t subKind;
    const char16_t* text;
    uint32_t code;
  };
  const Symbol symbols[] = {{1, 4, u"CH", 5},  {3, 4, u"CH", 5},  {3, 5, u"AC", 6}, {0, 4, u"CE", 0xFFFFFFFFu},
                            {2, 6, u"J", 11},  {5, 7, u"BL", 8},  {0, 5, u"", 0xFFFFFFFFu},
                            {6, 0, u"", 0xFFFFFFFFu}, {0xFFFFFFFFu, -1, u"", 0xFFFFFFFFu}};
  // Text and code are looked up separately: kind 0 with sub-kind 4 has the text CE but no code. An
  // unknown pair must give an empty string and not a null pointer, from which a std::u16string
  // cannot be built.
  for (const Symbol& s : symbols) {
    EXPECT_EQ(std::u16string(QmMarkupLocator::GetSymbolText(s.kind, s.subKind)), s.text) << s.kind << " " << s.subKind;
    EXPECT_EQ(QmMarkupLocator::GetSymbolCode(s.kind, s.subKind), s.code) << s.kind << " " << s.subKind;
  }

  QmMarkupGraphicsWithTexts withTexts;
  withTexts.AddText(QmStringWithFont(QmString(u"t"), QmString(u"DejaVu Sans")), QmgVector2d(1, 2));
  ASSERT_EQ(withTexts.m_aTexts.size(), 1u);
  EXPECT_EQ(withTexts.m_aTextPoints[0].m_dY, 2.0);
}

TEST(TextPropertiesOperations, TextSizeAndItsIndex) {
  QmMarkupTextProperties properties;
  double h = 0, s2 = 0, w = 0;
  int32_t p = 0;
  EXPECT_FALSE(properties.GetTextSize(h, s2, w, p));
  struct Row {
    double height;
    uint8_t index;
  };
  // The rows fit a factor between 3.704 and 3.71, cut toward zero and kept in one byte: 2.7 gives
  // 10, 100 gives 370 = 256 + 114, and -1 gives -3, which is 0xFD. A height far too large gives 0.
  for (const Row& r : {Row{1.0, 3}, Row{0.26, 0}, Row{2.7, 10}, Row{100.0, 114}, Row{-1.0, 0xFD}, Row{1e300, 0}}) {
    properties.SetTextSize(r.height, 2.0, 3.0, 7);
    EXPECT_EQ(static_cast<uint8_t>(properties.m_cFrame), r.index) << r.height;
  }
  properties.SetTextSize(1.0, 2.0, 3.0, 7);
  ASSERT_TRUE(properties.GetTextSize(h, s2, w, p));
  EXPECT_EQ(h, 1.0);
  EXPECT_EQ(s2, 2.0);
  EXPECT_EQ(w, 3.0);
  EXPECT_EQ(p, 7);
  // A negative height takes the size back: GetTextSize fails again as for a new object.
  properties.SetTextSize(-1.0, 0, 0, 0);
  EXPECT_FALSE(properties.GetTextSize(h, s2, w, p));
}

}  // namespace
