// Native records of the swept, sweep, pipe and modifier primitives and of
// the construction elements they hold (drafts, sgen definitions, context
// elements on edges and faces): round trips at versions on both sides of
// the close/projection and PRC thresholds, a boolean tree mixing kinds,
// fields whose entity has no native record at the version, the version
// gates of the close, projection and imported-solid records, and bad
// input (truncations, entities of the wrong kind, unknown ids).
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "../GraphicsStreamSupport.h"
#include "core/QmCountedPtrLists.h"
#include "core/QmCstPtr.h"
#include "core/QmStep.h"
#include "feature/QmFeature.h"
#include "model/QmModelFile.h"
#include "product/QmProductOccurrence.h"
#include "representation/QmBooleanResult.h"
#include "representation/QmBrepModel.h"
#include "representation/QmBrepPrimitive.h"
#include "representation/QmClosePrimitive.h"
#include "representation/QmCoordinateSystem.h"
#include "representation/QmCtxElementEdge.h"
#include "representation/QmCtxElementFace.h"
#include "representation/QmCurve.h"
#include "representation/QmDraft.h"
#include "representation/QmDraftElement.h"
#include "representation/QmDraftSurface.h"
#include "representation/QmFillet.h"
#include "representation/QmFilletElement.h"
#include "representation/QmFromUntil.h"
#include "representation/QmImportedSolid.h"
#include "representation/QmMirrorTransformationPrimitive.h"
#include "representation/QmOffsetPrimitive.h"
#include "representation/QmOldSurface.h"
#include "representation/QmPipe.h"
#include "representation/QmPlane.h"
#include "representation/QmPoint.h"
#include "representation/QmProjectionPrimitive.h"
#include "representation/QmSgen.h"
#include "representation/QmSgenDefinition.h"
#include "representation/QmSolidOfLinearExtrusion.h"
#include "representation/QmSolidOfRevolution.h"
#include "representation/QmSphere.h"
#include "representation/QmSweep.h"
#include "representation/QmSweptAreaSolid.h"
#include "representation/QmTruncatedPrism.h"
#include "representation/QmVvol.h"
#include "serialization/topology/QmCsgElementRecords.h"
#include "serialization/topology/QmCsgEntityFields.h"
#include "serialization/topology/QmCsgNativeRecords.h"
#include "serialization/native/QmNativeBaseContent.h"
#include "serialization/native/QmNativeEntityFactory.h"
#include "transformation/QmCartesianTransformation3d.h"

