// Operations of the CSG operands: flags, the answers of the operand kinds,
// building and walking trees, and baking placements into primitives.
#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <vector>

#include "base/QmStrongAssertFailed.h"
#include "product/QmKernelStart.h"
#include "product/QmStepSession.h"
#include "representation/QmBlock.h"
#include "representation/QmBooleanResult.h"
#include "representation/QmBrepModel.h"
#include "representation/QmBrepPrimitive.h"
#include "representation/QmCoordinateSystem.h"
#include "representation/QmCsgServices.h"
#include "representation/QmCsgTreeWalk.h"
#include "representation/QmCurve.h"
#include "representation/QmDirectTransformationPrimitive.h"
#include "representation/QmDraft.h"
#include "representation/QmDraftElement.h"
#include "representation/QmDraftSurface.h"
#include "representation/QmFromUntil.h"
#include "qmkgeom/QmKGeomTrace.h"
#include "representation/QmHalfSpaceSolid.h"
#include "representation/QmHalfSpaceSolidAgreed.h"
#include "representation/QmHollowCylinder.h"
#include "representation/QmImportedSolid.h"
#include "representation/QmSgenDefinition.h"
#include "representation/QmMirrorTransformationPrimitive.h"
#include "representation/QmPipe.h"
#include "representation/QmPlane.h"
#include "representation/QmProjectionPrimitive.h"
#include "representation/QmRightCircularCone.h"
#include "representation/QmRightCircularCylinder.h"
#include "representation/QmSet.h"
#include "representation/QmSgen.h"
#include "representation/QmSolidOfLinearExtrusion.h"
#include "representation/QmSolidOfRevolution.h"
#include "representation/QmSphere.h"
#include "representation/QmSweep.h"
#include "representation/QmTorus.h"
#include "representation/QmTruncatedPrism.h"
#include "representation/QmVvol.h"
#include "extract/QmExtractParameters.h"
#include "transformation/QmGeneralTransformation3d.h"
#include "transformation/QmMatrix.h"

