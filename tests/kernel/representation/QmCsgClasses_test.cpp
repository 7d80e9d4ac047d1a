// Default construction, destruction and copying of the CSG operands,
// primitives and elements: exclusive transformations and items, shared
// operands and lists.
#include <gtest/gtest.h>

#include "representation/QmBlock.h"
#include "representation/QmBooleanResult.h"
#include "representation/QmBrepPrimitive.h"
#include "representation/QmChamfer.h"
#include "representation/QmChamferElement.h"
#include "representation/QmClosePrimitive.h"
#include "representation/QmCsgPrimitive.h"
#include "representation/QmCsgSelect.h"
#include "representation/QmCtxElementEdge.h"
#include "representation/QmCtxElementFace.h"
#include "representation/QmCtxElementVariable.h"
#include "representation/QmDirectTransformationPrimitive.h"
#include "representation/QmDraft.h"
#include "representation/QmDraftElement.h"
#include "representation/QmDraftSurface.h"
#include "representation/QmElement.h"
#include "representation/QmFillet.h"
#include "representation/QmFilletElement.h"
#include "representation/QmFromUntil.h"
#include "representation/QmHalfSpaceSolid.h"
#include "representation/QmHalfSpaceSolidAgreed.h"
#include "representation/QmHalfSpaceSolidWithPoint.h"
#include "representation/QmHollow.h"
#include "representation/QmHollowCylinder.h"
#include "representation/QmHollowElement.h"
#include "representation/QmHollowSphere.h"
#include "representation/QmImportedSolid.h"
#include "representation/QmMirrorTransformationPrimitive.h"
#include "representation/QmNotSupportedPrimitive.h"
#include "representation/QmOffsetPrimitive.h"
#include "representation/QmPipe.h"
#include "representation/QmPrimitiveWithFeatureType.h"
#include "representation/QmProjectionPrimitive.h"
#include "representation/QmRightCircularCone.h"
#include "representation/QmRightCircularCylinder.h"
#include "representation/QmSgen.h"
#include "representation/QmSgenDefinition.h"
#include "representation/QmSolidOfLinearExtrusion.h"
#include "representation/QmSolidOfRevolution.h"
#include "representation/QmSolidReplica.h"
#include "representation/QmSphere.h"
#include "representation/QmSweep.h"
#include "representation/QmSweptAreaSolid.h"
#include "representation/QmThickness.h"
#include "representation/QmThicknessElement.h"
#include "representation/QmTorus.h"
#include "representation/QmTransformationPrimitive.h"
#include "representation/QmTruncatedPrism.h"
#include "representation/QmVvol.h"
#include "representation/QmBooleanOperand.h"
#include "representation/QmCsgBooleanOperand.h"
#include "representation/QmCtxElement.h"
#include "core/QmPointerAttribute.h"
#include "support/QmClassCatalogueCheck.h"

