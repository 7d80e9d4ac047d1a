// Kernel data riding on NURBS-library entities: source links shared by
// copies and gone with their last holder, modeller attributes and typed
// records copied both ways with their flags.
#include "zrlibwrapper/QmGxAttributeTransfer.h"

#include <gtest/gtest.h>

#include <memory>

#include "core/QmArrayOfModellerAttributes.h"
#include "core/QmGraphics.h"
#include "geomlib/base/GxAttribute.h"
#include "geomlib/base/GxContext.h"
#include "geomlib/curves/GxBSplineCurve.h"
#include "qmkgeom/QmgAdditionalDataBaseTypes.h"
#include "zrlibwrapper/QmGxPointerAttribute.h"
#include "zrlibwrapper/QmGxSourceForGx.h"

namespace {

struct CurveDeleter {
  void operator()(GxCurve* curve) const { delete curve; }
};
using CurvePtr = std::unique_ptr<GxCurve, CurveDeleter>;

// A straight line from (0, 0, 0) to (1, 0, 0), there only to carry attributes. The status is
// checked with EXPECT because ASSERT cannot be used in a function that returns a value; callers
// own the result.
CurvePtr Entity(GxContext* context) {
  GxBSplineCurve* line = nullptr;
  EXPECT_EQ(GxBSplineCurve::CreateLine(context, 3, GxVector3d{0, 0, 0}, GxVector3d{1, 0, 0}, line), kGxSuccess);
  return CurvePtr(line);
}

CurvePtr CopyOf(GxContext* context, const GxCurve& curve) {
  GxCurve* copy = nullptr;
  EXPECT_EQ(curve.Copy(context, &copy), kGxSuccess);
  return CurvePtr(copy);
}

// A counted object that tells when it goes.
struct Watched : QmgCountedObject {
  // The flag is borrowed and written by the destructor, so it has to outlive the object.
  explicit Watched(bool* gone) : m_pGone(gone) {}
  ~Watched() override { *m_pGone = true; }
  bool* m_pGone;
};

}  // namespace

TEST(QmGxAttributeTransfer, SourceLinksAreSharedByCopiesAndGoWithTheLast) {
  // Declared first so that it is destroyed last: the curves and attributes below are created in
  // it.
  GxContext context(0, 0, 0, 0);
  CurvePtr entity = Entity(&context);
  QmGraphics graphics(7, QmString(), 3, 5, 0);
  EXPECT_EQ(AttachGraphicsSource(entity.get(), graphics), 0u);
  auto* source = dynamic_cast<QmGxSourceForGx*>(GetGraphicsSource(entity.get()));
  ASSERT_NE(source, nullptr);
  EXPECT_EQ(source->GetGraphics().m_usLayer, 3);
  EXPECT_EQ(source->GetGraphics().m_usStyle, 5);
  // The link holds the only reference; the pointer fetched above is a plain one and adds none.
  EXPECT_EQ(source->GetReferenceCount(), 1u);

  // A copy's link holds the same source.
  CurvePtr copy = CopyOf(&context, *entity);
  ASSERT_EQ(GetGraphicsSource(copy.get()), source);
  EXPECT_EQ(source->GetReferenceCount(), 2u);
  bool gone = false;
  // A new object starts with a count of 0, so the link's reference becomes its only one and the
  // test must not delete it.
  auto* watched = new Watched(&gone);
  // This entity already holds a link, and the status expected is 1000, not the 0 of the first
  // attachment.
  EXPECT_EQ(SetSourceAttribute(copy.get(), watched), 1000u);
  EXPECT_EQ(GetGraphicsSource(copy.get()), watched);
  EXPECT_EQ(source->GetReferenceCount(), 1u);  // the copy's old link went
  GxTA<GxAttribute*> attributes;
  copy->GetAttributes(attributes);
  // One attribute, not two: the new link takes the place of the old one instead of standing beside
  // it.
  EXPECT_EQ(attributes.GetCount(), 1u);
  // Reset by hand because the copy is declared before the flag: left to the end of the scope, it
  // would write to the flag after the flag's lifetime.
  copy.reset();
  EXPECT_TRUE(gone);

  // Replacing a link shared by two entities leaves the other one's intact.
  gone = false;
  CurvePtr other = Entity(&context);
  auto* shared = new (&context) QmGxPointerAttribute(kQmGxSourceAttribute, new Watched(&gone), kGxAttributeShare, 0);
  other->AddAttribute(shared);
  CurvePtr sharing = CopyOf(&context, *other);
  // With the share behaviour both entities hold the very same attribute object, not two attributes
  // with one source.
  ASSERT_EQ(sharing->FindAttribute(kQmGxSourceAttribute), shared);
  // A null source takes the link off this entity. It must not clear the pointer inside the
  // attribute, which the sharing entity still uses.
  EXPECT_EQ(SetSourceAttribute(other.get(), nullptr), 1000u);
  EXPECT_FALSE(gone);
  EXPECT_NE(GetGraphicsSource(sharing.get()), nullptr);
  EXPECT_EQ(GetGraphicsSource(other.get()), nullptr);
  sharing.reset();
  EXPECT_TRUE(gone);
}

