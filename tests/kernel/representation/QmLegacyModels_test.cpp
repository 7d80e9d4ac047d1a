// The legacy faceted B-rep and the legacy models that hold one part.
#include <gtest/gtest.h>

#include "QmBrepModelTestSupport.h"
#include "QmSampleBodies.h"
#include "core/QmGraphics.h"
#include "core/QmHandOut.h"
#include "representation/QmOldFacetedModels.h"
#include "representation/QmRepresentationItemServices.h"
#include "representation/QmTessellationRequest.h"
#include "tessellation/Qm3DTessData.h"
#include "qmkgeom/QmKGeomTrace.h"
#include "tessellation/Qm3DWireTessData.h"
#include "tessellation/QmPolyBrepData.h"
#include "tessellation/anytessdata/QmStoredSTessData.h"
#include "tessellation/anytessdata/QmStoredWTessData.h"

namespace {

using breptest::NewBody;

// Over the library's own stored-tessellation entries; the poly B-rep
// entries (subsystem 15, not built yet) have stand-ins where a test needs
// them. The fixture restores the tables.
class QmLegacyModels : public breptest::BrepModelTest {};

using breptest::StoredFromRecords;

// Three face records of one triangle each, stored; their points span
// (0, 0, 0)-(1, 2, 3).
// Count 0: the item that takes it owns it.
QmAnyTessData* StoredSurface() {
  // The local pointer holds the stored form while it is checked, and QmHandOut then gives it up
  // without destroying it. A caller must therefore pass the result straight to an owner, as the
  // QmOldPolyBrep constructor calls below do; a dropped result would leak.
  QmCstPtr<QmAnyTessData> stored = StoredFromRecords(3);
  EXPECT_TRUE(stored);
  return QmHandOut(stored);
}

// Each item is checked against its direct base and against 1000050, which all four share. For
// QmOldPolyBrep the two are the same number, so its second check adds nothing; for the others it
// shows that IsKindOf climbs past the direct base.
TEST_F(QmLegacyModels, Identities) {
  struct Case {
    QmRepresentationItem* item;
    uint32_t type;
    uint32_t base;
    const char* name;
  };
  QmOldPolyBrep poly;
  QmOldFacetedSurface surface;
  QmOldFacetedSolidBrep faceted;
  QmOldManifoldSolidBrep manifold;
  const Case cases[] = {{&poly, 1000087, 1000050, "QmOldPolyBrep"},
                        {&surface, 1000030, 1000027, "QmOldFacetedSurface"},
                        {&faceted, 1000029, 1000025, "QmOldFacetedSolidBrep"},
                        {&manifold, 1000026, 1000025, "QmOldManifoldSolidBrep"}};
  for (const Case& c : cases) {
    EXPECT_EQ(c.item->GetType(), c.type);
    EXPECT_TRUE(c.item->IsKindOf(c.base)) << c.name;
    EXPECT_TRUE(c.item->IsKindOf(1000050)) << c.name;
    EXPECT_STREQ(c.item->GetClassName(), c.name);
  }
}

TEST_F(QmLegacyModels, PolyBrepCountsAndBoxes) {
  QmCstPtr<QmOldPolyBrep> empty(new QmOldPolyBrep);
  EXPECT_EQ(empty->GetNumberOfGeometricEntities(), 0u);
  EXPECT_TRUE(empty->HasNoGeometry());
  // The box starts with six different values, so the comparison after the failed call shows that
  // ComputeBoundingBox leaves its argument alone when there is nothing to measure.
  QmgBox box(1, 2, 3, 4, 5, 6);
  EXPECT_EQ(empty->ComputeBoundingBox(box, 0), 0xFFFFFFFFu);
  EXPECT_EQ(box, QmgBox(1, 2, 3, 4, 5, 6));
  EXPECT_EQ(empty->FirstOwnOperation(), 0xFFFFFFFFu);

  // The poly B-rep queries wait for their subsystem: stand-ins.
  QmRepresentationItemServices& s = RepresentationItemServices();
  s.polyBrepEntityCount = [](const QmPolyBrepData&) { return 4u; };
  s.polyBrepBox = [](QmPolyBrepData&, QmgBox& b) {
    b = QmgBox(0, 0, 0, 1, 1, 1);
    return 0u;
  };
  QmCstPtr<QmOldPolyBrep> poly(new QmOldPolyBrep(StoredSurface(), new QmPolyBrepData));
  // HasNoGeometry stays true although the item now has a stored form and poly data, so it does not
  // tell a filled item from an empty one.
  EXPECT_TRUE(poly->HasNoGeometry());
  EXPECT_EQ(poly->GetNumberOfGeometricEntities(), 3u);  // the stored triangles
  EXPECT_EQ(poly->ComputeBoundingBox(box, 0), 0u);
  EXPECT_EQ(box, QmgBox(0, 0, 0, 1, 1, 1));  // the poly data comes first
  // The stored form is dropped before a computed one is set. The checks below therefore fix that
  // either kind of triangles goes before the poly data, but not which of the two would win if both
  // were present.
  poly->m_pStoredTessellation = nullptr;
  QmCstPtr<Qm3DTessData> computed(new Qm3DTessData);
  QmCstPtr<QmArrayOfTessData> records(new QmArrayOfTessData);
  breptest::AddFaceRecords(*records, 2);
  ASSERT_EQ(BrepTessellators().buildOutput(*records, *computed), 0u);
  poly->SetTessellation(computed.Get());
  EXPECT_EQ(poly->GetNumberOfGeometricEntities(), 2u);  // the computed triangles
  poly->RemoveTessellation(false);
  EXPECT_EQ(poly->GetNumberOfGeometricEntities(), 4u);  // the poly data's entities
  QmCstPtr<QmOldPolyBrep> storedOnly(new QmOldPolyBrep(StoredSurface(), nullptr));
  EXPECT_EQ(storedOnly->ComputeBoundingBox(box, 0), 0u);
  EXPECT_EQ(box, QmgBox(0, 0, 0, 1, 2, 3));

  QmTArray<QmOldPolyBrep*> breps;
  EXPECT_EQ(poly->GetPolyBreps(breps), 0u);
  ASSERT_EQ(breps.GetCount(), 1u);
  EXPECT_EQ(breps[0], poly.Get());
}

// A wire tessellation is refused with 200 and the surface one set before stays in place. Null is a
// valid argument and clears the slot, so clearing and refusing must stay separate paths.
TEST_F(QmLegacyModels, PolyBrepTessellationKinds) {
  QmOldPolyBrep poly;
  QmCstPtr<Qm3DTessData> surface(new Qm3DTessData);
  QmCstPtr<Qm3DWireTessData> wire(new Qm3DWireTessData);
  EXPECT_EQ(poly.SetTessellation(surface.Get()), 0u);
  EXPECT_EQ(poly.SetTessellation(wire.Get()), 200u);
  EXPECT_EQ(poly.GetTessellation(), surface.Get());
  EXPECT_EQ(poly.SetTessellation(nullptr), 0u);
  EXPECT_EQ(poly.GetTessellation(), nullptr);
}

TEST_F(QmLegacyModels, PolyBrepConvertTessellation) {
  struct Case {
    uint8_t keep;
    bool storedAfter;
  };
  // m_ucKeepStoredForm decides whether the stored form survives a successful conversion: with 0 it
  // is released, with 1 the item ends up holding both forms.
  for (const Case c : {Case{0, false}, Case{1, true}}) {
    QmCstPtr<QmOldPolyBrep> poly(new QmOldPolyBrep(StoredSurface(), nullptr));
    QmTessellationRequest request;
    request.m_ucKeepStoredForm = c.keep;
    EXPECT_EQ(poly->ConvertTessellation(request), 0u);
    ASSERT_NE(poly->GetTessellation(), nullptr);
    EXPECT_EQ(poly->GetTessellation()->GetNumberOfFaces(), 3u);
    // A count of 1 means that the item is the sole owner of the new tessellation; a higher count
    // would point to a reference that the conversion forgot to release.
    EXPECT_EQ(poly->GetTessellation()->GetReferenceCount(), 1u);
    EXPECT_EQ(poly->GetStoredTessellation() != nullptr, c.storedAfter);
    QmBaseTessData* first = poly->GetTessellation();
    // The second call succeeds and leaves the same object in place. In the first case the stored
    // form is already gone, so the check for a computed tessellation has to come before the check
    // for a stored one, or this call would fail.
    EXPECT_EQ(poly->ConvertTessellation(request), 0u);  // already computed
    EXPECT_EQ(poly->GetTessellation(), first);
  }
  // With neither form there is nothing to convert, and the status is 0xFFFFFFFF rather than the
  // 200 that a computed form of the wrong kind gives below.
  QmOldPolyBrep none;
  QmTessellationRequest request;
  EXPECT_EQ(none.ConvertTessellation(request), 0xFFFFFFFFu);
  // A computed form of the wrong kind (a stored wire form gives wires) is
  // refused and the stored one kept.
  QmCstPtr<QmOldPolyBrep> wired(new QmOldPolyBrep(new QmStoredWTessData, nullptr));
  EXPECT_EQ(wired->ConvertTessellation(request), 200u);
  EXPECT_NE(wired->GetStoredTessellation(), nullptr);
  EXPECT_EQ(wired->GetTessellation(), nullptr);
  // A failed conversion keeps the stored form and makes no computed one.
  RepresentationItemServices().storedToComputed = nullptr;  // the fixture restores it
  QmCstPtr<QmOldPolyBrep> unconverted(new QmOldPolyBrep(StoredSurface(), nullptr));
  EXPECT_EQ(unconverted->ConvertTessellation(request), 0xFFFFFFFFu);
  EXPECT_NE(unconverted->GetStoredTessellation(), nullptr);
  EXPECT_EQ(unconverted->GetTessellation(), nullptr);
}

// Clone duplicates the poly data and a surface stored form, and leaves out the computed
// tessellation, the graphics and a wire stored form. The source gets all of the surface parts
// first, so that each omission shows.
TEST_F(QmLegacyModels, PolyBrepCopyKeepsOnlySurfaceStoredForms) {
  // The poly data's copy waits for its subsystem: a stand-in.
  RepresentationItemServices().copyPolyBrepData = [](const QmPolyBrepData&) { return new QmPolyBrepData; };
  QmCstPtr<QmOldPolyBrep> source(new QmOldPolyBrep(StoredSurface(), new QmPolyBrepData));
  source->SetTessellation(QmCstPtr<Qm3DTessData>(new Qm3DTessData).Get());
  source->SetGraphics(new QmGraphics);
  // The source's pointers are noted before the copy. Comparing them afterwards shows that Clone
  // duplicated the parts and did not move them out of the source or replace them there.
  QmAnyTessData* stored = source->GetStoredTessellation();
  QmPolyBrepData* data = source->m_pPolyBrepData.Get();

  QmCstPtr<QmOldPolyBrep> copy(source->Clone());
  EXPECT_EQ(copy->GetGraphics(), nullptr);
  EXPECT_EQ(copy->GetTessellation(), nullptr);
  ASSERT_NE(copy->m_pPolyBrepData.Get(), nullptr);
  EXPECT_NE(copy->m_pPolyBrepData.Get(), data);
  ASSERT_NE(copy->GetStoredTessellation(), nullptr);
  EXPECT_NE(copy->GetStoredTessellation(), stored);
  EXPECT_EQ(copy->GetStoredTessellation()->GetNumberOfFaceTessData(), 3u);
  EXPECT_EQ(source->GetStoredTessellation(), stored);
  EXPECT_EQ(source->m_pPolyBrepData.Get(), data);
  EXPECT_NE(source->GetTessellation(), nullptr);

  QmCstPtr<QmOldPolyBrep> wire(new QmOldPolyBrep(new QmStoredWTessData, nullptr));
  QmCstPtr<QmOldPolyBrep> wireCopy(wire->Clone());
  EXPECT_EQ(wireCopy->GetStoredTessellation(), nullptr);

  // Poly data that cannot be copied is missing from the copy, and traced.
  RepresentationItemServices().copyPolyBrepData = [](const QmPolyBrepData&) -> QmPolyBrepData* { return nullptr; };
  // Clearing the trace first makes sure that the entry read below comes from this Clone and not
  // from an earlier step. The copy is still made when its data cannot be, so a caller learns of
  // the loss from the trace with status 22 or from the null member.
  QmKGeomClearTrace();
  QmCstPtr<QmOldPolyBrep> withoutData(source->Clone());
  EXPECT_EQ(withoutData->m_pPolyBrepData.Get(), nullptr);
  QmKGeomTraceEntry last;
  ASSERT_TRUE(QmKGeomLastTrace(&last));
  EXPECT_EQ(last.status, 22u);
}

TEST_F(QmLegacyModels, ConvertToOldBrep) {
  // The start value is a non-null dummy that is never dereferenced. It makes the null check after
  // the failed call meaningful: ConvertToOldBrep has to clear its out argument on failure too.
  QmOldBrep* out = reinterpret_cast<QmOldBrep*>(1);
  QmCstPtr<QmOldPolyBrep> wire(new QmOldPolyBrep(new QmStoredWTessData, nullptr));
  EXPECT_EQ(wire->ConvertToOldBrep(out), 0xFFFFFFFFu);
  EXPECT_EQ(out, nullptr);

  // A stored form without content gives no body.
  QmCstPtr<QmOldPolyBrep> hollow(new QmOldPolyBrep(new QmStoredSCalcTessData, nullptr));
  EXPECT_EQ(hollow->ConvertToOldBrep(out), 0xFFFFFFFFu);
  EXPECT_EQ(out, nullptr);
  QmCstPtr<QmOldPolyBrep> poly(new QmOldPolyBrep(StoredSurface(), nullptr));
  {
    // The whole table is saved and put back inside the test, because the successful conversion
    // further down needs the builder again; waiting for the fixture to restore it would be too
    // late.
    const QmRepresentationItemServices saved = RepresentationItemServices();
    RepresentationItemServices().storedToBrepData = nullptr;
    EXPECT_EQ(poly->ConvertToOldBrep(out), 0xFFFFFFFFu);  // no builder
    EXPECT_EQ(out, nullptr);
    RepresentationItemServices() = saved;
  }
  poly->SetGraphics(new QmGraphics);
  poly->GetGraphics()->m_usLayer = 4;
  poly->SetNameW(u"faceted");
  ASSERT_EQ(poly->ConvertToOldBrep(out), 0u);
  // The body item arrives uncounted, so this pointer makes the count 1 and becomes its owner. The
  // reference check on the next line would show 2 if the conversion had kept one of its own.
  QmCstPtr<QmOldBrep> brep(out);
  EXPECT_EQ(brep->GetReferenceCount(), 1u);
  EXPECT_EQ(brep->GetPureFaces().m_uiCount, brep->GetBrepData()->CountFaces());
  EXPECT_GT(brep->GetPureFaces().m_uiCount, 0u);
  ASSERT_NE(brep->GetGraphics(), nullptr);
  // The graphics are duplicated and not shared: the pointers differ while layer 4 is carried over.
  // A later change to the new item's graphics does not reach the faceted one.
  EXPECT_NE(brep->GetGraphics(), poly->GetGraphics());
  EXPECT_EQ(brep->GetGraphics()->m_usLayer, 4u);
  EXPECT_EQ(std::u16string(brep->GetName()), u"faceted");
}

TEST_F(QmLegacyModels, FacetedModelsShareTheirPart) {
  QmCstPtr<QmOldPolyBrep> part(new QmOldPolyBrep(StoredSurface(), nullptr));
  QmCstPtr<QmOldFacetedSolidBrep> solid(new QmOldFacetedSolidBrep);
  QmCstPtr<QmOldFacetedSurface> surface(new QmOldFacetedSurface);
  EXPECT_EQ(solid->GetNumberOfGeometricEntities(), 0u);
  QmTArray<QmOldPolyBrep*> breps;
  // The null entry is there to show that GetPolyBreps empties the array even when the model has no
  // part to report; without it a call that did nothing would pass as well.
  breps.Append(nullptr);
  EXPECT_EQ(solid->GetPolyBreps(breps), 0u);
  EXPECT_EQ(breps.GetCount(), 0u);

  // The setter takes a pointer to the general item type, so the compiler accepts any item and the
  // kind has to be checked at run time. The call with a QmOldBrep two lines below relies on that
  // check.
  solid->SetOldPolyBrep(QmCstPtr<QmRepresentationItem>(part.Get()));
  surface->SetOldPolyBrep(QmCstPtr<QmRepresentationItem>(part.Get()));
  solid->SetOldPolyBrep(QmCstPtr<QmRepresentationItem>(new QmOldBrep));  // wrong kind: unchanged
  EXPECT_EQ(solid->GetOldPolyBrep(), part.Get());
  EXPECT_EQ(solid->GetOldBrep(), nullptr);
  EXPECT_EQ(solid->GetNumberOfGeometricEntities(), 3u);  // the part's stored triangles
  EXPECT_EQ(surface->GetNumberOfGeometricEntities(), 3u);
  EXPECT_EQ(surface->GetPolyBreps(breps), 0u);
  ASSERT_EQ(breps.GetCount(), 1u);
  EXPECT_EQ(breps[0], part.Get());

  // The tessellation operations go to the part.
  QmCstPtr<Qm3DTessData> tessellation(new Qm3DTessData);
  EXPECT_EQ(surface->SetTessellation(tessellation.Get()), 0u);
  EXPECT_EQ(part->GetTessellation(), tessellation.Get());
  // Set through the surface model, the tessellation is also seen through the solid, since both
  // forward to the same part. Changing it for one model changes it for every model that shares the
  // part.
  EXPECT_EQ(solid->GetTessellation(), tessellation.Get());
  EXPECT_EQ(QmOldFacetedSurface().SetTessellation(tessellation.Get()), 0xFFFFFFFFu);

  solid->SetGraphics(new QmGraphics);
  QmCstPtr<QmOldFacetedSolidBrep> copy(solid->Clone());
  QmCstPtr<QmOldFacetedSolidBrep> deep(solid->DeepClone());
  QmCstPtr<QmOldFacetedSurface> surfaceCopy(surface->Clone());
  EXPECT_EQ(copy->GetOldPolyBrep(), part.Get());
  EXPECT_EQ(deep->GetOldPolyBrep(), part.Get());
  EXPECT_EQ(surfaceCopy->GetOldPolyBrep(), part.Get());
  EXPECT_NE(deep->GetGraphics(), nullptr);
  // The six references are the local pointer, solid, surface, copy, deep and surfaceCopy. Both
  // Clone and DeepClone thus add a reference to the part instead of duplicating it.
  EXPECT_EQ(part->GetReferenceCount(), 6u);
  EXPECT_EQ(solid->GetOldPolyBrep(), part.Get());
}

// Here Clone gives the copy its own B-rep item and its own body, whereas DeepClone shares the part
// with the source. This is the reverse of what the two names suggest, so choose between them by
// this behaviour.
TEST_F(QmLegacyModels, ManifoldCopyHasItsOwnBrep) {
  QmCstPtr<QmOldBrep> part(new QmOldBrep(CreateSampleUnitCube()));
  QmCstPtr<QmOldManifoldSolidBrep> solid(new QmOldManifoldSolidBrep);
  EXPECT_EQ(solid->GetNumberOfGeometricEntities(), 0u);
  solid->SetOldBrep(QmCstPtr<QmRepresentationItem>(part.Get()));
  EXPECT_EQ(solid->GetNumberOfGeometricEntities(), 6u);

  QmCstPtr<QmOldManifoldSolidBrep> copy(solid->Clone());
  ASSERT_NE(copy->GetOldBrep(), nullptr);
  EXPECT_NE(copy->GetOldBrep(), part.Get());
  EXPECT_NE(copy->m_pBrep->GetBrepData(), part->GetBrepData());
  EXPECT_EQ(copy->GetNumberOfGeometricEntities(), 6u);
  EXPECT_EQ(solid->GetOldBrep(), part.Get());

  QmCstPtr<QmOldManifoldSolidBrep> deep(solid->DeepClone());
  EXPECT_EQ(deep->GetOldBrep(), part.Get());
  // An empty pointer clears the part. The faceted setter in the test above ignores an item of the
  // wrong kind, so null must not be treated like a failed kind check.
  solid->SetOldBrep(QmCstPtr<QmRepresentationItem>());
  EXPECT_EQ(solid->GetOldBrep(), nullptr);
}

}  // namespace