namespace {

using gfxtest::AcceptedPrefixes;
using gfxtest::Read;
using gfxtest::Reader;
using gfxtest::SessionTest;
using gfxtest::Write;
using gfxtest::Written;

// Writes the sketch-based, sweeping and modifying primitives, imported solids and features to
// native records and reads them back through the operand reader. KindCases supplies a maker and a
// checker for most kinds and feeds both the round trip and the truncation test. What a version
// cannot carry is expected to be absent, a decision the checkers take from QmCsgEntityFields.
// HandWritten builds the common head of a primitive record, after which a test adds a body that is
// legacy, wrong or incomplete. Imported solids need more: a model file has to be bound to the
// writer and to the reader before the record is handled. The last tests look at the pre-pass, at
// operands nested through a feature, and at the bound on nesting.
class CsgRecordKinds : public SessionTest {};

// 3278/3279: the close and projection base; 6300: curves and planes have
// no native record any more.
constexpr uint32_t kVersions[] = {3100, 3278, 3279, 6200, 6300};

// Takes a QmStep and not a primitive, because a feature goes through here too. The factory's
// answer of 1 is checked while writing, so a refusal is reported at its source.
Written WriteRecord(QmStep& entity, uint32_t version) {
  QmSerializationHelper writeData(version);
  return Write(writeData, [&](QmSerialization& w) { EXPECT_EQ(QmNativeEntityFactory::Write(entity, w), 1u); });
}

// The short form used by most tests here. After a failed read, out may still hold a partly filled
// object, so the answer is what counts.
int ReadOperand(QmDeserialization& r, QmCstPtr<QmStep>& out) { return QmCsgNativeRecords::ReadBooleanOperand(r, out); }

// Writes and reads at one version and hands back the reader's answer. Non-zero does not mean that
// nothing was lost: a field whose entity the version cannot carry reads back as null and the
// answer is still a success.
int RoundTrip(QmStep& entity, uint32_t version, QmCstPtr<QmStep>& out) {
  const Written written = WriteRecord(entity, version);
  QmDeserializationHelper readData(version);
  return Read(written, readData, [&](QmDeserialization& r) { return ReadOperand(r, out); });
}

// Draft elements hold their doubles as 64-bit patterns. Comparing patterns is stricter than
// comparing values: 0.0 and -0.0 are equal as doubles but differ in their top bit.
uint64_t Bits(double value) {
  uint64_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

// A curve item with a name to tell it from the others.
QmCurve* NamedCurve(const char16_t* name) {
  // The new curve is returned without an owner; the field or list it is put into takes it over.
  auto* curve = new QmCurve;
  curve->SetName(QmString(name));
  return curve;
}

// Whether the item comes back at the version: an item without native
// record there is written absent.
bool Carried(const QmStep& item, uint32_t version) { return QmCsgEntityFields::HasNativeRecord(item, version); }

// The curve read where a curve named name was written: present with that
// name when curves are carried at the version, else absent.
void ExpectCurve(const QmStep* read, const char16_t* name, uint32_t version) {
  // The question is put to a default-made curve, since only the read side is at hand here. The
  // expectation therefore follows HasNativeRecord and would move along with a change in it; the
  // test of items without native record pins the answers at 6200 and 6300 by hand.
  QmCurve probe;
  if (!Carried(probe, version)) {
    EXPECT_EQ(read, nullptr);
    return;
  }
  ASSERT_NE(read, nullptr);
  ASSERT_TRUE(read->IsKindOf(QmCsgEntityFields::kCurveKind));
  ASSERT_NE(read->GetName(), nullptr);
  EXPECT_EQ(std::u16string(read->GetName()), name);
}

// Works like ExpectCurve, except that the planes in these tests have no name, so being of the
// plane kind is what is compared. IsKindOf asks for the kind and not for an equal type id.
void ExpectPlane(const QmStep* read, uint32_t version) {
  QmPlane probe;
  if (!Carried(probe, version)) {
    EXPECT_EQ(read, nullptr);
    return;
  }
  ASSERT_NE(read, nullptr);
  EXPECT_TRUE(read->IsKindOf(QmCsgEntityFields::kPlaneKind));
}

// A unit vector. It goes through the record as plain doubles and is compared exactly.
const QmgVector3d kDirection(0.0, 0.6, 0.8);
const QmgVector3d kPoint(1.5, -2.0, 3.25);

// The check function gets the version as well as the object, because the same field may have to be
// present at one version and null at another. As make returns an object without owner, the caller
// has to wrap it before anything can fail.
struct KindCase {
  const char* name;
  std::function<QmCsgPrimitive*()> make;
  std::function<void(const QmStep&, uint32_t)> check;
};

// Both the round trip test and the truncation test run over this table, so a row added here is
// tried in both. Rows leave some fields null or some lists empty on purpose, to cover the absent
// forms next to the present ones.
std::vector<KindCase> KindCases() {
  return {
      {"swept area solid",
       [] {
         auto* s = new QmSweptAreaSolid;
         AddToCountedPtrArray(s->m_apContours, NamedCurve(u"outer"));
         AddToCountedPtrArray(s->m_apContours, static_cast<QmRepresentationItem*>(nullptr));
         AddToCountedPtrArray(s->m_apContours, NamedCurve(u"inner"));
         return s;
       },
       [](const QmStep& e, uint32_t version) {
         auto& s = static_cast<const QmSweptAreaSolid&>(e);
         // The count stays 3 at 6300 too, where curves are not carried and the three entries read
         // back as null. Places in the list are kept even when their content is not.
         ASSERT_EQ(s.m_apContours.GetCount(), 3u);
         ExpectCurve(s.m_apContours.GetAt(0), u"outer", version);
         EXPECT_EQ(s.m_apContours.GetAt(1), nullptr);
         ExpectCurve(s.m_apContours.GetAt(2), u"inner", version);
       }},
      {"linear extrusion",
       [] {
         auto* s = new QmSolidOfLinearExtrusion;
         AddToCountedPtrArray(s->m_apContours, NamedCurve(u"profile"));
         s->m_dValue = 12.5;
         s->m_oExtrusion = kDirection;
         return s;
       },
       [](const QmStep& e, uint32_t version) {
         auto& s = static_cast<const QmSolidOfLinearExtrusion&>(e);
         ASSERT_EQ(s.m_apContours.GetCount(), 1u);
         // The contours belong to the swept area part that this kind shares with the one before;
         // the extrusion value and vector are added to it.
         ExpectCurve(s.m_apContours.GetAt(0), u"profile", version);
         EXPECT_EQ(s.m_dValue, 12.5);
         EXPECT_EQ(s.m_oExtrusion, kDirection);
       }},
      {"truncated prism",
       [] {
         // The two flags get different values and only the second plane is set. A reader that
         // swapped the fields would find the plane in the first place and the flags reversed.
         auto* p = new QmTruncatedPrism;
         p->m_dValue = 3.0;
         p->m_oExtrusion = kDirection;
         p->m_ucFirstFlag = 0;
         p->m_ucSecondFlag = 1;
         p->m_oVector = kPoint;
         p->m_pSecondPlane = new QmPlane;
         return p;
       },
       [](const QmStep& e, uint32_t version) {
         auto& p = static_cast<const QmTruncatedPrism&>(e);
         EXPECT_EQ(p.m_dValue, 3.0);
         EXPECT_EQ(p.m_oExtrusion, kDirection);
         EXPECT_EQ(p.m_ucFirstFlag, 0);
         EXPECT_EQ(p.m_ucSecondFlag, 1);
         EXPECT_EQ(p.m_oVector, kPoint);
         EXPECT_EQ(p.m_pFirstPlane.Get(), nullptr);
         ExpectPlane(p.m_pSecondPlane.Get(), version);
       }},
      {"revolution",
       [] {
         // No contour is added here, so this row covers the empty list, which has to come back
         // with a count of 0.
         auto* r = new QmSolidOfRevolution;
         r->m_adValues[0] = 0.25;
         r->m_adValues[1] = 270.0;
         r->m_oAxisOrigin = kPoint;
         r->m_oAxisDirection = kDirection;
         return r;
       },
       [](const QmStep& e, uint32_t) {
         auto& r = static_cast<const QmSolidOfRevolution&>(e);
         EXPECT_EQ(r.m_adValues[0], 0.25);
         EXPECT_EQ(r.m_adValues[1], 270.0);
         EXPECT_EQ(r.m_oAxisOrigin, kPoint);
         EXPECT_EQ(r.m_oAxisDirection, kDirection);
         EXPECT_EQ(r.m_apContours.GetCount(), 0u);
       }},
      {"sgen",
       [] {
         auto* s = new QmSgen;
         s->m_ucFirstFlag = 1;
         s->m_ucSecondFlag = 0;
         // Lists are nested in this row: the primitive holds definitions and a definition holds
         // contours. The second definition is null, so null entries are tried in a list of
         // elements as well as in a list of items.
         auto* definition = new QmSgenDefinition;
         AddToCountedPtrArray(definition->m_apContours, NamedCurve(u"section"));
         AddToCountedPtrArray(s->m_apDefinitions, definition);
         AddToCountedPtrArray(s->m_apDefinitions, static_cast<QmSgenDefinition*>(nullptr));
         return s;
       },
       [](const QmStep& e, uint32_t version) {
         auto& s = static_cast<const QmSgen&>(e);
         EXPECT_EQ(s.m_ucFirstFlag, 1);
         EXPECT_EQ(s.m_ucSecondFlag, 0);
         ASSERT_EQ(s.m_apDefinitions.GetCount(), 2u);
         ASSERT_NE(s.m_apDefinitions.GetAt(0), nullptr);
         ASSERT_EQ(s.m_apDefinitions.GetAt(0)->m_apContours.GetCount(), 1u);
         ExpectCurve(s.m_apDefinitions.GetAt(0)->m_apContours.GetAt(0), u"section", version);
         EXPECT_EQ(s.m_apDefinitions.GetAt(1), nullptr);
       }},
      {"vvol",
       [] {
         auto* v = new QmVvol;
         v->m_oPlacement.m_origin = kPoint;
         v->m_oPullingDirection = kDirection;
         // Spine and profile are both curves and can be told apart only by their names. The item
         // field is left null, and the value -7 shows that the sign is kept.
         v->m_pSpine = NamedCurve(u"spine");
         v->m_pProfile = NamedCurve(u"profile");
         v->m_iValue = -7;
         return v;
       },
       [](const QmStep& e, uint32_t version) {
         auto& v = static_cast<const QmVvol&>(e);
         EXPECT_EQ(v.m_oPlacement.m_origin, kPoint);
         EXPECT_EQ(v.m_oPullingDirection, kDirection);
         ExpectCurve(v.m_pSpine.Get(), u"spine", version);
         ExpectCurve(v.m_pProfile.Get(), u"profile", version);
         EXPECT_EQ(v.m_pItem.Get(), nullptr);
         EXPECT_EQ(v.m_iValue, -7);
       }},
      {"pipe",
       [] {
         auto* p = new QmPipe;
         p->m_adValues[0] = 0.5;
         p->m_adValues[1] = 1.5;
         // At 6300 the guide curve is written as absent, but the two values must come back
         // unchanged.
         p->m_pCurve = NamedCurve(u"guide");
         return p;
       },
       [](const QmStep& e, uint32_t version) {
         auto& p = static_cast<const QmPipe&>(e);
         EXPECT_EQ(p.m_adValues[0], 0.5);
         EXPECT_EQ(p.m_adValues[1], 1.5);
         ExpectCurve(p.m_pCurve.Get(), u"guide", version);
       }},
      {"offset",
       [] {
         auto* o = new QmOffsetPrimitive;
         o->m_adValues[0] = -1.0;
         o->m_adValues[1] = 2.0;
         // A coordinate system keeps its native record at the five versions tried, so the check
         // can demand the skin without asking for the version.
         o->m_pSkin = new QmCoordinateSystem;
         return o;
       },
       [](const QmStep& e, uint32_t) {
         auto& o = static_cast<const QmOffsetPrimitive&>(e);
         EXPECT_EQ(o.m_adValues[0], -1.0);
         EXPECT_EQ(o.m_adValues[1], 2.0);
         ASSERT_NE(o.m_pSkin.Get(), nullptr);
         EXPECT_EQ(o.m_pSkin->GetType(), QmCoordinateSystem().GetType());
       }},
      {"from until",
       [] {
         // Covers two fields of each sort: one surface is absent and one is present, one operand
         // is a sphere and the other a boolean result with no operands of its own. The operation 3
         // shows that the inner result was read and not merely made.
         auto* f = new QmFromUntil;
         f->m_pSurfaceUntil = new QmCoordinateSystem;
         auto* sphere = new QmSphere;
         sphere->m_dRadius = 4.0;
         f->m_pFirstOperand = sphere;
         auto* result = new QmBooleanResult;
         result->SetOperation(3);
         f->m_pSecondOperand = result;
         return f;
       },
       [](const QmStep& e, uint32_t) {
         auto& f = static_cast<const QmFromUntil&>(e);
         EXPECT_EQ(f.m_pSurfaceFrom.Get(), nullptr);
         ASSERT_NE(f.m_pSurfaceUntil.Get(), nullptr);
         ASSERT_NE(f.m_pFirstOperand.Get(), nullptr);
         ASSERT_EQ(f.m_pFirstOperand->GetType(), QmSphere().GetType());
         EXPECT_EQ(static_cast<const QmSphere&>(*f.m_pFirstOperand).m_dRadius, 4.0);
         ASSERT_NE(f.m_pSecondOperand.Get(), nullptr);
         ASSERT_EQ(f.m_pSecondOperand->GetType(), QmBooleanResult().GetType());
         EXPECT_EQ(static_cast<const QmBooleanResult&>(*f.m_pSecondOperand).GetOperation(), 3u);
       }},
      {"close",
       [] {
         auto* c = new QmClosePrimitive;
         // The element is a curve, so the field is expected to be null at 6300. The extra change
         // at 3279 concerns the item of this primitive, and the test deals with that.
         c->m_pElement = NamedCurve(u"closing");
         return c;
       },
       [](const QmStep& e, uint32_t version) {
         ExpectCurve(static_cast<const QmClosePrimitive&>(e).m_pElement.Get(), u"closing", version);
       }},
      {"projection",
       [] {
         auto* p = new QmProjectionPrimitive;
         p->m_oVector = kDirection;
         p->m_pBaseSurface = new QmCoordinateSystem;
         // The base surface has to be there at each version, while the reference plane depends on
         // whether planes are carried.
         p->m_pReferencePlane = new QmPlane;
         return p;
       },
       [](const QmStep& e, uint32_t version) {
         auto& p = static_cast<const QmProjectionPrimitive&>(e);
         EXPECT_EQ(p.m_oVector, kDirection);
         ASSERT_NE(p.m_pBaseSurface.Get(), nullptr);
         ExpectPlane(p.m_pReferencePlane.Get(), version);
       }},
      {"mirror",
       [] {
         auto* m = new QmMirrorTransformationPrimitive;
         m->m_ucFlag = 1;
         m->m_pMirrorPlane = new QmPlane;
         return m;
       },
       [](const QmStep& e, uint32_t version) {
         auto& m = static_cast<const QmMirrorTransformationPrimitive&>(e);
         EXPECT_EQ(m.m_ucFlag, 1);
         // The flag is expected at each version; the plane goes the way of the other planes and is
         // null at 6300.
         ExpectPlane(m.m_pMirrorPlane.Get(), version);
       }},
      {"B-rep primitive",
       [] {
         // A B-rep model has no native record: the field is written absent
         // and the record still reads.
         auto* b = new QmBrepPrimitive;
         // The model is handed over with Adopt and not by assignment, because the primitive holds
         // it as its single owner.
         b->m_pBrepModel.Adopt(new QmBrepModel);
         return b;
       },
       [](const QmStep& e, uint32_t) { EXPECT_EQ(static_cast<const QmBrepPrimitive&>(e).m_pBrepModel.Get(), nullptr); }},
      {"draft",
       [] {
         // The deepest row of the table: a draft holds elements, an element holds draft surfaces,
         // and a surface holds items and an operand. Reading it goes from the operand reader to
         // the element records and back to the operand reader.
         auto* d = new QmDraft;
         auto* element = new QmDraftElement;
         // The two flags differ, so reading them in the wrong order would be noticed.
         element->m_ucPlaceItems = 0;
         element->m_ucPlaceItem = 1;
         element->m_auiValues[0] = Bits(5.0);
         element->m_auiValues[1] = Bits(0.0);
         element->m_auiValues[2] = Bits(-1.0);
         element->m_auiValues[3] = Bits(0.5);
         // The cast gives the pointer the item type of the list, since the list holds
         // representation items and not coordinate systems.
         AddToCountedPtrArray(element->m_apItems, static_cast<QmRepresentationItem*>(new QmCoordinateSystem));
         element->m_pItem = NamedCurve(u"parting");
         auto* surface = new QmDraftSurface;
         AddToCountedPtrArray(surface->m_apItems, static_cast<QmRepresentationItem*>(new QmPlane));
         AddToCountedPtrArray(surface->m_apItems, static_cast<QmRepresentationItem*>(new QmBrepModel));
         // An operand inside an element: the sphere's radius is checked last and shows that the
         // reader came back from the items in the list at the right place.
         auto* operand = new QmSphere;
         operand->m_dRadius = 9.0;
         surface->m_pItem = operand;
         AddToCountedPtrArray(element->m_apSecondItems, surface);
         AddToCountedPtrArray(d->m_apElements, element);
         AddToCountedPtrArray(d->m_apElements, static_cast<QmDraftElement*>(nullptr));
         return d;
       },
       [](const QmStep& e, uint32_t version) {
         auto& d = static_cast<const QmDraft&>(e);
         ASSERT_EQ(d.m_apElements.GetCount(), 2u);
         EXPECT_EQ(d.m_apElements.GetAt(1), nullptr);
         const QmDraftElement* element = d.m_apElements.GetAt(0);
         ASSERT_NE(element, nullptr);
         EXPECT_EQ(element->m_ucPlaceItems, 0);
         EXPECT_EQ(element->m_ucPlaceItem, 1);
         EXPECT_EQ(element->m_auiValues[0], Bits(5.0));
         EXPECT_EQ(element->m_auiValues[2], Bits(-1.0));
         EXPECT_EQ(element->m_auiValues[3], Bits(0.5));
         ASSERT_EQ(element->m_apItems.GetCount(), 1u);
         ASSERT_NE(element->m_apItems.GetAt(0), nullptr);
         ExpectCurve(element->m_pItem.Get(), u"parting", version);
         ASSERT_EQ(element->m_apSecondItems.GetCount(), 1u);
         const QmDraftSurface* surface = element->m_apSecondItems.GetAt(0);
         ASSERT_NE(surface, nullptr);
         // A plane face comes back as a plane where planes have a native
         // record; a plain B-rep model never has one: its place is kept.
         ASSERT_EQ(surface->m_apItems.GetCount(), 2u);
         ExpectPlane(surface->m_apItems.GetAt(0), version);
         EXPECT_EQ(surface->m_apItems.GetAt(1), nullptr);
         ASSERT_NE(surface->m_pItem.Get(), nullptr);
         EXPECT_EQ(static_cast<const QmSphere&>(*surface->m_pItem).m_dRadius, 9.0);
       }},
  };
}

// Gives each kind the same operand flags, value and item, so that the shared head of the record is
// tested in front of many different bodies.
TEST_F(CsgRecordKinds, EveryKindRoundTripsWithItsFieldsAndOperandContent) {
  for (const KindCase& c : KindCases()) {
    for (uint32_t version : kVersions) {
      SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(version));
      QmCstPtr<QmCsgPrimitive> primitive(c.make());
      primitive->m_ucOperandFlags = 0x03;
      primitive->m_auiValues.Append(11);
      // A coordinate system has a native record at each of the five versions. If the item is
      // absent after the read, the layout of the record is the reason and not the kind of the
      // item.
      primitive->SetItem(new QmCoordinateSystem);
      QmCstPtr<QmStep> read;
      ASSERT_NE(RoundTrip(*primitive, version, read), 0);
      ASSERT_NE(read.Get(), nullptr);
      ASSERT_EQ(read->GetType(), primitive->GetType());
      auto& p = static_cast<const QmCsgPrimitive&>(*read);
      EXPECT_EQ(p.m_ucOperandFlags, 0x03);
      ASSERT_EQ(p.m_auiValues.GetCount(), 1u);
      EXPECT_EQ(p.m_auiValues[0], 11u);
      // Close and projection records below 3279 have no item field.
      const bool itemLess = version < 3279 && (dynamic_cast<const QmClosePrimitive*>(&p) != nullptr ||
                                               dynamic_cast<const QmProjectionPrimitive*>(&p) != nullptr);
      // Compares two truth values, so it fails both when an expected item is lost and when one
      // appears where there is no field. For a closing primitive the item is null at 3278 and
      // present at 3279; for a pipe it is present at both.
      EXPECT_EQ(p.GetItem() == nullptr, itemLess);
      c.check(*read, version);
    }
  }
}

// 3278 is the last version with the short close and projection records, and at 6200 curves and
// planes still have records of their own, so the cuts also fall inside those.
TEST_F(CsgRecordKinds, EveryKindFailsOnEveryTruncation) {
  for (const KindCase& c : KindCases()) {
    for (uint32_t version : {3278u, 6200u}) {
      SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(version));
      QmCstPtr<QmCsgPrimitive> primitive(c.make());
      EXPECT_EQ(AcceptedPrefixes(WriteRecord(*primitive, version), version,
                                 [](QmDeserialization& r) {
                                   QmCstPtr<QmStep> out;
                                   return ReadOperand(r, out);
                                 }),
                0);
    }
  }
}