TEST(QmGxAttributeTransfer, PointerAttributesHoldOneReference) {
  GxContext context(0, 0, 0, 0);
  bool gone = false;
  auto* object = new Watched(&gone);
  // Keeps the object alive once both attributes are deleted, so that its count can still be read.
  object->AddReference();  // the test's own
  auto* attribute = new (&context) QmGxPointerAttribute(kQmGxSourceAttribute, object, kGxAttributeClone, 0);
  EXPECT_EQ(object->GetReferenceCount(), 2u);
  // Setting the pointer already held must leave the count as it was, at 2.
  attribute->SetPointer(object);
  EXPECT_EQ(object->GetReferenceCount(), 2u);
  EXPECT_TRUE(attribute->IsKindOf(kGxClassPointerAttribute));
  EXPECT_EQ(attribute->GetTypeId(), kGxClassPointerAttribute);
  GxAttribute* clone = attribute->Clone(&context);
  ASSERT_NE(clone, nullptr);
  EXPECT_EQ(static_cast<GxPointerAttribute*>(clone)->GetPointer(), object);
  // One reference each for the test, the attribute and its clone.
  EXPECT_EQ(object->GetReferenceCount(), 3u);
  // Through the base class too, the reference moves.
  static_cast<GxPointerAttribute*>(clone)->SetPointer(nullptr);
  EXPECT_EQ(object->GetReferenceCount(), 2u);
  // The clone's pointer is null by now, so deleting it gives nothing back; deleting the attribute
  // takes the count from 2 to 1.
  delete clone;
  delete attribute;
  EXPECT_EQ(object->GetReferenceCount(), 1u);
  EXPECT_FALSE(gone);
  QmgCountedObject::Release(object);
  EXPECT_TRUE(gone);
}

