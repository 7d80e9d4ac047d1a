// The wire bodies: creation on a context, the wire-edge storage, the
// trimming of a single wire body's curve to its interval and the swap of
// contents.
#include <gtest/gtest.h>

#include "core/QmCountedPtrLists.h"
#include "qmkgeom/QmKGeomCurveCreation.h"
#include "topology/QmSingleWireBody.h"
#include "topology/QmWireBody.h"

namespace {

// A straight piece along x from the origin, whose parameter runs with the length: Segment(10) ends
// at 10. The returned pointer keeps the curve alive after the local one is gone.
QmCstPtr<QmgCurve> Segment(double length) {
  QmgCountedPtr<QmgCurve> curve;
  EXPECT_EQ(QmKGeomCreateLineCurve(QmgVector3d(0, 0, 0), QmgVector3d(length, 0, 0), 3, &curve), 0u);
  return QmCstPtr<QmgCurve>(curve.Get());
}

TEST(QmWireBody, CreateOnANewOrAGivenContext) {
  QmWireBody* wire = nullptr;
  // Without a context Create makes a new one with the given behaviour. The body comes back with a
  // count of 0, so the caller has to take hold of it.
  ASSERT_EQ(QmWireBody::Create(nullptr, 0x02, wire), 0u);
  ASSERT_NE(wire, nullptr);
  EXPECT_EQ(wire->GetReferenceCount(), 0u);
  QmCstPtr<QmWireBody> owner(wire);
  EXPECT_EQ(wire->GetContextBehaviour(), 0x02);

  QmSingleWireBody* single = nullptr;
  ASSERT_EQ(QmSingleWireBody::Create(wire->GetTopoContext(), 0x02, single), 0u);
  QmCstPtr<QmSingleWireBody> second(single);
  EXPECT_EQ(single->GetTopoContext(), wire->GetTopoContext());
  // The second body joined the existing context instead of getting its own, so the context now
  // lists both.
  EXPECT_EQ(wire->GetTopoContext()->GetNumberOfBodies(), 2);

  // Starts from a non-null address that is not used as an object, so a null afterwards proves that
  // a refused Create resets its output.
  QmSingleWireBody* refused = reinterpret_cast<QmSingleWireBody*>(1);
  // The context was made with behaviour 0x02, and asking for a different one on it is refused.
  EXPECT_EQ(QmSingleWireBody::Create(wire->GetTopoContext(), 0x01, refused), 0xFFFFFFFFu);
  EXPECT_EQ(refused, nullptr);
  QmWireBody* refusedWire = reinterpret_cast<QmWireBody*>(1);
  EXPECT_EQ(QmWireBody::Create(wire->GetTopoContext(), 0x00, refusedWire), 0xFFFFFFFFu);
  EXPECT_EQ(refusedWire, nullptr);
}

TEST(QmWireBody, WireEdges) {
  QmCstPtr<QmWireBody> body(new QmWireBody());
  EXPECT_TRUE(body->IsBodyEmpty());
  EXPECT_EQ(body->GetCompressedPRCType(), 140u);
  EXPECT_EQ(body->GetPRCType(), 157u);
  QmCstPtr<QmWireEdge> first(new QmWireEdge(Segment(1).Get(), QmgInterval()));
  QmCstPtr<QmWireEdge> second(new QmWireEdge(Segment(2).Get(), QmgInterval()));
  // Setting replaces an existing entry and does not extend the list. An index equal to the count
  // is refused, both here with no edges and below with one.
  EXPECT_EQ(body->SetWireEdge(0, first), 0xFFFFFFFFu);
  EXPECT_EQ(body->AddWireEdge(first), 0u);
  EXPECT_EQ(body->GetNumberOfWireEdges(), 1u);
  EXPECT_EQ(body->SetWireEdge(1, second), 0xFFFFFFFFu);
  EXPECT_EQ(body->GetWireEdges().m_pData[0].Get(), first.Get());
  EXPECT_EQ(body->SetWireEdge(0, second), 0u);
  EXPECT_EQ(body->GetWireEdgeStorage().m_pData[0].Get(), second.Get());
  // The replaced edge was released by the body, so the local pointer holds the last reference.
  EXPECT_EQ(first->GetReferenceCount(), 1u);
}

TEST(QmSingleWireBody, CurvesAndEmptiness) {
  QmCstPtr<QmSingleWireBody> body(new QmSingleWireBody());
  EXPECT_EQ(body->GetCompressedPRCType(), 155u);
  EXPECT_EQ(body->GetPRCType(), 153u);
  EXPECT_TRUE(body->IsBodyEmpty());
  QmTArray<QmgCurve*> curves;
  // A leftover entry is placed in the list to show that GetCurves clears it even when the body has
  // no curve to give.
  curves.Append(nullptr);
  EXPECT_EQ(body->GetCurves(curves), 0u);
  EXPECT_EQ(curves.GetCount(), 0u);

  const QmCstPtr<QmgCurve> curve = Segment(3);
  EXPECT_EQ(body->SetWireEdge(QmCstPtr<QmWireEdge>(new QmWireEdge(curve.Get(), QmgInterval()))), 0u);
  EXPECT_FALSE(body->IsBodyEmpty());
  EXPECT_EQ(body->GetCurves(curves), 0u);
  ASSERT_EQ(curves.GetCount(), 1u);
  EXPECT_EQ(curves[0], curve.Get());
}

TEST(QmSingleWireBody, IsBodyEmptyDoesNotLoadASwappedContext) {
  QmSingleWireBody* made = nullptr;
  ASSERT_EQ(QmSingleWireBody::Create(nullptr, 0, made), 0u);
  QmCstPtr<QmSingleWireBody> body(made);
  QmTopoContext* context = body->GetTopoContext();
  context->SetInMemory(false);
  // The body is in fact empty, but with its context out of memory it answers false without
  // looking. The next line checks that the question did not bring the context back.
  EXPECT_FALSE(body->IsBodyEmpty());
  EXPECT_FALSE(context->IsInMemory());
  context->SetInMemory(true);
  EXPECT_TRUE(body->IsBodyEmpty());
}

TEST(QmSingleWireBody, TrimCurveToInterval) {
  QmSingleWireBody* made = nullptr;
  ASSERT_EQ(QmSingleWireBody::Create(nullptr, 0, made), 0u);
  QmCstPtr<QmSingleWireBody> body(made);
  // With no wire edge there is nothing to trim, and that counts as success.
  EXPECT_EQ(body->TrimCurveToInterval(), 0u);

  const QmCstPtr<QmgCurve> curve = Segment(10);
  QmCstPtr<QmWireEdge> original(new QmWireEdge(curve.Get(), QmgInterval()));
  // The edge uses only the part from 2 to 5 of a curve that runs to 10, so there is something to
  // cut off.
  ASSERT_EQ(original->SetInterval(QmgInterval(2, 5)), 0u);
  body->SetWireEdge(original);
  EXPECT_EQ(body->TrimCurveToInterval(), 0u);
  QmWireEdge* trimmed = body->GetWireEdge();
  ASSERT_NE(trimmed, nullptr);
  // Trimming puts a new wire edge with a new curve into the body. The original edge and its curve
  // can have other holders, so they are left as they were.
  EXPECT_NE(trimmed, original.Get());
  ASSERT_NE(trimmed->GetCurve(), nullptr);
  EXPECT_NE(trimmed->GetCurve(), curve.Get());
  const QmgInterval own = trimmed->GetCurve()->GetInterval();
  EXPECT_DOUBLE_EQ(own.m_dMin, 2.0);
  EXPECT_DOUBLE_EQ(own.m_dMax, 5.0);
  EXPECT_TRUE(trimmed->IsCurveInterval());
  // The source curve is untouched.
  EXPECT_DOUBLE_EQ(curve->GetInterval().m_dMax, 10.0);

  // A wire edge over the whole curve stays as it is.
  QmWireEdge* kept = trimmed;
  // The edge now spans its whole curve, so a second call must be a no-op; the same address shows
  // that nothing was rebuilt.
  EXPECT_EQ(body->TrimCurveToInterval(), 0u);
  EXPECT_EQ(body->GetWireEdge(), kept);
}

TEST(QmSingleWireBody, SwapContent) {
  QmSingleWireBody* a = nullptr;
  QmSingleWireBody* b = nullptr;
  ASSERT_EQ(QmSingleWireBody::Create(nullptr, 0, a), 0u);
  ASSERT_EQ(QmSingleWireBody::Create(nullptr, 0, b), 0u);
  QmCstPtr<QmSingleWireBody> x(a);
  QmCstPtr<QmSingleWireBody> y(b);
  QmCstPtr<QmWireEdge> edge(new QmWireEdge(Segment(1).Get(), QmgInterval()));
  x->SetWireEdge(edge);
  // The flags are set on one side only, so it can be seen below that they travel with the content.
  x->SetFlags(0x10);
  QmTopoContext* xContext = x->GetTopoContext();
  QmTopoContext* yContext = y->GetTopoContext();
  EXPECT_EQ(x->SwapContent(*y), 0u);
  EXPECT_EQ(x->GetWireEdge(), nullptr);
  EXPECT_EQ(y->GetWireEdge(), edge.Get());
  EXPECT_EQ(x->GetTopoContext(), yContext);
  EXPECT_EQ(y->GetTopoContext(), xContext);
  // The contexts change hands, and their body lists have to follow: the context that came from x
  // now names y as its body.
  EXPECT_EQ(xContext->GetBody(0), y.Get());
  EXPECT_EQ(y->GetFlags(), 0x10);

  // Without a context on one side only the wire edges move.
  QmCstPtr<QmSingleWireBody> bare(new QmSingleWireBody());
  // The edge had arrived in y with the first swap and now goes on to the bare body, while y keeps
  // the context it got there.
  EXPECT_EQ(y->SwapContent(*bare), 0u);
  EXPECT_EQ(bare->GetWireEdge(), edge.Get());
  EXPECT_EQ(bare->GetTopoContext(), nullptr);
  EXPECT_EQ(y->GetTopoContext(), xContext);
}

}  // namespace