// Where the table tries kinds singly, this test nests them, so that each reader has to stop
// exactly where the next record begins.
TEST_F(CsgRecordKinds, BooleanTreeMixesAnalyticSweptAndElementKinds) {
  // (extrusion - (fillet + from-until(sphere, draft))).
  QmCstPtr<QmBooleanResult> root(new QmBooleanResult);
  root->SetOperation(2);
  auto* extrusion = new QmSolidOfLinearExtrusion;
  extrusion->m_dValue = 20.0;
  ASSERT_EQ(root->SetFirstOperand(extrusion), 0u);
  auto* inner = new QmBooleanResult;
  inner->SetOperation(1);
  auto* fillet = new QmFillet;
  auto* filletElement = new QmFilletElement;
  filletElement->m_dRadius = 0.75;
  auto* onEdge = new QmCtxElementEdge;
  onEdge->m_pEntity = NamedCurve(u"edge");
  AddToCountedPtrArray(filletElement->m_apEntities, onEdge);
  // The face element is given a flag but no entity, while the edge element before it has a curve.
  // The two together cover the present and the absent entity in one list.
  auto* onFace = new QmCtxElementFace;
  onFace->m_ucFlag = 0;
  AddToCountedPtrArray(filletElement->m_apEntities, onFace);
  AddToCountedPtrArray(fillet->m_apElements, filletElement);
  ASSERT_EQ(inner->SetFirstOperand(fillet), 0u);
  auto* fromUntil = new QmFromUntil;
  // The sphere and the draft keep their defaults. What is compared for them later is just that the
  // right types arrive in the right fields.
  fromUntil->m_pFirstOperand = new QmSphere;
  fromUntil->m_pSecondOperand = new QmDraft;
  ASSERT_EQ(inner->SetSecondOperand(fromUntil), 0u);
  ASSERT_EQ(root->SetSecondOperand(inner), 0u);

  for (uint32_t version : {3100u, 6200u, 6300u}) {
    SCOPED_TRACE(version);
    QmCstPtr<QmStep> read;
    ASSERT_NE(RoundTrip(*root, version, read), 0);
    ASSERT_NE(read.Get(), nullptr);
    auto& r = static_cast<const QmBooleanResult&>(*read);
    EXPECT_EQ(r.GetOperation(), 2u);
    ASSERT_NE(r.GetFirstOperand(), nullptr);
    ASSERT_EQ(r.GetFirstOperand()->GetType(), QmSolidOfLinearExtrusion().GetType());
    EXPECT_EQ(static_cast<const QmSolidOfLinearExtrusion*>(r.GetFirstOperand())->m_dValue, 20.0);
    const QmCsgBooleanOperand* second = r.GetSecondOperand();
    ASSERT_NE(second, nullptr);
    ASSERT_EQ(second->GetType(), QmBooleanResult().GetType());
    ASSERT_NE(second->GetFirstOperand(), nullptr);
    ASSERT_EQ(second->GetFirstOperand()->GetType(), QmFillet().GetType());
    auto* readFillet = static_cast<const QmFillet*>(second->GetFirstOperand());
    ASSERT_EQ(readFillet->m_apElements.GetCount(), 1u);
    const QmFilletElement* element = readFillet->m_apElements.GetAt(0);
    ASSERT_NE(element, nullptr);
    EXPECT_EQ(element->m_dRadius, 0.75);
    ASSERT_EQ(element->m_apEntities.GetCount(), 2u);
    ASSERT_NE(element->m_apEntities.GetAt(0), nullptr);
    ASSERT_EQ(element->m_apEntities.GetAt(0)->GetType(), QmCtxElementEdge().GetType());
    // The edge element itself comes back at the three versions. Only the curve it refers to
    // depends on the version, and it is null at 6300.
    ExpectCurve(static_cast<const QmCtxElementEdge*>(element->m_apEntities.GetAt(0))->m_pEntity.Get(), u"edge", version);
    ASSERT_NE(element->m_apEntities.GetAt(1), nullptr);
    ASSERT_EQ(element->m_apEntities.GetAt(1)->GetType(), QmCtxElementFace().GetType());
    EXPECT_EQ(static_cast<const QmCtxElementFace*>(element->m_apEntities.GetAt(1))->m_ucFlag, 0);
    ASSERT_NE(second->GetSecondOperand(), nullptr);
    ASSERT_EQ(second->GetSecondOperand()->GetType(), QmFromUntil().GetType());
    auto* readFromUntil = static_cast<const QmFromUntil*>(second->GetSecondOperand());
    ASSERT_NE(readFromUntil->m_pFirstOperand.Get(), nullptr);
    // The first operand must be the sphere and the second the draft, so that an exchange of the
    // two operands is caught by type alone.
    EXPECT_EQ(readFromUntil->m_pFirstOperand->GetType(), QmSphere().GetType());
    ASSERT_NE(readFromUntil->m_pSecondOperand.Get(), nullptr);
    EXPECT_EQ(readFromUntil->m_pSecondOperand->GetType(), QmDraft().GetType());
  }
}

