// Copies of the items CSG primitives are built from, labelled with their
// role and the primitive's values.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/QmCstPtr.h"
#include "extract/QmExtractParameters.h"
#include "extract/QmExtractedItems.h"
#include "product/QmKernelStart.h"
#include "product/QmPartDefinition.h"
#include "product/QmProductOccurrence.h"
#include "representation/QmChamfer.h"
#include "representation/QmClosePrimitive.h"
#include "representation/QmCoordinateSystem.h"
#include "representation/QmCtxElementEdge.h"
#include "representation/QmCtxElementFace.h"
#include "representation/QmCtxElementVariable.h"
#include "representation/QmCurve.h"
#include "representation/QmDraft.h"
#include "representation/QmFillet.h"
#include "representation/QmFromUntil.h"
#include "representation/QmHalfSpaceSolidWithPoint.h"
#include "representation/QmHollow.h"
#include "representation/QmImportedSolid.h"
#include "transformation/QmMatrix.h"
#include "representation/QmOffsetPrimitive.h"
#include "representation/QmOldSolidModel.h"
#include "representation/QmPoint.h"
#include "representation/QmThickness.h"
#include "transformation/QmCartesianTransformation3d.h"

namespace {

// Checks the copies that CSG primitives give of the items they are built from: their number,
// order, labels and placement. Each test builds primitives by hand, runs them through the
// Extraction helper and reads back names and translations. Chamfers, fillets, hollows, thicknesses
// and drafts give their items at level 3 but not at level 2, while primitives of one or two items
// give them at levels 1 to 3 alike. Whether a copy takes on the primitive's transformation depends
// on the kind of primitive, which is why most tests set one.
std::u16string NameOf(const QmRepresentationItem* item) {
  const char16_t* name = item->GetName();
  return name != nullptr ? std::u16string(name) : std::u16string();
}

// Returns a bare new object that callers hand straight to a member or an array. The temporary made
// here lets go of the segment at the end of the statement, so the segment lives on through the
// QmCurve alone.
QmCurve* Segment(double z) {
  return new QmCurve(MakeExtractedSegment(QmgVector3d(0, 0, z), QmgVector3d(1, 0, z)).Get(), nullptr);
}

// Only the origin of the default placement is changed, so the whole effect can be read back as one
// vector.
QmCartesianTransformation3d* Translation(double x, double y, double z) {
  QmgAxis2Placement p;
  p.m_origin = QmgVector3d(x, y, z);
  return new QmCartesianTransformation3d(p, false, 1.0);
}

// The translation of the item's placement; (0, 0, 0) without one.
QmgVector3d PlacedAt(const QmRepresentationItem* item) {
  const QmCoordinateSystem* cs = item->GetCoordinateSystem();
  if (cs == nullptr) return QmgVector3d(0, 0, 0);
  QmMatrix m;
  cs->GetGlobalMatrix(m);
  return m.GetTranslation();
}

// An item without a coordinate system also counts as being at (0, 0, 0); a test that has to tell
// the two apart must look at the coordinate system itself.
void ExpectAt(const QmRepresentationItem* item, double x, double y, double z) {
  const QmgVector3d t = PlacedAt(item);
  EXPECT_NEAR(t.m_dX, x, 1e-12);
  EXPECT_NEAR(t.m_dY, y, 1e-12);
  EXPECT_NEAR(t.m_dZ, z, 1e-12);
}

// Runs the extraction on construction and keeps status and items together. The parameters are gone
// after the constructor, but the array they point to is a member and stays.
struct Extraction {
  QmExtractedItems out;
  uint32_t status = 0;
  explicit Extraction(QmCsgBooleanOperand& operand, int32_t level = 3) {
    QmExtractParameters p;
    p.m_iLevel = level;
    p.m_pResults = &out;
    status = operand.ExtractParameters(p);
  }
};

// An element's references: an edge on an item, a variable, a null entry,
// a face on something that is not an item, then a face on an item.
template <class Element>
Element* WithReferences(Element* e) {
  auto* edge = new QmCtxElementEdge;
  edge->m_pEntity = Segment(1.0);
  e->m_apEntities.Append(edge);
  e->m_apEntities.Append(new QmCtxElementVariable);
  // The cast gives the null pointer a type, so that it is appended as an empty entry.
  e->m_apEntities.Append(static_cast<QmStep*>(nullptr));
  auto* stray = new QmCtxElementFace;
  // A variable is no representation item, so this face refers to nothing that could be copied.
  stray->m_pEntity = new QmCtxElementVariable;
  e->m_apEntities.Append(stray);
  auto* face = new QmCtxElementFace;
  face->m_pEntity = Segment(2.0);
  e->m_apEntities.Append(face);
  return e;
}

TEST(CsgElementExtraction, ElementKindsGiveACopyPerReferencedItemLabelledWithTheirValues) {
  // Declared first, so that the primitives below are destroyed before the kernel starter is.
  QmKernelStarter kernel;
  QmChamfer twoDistances, distanceAngle;
  auto* c0 = WithReferences(new QmChamferElement);
  c0->m_adOffsets[0] = 2.0;
  c0->m_adOffsets[1] = 3.0;
  twoDistances.m_apElements.Append(c0);
  auto* c1 = WithReferences(new QmChamferElement);
  // Offsets are the same as for c0, so the labels differ through the type alone.
  c1->m_uiChamferType = 1;
  c1->m_adOffsets[0] = 2.0;
  c1->m_adOffsets[1] = 3.0;
  distanceAngle.m_apElements.Append(c1);
  QmFillet fillet;
  // An empty element in front must be skipped without ending the walk over the rest.
  fillet.m_apElements.Append(static_cast<QmFilletElement*>(nullptr));
  fillet.m_apElements.Append(WithReferences(new QmFilletElement));
  QmHollow hollow;
  auto* h = WithReferences(new QmHollowElement);
  h->m_adOffsets[0] = 0.5;
  h->m_adOffsets[1] = -1.25;
  hollow.m_apElements.Append(h);
  QmThickness thickness;
  auto* t = WithReferences(new QmThicknessElement);
  t->m_dThickness = 1.5;
  thickness.m_apElements.Append(t);

  const struct {
    QmCsgBooleanOperand* operand;
    const char16_t* label;
  } cases[] = {
      {&twoDistances, u"Chamfer element; Type 2 Dist; Offset 2.000000 3.000000"},
      {&distanceAngle, u"Chamfer element; Type Dist-ang; Offset 2.000000 3.000000"},
      {&fillet, u"Fillet element"},
      {&hollow, u"Hollow element; Offsets 0.500000 -1.250000"},
      {&thickness, u"Thickness element; thk 1.500000"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(&c - cases));
    // The shift by 7 makes the placement check below tell something: it would show up if the
    // primitive's transformation were applied to the copies.
    c.operand->SetTransformation(Translation(0, 0, 7));
    Extraction run(*c.operand);
    EXPECT_EQ(run.status, 0u);
    // Of the five entries per element the variable, the null and the stray face are passed over,
    // which leaves two.
    ASSERT_EQ(run.out.GetCount(), 2u);
    for (uint32_t i = 0; i < 2; ++i) {
      EXPECT_EQ(NameOf(run.out.GetAt(i)), c.label);
      ExpectAt(run.out.GetAt(i), 0, 0, 0);  // copies keep the frame of what they copy
    }
    // Copies, not the referenced items themselves.
    EXPECT_NE(run.out.GetAt(0), c0->m_apEntities.GetAt(0));
    Extraction level2(*c.operand, 2);
    EXPECT_EQ(level2.status, 0u);
    EXPECT_EQ(level2.out.GetCount(), 0u);
  }
}

TEST(CsgElementExtraction, ADraftGivesItsFacesThenNeutralThenPartingPlacedAsItsFlagsSay) {
  QmKernelStarter kernel;
  QmDraft draft;
  draft.SetTransformation(Translation(0, 0, 5));
  auto* e = new QmDraftElement;
  const double angle = 5.0;
  // The angle is a double kept in an array of unsigned integers, so its bytes are copied in; a
  // plain assignment would convert the value instead.
  std::memcpy(&e->m_auiValues[0], &angle, sizeof angle);
  for (int s = 0; s < 2; ++s) {
    auto* surface = new QmDraftSurface;
    surface->m_apItems.Append(Segment(s));
    surface->m_apItems.Append(static_cast<QmRepresentationItem*>(nullptr));
    surface->m_apItems.Append(Segment(s + 0.5));
    e->m_apSecondItems.Append(surface);
  }
  e->m_apSecondItems.Append(static_cast<QmDraftSurface*>(nullptr));
  e->m_apItems.Append(Segment(3.0));
  e->m_pItem = Segment(4.0);
  e->m_ucPlaceItems = 0;
  draft.m_apElements.Append(e);

  Extraction run(draft);
  EXPECT_EQ(run.status, 0u);
  // Two surfaces with two segments each, plus one neutral and one parting item: 4 + 1 + 1 = 6. The
  // null entries add nothing.
  ASSERT_EQ(run.out.GetCount(), 6u);
  for (uint32_t i = 0; i < 4; ++i) {
    EXPECT_EQ(NameOf(run.out.GetAt(i)), u"Draft surface angle 5.000000");
    ExpectAt(run.out.GetAt(i), 0, 0, 5);
  }
  EXPECT_EQ(NameOf(run.out.GetAt(4)), u"Neutral");
  ExpectAt(run.out.GetAt(4), 0, 0, 0);
  EXPECT_EQ(NameOf(run.out.GetAt(5)), u"Parting");
  ExpectAt(run.out.GetAt(5), 0, 0, 5);

  // The draft still refers to this element, so changing the flags here affects the next run. The
  // two flags are independent: m_ucPlaceItems governs the neutral items, m_ucPlaceItem the parting
  // one.
  e->m_ucPlaceItems = 1;
  e->m_ucPlaceItem = 0;
  Extraction flipped(draft);
  ASSERT_EQ(flipped.out.GetCount(), 6u);
  ExpectAt(flipped.out.GetAt(4), 0, 0, 5);
  ExpectAt(flipped.out.GetAt(5), 0, 0, 0);
  EXPECT_EQ(Extraction(draft, 2).out.GetCount(), 0u);
}

TEST(CsgElementExtraction, PrimitivesOfOneOrTwoItemsGiveThemPlacedAtEveryLevel) {
  QmKernelStarter kernel;
  QmFromUntil untilOnly;
  untilOnly.m_pSurfaceUntil = Segment(1.0);
  QmClosePrimitive close;
  close.m_pElement = Segment(1.0);
  QmOffsetPrimitive offset;
  offset.m_pSkin = Segment(1.0);
  // A half space without a base surface gives an empty result with status 0, unlike a close or
  // offset primitive without its item, which fails.
  QmHalfSpaceSolid noBase;
  QmHalfSpaceSolidWithPoint withPoint;
  withPoint.m_oInsidePoint = QmgVector3d(1, 2, 3);
  QmHalfSpaceSolid halfSpace;
  halfSpace.m_pBaseSurface = Segment(1.0);

  const struct {
    QmCsgBooleanOperand* operand;
    std::u16string labels;  // joined by '|'
  } cases[] = {
      {&untilOnly, u"Surface Until"}, {&close, u"Close element"},         {&offset, u"Offset Skin"},
      {&noBase, u""},                 {&withPoint, u"Inside Point"}, {&halfSpace, u"Base Surface"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(&c - cases));
    c.operand->SetTransformation(Translation(1, 0, 0));
    for (int32_t level : {1, 2, 3}) {
      Extraction run(*c.operand, level);
      EXPECT_EQ(run.status, 0u);
      std::u16string labels;
      for (uint32_t i = 0; i < run.out.GetCount(); ++i) {
        labels += (i ? u"|" : u"") + NameOf(run.out.GetAt(i));
        ExpectAt(run.out.GetAt(i), 1, 0, 0);
      }
      EXPECT_EQ(labels, c.labels);
    }
  }
  // The inside point is where the primitive puts it.
  Extraction point(withPoint);
  ASSERT_EQ(point.out.GetCount(), 1u);
  const double* xyz = static_cast<const QmPoint*>(point.out.GetAt(0))->m_pCoordinates;
  ASSERT_NE(xyz, nullptr);
  // The coordinates stay as set although the primitive is shifted by 1 along x; the shift is in
  // the point's placement, so x is 1 here and not 2.
  EXPECT_EQ(xyz[0], 1.0);
  EXPECT_EQ(xyz[2], 3.0);
}

TEST(CsgElementExtraction, MissingItemsAndOccurrencesGiveAStatus) {
  QmKernelStarter kernel;
  QmClosePrimitive close;
  QmOffsetPrimitive offset;
  QmImportedSolid imported;
  EXPECT_EQ(Extraction(close).status, kQmExtractWrongItem);
  EXPECT_EQ(Extraction(offset).status, kQmExtractWrongItem);
  Extraction noOccurrence(imported);
  EXPECT_EQ(noOccurrence.status, static_cast<uint32_t>(-1));
  EXPECT_EQ(noOccurrence.out.GetCount(), 0u);
  imported.m_pObject = new QmCtxElementVariable;  // not an occurrence
  EXPECT_EQ(Extraction(imported).status, static_cast<uint32_t>(-1));
  // No result array.
  QmFillet fillet;
  QmExtractParameters p;
  // The fillet has no elements either, so the missing array is refused before there is anything to
  // extract.
  EXPECT_EQ(fillet.ExtractParameters(p), kQmExtractWrongItem);
}

TEST(CsgElementExtraction, AnImportedSolidGivesItsPartsItemsPlacedByLocationAndOwnTransformation) {
  QmKernelStarter kernel;
  QmCstPtr<QmPartDefinition> part(new QmPartDefinition);
  part->m_aRepresentationItems.Append(Segment(1.0));
  part->m_aRepresentationItems.Append(new QmOldSolidModel);  // a legacy model without content
  part->m_aRepresentationItems.Append(Segment(2.0));
  QmCstPtr<QmProductOccurrence> occurrence(new QmProductOccurrence);
  occurrence->SetPartDefinition(part.Get());

  QmImportedSolid imported;
  imported.m_pObject = occurrence.Get();
  Extraction bare(imported);
  EXPECT_EQ(bare.status, 0u);
  // The part holds three items, but the legacy model has no content and is left out.
  ASSERT_EQ(bare.out.GetCount(), 2u);
  for (uint32_t i = 0; i < 2; ++i) {
    EXPECT_EQ(NameOf(bare.out.GetAt(i)), u"Imported element");
    // With neither a location nor a transformation the copies get no coordinate system at all,
    // rather than one that moves nothing.
    EXPECT_EQ(bare.out.GetAt(i)->GetCoordinateSystem(), nullptr);
  }

  occurrence->SetLocation(Translation(0, 2, 0));
  imported.SetTransformation(Translation(3, 0, 0));
  Extraction placed(imported);
  ASSERT_EQ(placed.out.GetCount(), 2u);
  // The two shifts are combined: (3, 0, 0) of the solid and (0, 2, 0) of the occurrence give (3,
  // 2, 0).
  ExpectAt(placed.out.GetAt(0), 3, 2, 0);
  ExpectAt(placed.out.GetAt(1), 3, 2, 0);
}

}  // namespace