namespace {

// A class is checked only if it has a row in this table. The abstract operands and the elements
// are included, although the clone test further down leaves them out.
TEST(QmCsgClasses, EveryClassDefaultConstructsWithItsCatalogueIdentity) {
  const qm::test::QmClassCase cases[] = {
      QM_CLASS_CASE(QmBooleanOperand),  QM_CLASS_CASE(QmCsgBooleanOperand),
      QM_CLASS_CASE(QmCsgSelect),       QM_CLASS_CASE(QmCsgPrimitive),
      QM_CLASS_CASE(QmBooleanResult),   QM_CLASS_CASE(QmSolidReplica),
      QM_CLASS_CASE(QmBlock),           QM_CLASS_CASE(QmSphere),
      QM_CLASS_CASE(QmHollowSphere),    QM_CLASS_CASE(QmRightCircularCylinder),
      QM_CLASS_CASE(QmHollowCylinder),  QM_CLASS_CASE(QmRightCircularCone),
      QM_CLASS_CASE(QmTorus),           QM_CLASS_CASE(QmSweptAreaSolid),
      QM_CLASS_CASE(QmSolidOfLinearExtrusion), QM_CLASS_CASE(QmTruncatedPrism),
      QM_CLASS_CASE(QmSolidOfRevolution), QM_CLASS_CASE(QmSgen),
      QM_CLASS_CASE(QmSgenDefinition),  QM_CLASS_CASE(QmSweep),
      QM_CLASS_CASE(QmVvol),            QM_CLASS_CASE(QmPipe),
      QM_CLASS_CASE(QmOffsetPrimitive), QM_CLASS_CASE(QmBrepPrimitive),
      QM_CLASS_CASE(QmClosePrimitive),  QM_CLASS_CASE(QmHalfSpaceSolid),
      QM_CLASS_CASE(QmHalfSpaceSolidAgreed), QM_CLASS_CASE(QmHalfSpaceSolidWithPoint),
      QM_CLASS_CASE(QmFromUntil),       QM_CLASS_CASE(QmProjectionPrimitive),
      QM_CLASS_CASE(QmImportedSolid),   QM_CLASS_CASE(QmNotSupportedPrimitive),
      QM_CLASS_CASE(QmPrimitiveWithFeatureType), QM_CLASS_CASE(QmTransformationPrimitive),
      QM_CLASS_CASE(QmDirectTransformationPrimitive), QM_CLASS_CASE(QmMirrorTransformationPrimitive),
      QM_CLASS_CASE(QmChamfer),         QM_CLASS_CASE(QmDraft),
      QM_CLASS_CASE(QmFillet),          QM_CLASS_CASE(QmHollow),
      QM_CLASS_CASE(QmThickness),       QM_CLASS_CASE(QmElement),
      QM_CLASS_CASE(QmChamferElement),  QM_CLASS_CASE(QmFilletElement),
      QM_CLASS_CASE(QmHollowElement),   QM_CLASS_CASE(QmThicknessElement),
      QM_CLASS_CASE(QmCtxElement),      QM_CLASS_CASE(QmCtxElementEdge),
      QM_CLASS_CASE(QmCtxElementFace),  QM_CLASS_CASE(QmCtxElementVariable),
      QM_CLASS_CASE(QmDraftElement),    QM_CLASS_CASE(QmDraftSurface),
  };
  for (const auto& c : cases) qm::test::CheckDefaultConstruction(c);
}

// Pins start values that differ between related classes, together with some zero ones. Zeroing the
// members in a constructor would break the non-zero ones without any compile error.
TEST(QmCsgClasses, NonZeroDefaults) {
  QmSphere sphere;
  // The two flags start differently: the first is set, the second is not.
  EXPECT_TRUE(sphere.GetOperandFlag0());
  EXPECT_FALSE(sphere.GetOperandFlag1());
  EXPECT_EQ(sphere.GetTransformation(), nullptr);
  EXPECT_EQ(sphere.GetItem(), nullptr);
  EXPECT_EQ(sphere.m_auiValues.GetCount(), 0u);

  QmBlock block;
  EXPECT_TRUE(block.m_oPlacement.IsIdentity());
  EXPECT_EQ(block.m_adLengths[2], 0.0);

  QmPrimitiveWithFeatureType withType;
  EXPECT_EQ(withType.m_iFeatureType, 1000121);

  QmNotSupportedPrimitive unknown;
  // Empty and null are two states of the text. A new primitive has to start with the empty one.
  EXPECT_FALSE(unknown.m_sText.IsNull());
  EXPECT_TRUE(unknown.m_sText.IsEmpty());

  QmTransformationPrimitive transformation;
  EXPECT_EQ(transformation.m_ucFlag, 0);
  EXPECT_EQ(transformation.m_uiValue, 7u);
  QmDirectTransformationPrimitive direct;
  // direct starts with the same 7 as the plain transformation primitive, while mirror below starts
  // with 0. The default of one class cannot be carried over to the next.
  EXPECT_EQ(direct.m_uiValue, 7u);
  EXPECT_EQ(direct.m_iValue, 1);
  EXPECT_EQ(direct.m_pDirectTransformation.Get(), nullptr);
  QmMirrorTransformationPrimitive mirror;
  EXPECT_EQ(mirror.m_ucFlag, 0);
  EXPECT_EQ(mirror.m_uiValue, 0u);

  QmHalfSpaceSolidAgreed agreed;
  EXPECT_EQ(agreed.m_ucAgreed, 1);
  QmTruncatedPrism prism;
  EXPECT_EQ(prism.m_ucFirstFlag, 1);
  EXPECT_EQ(prism.m_ucSecondFlag, 1);
  QmChamferElement chamfer;
  EXPECT_EQ(chamfer.m_uiChamferType, 0u);
  EXPECT_EQ(chamfer.m_uiValue, 1u);
  QmFilletElement fillet;
  EXPECT_EQ(fillet.m_auiValues[0], 1u);
  EXPECT_EQ(fillet.m_auiValues[1], 1u);
  QmDraftElement draft;
  EXPECT_EQ(draft.m_ucPlaceItems, 1);
  EXPECT_EQ(draft.m_ucPlaceItem, 1);
  QmCtxElementFace face;
  EXPECT_EQ(face.m_ucFlag, 1);
  QmSweep sweep;
  EXPECT_TRUE(sweep.m_oPlacement.IsIdentity());

  QmHollowCylinder hollow;
  // The kind chain is checked both ways: one number must not occur in it, the other has to be
  // found at depth 1.
  EXPECT_FALSE(hollow.IsKindOf(1000109));
  EXPECT_EQ(hollow.GetKindOfDepth(1000103), 1u);
}

// An operand is the only owner of its transformation. SetTransformation adopts an object with
// count 0 and copies one that is already held elsewhere, and copying the operand copies the
// transformation too.
TEST(QmCsgClasses, TransformationIsOwnedAloneAndCopiedWithTheOperand) {
  auto* cylinder = new QmRightCircularCylinder;
  auto* fresh = new QmCartesianTransformation3d;
  cylinder->SetTransformation(fresh);  // nobody holds it: adopted
  EXPECT_EQ(cylinder->GetTransformation(), fresh);
  // The special count marks the object as having a single owner, which sets it apart from one with
  // an ordinary number of holders.
  EXPECT_EQ(fresh->GetReferenceCount(), kQmgExclusiveCount);
  // Without this case, letting go of the old transformation before storing the new one would leave
  // the operand with a deleted object.
  cylinder->SetTransformation(fresh);  // the same again: nothing
  EXPECT_EQ(cylinder->GetTransformation(), fresh);

  auto* shared = new QmCartesianTransformation3d;
  shared->AddReference();  // held elsewhere: the operand keeps a copy
  // cylinder was the only owner of fresh and replaces it here, so fresh must not be used from this
  // line on.
  cylinder->SetTransformation(shared);
  EXPECT_NE(cylinder->GetTransformation(), shared);
  // The count is still the one added by the test, so the operand has taken no hold on shared.
  EXPECT_EQ(shared->GetReferenceCount(), 1u);
  // Gives back the test's own count, which is the last one.
  QmgCountedObject::Release(shared);

  cylinder->m_dRadius = 2.0;
  cylinder->m_auiValues.Append(3u);
  cylinder->SetOperandFlag1(true);
  auto* copy = new QmRightCircularCylinder(*cylinder);
  // The count belongs to the object and not to its value: a copy starts at 0 whatever the source
  // has.
  EXPECT_EQ(copy->GetReferenceCount(), 0u);
  ASSERT_NE(copy->GetTransformation(), nullptr);
  // Two operands cannot both be the only owner of one object, so the copy needs a transformation
  // of its own.
  EXPECT_NE(copy->GetTransformation(), cylinder->GetTransformation());
  EXPECT_EQ(copy->GetTransformation()->GetReferenceCount(), kQmgExclusiveCount);
  EXPECT_EQ(copy->m_dRadius, 2.0);
  EXPECT_EQ(copy->m_auiValues[0], 3u);
  EXPECT_TRUE(copy->GetOperandFlag1());
  EXPECT_EQ(copy->GetItem(), nullptr);
  // Nobody counts the copy, so it is deleted directly. Its transformation goes with it and the one
  // of cylinder stays.
  delete copy;
  delete cylinder;  // ASan reports the transformation if it leaks
}

// SetItem makes the primitive the only owner, in the same way as SetTransformation. The item is
// deleted either when it is replaced or with the primitive, and both ways are taken here.
TEST(QmCsgClasses, ItemIsOwnedAloneAndDeletedWithThePrimitive) {
  auto* primitive = new QmPipe;
  auto* item = new QmRepresentationItem;
  primitive->SetItem(item);
  EXPECT_EQ(item->GetReferenceCount(), kQmgExclusiveCount);
  // The local pointer item is dangling after this call.
  primitive->SetItem(nullptr);  // deletes it
  EXPECT_EQ(primitive->GetItem(), nullptr);
  // A second item is set so that the destructor has something to delete. Nothing is asserted about
  // it; a leak or a double deletion would show up only in a run with a memory checker.
  primitive->SetItem(new QmRepresentationItem);
  delete primitive;
}

// Two kinds of member behave differently in a copy. Counted pointers and list elements are shared
// and gain a count, while members filled through Adopt have one owner and are duplicated.
TEST(QmCsgClasses, CopiesShareOperandsAndListsAndOwnTheirExclusiveMembers) {
  auto* first = new QmSphere;
  auto* second = new QmBlock;
  QmBooleanResult result;
  result.m_uiOperation = 2;
  // The counted pointer takes the new object from count 0 to 1, so the operands need no delete in
  // this test.
  result.m_pFirstOperand = first;
  result.m_pSecondOperand = second;
  {
    QmBooleanResult copy(result);
    EXPECT_EQ(copy.m_uiOperation, 2u);
    EXPECT_EQ(copy.m_pFirstOperand.Get(), first);
    EXPECT_EQ(first->GetReferenceCount(), 2u);
    EXPECT_EQ(second->GetReferenceCount(), 2u);
  }
  EXPECT_EQ(first->GetReferenceCount(), 1u);

  QmFillet fillet;
  auto* element = new QmFilletElement;
  fillet.m_apElements.Append(element);
  QmFillet filletCopy(fillet);
  ASSERT_EQ(filletCopy.m_apElements.GetCount(), 1u);
  EXPECT_EQ(filletCopy.m_apElements.GetAt(0), element);
  // The copied list is a list of its own but holds the same element: one count comes from fillet,
  // one from filletCopy. A change to the element is therefore seen through both.
  EXPECT_EQ(element->GetReferenceCount(), 2u);

  QmSolidReplica replica;
  replica.m_pSolid = new QmRepresentationItem;
  // The solid above is assigned and so counted, the placement is adopted and so exclusive. The
  // same copy has to share the first and duplicate the second.
  replica.m_pPlacement.Adopt(new QmCartesianTransformation3d);
  QmSolidReplica replicaCopy(replica);
  EXPECT_EQ(replicaCopy.m_pSolid.Get(), replica.m_pSolid.Get());
  EXPECT_EQ(replica.m_pSolid->GetReferenceCount(), 2u);
  ASSERT_NE(replicaCopy.m_pPlacement.Get(), nullptr);
  EXPECT_NE(replicaCopy.m_pPlacement.Get(), replica.m_pPlacement.Get());

  QmDirectTransformationPrimitive direct;
  direct.m_iValue = -4;
  direct.m_pDirectTransformation.Adopt(new QmCartesianTransformation3d);
  QmDirectTransformationPrimitive directCopy(direct);
  EXPECT_EQ(directCopy.m_iValue, -4);
  // This value was never set in the test, so the copy shows the default 7 carried over.
  EXPECT_EQ(directCopy.m_uiValue, 7u);
  ASSERT_NE(directCopy.m_pDirectTransformation.Get(), nullptr);
  EXPECT_NE(directCopy.m_pDirectTransformation.Get(), direct.m_pDirectTransformation.Get());

  QmNotSupportedPrimitive unknown;
  unknown.m_sText = QmString(u"sheet metal");
  QmNotSupportedPrimitive unknownCopy(unknown);
  EXPECT_EQ(unknownCopy.m_sText.GetText(), unknown.m_sText.GetText());

  QmSgen sgen;
  sgen.m_apDefinitions.Append(new QmSgenDefinition);
  sgen.m_apContours.Append(new QmRepresentationItem);
  sgen.m_ucSecondFlag = 1;
  QmSgen sgenCopy(sgen);
  // Both lists keep pointers to the same objects; copying an sgen does not copy its definitions or
  // contours.
  EXPECT_EQ(sgenCopy.m_apDefinitions.GetAt(0), sgen.m_apDefinitions.GetAt(0));
  EXPECT_EQ(sgenCopy.m_apContours.GetAt(0), sgen.m_apContours.GetAt(0));
  EXPECT_EQ(sgenCopy.m_ucSecondFlag, 1);
}

TEST(QmCsgClasses, ImportedSolidCopySharesItsObjectAndItsLinkedObject) {
  constexpr uint32_t kLinkedPointer = 10151;
  auto* linked = new QmSphere;
  QmImportedSolid solid;
  solid.m_pObject = new QmBlock;
  // From here on the attribute holds linked, which was created with count 0. The assertion stops
  // the test if the attribute is not accepted, because the lookups below depend on it.
  ASSERT_EQ(solid.AddAdditionalData(new QmPointerAttribute(kLinkedPointer, linked, 1, 0)), 0u);
  QmImportedSolid copy(solid);
  EXPECT_EQ(copy.m_pObject.Get(), solid.m_pObject.Get());
  EXPECT_EQ(solid.m_pObject->GetReferenceCount(), 2u);
  const QmgCountedPtr<QmgAdditionalData> attribute = copy.FindAdditionalData(kLinkedPointer);
  ASSERT_TRUE(attribute);
  // The copy gets an attribute object of its own, so its additional data can change without
  // touching the source. Only the object that the attribute points to is shared.
  ASSERT_NE(attribute.Get(), solid.FindAdditionalData(kLinkedPointer).Get());
  EXPECT_EQ(static_cast<const QmPointerAttribute*>(attribute.Get())->GetObject(), linked);
  // One count comes from the attribute of solid, the other from the attribute of copy.
  EXPECT_EQ(linked->GetReferenceCount(), 2u);
}

TEST(QmCsgClasses, BrepPrimitiveDeletesItsModel) {
  auto* primitive = new QmBrepPrimitive;
  primitive->m_pBrepModel.Adopt(new QmBrepModel);
  // The model is adopted and has the primitive as its only owner, so deleting the primitive at the
  // end of the test also deletes the model.
  EXPECT_EQ(primitive->m_pBrepModel->GetReferenceCount(), kQmgExclusiveCount);
  const QmBrepPrimitive without;
  // Copying has to cope with an absent model: the copy then has none either.
  QmBrepPrimitive copy(without);
  EXPECT_EQ(copy.m_pBrepModel.Get(), nullptr);
  delete primitive;
}

}  // namespace