TEST_F(CsgRecordKinds, ItemWithoutNativeRecordIsWrittenAbsentAndTheRecordStillReads) {
  // A primitive's item that the version cannot carry (a curve from 6300
  // on, a B-rep model at any version) must not leave a presence flag that
  // no record follows; items that keep a native record come back.
  struct Case {
    // The two answers are written out by hand and are not asked of HasNativeRecord, so this table
    // would catch a change in that function. The maker can be a plain function pointer because the
    // lambdas capture nothing.
    const char* name;
    QmRepresentationItem* (*make)();
    bool at6200;
    bool at6300;
  };
  const Case cases[] = {
      {"curve", [] { return static_cast<QmRepresentationItem*>(NamedCurve(u"axis")); }, true, false},
      {"coordinate system", [] { return static_cast<QmRepresentationItem*>(new QmCoordinateSystem); }, true, true},
      {"B-rep model", [] { return static_cast<QmRepresentationItem*>(new QmBrepModel); }, false, false},
  };
  for (const Case& c : cases) {
    for (uint32_t version : {6200u, 6300u}) {
      SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(version));
      QmCstPtr<QmSphere> sphere(new QmSphere);
      sphere->m_dRadius = 2.0;
      sphere->SetItem(c.make());
      const uint32_t type = sphere->GetItem()->GetType();
      QmCstPtr<QmStep> read;
      ASSERT_NE(RoundTrip(*sphere, version, read), 0);
      ASSERT_NE(read.Get(), nullptr);
      auto& s = static_cast<const QmSphere&>(*read);
      // The radius follows the item field in a sphere record. If a flag had been written without a
      // record behind it, the reader would have taken later bytes for the item and this value
      // would be wrong or never reached.
      EXPECT_EQ(s.m_dRadius, 2.0);
      // Picks the column for the version: for the curve this gives true at 6200 and false at 6300.
      const bool carried = version < 6300 ? c.at6200 : c.at6300;
      ASSERT_EQ(s.GetItem() != nullptr, carried);
      if (carried) { EXPECT_EQ(s.GetItem()->GetType(), type); }
    }
  }
}