TEST(QmGxAttributeTransfer, ModellerAttributesAndTypedRecordsCopyBothWays) {
  GxContext context(0, 0, 0, 0);
  CurvePtr entity = Entity(&context);
  QmGxSourceForGx kernel;  // any kernel entity
  auto* attributes = new QmArrayOfModellerAttributes;
  attributes->Append(QmModellerAttribute());
  attributes->Append(QmModellerAttribute());
  kernel.AddAdditionalData(attributes);
  EXPECT_EQ(CopyModellerAttributesToGx(&kernel, entity.get()), 0u);
  // A second, empty entity, so whatever is found on it can only have come through the curve's
  // attributes.
  QmGxSourceForGx back;
  EXPECT_EQ(CopyModellerAttributesToKernel(entity.get(), &back), 0u);
  const QmgCountedPtr<QmgAdditionalData> found = back.FindAdditionalData(kQmKindModellerAttributes);
  ASSERT_TRUE(found);
  EXPECT_NE(found.Get(), attributes);  // a copy
  EXPECT_EQ(static_cast<const QmArrayOfModellerAttributes&>(*found).GetCount(), 2u);

  // Records: clone flag 1 -> cloned -> 1; clone flag 0 -> dropped -> 0;
  // a shared attribute comes back with clone flag 0; flag byte 1 only
  // for flag word 1.
  struct Case {
    uint32_t kind;
    uint8_t cloneFlag, flagByte;
  };
  const Case cases[] = {{106, 1, 1}, {107, 0, 0}, {108, 1, 0}};
  // Records pile up on the same three entities from case to case; the distinct kinds keep them
  // apart.
  for (const Case& c : cases) {
    auto* record = new QmgAdditionalDataBaseTypes(c.kind, c.cloneFlag, c.flagByte);
    // The kind doubles as content, so a record returned under the wrong identifier shows. The
    // characters stay empty to check that an empty array comes back empty.
    record->m_aiIntegers.Append(static_cast<int32_t>(c.kind));
    record->m_adDoubles.Append(0.5);
    record->m_adDoubles.Append(-2.0);
    kernel.AddAdditionalData(record);
    EXPECT_EQ(CopyGenericAttributeToGx(&kernel, entity.get(), c.kind), 0u);
    const GxAttribute* attribute = entity->FindAttribute(c.kind);
    ASSERT_NE(attribute, nullptr) << c.kind;
    EXPECT_EQ(attribute->GetBehaviour(), c.cloneFlag == 1 ? kGxAttributeClone : kGxAttributeStay) << c.kind;
    EXPECT_EQ(CopyGenericAttributeToKernel(entity.get(), &back, c.kind), 0u);
    const QmgCountedPtr<QmgAdditionalData> item = back.FindAdditionalData(c.kind);
    ASSERT_TRUE(item) << c.kind;
    const auto& copy = static_cast<const QmgAdditionalDataBaseTypes&>(*item);
    EXPECT_EQ(copy.m_ucCloneFlag, c.cloneFlag) << c.kind;
    EXPECT_EQ(copy.m_ucWrittenFlag, c.flagByte) << c.kind;
    ASSERT_EQ(copy.m_adDoubles.Count(), 2u);
    EXPECT_EQ(copy.m_adDoubles[1], -2.0);
    EXPECT_EQ(copy.m_aiIntegers[0], static_cast<int32_t>(c.kind));
    EXPECT_EQ(copy.m_acCharacters.Count(), 0u);
  }
  // A combination the table lacks: shared, flag word 1 and no arrays. Only the clone behaviour
  // gives clone flag 1, so sharing is not kept on the kernel side.
  auto* shared = new (&context) GxGenericAttribute(109, kGxAttributeShare, 1, nullptr, nullptr, nullptr);
  entity->AddAttribute(shared);
  EXPECT_EQ(CopyGenericAttributeToKernel(entity.get(), &back, 109), 0u);
  const QmgCountedPtr<QmgAdditionalData> sharedBack = back.FindAdditionalData(109);
  ASSERT_TRUE(sharedBack);
  EXPECT_EQ(sharedBack->m_ucCloneFlag, 0);
  EXPECT_EQ(sharedBack->m_ucWrittenFlag, 1);

  // Missing data or another class under the identifier: nothing happens.
  CurvePtr bare = Entity(&context);
  // The kernel entity does hold modeller attributes here, copied above, so it is the null curve
  // alone that ends the call, with status 0.
  EXPECT_EQ(CopyModellerAttributesToGx(&back, nullptr), 0u);
  EXPECT_EQ(CopyGenericAttributeToGx(&kernel, bare.get(), 999), 0u);
  EXPECT_EQ(bare->FindAttribute(999), nullptr);
  // The identifier matches but the class is not a pointer attribute, so the lookup has to check
  // the class before it reads a pointer.
  bare->AddAttribute(new (&context) GxGenericAttribute(kQmGxSourceAttribute, 0, 0, nullptr, nullptr, nullptr));
  EXPECT_EQ(GetGraphicsSource(bare.get()), nullptr);
  bare->AddAttribute(new (&context) GxLongAttribute(kQmGxModellerAttributes, 4, 0, 0));
  QmGxSourceForGx untouched;
  EXPECT_EQ(CopyModellerAttributesToKernel(bare.get(), &untouched), 0u);
  EXPECT_FALSE(untouched.FindAdditionalData(kQmKindModellerAttributes));
  // The same long attribute asked for as a typed record: again status 0.
  EXPECT_EQ(CopyGenericAttributeToKernel(bare.get(), &untouched, kQmGxModellerAttributes), 0u);
  EXPECT_EQ(GetGraphicsSource(nullptr), nullptr);
}