namespace {

// Gives each class a maker with the same signature, so that they fit into one array. It compiles
// only for a T whose pointer converts to QmBooleanOperand.
template <class T>
QmBooleanOperand* Make() {
  return new T;
}

TEST(QmCsgClasses, CloneMakesAnObjectOfTheSameClass) {
  // An operand class is covered by the clone test only if its maker stands in this list. The
  // abstract operands are left out because their Clone returns null.
  QmBooleanOperand* (*const makers[])() = {
      &Make<QmBlock>, &Make<QmBooleanResult>, &Make<QmBrepPrimitive>, &Make<QmChamfer>,
      &Make<QmClosePrimitive>, &Make<QmCsgPrimitive>, &Make<QmCsgSelect>,
      &Make<QmDirectTransformationPrimitive>, &Make<QmDraft>, &Make<QmFillet>, &Make<QmFromUntil>,
      &Make<QmHalfSpaceSolid>, &Make<QmHalfSpaceSolidAgreed>, &Make<QmHalfSpaceSolidWithPoint>,
      &Make<QmHollow>, &Make<QmHollowCylinder>, &Make<QmHollowSphere>, &Make<QmImportedSolid>,
      &Make<QmMirrorTransformationPrimitive>, &Make<QmNotSupportedPrimitive>, &Make<QmOffsetPrimitive>,
      &Make<QmPipe>, &Make<QmPrimitiveWithFeatureType>, &Make<QmProjectionPrimitive>,
      &Make<QmRightCircularCone>, &Make<QmRightCircularCylinder>, &Make<QmSgen>,
      &Make<QmSolidOfLinearExtrusion>, &Make<QmSolidOfRevolution>, &Make<QmSolidReplica>,
      &Make<QmSphere>, &Make<QmSweep>, &Make<QmSweptAreaSolid>, &Make<QmThickness>, &Make<QmTorus>,
      &Make<QmTransformationPrimitive>, &Make<QmTruncatedPrism>, &Make<QmVvol>,
  };
  for (auto make : makers) {
    QmBooleanOperand* source = make();
    SCOPED_TRACE(source->GetClassName());
    // Gives the source a count of 1, so that a clone with count 0 shows that the count was not
    // copied along.
    source->AddReference();
    // Both clones are made before the body runs for the first time. CloneWithMap has to accept a
    // null map and then give the same kind of result as Clone.
    for (QmBooleanOperand* clone : {source->Clone(), source->CloneWithMap(nullptr)}) {
      ASSERT_NE(clone, nullptr);
      EXPECT_NE(clone, source);
      // A class that lacks its own Clone would inherit the one of its base and return an object of
      // the base's class. The type and the class name would reveal it.
      EXPECT_EQ(clone->GetType(), source->GetType());
      EXPECT_STREQ(clone->GetClassName(), source->GetClassName());
      EXPECT_EQ(clone->GetReferenceCount(), 0u);
      // The clone is deleted through the base pointer, which is right only while its count is 0
      // and nobody else holds it.
      delete clone;
    }
    // Cloning must leave no hold on the source, so the release below is the last one and deletes
    // it.
    EXPECT_EQ(source->GetReferenceCount(), 1u);
    QmgCountedObject::Release(source);
  }
  // The abstract operands have no copy of their own.
  EXPECT_EQ(QmCsgBooleanOperand().Clone(), nullptr);
}

TEST(QmCsgClasses, CloneOfAPipeSharesItsCurve) {
  QmPipe pipe;
  pipe.m_pCurve = new QmCurve;
  pipe.m_adValues[1] = 0.5;
  QmBooleanOperand* clone = pipe.Clone();
  ASSERT_NE(clone, nullptr);
  // The cast relies on Clone returning the class of its source, which the test above checks.
  auto* copy = static_cast<QmPipe*>(clone);
  EXPECT_EQ(copy->m_pCurve.Get(), pipe.m_pCurve.Get());
  // One count is held by pipe and one by the clone. The curve is shared, while the plain values
  // are copied.
  EXPECT_EQ(pipe.m_pCurve->GetReferenceCount(), 2u);
  EXPECT_EQ(copy->m_adValues[1], 0.5);
  delete clone;
  // Deleting the clone gives back its count and leaves the curve alive for the source.
  EXPECT_EQ(pipe.m_pCurve->GetReferenceCount(), 1u);
}

}  // namespace