// Writes a record by hand: the type id, the operand content, then body.
Written HandWritten(uint32_t version, QmStep& entity, const std::function<void(QmSerialization&)>& body,
                    bool operandOnly = false) {
  // The order here must match what the operand reader expects. With an item field, a 6200 record
  // has two zero flags in front of the body and a record below 3101 has three. With operandOnly
  // set, the item flag is left out, and the body begins right after the placement.
  QmSerializationHelper writeData(version);
  return Write(writeData, [&](QmSerialization& w) {
    w.WriteTypeId(entity.GetType());
    QmNativeBaseContent::WriteStep(entity, w);
    w.WriteCharacter(1);
    w.WriteUnsignedInteger(0);
    w.WriteBoolean(0);                     // no placement
    if (version < 3101) w.WriteBoolean(0);  // no legacy placement
    if (!operandOnly) w.WriteBoolean(0);    // no item
    body(w);
  });
}

TEST_F(CsgRecordKinds, CloseRecordBelow3279HasNoItemField) {
  // At 3278 the operand content is followed directly by the closing
  // element; from 3279 the primitive's item field comes first.
  for (uint32_t version : {3278u, 3279u}) {
    SCOPED_TRACE(version);
    QmCstPtr<QmClosePrimitive> close(new QmClosePrimitive);
    QmCstPtr<QmCoordinateSystem> element(new QmCoordinateSystem);
    // At 3278 the item flag is left out. A reader that still looked for it would take the presence
    // flag of the closing element for the item's and read the coordinate system into the wrong
    // field.
    const Written written = HandWritten(
        version, *close,
        [&](QmSerialization& w) {
          w.WriteBoolean(1);
          QmNativeEntityFactory::Write(*element, w);
        },
        version < 3279);
    QmDeserializationHelper readData(version);
    QmCstPtr<QmStep> out;
    ASSERT_NE(Read(written, readData, [&](QmDeserialization& r) { return ReadOperand(r, out); }), 0);
    ASSERT_NE(out.Get(), nullptr);
    EXPECT_NE(static_cast<const QmClosePrimitive&>(*out).m_pElement.Get(), nullptr);
  }
}