namespace {

// The tolerance is absolute and applies to each component separately. A NaN component makes its
// comparison false, so it counts as not near.
bool Near(const QmgVector3d& a, double x, double y, double z) {
  constexpr double kTol = 1e-12;
  return std::abs(a.m_dX - x) < kTol && std::abs(a.m_dY - y) < kTol && std::abs(a.m_dZ - z) < kTol;
}

// Only the origin is set and the axes keep their defaults, so directions are left unchanged by the
// result.
QmCartesianTransformation3d Translation(double x, double y, double z) {
  QmgAxis2Placement placement;
  placement.m_origin = QmgVector3d(x, y, z);
  return QmCartesianTransformation3d(placement, false, 1.0);
}

// A quarter turn about Z followed by a move to (tx, ty, tz).
QmCartesianTransformation3d QuarterTurn(double tx, double ty, double tz) {
  // X is sent to +Y and Y to -X, while Z keeps its default. With a move of (0, 0, 2), the point
  // (1, 0, 0) becomes (0, 1, 2), but the direction (1, 0, 0) becomes (0, 1, 0).
  QmgAxis2Placement placement;
  placement.m_xAxis = QmgVector3d(0.0, 1.0, 0.0);
  placement.m_yAxis = QmgVector3d(-1.0, 0.0, 0.0);
  placement.m_origin = QmgVector3d(tx, ty, tz);
  return QmCartesianTransformation3d(placement, false, 1.0);
}

// The origin of an item's placement, (0, 0, 0) without one.
QmgVector3d PlacedOrigin(const QmRepresentationItem& item) {
  QmgVector3d origin;
  if (item.GetCoordinateSystem() != nullptr) {
    // The handle keeps the transformation alive while it is applied. Transforming the zero vector
    // as a point leaves just the translation, which is what the tests compare.
    QmCstPtr<QmTransformation3d> global = item.GetCoordinateSystem()->GetGlobalTransformation();
    if (global) global->TransformVector(origin, true);
  }
  return origin;
}

class CsgPlacementTest : public ::testing::Test {
 protected:
  // As a fixture member the starter is built before each test body and destroyed after it, so the
  // locals of the body, with the placements they refer to, are gone before the starter ends.
  QmKernelStarter m_starter;
};

TEST(QmCsgOperations, OperandFlagsAreTwoIndependentBits) {
  QmSphere sphere;
  // Flag 0 reads true without having been set here, so a new operand starts with that bit on.
  // Setting bit 1 gives 0x03, and clearing bit 0 then leaves 0x02.
  sphere.SetOperandFlag1(true);
  EXPECT_TRUE(sphere.GetOperandFlag0());
  EXPECT_TRUE(sphere.GetOperandFlag1());
  EXPECT_EQ(sphere.m_ucOperandFlags, 0x03u);
  sphere.SetOperandFlag0(false);
  EXPECT_FALSE(sphere.GetOperandFlag0());
  EXPECT_TRUE(sphere.GetOperandFlag1());
  EXPECT_EQ(sphere.m_ucOperandFlags, 0x02u);
  sphere.m_ucOperandFlags = 0xF0u;  // other bits stay as they are
  sphere.SetOperandFlag0(true);
  EXPECT_EQ(sphere.m_ucOperandFlags, 0xF1u);
}

TEST(QmCsgOperations, OperandKindsAnswerTheirOwnQuestions) {
  QmRightCircularCylinder cylinder;
  QmHollowCylinder hollow;
  QmRightCircularCone cone;
  QmTorus torus;
  QmSolidOfRevolution revolution;
  QmSolidOfLinearExtrusion extrusion;
  QmTruncatedPrism prism;
  QmSphere sphere;
  QmBlock block;
  QmCsgSelect select;
  QmBooleanResult result;
  struct Case {
    QmCsgBooleanOperand* operand;
    bool primitive;
    // Compared by address: GetAxis has to return the operand's own member, not a copy, and null
    // for a kind without an axis.
    const QmgVector3d* axis;
  };
  const Case cases[] = {
      {&cylinder, true, &cylinder.m_oAxis},
      {&hollow, true, &hollow.m_oAxis},
      {&cone, true, &cone.m_oAxis},
      {&torus, true, &torus.m_oAxis},
      {&revolution, true, &revolution.m_oAxisDirection},
      {&extrusion, true, &extrusion.m_oExtrusion},
      {&prism, true, &prism.m_oExtrusion},
      {&sphere, true, nullptr},
      {&block, true, nullptr},
      {&select, false, nullptr},
      {&result, false, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.operand->GetClassName());
    EXPECT_EQ(c.operand->IsPrimitive(), c.primitive);
    EXPECT_EQ(c.operand->GetAxis(), c.axis);
    EXPECT_FALSE(c.operand->IsFeatureAtom());
    // The list is likewise the operand's own member, reached through a pointer.
    EXPECT_EQ(c.operand->GetUnsignedList(), &c.operand->m_auiValues);
    // The boolean result is left out because it has a real operation. The other kinds answer with
    // all bits set and null operands.
    if (c.operand != &result) {
      EXPECT_EQ(c.operand->GetOperation(), 0xFFFFFFFFu);
      EXPECT_EQ(c.operand->GetFirstOperand(), nullptr);
      EXPECT_EQ(c.operand->GetSecondOperand(), nullptr);
    }
  }
  result.SetOperation(3);
  EXPECT_EQ(result.GetOperation(), 3u);
  EXPECT_EQ(result.GetFirstOperand(), nullptr);

  QmHalfSpaceSolid plain;
  // The plain half space ignores the setter and goes on answering true. Only the agreed kind below
  // stores the value.
  plain.SetAgreed(false);
  EXPECT_TRUE(plain.IsAgreed());
  QmHalfSpaceSolidAgreed agreed;
  EXPECT_TRUE(agreed.IsAgreed());
  agreed.SetAgreed(false);
  EXPECT_FALSE(agreed.IsAgreed());
  EXPECT_EQ(agreed.m_ucAgreed, 0);

  QmDirectTransformationPrimitive direct;
  EXPECT_EQ(direct.GetFlag(), 0);
  // The two transformation primitives differ in their default value: 7 for the direct one, 0 for
  // the mirror.
  EXPECT_EQ(direct.GetValue(), 7u);
  EXPECT_EQ(direct.GetSignedValue(), 1);
  QmMirrorTransformationPrimitive mirror;
  EXPECT_EQ(mirror.GetValue(), 0u);
}

TEST(QmCsgOperations, ExtractionGoesThroughItsRegisteredService) {
  QmSphere sphere;
  QmExtractParameters parameters;
  // The registered function is kept so that it can be put back at the end, since the assignments
  // below change the table that later calls read.
  auto registered = CsgServices().extractParameters;
  CsgServices().extractParameters = nullptr;
  // Without a registered function the call is not an error in itself: it reports status 22.
  EXPECT_EQ(sphere.ExtractParameters(parameters), 22u);
  // The replacement answers 0 only for the sphere kind, so the 0 below also proves that the
  // operand was passed on; another kind would give 20.
  CsgServices().extractParameters = [](QmCsgBooleanOperand& operand, QmExtractParameters&) -> uint32_t {
    return operand.IsKindOf(1000106) ? 0u : 20u;
  };
  EXPECT_EQ(sphere.ExtractParameters(parameters), 0u);
  CsgServices().extractParameters = registered;
}

TEST(QmCsgOperations, SgenDefinitionsCopyTheContourList) {
  QmSgen sgen;
  QmCountedPtrArray<QmRepresentationItem> contours;
  contours.Append(new QmCurve);
  EXPECT_EQ(sgen.AddDefinition(contours), 0u);
  // The return value is the index of the new definition. An empty list is accepted and still makes
  // a definition, here the one at index 1.
  EXPECT_EQ(sgen.AddDefinition(QmCountedPtrArray<QmRepresentationItem>()), 1u);
  ASSERT_EQ(sgen.m_apDefinitions.GetCount(), 2u);
  const QmSgenDefinition* first = sgen.m_apDefinitions.GetAt(0);
  EXPECT_EQ(first->GetReferenceCount(), 1u);
  ASSERT_EQ(first->m_apContours.GetCount(), 1u);
  EXPECT_EQ(first->m_apContours.GetAt(0), contours.GetAt(0));
  // The list is copied but its items are shared: the curve has one reference from the caller's
  // array and one from the definition's array.
  EXPECT_EQ(contours.GetAt(0)->GetReferenceCount(), 2u);
  contours.Append(new QmCurve);  // the definition's list is its own
  EXPECT_EQ(first->m_apContours.GetCount(), 1u);
  EXPECT_EQ(sgen.m_apDefinitions.GetAt(1)->m_apContours.GetCount(), 0u);
}

TEST(QmCsgOperations, AnImportedSolidWithoutLinkedObjectCopiesWithoutOne) {
  QmImportedSolid solid;
  // The object itself is shared between source and copy. What must not appear in the copy is an
  // entry 10151, as the source has none.
  solid.m_pObject = new QmBlock;
  QmImportedSolid copy(solid);
  EXPECT_FALSE(copy.FindAdditionalData(10151));
  EXPECT_EQ(copy.m_pObject.Get(), solid.m_pObject.Get());
}

TEST(QmCsgOperations, AnItemHeldElsewhereIsCopiedIntoThePrimitive) {
  // The handle is what makes the curve held elsewhere. Its single reference must still be the only
  // one after SetItem, because the sphere takes a copy.
  QmCstPtr<QmCurve> shared = new QmCurve;
  shared->SetName(QmString(u"axis"));
  QmSphere sphere;
  sphere.SetItem(shared.Get());
  ASSERT_NE(sphere.GetItem(), nullptr);
  EXPECT_NE(sphere.GetItem(), shared.Get());
  EXPECT_EQ(sphere.GetItem()->GetType(), shared->GetType());
  // The sphere's private copy carries the exclusive count, while the curve it was made from keeps
  // its ordinary count of 1.
  EXPECT_EQ(sphere.GetItem()->GetReferenceCount(), kQmgExclusiveCount);
  EXPECT_EQ(shared->GetReferenceCount(), 1u);
  // Copying the primitive duplicates the item again, so two primitives do not end up with one
  // exclusive item.
  QmSphere copy(sphere);
  ASSERT_NE(copy.GetItem(), nullptr);
  EXPECT_NE(copy.GetItem(), sphere.GetItem());
  EXPECT_EQ(copy.GetItem()->GetReferenceCount(), kQmgExclusiveCount);
}

// ---- building and walking trees -----------------------------------------

std::vector<QmCsgBooleanOperand*> Walk(QmCsgBooleanOperand* root) {
  std::vector<QmCsgBooleanOperand*> seen;
  // The visitor keeps returning true, so nothing but the end of the tree, or an operand already
  // seen, stops the walk. The returned count has to match the number of visits.
  const uint32_t count = VisitCsgOperands(root, [&](QmCsgBooleanOperand& operand) {
    seen.push_back(&operand);
    return true;
  });
  EXPECT_EQ(count, seen.size());
  return seen;
}

TEST(QmCsgTree, BuildingCountsTheOperandsAndTheWalkVisitsEachOnce) {
  EXPECT_TRUE(Walk(nullptr).empty());

  // The handles let the operands outlive their places in the tree and add one to each count: the
  // sphere's 3 is the handle, the first operand of inner and the second operand of root.
  QmCstPtr<QmSphere> shared = new QmSphere;
  QmCstPtr<QmBlock> block = new QmBlock;
  QmCstPtr<QmBooleanResult> inner = new QmBooleanResult;
  QmCstPtr<QmBooleanResult> root = new QmBooleanResult;
  ASSERT_EQ(inner->SetFirstOperand(shared.Get()), 0u);
  ASSERT_EQ(inner->SetSecondOperand(block.Get()), 0u);
  ASSERT_EQ(root->SetFirstOperand(inner.Get()), 0u);
  ASSERT_EQ(root->SetSecondOperand(shared.Get()), 0u);  // the same sphere twice in one tree
  EXPECT_EQ(shared->GetReferenceCount(), 3u);

  const std::vector<QmCsgBooleanOperand*> order = Walk(root.Get());
  // An operand comes before its own operands, and the first branch before the second. The sphere
  // is met under inner, so its second place at the root is skipped.
  const std::vector<QmCsgBooleanOperand*> expected = {root.Get(), inner.Get(), shared.Get(), block.Get()};
  EXPECT_EQ(order, expected);

  // A visitor that says stop ends the walk.
  uint32_t calls = 0;
  // The visit that asks to stop is counted too: the first call compares 1 < 2 and goes on, the
  // second compares 2 < 2 and ends the walk with 2.
  EXPECT_EQ(VisitCsgOperands(root.Get(), [&](QmCsgBooleanOperand&) { return ++calls < 2; }), 2u);

  // Replacing and clearing release the old operand.
  ASSERT_EQ(root->SetSecondOperand(nullptr), 0u);
  EXPECT_EQ(shared->GetReferenceCount(), 2u);
  // Reaching goes downwards only, from an operand to what lies below it. The block is still found
  // through inner.
  EXPECT_TRUE(CsgTreeReaches(root.Get(), block.Get()));
  EXPECT_FALSE(CsgTreeReaches(block.Get(), root.Get()));
}

TEST(QmCsgTree, OperandsThatWouldCloseACycleAreRefused) {
  QmCstPtr<QmBooleanResult> root = new QmBooleanResult;
  QmCstPtr<QmBooleanResult> middle = new QmBooleanResult;
  QmCstPtr<QmBooleanResult> leafResult = new QmBooleanResult;
  // Builds the chain root, middle, leafResult. Each refused call below would lead from a node back
  // to itself or to one above it.
  ASSERT_EQ(root->SetFirstOperand(middle.Get()), 0u);
  ASSERT_EQ(middle->SetSecondOperand(leafResult.Get()), 0u);

  // Status 20 is the refusal. The check has to come before the old operand is released, since the
  // slot must still hold middle afterwards.
  EXPECT_EQ(root->SetFirstOperand(root.Get()), 20u);  // itself
  EXPECT_EQ(root->GetFirstOperand(), middle.Get());   // kept as it was
  EXPECT_EQ(leafResult->SetFirstOperand(root.Get()), 20u);  // two levels up
  EXPECT_EQ(leafResult->SetSecondOperand(middle.Get()), 20u);
  EXPECT_EQ(leafResult->GetFirstOperand(), nullptr);
  // Two attempts to use root as an operand were refused, and neither left a reference behind.
  EXPECT_EQ(root->GetReferenceCount(), 1u);
  // A diamond is no cycle.
  EXPECT_EQ(root->SetSecondOperand(leafResult.Get()), 0u);
  // leafResult now hangs below both root and middle but is visited once, so the walk sees three
  // operands, not four.
  EXPECT_EQ(Walk(root.Get()).size(), 3u);
}

TEST(QmCsgTree, AWalkEndsOnACycleBuiltWithoutTheChecks) {
  // Raw pointers on purpose: once linked, each of the two is held only by the other, and the end
  // of the test has to free them by hand.
  auto* a = new QmBooleanResult;
  auto* b = new QmBooleanResult;
  a->m_pFirstOperand = b;
  b->m_pSecondOperand = a;  // bypasses the setter
  // Both nodes are visited once. Without a record of the visited operands this walk would not end.
  EXPECT_EQ(Walk(a).size(), 2u);
  EXPECT_TRUE(CsgTreeReaches(b, b));
  // This has to come before the cycle is broken. b holds the only reference to a, so clearing b's
  // operand first would destroy a while the test still needs it. With the extra reference a goes
  // from 2 to 1, and the final Release frees a, which in turn lets go of b.
  a->AddReference();               // the test's own reference
  b->m_pSecondOperand = nullptr;  // break the cycle so that both are freed
  QmgCountedObject::Release(a);
}

// ---- placements ---------------------------------------------------------

TEST_F(CsgPlacementTest, CylindersMoveTheirPositionAndTurnTheirAxis) {
  QmRightCircularCylinder cylinder;
  cylinder.m_oPosition = QmgVector3d(1.0, 0.0, 0.0);
  cylinder.m_oAxis = QmgVector3d(0.0, 0.0, 1.0);
  // The position is moved as a point, from (1, 0, 0) to (1, 5, 0), and the axis as a direction,
  // which a pure move leaves alone.
  cylinder.TransformByPlacement(Translation(0.0, 5.0, 0.0));
  EXPECT_TRUE(Near(cylinder.m_oPosition, 1.0, 5.0, 0.0));
  EXPECT_TRUE(Near(cylinder.m_oAxis, 0.0, 0.0, 1.0));
  EXPECT_EQ(cylinder.GetTransformation(), nullptr);  // the operand's own transformation stays

  QmHollowCylinder hollow;
  hollow.m_oPosition = QmgVector3d(1.0, 0.0, 0.0);
  hollow.m_oAxis = QmgVector3d(1.0, 0.0, 0.0);
  // Turn and move together: the position goes from (1, 0, 0) to (0, 1, 0) and then up to (0, 1,
  // 2), while the axis is only turned.
  hollow.TransformByPlacement(QuarterTurn(0.0, 0.0, 2.0));
  EXPECT_TRUE(Near(hollow.m_oPosition, 0.0, 1.0, 2.0));
  EXPECT_TRUE(Near(hollow.m_oAxis, 0.0, 1.0, 0.0));
}

TEST_F(CsgPlacementTest, AnalyticSolidsOtherThanCylindersAreLeftAsTheyAre) {
  QmBlock block;
  block.m_adLengths[0] = 2.0;
  QmSphere sphere;
  sphere.m_oCentre = QmgVector3d(1.0, 2.0, 3.0);
  QmRightCircularCone cone;
  cone.m_oPosition = QmgVector3d(1.0, 0.0, 0.0);
  cone.m_oAxis = QmgVector3d(1.0, 0.0, 0.0);
  QmTorus torus;
  torus.m_oAxis = QmgVector3d(1.0, 0.0, 0.0);
  QmSolidOfLinearExtrusion extrusion;
  extrusion.m_oExtrusion = QmgVector3d(1.0, 0.0, 0.0);
  QmBooleanResult result;
  // Chosen so that it would change the values set above. An axis along X would become (0, 1, 0),
  // whereas one along Z would survive the turn and prove nothing.
  const QmCartesianTransformation3d t = QuarterTurn(4.0, 4.0, 4.0);
  // The list type is spelled out because a braced list of differing pointer types has no common
  // type to deduce.
  for (QmCsgBooleanOperand* operand : std::initializer_list<QmCsgBooleanOperand*>{
           &block, &sphere, &cone, &torus, &extrusion, &result})
    operand->TransformByPlacement(t);
  EXPECT_TRUE(block.m_oPlacement.IsIdentity());
  EXPECT_TRUE(Near(sphere.m_oCentre, 1.0, 2.0, 3.0));
  EXPECT_TRUE(Near(cone.m_oPosition, 1.0, 0.0, 0.0));
  EXPECT_TRUE(Near(cone.m_oAxis, 1.0, 0.0, 0.0));
  EXPECT_TRUE(Near(torus.m_oAxis, 1.0, 0.0, 0.0));
  EXPECT_TRUE(Near(extrusion.m_oExtrusion, 1.0, 0.0, 0.0));
}

TEST_F(CsgPlacementTest, PlacedItemsShareTheSessionEntryAndAPlacementReplacesTheOldOne) {
  QmBrepPrimitive first;
  first.m_pBrepModel.Adopt(new QmBrepModel);
  QmBrepPrimitive second;
  second.m_pBrepModel.Adopt(new QmBrepModel);
  const QmCartesianTransformation3d t = Translation(1.0, 2.0, 3.0);
  first.TransformByPlacement(t);
  // The origin differs by 1e-14 from the first one. The session has to treat the two as equal, or
  // the models would get separate entries.
  second.TransformByPlacement(Translation(1.0, 2.0, 3.0 + 1e-14));
  QmCoordinateSystem* placed = first.m_pBrepModel->GetCoordinateSystem();
  ASSERT_NE(placed, nullptr);
  EXPECT_EQ(second.m_pBrepModel->GetCoordinateSystem(), placed);  // one shared entry
  EXPECT_TRUE(Near(PlacedOrigin(*first.m_pBrepModel.Get()), 1.0, 2.0, 3.0));

  // Composing would put the origin at (2, 4, 6), so the unchanged (1, 2, 3) shows that the old
  // placement is dropped first.
  first.TransformByPlacement(t);  // replaced, not composed
  EXPECT_EQ(first.m_pBrepModel->GetCoordinateSystem(), placed);
  EXPECT_TRUE(Near(PlacedOrigin(*first.m_pBrepModel.Get()), 1.0, 2.0, 3.0));

  first.TransformByPlacement(QmCartesianTransformation3d());  // the identity: no placement
  EXPECT_EQ(first.m_pBrepModel->GetCoordinateSystem(), nullptr);
  // Taken before the near-identity call: a transformation that counts as the identity must remove
  // the placement without adding an entry to the session.
  const uint32_t entries = GetGlobalSession()->GetSharedEntityCount();
  // The factor is off by 1e-14 and still counts as 1, so the identity is recognised within a
  // tolerance and not by exact comparison.
  second.TransformByPlacement(QmCartesianTransformation3d(QmgAxis2Placement(), false, 1.0 + 1e-14));
  EXPECT_EQ(second.m_pBrepModel->GetCoordinateSystem(), nullptr);
  EXPECT_EQ(GetGlobalSession()->GetSharedEntityCount(), entries);
}

TEST_F(CsgPlacementTest, ItemPrimitivesPlaceTheirItem) {
  const QmCartesianTransformation3d t = Translation(0.0, 0.0, 7.0);
  QmPipe pipe;
  pipe.m_pCurve = new QmCurve;
  pipe.TransformByPlacement(t);
  EXPECT_TRUE(Near(PlacedOrigin(*pipe.m_pCurve.Get()), 0.0, 0.0, 7.0));

  QmProjectionPrimitive projection;
  projection.m_pBaseSurface = new QmPlane;
  projection.m_pReferencePlane = new QmPlane;
  projection.TransformByPlacement(t);
  EXPECT_TRUE(Near(PlacedOrigin(*projection.m_pBaseSurface.Get()), 0.0, 0.0, 7.0));
  // Only the base surface is placed; the reference plane stays without a coordinate system.
  EXPECT_EQ(projection.m_pReferencePlane->GetCoordinateSystem(), nullptr);

  QmMirrorTransformationPrimitive mirror;
  mirror.m_pMirrorPlane = new QmPlane;
  mirror.TransformByPlacement(t);
  EXPECT_TRUE(Near(PlacedOrigin(*mirror.m_pMirrorPlane.Get()), 0.0, 0.0, 7.0));

  QmSgen sgen;  // contours in list order; the definitions are not contours
  sgen.m_apContours.Append(new QmCurve);
  sgen.m_apContours.Append(new QmCurve);
  // Both contours receive the same coordinate system object, because equal placements resolve to
  // one shared entry.
  sgen.TransformByPlacement(t);
  EXPECT_NE(sgen.m_apContours.GetAt(0)->GetCoordinateSystem(), nullptr);
  EXPECT_EQ(sgen.m_apContours.GetAt(1)->GetCoordinateSystem(), sgen.m_apContours.GetAt(0)->GetCoordinateSystem());

  QmSweptAreaSolid empty;  // no contour: nothing to do
  empty.TransformByPlacement(t);
}

TEST_F(CsgPlacementTest, AGeneralTransformationPlacesByItsCartesianForm) {
  // The translation sits in the last row of the array: the 9 at index 14 becomes the Z of the
  // placed origin.
  double translation[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 9, 1};
  const QmGeneralTransformation3d moved{QmMatrix(translation)};
  QmPipe pipe;
  pipe.m_pCurve = new QmCurve;
  pipe.TransformByPlacement(moved);
  EXPECT_TRUE(Near(PlacedOrigin(*pipe.m_pCurve.Get()), 0.0, 0.0, 9.0));

  // The 0.5 at index 4 slants the second axis towards X, so the axes are no longer perpendicular
  // and there is no Cartesian form. The call has to throw before the curve is touched.
  double shear[16] = {1, 0, 0, 0, 0.5, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  const QmGeneralTransformation3d sheared{QmMatrix(shear)};
  QmPipe other;
  other.m_pCurve = new QmCurve;
  EXPECT_THROW(other.TransformByPlacement(sheared), QmStrongAssertFailed);
  EXPECT_EQ(other.m_pCurve->GetCoordinateSystem(), nullptr);
}

TEST_F(CsgPlacementTest, MissingRequiredMembersAssertBeforeAnythingChanges) {
  const QmCartesianTransformation3d t = Translation(1.0, 0.0, 0.0);
  // These four are used as constructed, with their required member still null, so the assertion is
  // the expected answer and not a quiet return.
  QmBrepPrimitive brep;
  EXPECT_THROW(brep.TransformByPlacement(t), QmStrongAssertFailed);
  QmPipe pipe;
  EXPECT_THROW(pipe.TransformByPlacement(t), QmStrongAssertFailed);
  QmProjectionPrimitive projection;
  EXPECT_THROW(projection.TransformByPlacement(t), QmStrongAssertFailed);
  QmMirrorTransformationPrimitive mirror;
  EXPECT_THROW(mirror.TransformByPlacement(t), QmStrongAssertFailed);

  QmSolidOfRevolution revolution;
  // The valid contour comes before the null one on purpose. Placing while checking would already
  // have changed the first contour when the second one fails, so the whole list has to be checked
  // first.
  revolution.m_apContours.Append(new QmCurve);
  revolution.m_apContours.Append(static_cast<QmCurve*>(nullptr));
  EXPECT_THROW(revolution.TransformByPlacement(t), QmStrongAssertFailed);
  EXPECT_EQ(revolution.m_apContours.GetAt(0)->GetCoordinateSystem(), nullptr);

  QmSweep sweep;
  sweep.m_pSpine = new QmCurve;
  sweep.m_pProfile = new QmCurve;  // no further item
  // Spine and profile are there and only the item is missing. Neither the spine nor the sweep's
  // own frame may have moved when the assertion fires.
  EXPECT_THROW(sweep.TransformByPlacement(t), QmStrongAssertFailed);
  EXPECT_EQ(sweep.m_pSpine->GetCoordinateSystem(), nullptr);
  EXPECT_TRUE(sweep.m_oPlacement.IsIdentity());
}

TEST_F(CsgPlacementTest, SweepsPlaceSpineProfileItemAndMoveTheirFrame) {
  QmVvol vvol;
  vvol.m_pSpine = new QmCurve;
  vvol.m_pProfile = new QmCurve;
  vvol.m_pItem = new QmCurve;
  vvol.m_oPlacement.m_origin = QmgVector3d(1.0, 0.0, 0.0);
  vvol.m_oPullingDirection = QmgVector3d(1.0, 0.0, 0.0);
  // The frame is moved as a whole: its origin (1, 0, 0) turns to (0, 1, 0) and rises to (0, 1, 3),
  // while its axes are only turned.
  vvol.TransformByPlacement(QuarterTurn(0.0, 0.0, 3.0));
  // The casts bring the members to one pointer type, which the braced list needs.
  for (const QmRepresentationItem* item : {static_cast<QmRepresentationItem*>(vvol.m_pSpine.Get()),
                                           static_cast<QmRepresentationItem*>(vvol.m_pProfile.Get()),
                                           vvol.m_pItem.Get()})
    EXPECT_TRUE(Near(PlacedOrigin(*item), 0.0, 0.0, 3.0));
  EXPECT_TRUE(Near(vvol.m_oPlacement.m_origin, 0.0, 1.0, 3.0));
  EXPECT_TRUE(Near(vvol.m_oPlacement.m_xAxis, 0.0, 1.0, 0.0));
  EXPECT_TRUE(Near(vvol.m_oPlacement.m_yAxis, -1.0, 0.0, 0.0));
  EXPECT_TRUE(Near(vvol.m_oPlacement.m_zAxis, 0.0, 0.0, 1.0));
  // The pulling direction is not part of the frame and stays along X; turned, it would be (0, 1,
  // 0).
  EXPECT_TRUE(Near(vvol.m_oPullingDirection, 1.0, 0.0, 0.0));
}

TEST_F(CsgPlacementTest, DraftElementsPlaceWhatTheirFlagsSelect) {
  const QmCartesianTransformation3d t = Translation(0.0, 2.0, 0.0);
  auto* both = new QmDraftElement;
  both->m_apItems.Append(new QmCurve);
  both->m_pItem = new QmCurve;
  auto* drafted = new QmDraftSurface;  // its faces are not the element's to place
  drafted->m_apItems.Append(new QmCurve);
  both->m_apSecondItems.Append(drafted);
  auto* itemOnly = new QmDraftElement;
  // Switches off the list only: the curve in m_apItems stays unplaced while the single item is
  // still placed. The element above keeps the default, which places its list.
  itemOnly->m_ucPlaceItems = 0;
  itemOnly->m_apItems.Append(new QmCurve);
  itemOnly->m_pItem = new QmCurve;
  auto* listOnly = new QmDraftElement;  // second flag set but no single item
  QmDraft draft;
  draft.m_apElements.Append(both);
  draft.m_apElements.Append(itemOnly);
  draft.m_apElements.Append(listOnly);
  // One call covers the three elements. The last one has an empty list and a null item, which must
  // be passed over without an assertion.
  draft.TransformByPlacement(t);
  EXPECT_NE(both->m_apItems.GetAt(0)->GetCoordinateSystem(), nullptr);
  EXPECT_NE(both->m_pItem->GetCoordinateSystem(), nullptr);
  EXPECT_EQ(both->m_apSecondItems.GetAt(0)->m_apItems.GetAt(0)->GetCoordinateSystem(), nullptr);
  EXPECT_EQ(itemOnly->m_apItems.GetAt(0)->GetCoordinateSystem(), nullptr);
  EXPECT_NE(itemOnly->m_pItem->GetCoordinateSystem(), nullptr);
}

TEST_F(CsgPlacementTest, FromUntilComposesTheNestedOperandsTransformations) {
  QmFromUntil fromUntil;
  fromUntil.m_pSurfaceUntil = new QmPlane;  // no surface from
  auto* moved = new QmSphere;
  moved->SetTransformation(new QmCartesianTransformation3d(Translation(1.0, 0.0, 0.0)));
  // Kept for the address comparison below: the operand has to receive a new transformation object
  // instead of having this one altered.
  QmCartesianTransformation3d* old = moved->GetTransformation();
  auto* unmoved = new QmBlock;
  // Assigned to the members directly, without the setters and their cycle check.
  fromUntil.m_pFirstOperand = moved;
  fromUntil.m_pSecondOperand = unmoved;
  const QmCartesianTransformation3d t = QuarterTurn(0.0, 0.0, 1.0);
  fromUntil.TransformByPlacement(t);

  EXPECT_TRUE(Near(PlacedOrigin(*fromUntil.m_pSurfaceUntil.Get()), 0.0, 0.0, 1.0));
  ASSERT_NE(moved->GetTransformation(), nullptr);
  EXPECT_NE(moved->GetTransformation(), old);
  EXPECT_EQ(moved->GetTransformation()->GetReferenceCount(), kQmgExclusiveCount);
  QmCartesianTransformation3d expected = Translation(1.0, 0.0, 0.0);
  // The order of composition matters because move and turn do not commute: moving first takes the
  // origin to (0, 1, 1), turning first takes it to (1, 0, 1).
  expected.ComposeInPlace(t);
  EXPECT_TRUE(moved->GetTransformation()->IsEqualWithin(expected, 1e-12));
  ASSERT_NE(unmoved->GetTransformation(), nullptr);
  // An operand without a transformation counts as unmoved, so it simply receives t.
  EXPECT_TRUE(unmoved->GetTransformation()->IsEqualWithin(t, 1e-12));

  QmFromUntil empty;  // nothing present: nothing to do
  empty.TransformByPlacement(t);

  // A non-uniformly scaled operand turned by 45 degrees has no Cartesian
  // transformation: it keeps its own and the refusal is traced.
  const double stretch[3] = {2.0, 1.0, 1.0};
  auto* stretched = new QmSphere;
  stretched->SetTransformation(new QmCartesianTransformation3d(QmgAxis2Placement(), stretch, false));
  // A copy by value, so that the comparison after the call notices a change made inside the
  // existing object too.
  const QmCartesianTransformation3d before(*stretched->GetTransformation());
  QmFromUntil turned;
  turned.m_pFirstOperand = stretched;
  QmgAxis2Placement eighth;
  // Sine and cosine of 45 degrees are both the square root of 0.5, so the two axes below have
  // length 1 and are perpendicular.
  const double h = std::sqrt(0.5);
  eighth.m_xAxis = QmgVector3d(h, h, 0.0);
  eighth.m_yAxis = QmgVector3d(-h, h, 0.0);
  const double one[3] = {1.0, 1.0, 1.0};
  // Emptied first, so that the entry read below can only come from the following call.
  QmKGeomClearTrace();
  turned.TransformByPlacement(QmCartesianTransformation3d(eighth, one, false));
  EXPECT_TRUE(*stretched->GetTransformation() == before);
  QmKGeomTraceEntry last;
  ASSERT_TRUE(QmKGeomLastTrace(&last));
  // The refusal shows up only as this traced status. Unlike the sheared placement of a pipe, it
  // does not throw.
  EXPECT_EQ(last.status, 200u);
}

TEST_F(CsgPlacementTest, AnAgreedHalfSpacePlacesItsOnlyBrepModel) {
  const QmCartesianTransformation3d t = Translation(3.0, 0.0, 0.0);
  QmHalfSpaceSolidAgreed single;
  // A base surface that is a single plane is placed directly.
  single.m_pBaseSurface = new QmPlane;
  single.TransformByPlacement(t);
  EXPECT_TRUE(Near(PlacedOrigin(*single.m_pBaseSurface.Get()), 3.0, 0.0, 0.0));

  QmHalfSpaceSolidAgreed twoModels;
  auto* set = new QmSet;
  // The handles keep the two models reachable for the checks after the set has taken them.
  QmCstPtr<QmRepresentationItem> a = new QmBrepModel;
  QmCstPtr<QmRepresentationItem> b = new QmBrepModel;
  set->AddItem(a);
  set->AddItem(b);
  twoModels.m_pBaseSurface = set;
  // With two models in the set there is no single one to choose, so neither model nor the set
  // itself is placed, and the call returns without an assertion.
  twoModels.TransformByPlacement(t);
  EXPECT_EQ(a->GetCoordinateSystem(), nullptr);
  EXPECT_EQ(b->GetCoordinateSystem(), nullptr);
  EXPECT_EQ(set->GetCoordinateSystem(), nullptr);

  QmHalfSpaceSolidAgreed noSurface;
  // A missing base surface is accepted here, in contrast to the required members of the pipe and
  // the mirror, which assert.
  noSurface.TransformByPlacement(t);
  QmHalfSpaceSolid plain;  // only the agreed kind is placed
  plain.m_pBaseSurface = new QmPlane;
  plain.TransformByPlacement(t);
  EXPECT_EQ(plain.m_pBaseSurface->GetCoordinateSystem(), nullptr);
}

TEST_F(CsgPlacementTest, ACopiedBrepPrimitiveHasItsOwnModelThatStaysInPlace) {
  QmBrepPrimitive source;
  source.m_pBrepModel.Adopt(new QmBrepModel);
  // The copy constructor duplicates the model instead of sharing it. With a shared model, placing
  // the source would move the copy as well.
  QmBrepPrimitive copy(source);
  ASSERT_NE(copy.m_pBrepModel.Get(), nullptr);
  EXPECT_NE(copy.m_pBrepModel.Get(), source.m_pBrepModel.Get());
  EXPECT_EQ(copy.m_pBrepModel->GetReferenceCount(), kQmgExclusiveCount);
  source.TransformByPlacement(Translation(0.0, 1.0, 0.0));
  EXPECT_NE(source.m_pBrepModel->GetCoordinateSystem(), nullptr);
  EXPECT_EQ(copy.m_pBrepModel->GetCoordinateSystem(), nullptr);
}

TEST_F(CsgPlacementTest, ACopiedPrimitiveIsNotMovedWithItsSource) {
  QmRightCircularCylinder source;
  source.m_oPosition = QmgVector3d(1.0, 1.0, 1.0);
  QmRightCircularCylinder copy(source);
  // The position is held by value, so only the source goes from (1, 1, 1) to (2, 1, 1).
  source.TransformByPlacement(Translation(1.0, 0.0, 0.0));
  EXPECT_TRUE(Near(copy.m_oPosition, 1.0, 1.0, 1.0));
  EXPECT_TRUE(Near(source.m_oPosition, 2.0, 1.0, 1.0));
}

}  // namespace