TEST_F(CsgRecordKinds, FieldsRefuseEntitiesOfTheWrongKind) {
  struct Case {
    // A body writes the fields of its primitive in order up to the one that is wrong, and nothing
    // after it. The common head comes from HandWritten.
    const char* name;
    QmStep* (*make)();
    std::function<void(QmSerialization&)> body;
  };
  // These four objects are captured by reference in the bodies below, so they have to be declared
  // before the table and live as long as it does. Each has a valid native record; what is wrong is
  // the field it is written into.
  QmCstPtr<QmCoordinateSystem> notACurve(new QmCoordinateSystem);
  QmCstPtr<QmFilletElement> notADraftElement(new QmFilletElement);
  QmCstPtr<QmSphere> notAnElement(new QmSphere);
  QmCstPtr<QmCtxElementEdge> notAnOperand(new QmCtxElementEdge);
  const Case cases[] = {
      {"coordinate system as a pipe's guide curve", [] { return static_cast<QmStep*>(new QmPipe); },
       [&](QmSerialization& w) {
         // Two values come before the curve in a pipe record. The reader has to accept them and
         // then refuse the coordinate system for its kind.
         w.WriteDouble(1.0);
         w.WriteDouble(2.0);
         w.WriteBoolean(1);
         QmNativeEntityFactory::Write(*notACurve, w);
       }},
      {"fillet element in a draft", [] { return static_cast<QmStep*>(new QmDraft); },
       [&](QmSerialization& w) {
         // A count of 1 and a presence flag lead to the entry. The element reader can make a
         // fillet element, so the refusal has to come from the draft's list, which takes draft
         // elements.
         w.WriteUnsignedInteger(1);
         w.WriteBoolean(1);
         QmNativeEntityFactory::Write(*notADraftElement, w);
       }},
      {"operand record where an element belongs", [] { return static_cast<QmStep*>(new QmDraft); },
       [&](QmSerialization& w) {
         // A sphere has a record that the operand reader would take, but the list of a draft is
         // filled by elements, and operands are not among them.
         w.WriteUnsignedInteger(1);
         w.WriteBoolean(1);
         QmNativeEntityFactory::Write(*notAnElement, w);
       }},
      {"element record as a from-until operand", [] { return static_cast<QmStep*>(new QmFromUntil); },
       [&](QmSerialization& w) {
         // Both surfaces are written as absent, then the first operand is announced and followed
         // by an element record. It is the reverse of the case before: an element where an operand
         // belongs.
         w.WriteBoolean(0);
         w.WriteBoolean(0);
         w.WriteBoolean(1);
         QmNativeEntityFactory::Write(*notAnOperand, w);
       }},
      {"coordinate system as a mirror plane", [] { return static_cast<QmStep*>(new QmMirrorTransformationPrimitive); },
       [&](QmSerialization& w) {
         // The primitive's own flag goes out as a bit, unlike the presence flag after it, which is
         // a boolean.
         w.WriteBit(0);
         w.WriteBoolean(1);
         QmNativeEntityFactory::Write(*notACurve, w);
       }},
      {"present flag and no record", [] { return static_cast<QmStep*>(new QmOffsetPrimitive); },
       [&](QmSerialization& w) {
         w.WriteDouble(1.0);
         w.WriteDouble(2.0);
         w.WriteBoolean(1);
         // To the element and operand readers an id of 0 is no error and means that nothing is
         // there. In this field it contradicts the presence flag just written, so the read has to
         // fail.
         w.WriteTypeId(0);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QmCstPtr<QmStep> entity(c.make());
    const Written written = HandWritten(6200, *entity, c.body);
    QmDeserializationHelper readData(6200);
    Reader r(written, readData);
    QmCstPtr<QmStep> out;
    EXPECT_EQ(ReadOperand(r.reader, out), 0);
    EXPECT_EQ(r.reader.GetError(), 1u);
    ASSERT_NE(out.Get(), nullptr);  // the object made is handed out
    EXPECT_EQ(out->GetType(), entity->GetType());
  }
}

TEST_F(CsgRecordKinds, ElementReaderMakesOnlyElements) {
  struct Case {
    uint32_t id;
    // Answer 1 goes with no error and answer 0 with error 1. Out is null in both cases, since id 0
    // makes no object and a refused id must not make one either.
    int answer;
  };
  // 0 is no element; operands, the abstract context element and the plain
  // element base are refused as corrupt data.
  const Case cases[] = {{0, 1}, {1000113, 0}, {1000148, 0}, {1000149, 0}, {1000127, 0}, {77, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    QmSerializationHelper writeData(6200);
    const Written written = Write(writeData, [&](QmSerialization& w) { w.WriteTypeId(c.id); }, false);
    QmDeserializationHelper readData(6200);
    Reader r(written, readData);
    QmCstPtr<QmStep> out;
    EXPECT_EQ(QmCsgElementRecords::ReadCsgElement(r.reader, out), c.answer);
    EXPECT_EQ(out.Get(), nullptr);
    EXPECT_EQ(r.reader.GetError(), c.answer == 1 ? 0u : 1u);
  }
}

TEST_F(CsgRecordKinds, SurfaceFieldsTakeOnlySurfaceRecords) {
  // A truncated prism's plane field holding a record that is not a legacy
  // plane or surface (a point) fails the read.
  QmCstPtr<QmTruncatedPrism> prism(new QmTruncatedPrism);
  QmCstPtr<QmPoint> point(new QmPoint);
  const Written written = HandWritten(6200, *prism, [&](QmSerialization& w) {
    // The fields of the base come first: the contours, then the value and vector of the extrusion.
    // After them come the prism's two flags and its vector, and then the first plane, where the
    // point is put.
    w.WriteUnsignedInteger(0);  // no contour
    w.WriteDouble(1.0);
    QmgVector3d().Serialize(w);
    w.WriteBit(1);
    w.WriteBit(1);
    QmgVector3d().Serialize(w);
    w.WriteBoolean(1);
    QmNativeEntityFactory::Write(*point, w);
  });
  QmDeserializationHelper readData(6200);
  Reader r(written, readData);
  QmCstPtr<QmStep> out;
  EXPECT_EQ(ReadOperand(r.reader, out), 0);
  EXPECT_EQ(r.reader.GetError(), 1u);
  ASSERT_NE(out.Get(), nullptr);
  // The prism made so far is handed out, but the point must not have been stored as its plane.
  EXPECT_EQ(static_cast<const QmTruncatedPrism&>(*out).m_pFirstPlane.Get(), nullptr);
}

// The class changes on the way: a legacy untrimmed surface goes in and a B-rep model comes out.
// The legacy type id kept in the model is what still tells of the record it was read from.
TEST_F(CsgRecordKinds, SweepBodyComesBackAsABrepModel) {
  // A legacy surface body is read through its legacy record and kept as
  // the B-rep model it converts into.
  QmCstPtr<QmSweep> sweep(new QmSweep);
  sweep->m_pItem = new QmOldUntrimmedSurface;
  QmCstPtr<QmStep> read;
  ASSERT_NE(RoundTrip(*sweep, 5000, read), 0);
  ASSERT_NE(read.Get(), nullptr);
  const QmRepresentationItem* body = static_cast<const QmSweep&>(*read).m_pItem.Get();
  ASSERT_NE(body, nullptr);
  // The kind has to be checked first, because the cast to QmBrepModel on the next line does no
  // check itself.
  ASSERT_TRUE(body->IsKindOf(QmCsgEntityFields::kBrepModelKind));
  EXPECT_EQ(static_cast<const QmBrepModel*>(body)->GetLegacyTypeId(), 1000057u);
}

TEST_F(CsgRecordKinds, BrepPrimitiveOwnsTheModelItReads) {
  // A legacy solid or surface record in the model field becomes the
  // primitive's own B-rep model.
  QmCstPtr<QmBrepPrimitive> primitive(new QmBrepPrimitive);
  QmCstPtr<QmOldUntrimmedSurface> legacy(new QmOldUntrimmedSurface);
  // Written by hand because the model field of the primitive holds a B-rep model, and a plain one
  // is written as absent. A legacy record behind a set presence flag has to be put on the stream
  // directly.
  const Written written = HandWritten(5000, *primitive, [&](QmSerialization& w) {
    w.WriteBoolean(1);
    QmNativeEntityFactory::Write(*legacy, w);
  });
  QmDeserializationHelper readData(5000);
  QmCstPtr<QmStep> out;
  ASSERT_NE(Read(written, readData, [&](QmDeserialization& r) { return ReadOperand(r, out); }), 0);
  const QmBrepModel* model = static_cast<const QmBrepPrimitive&>(*out).m_pBrepModel.Get();
  ASSERT_NE(model, nullptr);
  // The converted model must belong to the primitive alone. An ordinary reference count would mean
  // that it is held as a shared object.
  EXPECT_EQ(model->GetReferenceCount(), kQmgExclusiveCount);
  EXPECT_EQ(model->GetLegacyTypeId(), 1000057u);
}

// A coordinate system does have a native record at 6200, so the version is not what makes it
// absent here; the sweep does not keep a body of that kind. The outcome is milder than for a pipe,
// where the same entity in the curve field fails the whole read.
TEST_F(CsgRecordKinds, SweepBodyThatIsNotABrepIsDroppedAndTheRecordReads) {
  QmCstPtr<QmSweep> sweep(new QmSweep);
  sweep->m_pItem = new QmCoordinateSystem;
  sweep->m_oPullingDirection = kDirection;
  QmCstPtr<QmStep> read;
  ASSERT_NE(RoundTrip(*sweep, 6200, read), 0);
  ASSERT_NE(read.Get(), nullptr);
  auto& s = static_cast<const QmSweep&>(*read);
  EXPECT_EQ(s.m_pItem.Get(), nullptr);
  // Dropping the body must leave the other fields alone, so the pulling direction is expected
  // unchanged.
  EXPECT_EQ(s.m_oPullingDirection, kDirection);
}

// An element with an empty list of surfaces is still valid: it is written and read back, and the
// writer leaves a message on the error stream.
TEST_F(CsgRecordKinds, DraftElementWithoutSurfacesSaysSo) {
  QmCstPtr<QmDraft> draft(new QmDraft);
  AddToCountedPtrArray(draft->m_apElements, new QmDraftElement);
  // Capturing has to begin before the write and is ended by GetCapturedStderr. The text is
  // compared as a whole with its line end, so other output on stderr during the write would fail
  // the test too.
  testing::internal::CaptureStderr();
  const Written written = WriteRecord(*draft, 6200);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "DRAFT_SURF ARRAY SIZE = 0\n");
  QmDeserializationHelper readData(6200);
  QmCstPtr<QmStep> out;
  ASSERT_NE(Read(written, readData, [&](QmDeserialization& r) { return ReadOperand(r, out); }), 0);
  auto& d = static_cast<const QmDraft&>(*out);
  ASSERT_EQ(d.m_apElements.GetCount(), 1u);
  ASSERT_NE(d.m_apElements.GetAt(0), nullptr);
  EXPECT_EQ(d.m_apElements.GetAt(0)->m_apSecondItems.GetCount(), 0u);
}

// ---- imported solids: written and read only under a model file

// A write whose writer has the model file as its root.
Written WriteUnderModel(QmSerializationHelper& writeData, QmModelFile* model,
                        const std::function<void(QmSerialization&)>& write) {
  return Write(writeData, [&](QmSerialization& w) {
    // The root has to be set before the write starts, because the factory refuses an imported
    // solid when the writer has no model file.
    w.SetRoot(model);
    write(w);
  });
}

// Gives the reader the model file as its caller data (through a reader
// of the file whose setup it copies).
void BindToModel(QmDeserialization& r, QmDeserializationHelper& readData, QmModelFile* model) {
  // A single byte that exists just to give the reader a valid address; the length passed with it
  // is 0, so it is not read as data.
  const uint8_t none = 0;
  QmDeserialization file(&none, 0, false);
  QmDeserializationHelper fileData(readData.GetVersion());
  // The header read is the way to give a reader its model file. The helper for it is a separate
  // one with the same version, which leaves readData untouched until the setup is copied.
  EXPECT_EQ(file.ReadHeader(&fileData, model), 1);
  // Copies the setup from the file reader to the one under test but gives it readData as its
  // helper, so the tree records placed in readData are the ones the read will use. The next line
  // confirms that the model file came across.
  r.CopySetup(file, &readData);
  EXPECT_EQ(r.GetModelFile(), model);
}

// A read whose reader has the model file as its caller data.
int ReadUnderModel(const Written& written, QmDeserializationHelper& readData, QmModelFile* model,
                   QmCstPtr<QmStep>& out) {
  // Binding has to come before the operand is read; without a model file the record of an imported
  // solid is refused.
  return Read(written, readData, [&](QmDeserialization& r) {
    BindToModel(r, readData, model);
    return ReadOperand(r, out);
  });
}

TEST_F(CsgRecordKinds, ImportedSolidRefersToItsOccurrenceByPosition) {
  QmCstPtr<QmModelFile> model(new QmModelFile);
  QmCstPtr<QmProductOccurrence> occurrence(new QmProductOccurrence);
  QmCstPtr<QmProductOccurrence> other(new QmProductOccurrence);
  struct Case {
    const char* name;
    // The occurrence the solid points to when it is written, and whether the reader is expected to
    // find it again. An occurrence that cannot be found, or none at all, is no error: the record
    // reads and the reference is null.
    QmProductOccurrence* referred;
    bool found;
  };
  const Case cases[] = {{"occurrence in the tree records", occurrence.Get(), true},
                        {"occurrence outside the tree records", other.Get(), false},
                        {"no occurrence", nullptr, false}};
  for (const Case& c : cases) {
    for (uint32_t version : {6131u, 8137u}) {
      SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(version));
      QmCstPtr<QmImportedSolid> solid(new QmImportedSolid);
      solid->m_pObject = c.referred;
      QmSerializationHelper writeData(version);
      std::vector<uint32_t> roots;
      // Has to run before the write, since the solid is written with the position of its
      // occurrence in these records. The single occurrence collected gets position 0; the other
      // one is not collected and so has no position to write.
      writeData.GetTreeRecords().Collect(&occurrence, 1, roots);
      const Written written =
          WriteUnderModel(writeData, model.Get(), [&](QmSerialization& w) { EXPECT_EQ(QmNativeEntityFactory::Write(*solid, w), 1u); });
      QmDeserializationHelper readData(version);
      // The reader gets the same object at position 0, so the test can compare addresses. Had the
      // reference been stored in some other way than by position, a fresh reader could not lead
      // back to this object.
      readData.GetTreeRecords().m_aOccurrences.push_back(occurrence);
      QmCstPtr<QmStep> out;
      ASSERT_NE(ReadUnderModel(written, readData, model.Get(), out), 0);
      ASSERT_NE(out.Get(), nullptr);
      EXPECT_EQ(static_cast<const QmImportedSolid&>(*out).m_pObject.Get(), c.found ? occurrence.Get() : nullptr);
    }
  }
}

TEST_F(CsgRecordKinds, ImportedSolidPositionOutsideTheOccurrencesReadRefersToNothing) {
  QmCstPtr<QmModelFile> model(new QmModelFile);
  QmCstPtr<QmImportedSolid> solid(new QmImportedSolid);
  // With one occurrence read, 0 is the single valid position. The values tried are one below it,
  // one above it and the largest 32-bit signed number, which would also expose index arithmetic
  // that overflows.
  for (int32_t position : {-1, 1, 0x7FFFFFFF}) {
    SCOPED_TRACE(position);
    QmSerializationHelper writeData(8137);
    // After the head, the body is a presence flag and a signed position. It is written by hand
    // because a normal write starts from an occurrence and not from a chosen number.
    const Written written = HandWritten(8137, *solid, [&](QmSerialization& w) {
      w.WriteBoolean(1);
      w.WriteInteger(position);
    });
    QmDeserializationHelper readData(8137);
    QmCstPtr<QmProductOccurrence> only(new QmProductOccurrence);
    readData.GetTreeRecords().m_aOccurrences.push_back(only);
    QmCstPtr<QmStep> out;
    // A position that leads nowhere must not fail the record; the solid comes back without its
    // occurrence.
    ASSERT_NE(ReadUnderModel(written, readData, model.Get(), out), 0);
    EXPECT_EQ(static_cast<const QmImportedSolid&>(*out).m_pObject.Get(), nullptr);
  }
}

// The two halves show the same rule from both ends: without a model file the factory answers 0 and
// sets an error on the stream, and the reader answers 0 with an error of its own.
TEST_F(CsgRecordKinds, ImportedSolidNeedsAModelFileOnBothSides) {
  QmCstPtr<QmImportedSolid> solid(new QmImportedSolid);
  QmSerializationHelper writeData(8137);
  const Written refused = Write(writeData, [&](QmSerialization& w) {
    EXPECT_EQ(QmNativeEntityFactory::Write(*solid, w), 0u);
    EXPECT_EQ(w.GetStream()->GetError(), 1u);
  }, false);

  QmCstPtr<QmModelFile> model(new QmModelFile);
  // The same helper serves again after the refused write, now with a model file as root, and the
  // write succeeds. The refusal thus lies with that stream and is not kept in the helper.
  const Written written = WriteUnderModel(writeData, model.Get(), [&](QmSerialization& w) {
    EXPECT_EQ(QmNativeEntityFactory::Write(*solid, w), 1u);
  });
  QmDeserializationHelper readData(8137);
  // This reader is not bound to a model on purpose. The bytes are good, so the failure below comes
  // from the reader's setup.
  Reader r(written, readData);
  QmCstPtr<QmStep> out;
  EXPECT_EQ(ReadOperand(r.reader, out), 0);
  EXPECT_EQ(r.reader.GetError(), 1u);
}

TEST_F(CsgRecordKinds, ImportedSolidBelow6131HasTheLegacyLayout) {
  QmCstPtr<QmModelFile> model(new QmModelFile);
  QmCstPtr<QmProductOccurrence> occurrence(new QmProductOccurrence);
  // What the writer writes there reads back (without reference).
  {
    QmCstPtr<QmImportedSolid> solid(new QmImportedSolid);
    // The occurrence is set and also collected, just as in the test that finds it again from 6131
    // on. At 6130 it is still expected to be null after the read, because the older layout does
    // not bring the reference back.
    solid->m_pObject = occurrence.Get();
    QmSerializationHelper writeData(6130);
    std::vector<uint32_t> roots;
    writeData.GetTreeRecords().Collect(&occurrence, 1, roots);
    const Written written =
        WriteUnderModel(writeData, model.Get(), [&](QmSerialization& w) { EXPECT_EQ(QmNativeEntityFactory::Write(*solid, w), 1u); });
    QmDeserializationHelper readData(6130);
    QmCstPtr<QmStep> out;
    ASSERT_NE(ReadUnderModel(written, readData, model.Get(), out), 0);
    EXPECT_EQ(static_cast<const QmImportedSolid&>(*out).m_pObject.Get(), nullptr);
  }
  // A legacy index is read and dropped; a relationship record of another
  // type fails the read.
  struct Case {
    bool relationship;
    uint32_t typeId;
    bool ok;
  };
  // In the first case no relationship record follows, so its type id of 0 is not written. In the
  // second, the id of another class stands where the relationship should begin.
  for (const Case& c : {Case{false, 0, true}, Case{true, 1000047, false}}) {
    SCOPED_TRACE(c.typeId);
    QmCstPtr<QmImportedSolid> solid(new QmImportedSolid);
    const Written written = HandWritten(5000, *solid, [&](QmSerialization& w) {
      // The older body has a presence flag, an index and a second flag for a relationship record.
      // The index 42 points at nothing in this test, which does no harm because it is dropped.
      w.WriteBoolean(1);
      w.WriteInteger(42);
      w.WriteBoolean(c.relationship);
      if (c.relationship) w.WriteTypeId(c.typeId);
    });
    QmDeserializationHelper readData(5000);
    QmCstPtr<QmStep> out;
    if (c.ok) {
      ASSERT_NE(ReadUnderModel(written, readData, model.Get(), out), 0);
      EXPECT_EQ(static_cast<const QmImportedSolid&>(*out).m_pObject.Get(), nullptr);
    } else {
      Reader r(written, readData);
      // The model is bound in the failing case too. Otherwise the read would be refused for want
      // of a model file and the test would not show that the relationship was refused.
      BindToModel(r.reader, readData, model.Get());
      EXPECT_EQ(ReadOperand(r.reader, out), 0);
      EXPECT_EQ(r.reader.GetError(), 1u);
    }
  }
}

// A curve placed by a coordinate system of its own (origin (x, 0, 0)).
QmCurve* PlacedCurve(double x, QmCoordinateSystem*& placement) {
  auto* curve = new QmCurve;
  QmgAxis2Placement axes;
  axes.m_origin = QmgVector3d(x, 0.0, 0.0);
  QmCstPtr<QmCoordinateSystem> cs(new QmCoordinateSystem);
  cs->SetTransformation(new QmCartesianTransformation3d(axes, false, 1.0));
  placement = curve->SetCoordinateSystem(cs.Get());
  return curve;
}

TEST_F(CsgRecordKinds, PrePassReachesEveryNestedItem) {
  // Children deep in the tree (a primitive's item, list entries, elements
  // of elements, operands of draft surfaces) register their placements,
  // whatever the answers of the pre-passes before them.
  std::vector<QmCoordinateSystem*> placements(6, nullptr);
  QmCstPtr<QmBooleanResult> root(new QmBooleanResult);
  auto* sphere = new QmSphere;
  sphere->SetItem(PlacedCurve(1.0, placements[0]));
  ASSERT_EQ(root->SetFirstOperand(sphere), 0u);
  auto* inner = new QmBooleanResult;
  auto* pipe = new QmPipe;
  // This item stands beside the placed curve and has no curve placement of its own. If the walk
  // stopped after the item, the curve in the next field would not be registered.
  pipe->SetItem(new QmCoordinateSystem);
  pipe->m_pCurve = PlacedCurve(2.0, placements[1]);
  ASSERT_EQ(inner->SetFirstOperand(pipe), 0u);
  auto* draft = new QmDraft;
  auto* element = new QmDraftElement;
  AddToCountedPtrArray(element->m_apItems, static_cast<QmRepresentationItem*>(PlacedCurve(3.0, placements[2])));
  auto* surface = new QmDraftSurface;
  auto* onSurface = new QmSweptAreaSolid;
  // A curve without placement goes first in the list, so that the walk has to go on to the second
  // entry to find the placed one.
  AddToCountedPtrArray(onSurface->m_apContours, static_cast<QmRepresentationItem*>(new QmCurve));
  AddToCountedPtrArray(onSurface->m_apContours, static_cast<QmRepresentationItem*>(PlacedCurve(4.0, placements[3])));
  surface->m_pItem = onSurface;
  AddToCountedPtrArray(element->m_apSecondItems, surface);
  AddToCountedPtrArray(draft->m_apElements, element);
  ASSERT_EQ(inner->SetSecondOperand(draft), 0u);
  ASSERT_EQ(root->SetSecondOperand(inner), 0u);
  auto* fillet = new QmFillet;
  auto* filletElement = new QmFilletElement;
  auto* onEdge = new QmCtxElementEdge;
  onEdge->m_pEntity = PlacedCurve(5.0, placements[4]);
  AddToCountedPtrArray(filletElement->m_apEntities, onEdge);
  AddToCountedPtrArray(fillet->m_apElements, filletElement);
  auto* fromUntil = new QmFromUntil;
  fromUntil->m_pSurfaceFrom = PlacedCurve(6.0, placements[5]);
  fromUntil->m_pFirstOperand = fillet;
  // Takes ownership of the second tree, which is not hung under the root. It is prepared
  // separately, with the same writer.
  QmCstPtr<QmFromUntil> second(fromUntil);

  // A null slot would mean that a tree was built wrongly. Checking here keeps that apart from a
  // placement the pre-pass did not reach.
  for (QmCoordinateSystem* placement : placements) ASSERT_NE(placement, nullptr);
  QmSerializationHelper writeData(5000);
  Write(writeData, [&](QmSerialization& w) {
    // Only the pre-pass runs, and no record is written. The coordinate systems it finds are
    // gathered in writeData, which is why they can be looked up after the write has ended.
    QmNativeEntityFactory::Prepare(*root, w);
    QmNativeEntityFactory::Prepare(*second, w);
  });
  const auto& registered = writeData.GetCoordinateSystems();
  for (size_t i = 0; i < placements.size(); ++i) {
    SCOPED_TRACE(i);
    bool found = false;
    // Compares addresses, so the registered entry has to be the object stored in the curve and not
    // an equal copy. The order of the entries and further entries beside the six do not matter.
    for (const auto& cs : registered) found = found || cs.Get() == placements[i];
    EXPECT_TRUE(found);
  }
}

TEST_F(CsgRecordKinds, OperandReaderReadsAFeatureHoldingACsgTree) {
  // Features are operands too: the operand reader hands a feature record
  // to the feature records, whose primitive is again an operand record.
  for (uint32_t version : {5000u, 8137u}) {
    SCOPED_TRACE(version);
    QmCstPtr<QmFeature> feature(new QmFeature);
    auto* tree = new QmBooleanResult;
    tree->SetOperation(1);
    auto* pipe = new QmPipe;
    // The pipe has a value but no curve, so the expected result is the same at both versions,
    // although one lies below 6300 and the other above.
    pipe->m_adValues[1] = 6.0;
    ASSERT_EQ(tree->SetFirstOperand(pipe), 0u);
    feature->SetPrimitive(tree);
    QmCstPtr<QmStep> read;
    ASSERT_NE(RoundTrip(*feature, version, read), 0);
    ASSERT_NE(read.Get(), nullptr);
    ASSERT_EQ(read->GetType(), QmFeature().GetType());
    // The getter returns the general operand type, so the type id is compared before the cast to a
    // boolean result. What is read here has gone through three levels: feature, result and pipe.
    const QmBooleanOperand* primitive = static_cast<const QmFeature&>(*read).GetPrimitive();
    ASSERT_NE(primitive, nullptr);
    ASSERT_EQ(primitive->GetType(), QmBooleanResult().GetType());
    auto& result = static_cast<const QmBooleanResult&>(*primitive);
    EXPECT_EQ(result.GetOperation(), 1u);
    ASSERT_NE(result.GetFirstOperand(), nullptr);
    ASSERT_EQ(result.GetFirstOperand()->GetType(), QmPipe().GetType());
    EXPECT_EQ(static_cast<const QmPipe*>(result.GetFirstOperand())->m_adValues[1], 6.0);
  }
}

TEST_F(CsgRecordKinds, NestingDeeperThanTheBoundIsRefused) {
  // n boolean results, each the first operand of the one before, the
  // innermost with a null first operand: up to the bound the chain reads
  // whole; one more level is refused as corrupt data, without running out
  // of stack however deep the stream claims to go.
  QmCstPtr<QmBooleanResult> empty(new QmBooleanResult);
  // Writes the chain flat, with loops and no nested objects, so the depth of the stream is not
  // limited by recursion in the writer. For n = 2 the stream is: head 0 with flag 1, head 1 with
  // flag 1, the id 0, then two zero flags.
  const auto chain = [&](uint32_t n) {
    QmSerializationHelper writeData(6200);
    return Write(writeData, [&](QmSerialization& w) {
      for (uint32_t i = 0; i < n; ++i) {
        w.WriteTypeId(1000104);
        QmCsgNativeRecords::WriteOperandContent(*empty, w);
        // The level number goes out as the operation, followed by the flag that announces the next
        // level as first operand.
        w.WriteUnsignedInteger(i);
        w.WriteBoolean(1);
      }
      // Ends the chain: the innermost result has its flag set and finds the id 0, which for this
      // field is a valid null operand and not an error as in the offset primitive.
      w.WriteTypeId(0);
      // One absent second operand for each level, read from the innermost result outwards as the
      // nested reads return.
      for (uint32_t i = 0; i < n; ++i) w.WriteBoolean(0);
    });
  };
  // Taken from the reader's own constant, so the test follows if the bound is changed.
  const uint32_t bound = QmCsgEntityFields::kMaxNesting;
  {
    QmDeserializationHelper readData(6200);
    QmCstPtr<QmStep> out;
    ASSERT_NE(Read(chain(bound), readData, [&](QmDeserialization& r) { return ReadOperand(r, out); }), 0);
    uint32_t depth = 0;
    // Counts the results by following first operands until the null at the end. The count has to
    // equal the bound, which shows that no level was cut off without an error.
    for (const QmCsgBooleanOperand* at = static_cast<const QmCsgBooleanOperand*>(out.Get()); at != nullptr;
         at = at->GetFirstOperand())
      ++depth;
    EXPECT_EQ(depth, bound);
  }
  // The first number is the smallest depth that must fail and pins the edge exactly. The second
  // goes far beyond it, where a reader that recursed first and checked later could use up its
  // stack.
  for (uint32_t n : {bound + 1, 20 * bound}) {
    SCOPED_TRACE(n);
    const Written written = chain(n);
    QmDeserializationHelper readData(6200);
    Reader r(written, readData);
    QmCstPtr<QmStep> out;
    EXPECT_EQ(ReadOperand(r.reader, out), 0);
    EXPECT_EQ(r.reader.GetError(), 1u);
  }
}

}  // namespace
