/*
 * Exercises GxCurveClass, which splits the interval of a curve into ordered pieces and records,
 * for the start, inside and end of a piece, which vertex, edge or face the curve meets there. The
 * tests move from storage of the piece list, through cutting, locating and merging pieces of one
 * classifier, to bringing two classifiers to the same boundaries and classifying against edges,
 * vertices and a face. Most tests share a fixture with a unit line along x, so a line parameter
 * equals an x coordinate and the expected breaks can be read as positions. Neighbouring pieces
 * store their common boundary twice, and many checks confirm that both copies agree. Small helpers
 * build ranges and states, set a list of pieces from its breaks and read the breaks back.
 */
#include "geomlib/topology/GxCurveClass.h"

#include <gtest/gtest.h>

#include <vector>

#include "GxTestBreps.h"
#include "geomlib/curves/GxLine.h"
#include "geomlib/curves/GxSolutionArray.h"
#include "geomlib/surfaces/GxSurface.h"
#include "geomlib/topology/GxEdge.h"
#include "geomlib/topology/GxEdgeuse.h"
#include "geomlib/topology/GxLoopuse.h"
#include "geomlib/topology/GxFace.h"
#include "geomlib/topology/GxVertex.h"

namespace {

using gxtest::ContextPtr;
using gxtest::MakeContext;

GxExtent1d Range(double lo, double hi) {
  GxExtent1d range;
  range.m_dMin = lo;
  range.m_dMax = hi;
  return range;
}

// The distance goes into m_dValue, the number that Combine compares when two states are of the
// same kind. The other members, such as the edge parameter and the surface position, keep what the
// constructor gave them.
GxClassRecord State(uint32_t code, GxTopology* element, double distance) {
  GxClassRecord state;
  state.m_uiKind = code;
  state.m_pTopology = element;
  state.m_dValue = distance;
  return state;
}

// The line along x from 0 to 1, its classifier over [0, 1] with tolerance
// 1e-6 and elements to classify against.
class GxCurveClassTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(GxLine::CreateFromPoints(m_context.get(), 3, {0, 0, 0}, {1, 0, 0}, m_line), kGxSuccess);
    // The topology is allocated from the context and starts without geometry. A test that needs a
    // curve or a point adds it, and edge B stays without a curve so that the missing case can be
    // tested.
    m_edgeA = new (m_context.get()) GxEdge();
    m_edgeB = new (m_context.get()) GxEdge();
    m_vertexA = new (m_context.get()) GxVertex();
    m_vertexB = new (m_context.get()) GxVertex();
    m_face = new (m_context.get()) GxFace();
  }
  void TearDown() override {
    // Edge A must let go of the curve before the curve is deleted on the next line, or it would be
    // deleted itself while holding a dangling pointer. In tests that never call GiveEdgeACurve
    // there is no curve and this changes nothing.
    if (m_edgeA->GetCurve() == m_edgeCurve) m_edgeA->SetCurve(nullptr);
    delete m_edgeCurve;
    delete m_edgeA;
    delete m_edgeB;
    delete m_vertexA;
    delete m_vertexB;
    delete m_face;
    delete m_line;
  }

  // The context has to outlive everything allocated from it. TearDown deletes those objects by
  // hand, and the context pointer is released later, when the fixture itself is destroyed.
  ContextPtr m_context = MakeContext();
  GxLine* m_line = nullptr;
  GxEdge* m_edgeA = nullptr;
  GxEdge* m_edgeB = nullptr;
  GxVertex* m_vertexA = nullptr;
  GxVertex* m_vertexB = nullptr;
  GxFace* m_face = nullptr;
  // Null until GiveEdgeACurve runs. The fixture deletes it through this pointer, separately from
  // edge A.
  GxLine* m_edgeCurve = nullptr;

  // Gives edge A the line from a to b over [0, 1] and the tolerance.
  void GiveEdgeACurve(const GxVector3d& a, const GxVector3d& b, double tolerance) {
    // The new line is stored in m_edgeCurve, the one pointer TearDown deletes, so a test should
    // call this helper once.
    ASSERT_EQ(GxLine::CreateFromPoints(m_context.get(), 3, a, b, m_edgeCurve), kGxSuccess);
    m_edgeA->SetCurve(m_edgeCurve);
    m_edgeA->SetInterval(Range(0.0, 1.0));
    m_edgeA->SetToleranceValue(tolerance);
  }
};

// Covers both ways to supply storage: a caller's array with its capacity, or 0 and nullptr, where
// the classifier allocates its own room for 16 pieces. Both must start in the same state.
TEST_F(GxCurveClassTest, ANewClassifierHasOneUnclassifiedPieceOverTheInterval) {
  GxClassInterval buffer[4];
  GxCurveClass onBuffer(m_line, Range(0.0, 1.0), nullptr, 1e-6, 4, buffer);
  GxCurveClass owned(m_line, Range(0.0, 1.0), nullptr, 1e-6, 0, nullptr);
  for (GxCurveClass* c : {&onBuffer, &owned}) {
    ASSERT_EQ(c->GetPieceCount(), 1u);
    const GxClassInterval* piece = c->GetPiece(0);
    EXPECT_EQ(piece->m_oInterval.m_dMin, 0.0);
    EXPECT_EQ(piece->m_oInterval.m_dMax, 1.0);
    for (const GxClassRecord* s : {&piece->m_oStart, &piece->m_oInside, &piece->m_oEnd}) {
      EXPECT_EQ(s->m_uiKind, kGxClassUnclassified);
      EXPECT_EQ(s->m_pTopology, nullptr);
    }
    EXPECT_EQ(c->GetToleranceCap(), nullptr);
    EXPECT_EQ(c->GetSeamDirection(), nullptr);
  }
  EXPECT_TRUE(onBuffer.UsesCallerBuffer());
  // The address is compared, not the content: the first piece has to live in the caller's array
  // rather than in a copy of it.
  EXPECT_EQ(onBuffer.GetPiece(0), &buffer[0]);
  EXPECT_FALSE(owned.UsesCallerBuffer());
  EXPECT_EQ(owned.GetCapacity(), 16u);
}

TEST_F(GxCurveClassTest, PieceCountGrowsZeroFilledAndLeavesTheCallersBufferWhenItOverflows) {
  GxClassInterval buffer[4];
  GxCurveClass c(m_line, Range(0.0, 1.0), nullptr, 1e-6, 4, buffer);
  // Marks the first piece so that the later checks can tell whether its record survives the move
  // to other storage.
  c.GetPiece(0)->m_oInside = State(kGxClassInside, m_face, 0.0);
  ASSERT_EQ(c.SetPieceCount(3), kGxSuccess);
  EXPECT_TRUE(c.UsesCallerBuffer());
  // Added records are filled with zeros, so their kind is 0 and not the unclassified kind of a new
  // classifier. Code that grows the list has to fill the new pieces itself.
  EXPECT_EQ(c.GetPiece(2)->m_oStart.m_uiKind, 0u);
  EXPECT_EQ(c.GetPiece(2)->m_oInterval.m_dMax, 0.0);

  // 40 pieces do not fit the four of the buffer, so the records move to storage of the
  // classifier's own. The capacity becomes 64, larger than the count asked for.
  ASSERT_EQ(c.SetPieceCount(40), kGxSuccess);
  EXPECT_FALSE(c.UsesCallerBuffer());
  EXPECT_EQ(c.GetCapacity(), 64u);
  EXPECT_EQ(c.GetPiece(0)->m_oInside.m_pTopology, m_face);
  EXPECT_EQ(c.GetPiece(39)->m_oInside.m_uiKind, 0u);
  // The buffer is still the caller's and is left as it was.
  EXPECT_EQ(buffer[0].m_oInside.m_pTopology, m_face);

  // A count of zero also gives up the storage, which is why the capacity is 0 as well. The insert
  // below then has to start from nothing.
  ASSERT_EQ(c.SetPieceCount(0), kGxSuccess);
  EXPECT_EQ(c.GetPieceCount(), 0u);
  EXPECT_EQ(c.GetCapacity(), 0u);
  GxClassInterval piece;
  piece.m_oInterval.m_dMin = 0.25;
  // Inserting past the end fills the gap: index 2 in an empty list gives three pieces, with zeroed
  // records at 0 and 1 and the new piece at 2.
  ASSERT_EQ(c.InsertPiece(2, piece), kGxSuccess);
  EXPECT_EQ(c.GetPieceCount(), 3u);
  EXPECT_EQ(c.GetPiece(2)->m_oInterval.m_dMin, 0.25);
  EXPECT_EQ(c.GetPiece(0)->m_oInterval.m_dMin, 0.0);
  EXPECT_EQ(c.RemovePieceRecord(3), kGxBadArgument);
  // A count too large to allocate is refused with a status, and the check after it shows that the
  // three existing pieces stay.
  EXPECT_EQ(c.SetPieceCount(0xFFFFFFFFu), kGxOutOfMemory);
  EXPECT_EQ(c.GetPieceCount(), 3u);
}

TEST_F(GxCurveClassTest, InsertAndRemoveKeepTheOrderOfThePieces) {
  GxCurveClass c(m_line, Range(0.0, 1.0), nullptr, 1e-6, 0, nullptr);
  // Each piece goes in at the front, so the last one inserted, with start 20 - 19 = 1, ends up
  // first and piece i starts at 1 + i. The original piece is pushed to index 20. The 21 records
  // exceed the initial 16, so the list also grows while records are being shifted.
  for (uint32_t i = 0; i < 20; ++i) {
    GxClassInterval piece;
    piece.m_oInterval.m_dMin = 20.0 - i;
    ASSERT_EQ(c.InsertPiece(0, piece), kGxSuccess);
  }
  ASSERT_EQ(c.GetPieceCount(), 21u);
  for (uint32_t i = 0; i < 20; ++i) EXPECT_EQ(c.GetPiece(i)->m_oInterval.m_dMin, 1.0 + i);
  EXPECT_EQ(c.GetPiece(20)->m_oInterval.m_dMax, 1.0);
  ASSERT_EQ(c.RemovePieceRecord(0), kGxSuccess);
  EXPECT_EQ(c.GetPiece(0)->m_oInterval.m_dMin, 2.0);
  EXPECT_EQ(c.GetPieceCount(), 20u);
}

// The kinds are ordered by strength: unclassified 100, outside 101, face 102, edge 103, vertex
// 104. A stronger kind wins whatever the distances are, so a vertex at distance 5 replaces an edge
// at distance 1. Distance decides between two edges or two vertices.
TEST_F(GxCurveClassTest, CombineKeepsTheStrongerOrTheNearerState) {
  struct Row {
    const char* name;
    GxClassRecord stored;
    GxClassRecord added;
    bool takesAdded;
  };
  const Row rows[] = {
      {"unclassified takes anything", State(100, nullptr, 0), State(101, nullptr, 0), true},
      {"outside takes a face", State(101, nullptr, 0), State(102, m_face, 0), true},
      {"outside keeps itself against unclassified", State(101, nullptr, 0), State(100, nullptr, 0), false},
      {"a face takes an edge", State(102, m_face, 0), State(103, m_edgeA, 0), true},
      {"a face keeps itself against outside", State(102, m_face, 0), State(101, nullptr, 0), false},
      {"an edge takes a vertex", State(103, m_edgeA, 1), State(104, m_vertexA, 5), true},
      {"an edge takes a nearer edge", State(103, m_edgeA, 2), State(103, m_edgeB, 1), true},
      {"an edge keeps itself against a farther edge", State(103, m_edgeA, 1), State(103, m_edgeB, 2), false},
      {"equal distances keep the stored edge", State(103, m_edgeA, 1), State(103, m_edgeB, 1), false},
      {"an edge keeps itself against a face", State(103, m_edgeA, 1), State(102, m_face, 0), false},
      {"a vertex takes a nearer vertex", State(104, m_vertexA, 2), State(104, m_vertexB, 1), true},
      {"a vertex keeps itself against an edge", State(104, m_vertexA, 2), State(103, m_edgeA, 0), false},
      {"a vertex keeps itself against a farther vertex", State(104, m_vertexA, 1), State(104, m_vertexB, 2), false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const GxClassRecord result = GxClassRecord::Combine(row.stored, row.added);
    // Combine has to return one of its two inputs whole. Kind, element and distance are compared
    // together so that a mixture of the two would fail.
    const GxClassRecord& expected = row.takesAdded ? row.added : row.stored;
    EXPECT_EQ(result.m_uiKind, expected.m_uiKind);
    EXPECT_EQ(result.m_pTopology, expected.m_pTopology);
    EXPECT_EQ(result.m_dValue, expected.m_dValue);
  }
}

TEST_F(GxCurveClassTest, LocatingFindsThePieceAndWhereInIt) {
  GxCurveClass c(m_line, Range(0.0, 1.0), nullptr, 1e-6, 0, nullptr);
  uint32_t accepted = 0;
  // The cut at 0.5 gives the pieces [0, 0.5] and [0.5, 1], so the rows below can probe a boundary
  // that belongs to both.
  ASSERT_EQ(c.SplitAt(State(kGxClassOnEdge, m_edgeA, 0.0), 0.5, &accepted), kGxSuccess);
  ASSERT_EQ(accepted, 1u);
  ASSERT_EQ(c.GetPieceCount(), 2u);
  struct Row {
    double t;
    uint32_t piece;
    uint32_t where;
  };
  // Two margins are at work. Which piece holds t is decided with a very small margin, so 0.5 +
  // 1e-13 still belongs to piece 0 while 0.5 + 1e-7 falls into piece 1. Whether t then counts as
  // the start or end of that piece is decided with the 1e-6 passed in.
  const Row rows[] = {
      {0.5, 0, kGxAtPieceEnd},  // the end of a piece, never the start of the next
      {0.5 + 1e-13, 0, kGxAtPieceEnd},
      {0.5 + 1e-7, 1, kGxAtPieceStart},  // within the tolerance of the boundary
      {0.25, 0, kGxInsidePiece},
      {0.75, 1, kGxInsidePiece},
      {1.0, 1, kGxAtPieceEnd},
      {1e-7, 0, kGxAtPieceStart},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.t);
    // 99 is neither a piece index nor an expected position here, so a result that was not written
    // shows up as a mismatch.
    uint32_t piece = 99;
    uint32_t where = 99;
    double distance = -1.0;
    ASSERT_EQ(c.LocateParameter(row.t, 1e-6, &piece, &distance, &where), kGxSuccess);
    EXPECT_EQ(piece, row.piece);
    EXPECT_EQ(where, row.where);
  }
  uint32_t piece = 0;
  uint32_t where = 0;
  // The tolerance does not widen the interval: 1e-9 past the end is refused even though 1e-6 was
  // passed.
  EXPECT_EQ(c.LocateParameter(1.0 + 1e-9, 1e-6, &piece, nullptr, &where), kGxBadArgument);
}

TEST_F(GxCurveClassTest, SplittingNearABoundaryMergesIntoItAndItsTwin) {
  GxCurveClass c(m_line, Range(0.0, 1.0), nullptr, 1e-6, 0, nullptr);
  uint32_t accepted = 0;
  // One cut writes the state twice, as the end of piece 0 and as the start of piece 1. Any later
  // change to the boundary has to reach both records.
  ASSERT_EQ(c.SplitAt(State(kGxClassOnEdge, m_edgeA, 2e-7), 0.5, &accepted), kGxSuccess);
  // Another edge nearer to the curve at nearly the same parameter replaces
  // the first in both records of the boundary, without a zero-length piece.
  ASSERT_EQ(c.SplitAt(State(kGxClassOnEdge, m_edgeB, 1e-7), 0.5 + 1e-13, &accepted), kGxSuccess);
  EXPECT_EQ(accepted, 1u);
  ASSERT_EQ(c.GetPieceCount(), 2u);
  double t = 0.0;
  EXPECT_EQ(c.GetBoundaryState(1, &t)->m_pTopology, m_edgeB);
  // The boundary takes over the nearer edge but not its parameter: it stays at exactly 0.5 instead
  // of moving to 0.5 + 1e-13.
  EXPECT_EQ(t, 0.5);
  EXPECT_EQ(c.GetTwinBoundaryState(1)->m_pTopology, m_edgeB);
  // An open line: the first boundary has no twin, the last boundary none.
  EXPECT_EQ(c.GetTwinBoundaryState(0), nullptr);
  EXPECT_EQ(c.GetTwinBoundaryState(2), nullptr);
  // Two pieces have three boundaries, numbered 0 to 2, so 3 is the first invalid index. Reading it
  // gives null and writing it gives an error status.
  EXPECT_EQ(c.GetBoundaryState(3, &t), nullptr);
  EXPECT_EQ(c.SetBoundaryState(3, State(kGxClassOutside, nullptr, 0)), kGxOutOfMemory);
  ASSERT_EQ(c.SetBoundaryState(1, State(kGxClassAtVertex, m_vertexA, 0)), kGxSuccess);
  EXPECT_EQ(c.GetPiece(0)->m_oEnd.m_pTopology, m_vertexA);
  EXPECT_EQ(c.GetPiece(1)->m_oStart.m_pTopology, m_vertexA);
}

TEST_F(GxCurveClassTest, ASplitInsideAPieceOnAnotherElementIsRefused) {
  GxCurveClass c(m_line, Range(0.0, 1.0), nullptr, 1e-6, 0, nullptr);
  // Once the inside of a piece is known to lie on the face, the piece accepts a cut in its
  // interior only for a state on that same face.
  c.GetPiece(0)->m_oInside = State(kGxClassInside, m_face, 0.0);
  // Starting from 7 shows that SplitAt writes the 0 itself. A refusal still returns kGxSuccess, so
  // a caller has to read this output to learn whether the cut was made.
  uint32_t accepted = 7;
  ASSERT_EQ(c.SplitAt(State(kGxClassOnEdge, m_edgeA, 0.0), 0.5, &accepted), kGxSuccess);
  EXPECT_EQ(accepted, 0u);
  EXPECT_EQ(c.GetPieceCount(), 1u);
  // A state on the piece's own element cuts it; both halves keep the interior.
  ASSERT_EQ(c.SplitAt(State(kGxClassInside, m_face, 0.0), 0.5, &accepted), kGxSuccess);
  EXPECT_EQ(accepted, 1u);
  ASSERT_EQ(c.GetPieceCount(), 2u);
  EXPECT_EQ(c.GetPiece(1)->m_oInside.m_pTopology, m_face);
  EXPECT_EQ(c.GetPiece(1)->m_oInterval.m_dMin, 0.5);
  EXPECT_EQ(c.GetPiece(0)->m_oInterval.m_dMax, 0.5);
}

TEST_F(GxCurveClassTest, RemovingPiecesMergesIntoNeighboursOrShortensAFreeEnd) {
  GxCurveClass c(m_line, Range(0.0, 1.0), nullptr, 1e-6, 0, nullptr);
  uint32_t accepted = 0;
  // The two cuts leave [0, 0.25], [0.25, 0.3] and [0.3, 1]. The middle piece, 0.05 long, is the
  // shortest, and its ends differ in strength: a vertex at 0.25 and an edge at 0.3.
  ASSERT_EQ(c.SplitAt(State(kGxClassAtVertex, m_vertexA, 0.0), 0.25, &accepted), kGxSuccess);
  ASSERT_EQ(c.SplitAt(State(kGxClassOnEdge, m_edgeA, 0.0), 0.3, &accepted), kGxSuccess);
  ASSERT_EQ(c.GetPieceCount(), 3u);
  // The piece [0.25, 0.3] runs from a vertex to an edge: it keeps the
  // vertex and goes into the next piece.
  EXPECT_EQ(c.ChooseMergeSide(1), 2u);
  // The boundary at 0.3 disappears and the vertex at 0.25 becomes the start of the merged piece
  // [0.25, 1]. Merging the other way would have lost the vertex.
  ASSERT_EQ(c.RemoveShortestPiece(), kGxSuccess);
  ASSERT_EQ(c.GetPieceCount(), 2u);
  EXPECT_EQ(c.GetPiece(1)->m_oInterval.m_dMin, 0.25);
  EXPECT_EQ(c.GetPiece(1)->m_oStart.m_pTopology, m_vertexA);
  EXPECT_EQ(c.GetPiece(0)->m_oInterval.m_dMax, 0.25);

  EXPECT_EQ(c.RemovePiece(2, 0, 0), kGxBadArgument);
  // The call succeeds but removes nothing from the first piece, as the unchanged count shows.
  // Success alone does not tell a caller that a piece is gone.
  EXPECT_EQ(c.RemovePiece(0, 1, 0), kGxSuccess);
  EXPECT_EQ(c.GetPieceCount(), 2u);
  // A free end: the interval shrinks to what is left.
  ASSERT_EQ(c.RemovePiece(0, 0, 1), kGxSuccess);
  ASSERT_EQ(c.GetPieceCount(), 1u);
  EXPECT_EQ(c.GetInterval().m_dMin, 0.25);
  EXPECT_EQ(c.GetInterval().m_dMax, 1.0);
  // The only piece goes with the flag set; the interval stays.
  ASSERT_EQ(c.RemovePiece(0, 2, 1), kGxSuccess);
  EXPECT_EQ(c.GetPieceCount(), 0u);
  EXPECT_EQ(c.GetInterval().m_dMin, 0.25);
  uint32_t piece = 0;
  uint32_t where = 0;
  // With no pieces left, locating, cutting and removing report a bad argument, even though the
  // interval still contains 0.5.
  EXPECT_EQ(c.LocateParameter(0.5, 1e-6, &piece, nullptr, &where), kGxBadArgument);
  EXPECT_EQ(c.SplitAt(State(kGxClassOutside, nullptr, 0), 0.5, &accepted), kGxBadArgument);
  EXPECT_EQ(c.RemoveShortestPiece(), kGxBadArgument);
}

// Sets the pieces of a classifier to the ranges between the breaks, all
// states unclassified.
void SetPieces(GxCurveClass& c, const std::vector<double>& breaks) {
  // N + 1 breaks make N pieces, so the list needs at least two breaks to describe one piece.
  ASSERT_EQ(c.SetPieceCount(static_cast<uint32_t>(breaks.size() - 1)), kGxSuccess);
  for (uint32_t i = 0; i + 1 < breaks.size(); ++i) {
    // Records that were already in the list keep their old states when the count changes, and
    // added ones are zeroed. Both are reset here before the range is written.
    GxClassInterval* piece = c.GetPiece(i);
    *piece = GxClassInterval();
    piece->m_oInterval.m_dMin = breaks[i];
    piece->m_oInterval.m_dMax = breaks[i + 1];
  }
}

std::vector<double> Breaks(const GxCurveClass& c) {
  std::vector<double> breaks;
  // Takes the start of each piece and then the end of the last one. A gap between two pieces does
  // not show in the result, so a test about gaps has to look at the pieces themselves.
  for (uint32_t i = 0; i < c.GetPieceCount(); ++i) breaks.push_back(c.GetPiece(i)->m_oInterval.m_dMin);
  if (c.GetPieceCount() > 0) breaks.push_back(c.GetPiece(c.GetPieceCount() - 1)->m_oInterval.m_dMax);
  return breaks;
}

TEST_F(GxCurveClassTest, ACutInAGapLeftByRemovedPiecesKeepsThePiecesInOrder) {
  GxCurveClass c(m_line, Range(0.0, 1.0), nullptr, 1e-6, 0, nullptr);
  SetPieces(c, {0.0, 0.3, 0.6, 1.0});
  // Removing the bare record does not stretch the neighbours, unlike RemovePiece. It leaves [0,
  // 0.3] and [0.6, 1] with nothing between them.
  ASSERT_EQ(c.RemovePieceRecord(1), kGxSuccess);
  uint32_t accepted = 7;
  // 0.45 lies inside the interval but in neither piece. The cut must be declined, because a piece
  // inserted here could break the ascending order.
  ASSERT_EQ(c.SplitAt(State(kGxClassOnEdge, m_edgeA, 0.0), 0.45, &accepted), kGxSuccess);
  EXPECT_EQ(accepted, 0u);
  ASSERT_EQ(c.GetPieceCount(), 2u);
  EXPECT_EQ(c.GetPiece(1)->m_oInterval.m_dMin, 0.6);
  EXPECT_EQ(c.GetPiece(1)->m_oInterval.m_dMax, 1.0);
}

TEST_F(GxCurveClassTest, AShortPieceAlongALongEdgeGoesFromBothClassifications) {
  // The edge is 10 long, so a tenth of it is 1, far more than the 0.05 of the piece from 0.4 to
  // 0.45.
  GiveEdgeACurve({0, 0, 0}, {10, 0, 0}, 0.0);
  GxCurveClass a(m_line, Range(0.0, 1.0), nullptr, 1e-6, 0, nullptr);
  GxCurveClass b(m_line, Range(0.0, 1.0), nullptr, 1e-6, 0, nullptr);
  SetPieces(a, {0.0, 0.4, 0.45, 1.0});
  SetPieces(b, {0.0, 0.4, 0.45, 1.0});
  // The two classifications disagree about the middle piece: one places it on the edge, the other
  // inside the face. The start distance of 1e-3 is well above the 1e-6 tolerance.
  a.GetPiece(1)->m_oInside = State(kGxClassOnEdge, m_edgeA, 0.0);
  a.GetPiece(1)->m_oStart = State(kGxClassOnEdge, m_edgeA, 1e-3);
  b.GetPiece(1)->m_oInside = State(kGxClassInside, m_face, 0.0);
  b.GetPiece(1)->m_oStart = State(kGxClassInside, m_face, 0.0);

  uint32_t side = 9;
  // Piece 0 is unclassified in both lists and does not qualify. Index 3 further down is past the
  // last piece and gives false rather than an error.
  EXPECT_FALSE(a.IsShortPieceBesideEdge(b, 0, &side));
  EXPECT_TRUE(a.IsShortPieceBesideEdge(b, 1, &side));
  EXPECT_EQ(side, 0u);
  // Seen from the other classification the same piece qualifies too.
  EXPECT_TRUE(b.IsShortPieceBesideEdge(a, 1, &side));
  EXPECT_FALSE(a.IsShortPieceBesideEdge(b, 3, &side));

  // Both lists lose the same piece in one call, which keeps their boundaries matched. The piece
  // goes into the one before it, so 0.4 disappears and 0.45 stays.
  ASSERT_EQ(a.RemoveShortPiecesInBoth(b), kGxSuccess);
  EXPECT_EQ(Breaks(a), (std::vector<double>{0.0, 0.45, 1.0}));
  EXPECT_EQ(Breaks(b), (std::vector<double>{0.0, 0.45, 1.0}));

  // A piece longer than a tenth of the edge stays.
  m_edgeA->SetInterval(Range(0.0, 0.04));
  SetPieces(a, {0.0, 0.4, 0.45, 1.0});
  SetPieces(b, {0.0, 0.4, 0.45, 1.0});
  a.GetPiece(1)->m_oInside = State(kGxClassOnEdge, m_edgeA, 0.0);
  a.GetPiece(1)->m_oStart = State(kGxClassOnEdge, m_edgeA, 1e-3);
  b.GetPiece(1)->m_oInside = State(kGxClassInside, m_face, 0.0);
  b.GetPiece(1)->m_oStart = State(kGxClassInside, m_face, 0.0);
  EXPECT_FALSE(a.IsShortPieceBesideEdge(b, 1, &side));
}

TEST_F(GxCurveClassTest, AligningRemovesBoundariesTheOtherClassificationLacks) {
  struct Row {
    const char* name;
    std::vector<double> mine;
    std::vector<double> theirs;
    std::vector<double> mineAfter;
    std::vector<double> theirsAfter;
  };
  // The second row has a piece 1e-8 long, below the tolerance of 1e-6. It has to vanish in favour
  // of exactly 0.5, since the breaks are compared without a margin.
  const Row rows[] = {
      {"the other has an extra boundary", {0.0, 1.0}, {0.0, 0.5, 1.0}, {0.0, 1.0}, {0.0, 1.0}},
      {"a piece of mine within the tolerance of their boundary",
       {0.0, 0.5, 0.5 + 1e-8, 1.0},
       {0.0, 0.5, 1.0},
       {0.0, 0.5, 1.0},
       {0.0, 0.5, 1.0}},
      {"the same boundaries", {0.0, 0.3, 1.0}, {0.0, 0.3, 1.0}, {0.0, 0.3, 1.0}, {0.0, 0.3, 1.0}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    GxCurveClass mine(m_line, Range(0.0, 1.0), nullptr, 1e-6, 0, nullptr);
    GxCurveClass theirs(m_line, Range(0.0, 1.0), nullptr, 1e-6, 0, nullptr);
    SetPieces(mine, row.mine);
    SetPieces(theirs, row.theirs);
    // Either list may be changed by the call, so both are compared afterwards. In the first row it
    // is the argument that loses its boundary at 0.5.
    ASSERT_EQ(mine.AlignPiecesWith(theirs), kGxSuccess);
    EXPECT_EQ(Breaks(mine), row.mineAfter);
    EXPECT_EQ(Breaks(theirs), row.theirsAfter);
  }
}

TEST_F(GxCurveClassTest, AnOverlapWithAnEdgeBecomesOnePieceOnTheEdge) {
  GxClassInterval overlap;
  overlap.m_oInterval.m_dMin = 0.2;
  overlap.m_oInterval.m_dMax = 0.7;
  overlap.m_oStart = State(kGxClassOnEdge, m_edgeA, 1e-7);
  overlap.m_oInside = State(kGxClassOnEdge, m_edgeA, 0.0);
  overlap.m_oEnd = State(kGxClassOnEdge, m_edgeA, 2e-7);

  GxCurveClass whole(m_line, Range(0.0, 1.0), nullptr, 1e-6, 0, nullptr);
  // The single piece is cut at 0.2 and 0.7, and the part between takes the edge. The neighbours'
  // records at the two cuts have to name the edge too.
  ASSERT_EQ(whole.MergeOverlapPiece(overlap), kGxSuccess);
  ASSERT_EQ(Breaks(whole), (std::vector<double>{0.0, 0.2, 0.7, 1.0}));
  const GxClassInterval* on = whole.GetPiece(1);
  for (const GxClassRecord* s : {&on->m_oStart, &on->m_oInside, &on->m_oEnd}) {
    EXPECT_EQ(s->m_uiKind, kGxClassOnEdge);
    EXPECT_EQ(s->m_pTopology, m_edgeA);
  }
  EXPECT_EQ(whole.GetPiece(0)->m_oEnd.m_pTopology, m_edgeA);
  EXPECT_EQ(whole.GetPiece(2)->m_oStart.m_pTopology, m_edgeA);

  // An overlap starting at a vertex boundary keeps the vertex there.
  GxCurveClass atVertex(m_line, Range(0.0, 1.0), nullptr, 1e-6, 0, nullptr);
  uint32_t accepted = 0;
  ASSERT_EQ(atVertex.SplitAt(State(kGxClassAtVertex, m_vertexA, 0.0), 0.2, &accepted), kGxSuccess);
  // The overlap brings an edge state to the boundary at 0.2, but a vertex outranks an edge, so the
  // start keeps the vertex while the inside becomes the edge.
  ASSERT_EQ(atVertex.MergeOverlapPiece(overlap), kGxSuccess);
  ASSERT_EQ(Breaks(atVertex), (std::vector<double>{0.0, 0.2, 0.7, 1.0}));
  EXPECT_EQ(atVertex.GetPiece(1)->m_oStart.m_pTopology, m_vertexA);
  EXPECT_EQ(atVertex.GetPiece(1)->m_oInside.m_pTopology, m_edgeA);

  // Two pieces of similar length under the overlap fold into one first.
  GxCurveClass two(m_line, Range(0.0, 1.0), nullptr, 1e-6, 0, nullptr);
  SetPieces(two, {0.0, 0.5, 1.0});
  // The boundary at 0.5 lies inside the overlap. The two halves, each 0.5 long, become one piece
  // again before the cuts at 0.2 and 0.7, so 0.5 is missing from the result.
  ASSERT_EQ(two.MergeOverlapPiece(overlap), kGxSuccess);
  EXPECT_EQ(Breaks(two), (std::vector<double>{0.0, 0.2, 0.7, 1.0}));
  EXPECT_EQ(two.GetPiece(1)->m_oInside.m_pTopology, m_edgeA);

  // Pieces that cannot be folded leave an overlap not on the edge undone.
  GxCurveClass three(m_line, Range(0.0, 1.0), nullptr, 1e-6, 0, nullptr);
  // The overlap from 0.2 to 0.7 touches all four pieces, whose lengths of 0.3, 0.2, 0.1 and 0.4
  // differ clearly.
  SetPieces(three, {0.0, 0.3, 0.5, 0.6, 1.0});
  GxClassInterval inFace = overlap;
  inFace.m_oInside = State(kGxClassInside, m_face, 0.0);
  EXPECT_EQ(three.MergeOverlapPiece(inFace), kGxBadArgument);
}

TEST_F(GxCurveClassTest, UnifiedClassificationsShareTheirBoundaries) {
  // The edge runs 1e-4 beside the line.
  GiveEdgeACurve({0, 1e-4, 0}, {1, 1e-4, 0}, 1e-5);

  GxCurveClass a(m_line, Range(0.0, 1.0), nullptr, 1e-6, 0, nullptr);
  GxCurveClass b(m_line, Range(0.0, 1.0), nullptr, 1e-6, 0, nullptr);
  SetPieces(a, {0.0, 0.3, 1.0});
  SetPieces(b, {0.0, 0.6, 1.0});
  b.GetPiece(0)->m_oInside = State(kGxClassOnEdge, m_edgeA, 0.0);
  // Each list receives the boundary it lacks: 0.6 goes into a and 0.3 into b. The cut at 0.3 falls
  // in b's piece along edge A, so its new state needs a distance and a parameter on that edge.
  ASSERT_EQ(a.Unify(b), kGxSuccess);
  EXPECT_EQ(Breaks(a), (std::vector<double>{0.0, 0.3, 0.6, 1.0}));
  EXPECT_EQ(Breaks(b), (std::vector<double>{0.0, 0.3, 0.6, 1.0}));
  // The cut of the piece along the edge is placed on the edge again.
  const GxClassRecord& cut = b.GetPiece(1)->m_oStart;
  EXPECT_EQ(cut.m_uiKind, kGxClassOnEdge);
  // The distance is the 1e-4 offset between line and edge. It exceeds the classifier's 1e-6 but is
  // within 100 times the edge tolerance of 1e-5, which is 1e-3, so the projection accepts it.
  EXPECT_NEAR(cut.m_dValue, 1e-4, 1e-12);
  EXPECT_NEAR(cut.m_dEdgeParameter, 0.3, 1e-12);
  EXPECT_EQ(b.GetPiece(0)->m_oEnd.m_pTopology, m_edgeA);

  // Unequal counts after alignment: the longer list loses its shortest.
  SetPieces(a, {0.0, 1.0});
  SetPieces(b, {0.0, 0.5, 1.0});
  ASSERT_EQ(a.Unify(b), kGxSuccess);
  EXPECT_EQ(a.GetPieceCount(), b.GetPieceCount());
  EXPECT_EQ(Breaks(a), Breaks(b));
}

TEST_F(GxCurveClassTest, ProjectingAStateOntoItsElement) {
  GiveEdgeACurve({0, 1e-4, 0}, {1, 1e-4, 0}, 1e-5);
  struct Row {
    const char* name;
    GxClassRecord state;
    GxVector3d point;
    GxStatus status;
    double distance;
  };
  // The stored distance of 7 is a marker: a row that still expects 7 shows that the state was left
  // unchanged. In the second row the point is about 0.0099 from the edge, beyond the limit of 100
  // * 1e-5 = 1e-3.
  const Row rows[] = {
      {"near the edge", State(kGxClassOnEdge, m_edgeA, 7.0), {0.25, 0.0, 0.0}, kGxSuccess, 1e-4},
      {"beyond 100 edge tolerances", State(kGxClassOnEdge, m_edgeA, 7.0), {0.25, 0.01, 0.0}, kGxBadArgument, 7.0},
      {"an edge without curve", State(kGxClassOnEdge, m_edgeB, 7.0), {0.25, 0.0, 0.0}, kGxOutOfMemory, 7.0},
      {"a face without surface", State(kGxClassInside, m_face, 7.0), {0.25, 0.0, 0.0}, kGxOutOfMemory, 7.0},
      {"a vertex state is left alone", State(kGxClassAtVertex, m_vertexA, 7.0), {0.25, 0.0, 0.0}, kGxSuccess, 7.0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    GxClassRecord state = row.state;
    EXPECT_EQ(state.ProjectOntoElement(row.point), row.status);
    EXPECT_NEAR(state.m_dValue, row.distance, 1e-12);
  }
}

TEST_F(GxCurveClassTest, VerticesWithinReachCutTheCurve) {
  // Vertex A is 1e-7 from the line at x = 0.5, within the tolerance, and cuts it there. Vertex B
  // is 0.1 away and must leave no boundary at 0.25.
  m_vertexA->SetPoint({0.5, 1e-7, 0.0});
  m_vertexA->SetTolerance(1e-6, false);
  m_vertexB->SetPoint({0.25, 0.1, 0.0});
  m_vertexB->SetTolerance(1e-6, false);
  GxCurveClass c(m_line, Range(0.0, 1.0), nullptr, 1e-6, 0, nullptr);
  GxTA<GxVertex*> vertices;
  vertices.Add(m_vertexA);
  vertices.Add(m_vertexB);
  ASSERT_EQ(c.SplitAtVertices(vertices), kGxSuccess);
  ASSERT_EQ(Breaks(c), (std::vector<double>{0.0, 0.5, 1.0}));
  EXPECT_EQ(c.GetPiece(0)->m_oEnd.m_uiKind, kGxClassAtVertex);
  EXPECT_EQ(c.GetPiece(1)->m_oStart.m_pTopology, m_vertexA);
  EXPECT_NEAR(c.GetPiece(1)->m_oStart.m_dValue, 1e-7, 1e-12);
  vertices.Add(nullptr);
  // A null entry in the list is reported as an error even though valid vertices come before it.
  EXPECT_EQ(c.SplitAtVertices(vertices), kGxOutOfMemory);
}

TEST_F(GxCurveClassTest, EdgeSolutionsBecomeCutsAndPiecesOnTheEdge) {
  GxSolutionArray solutions;
  // A point solution: distance 1e-7, parameter 0.3 on the line and 0.6 on the edge. It becomes a
  // cut at 0.3 whose state carries the edge parameter 0.6.
  solutions.Add(GxCurveCurvePoint(m_line, nullptr, 1e-7, 0.3, 0.6));
  GxSolution along{};
  // A range solution: the line from 0.5 to 0.8 runs along the edge from 0.1 to 0.4. It gives two
  // cuts and a piece between them that lies on the edge.
  along.kind = kGxSolutionRange;
  along.a.value = 1e-7;
  along.a.t1 = 0.5;
  along.a.t2 = 0.1;
  along.b.value = 2e-7;
  along.b.t1 = 0.8;
  along.b.t2 = 0.4;
  solutions.Add(along);
  GxSolution backwards = along;
  // This range runs from 0.95 down to 0.9 on the line. It is passed over without an error, so
  // neither value appears among the breaks.
  backwards.a.t1 = 0.95;
  backwards.b.t1 = 0.9;
  solutions.Add(backwards);
  GxCurveClass c(m_line, Range(0.0, 1.0), nullptr, 1e-6, 0, nullptr);
  ASSERT_EQ(c.ApplyEdgeIntersections(solutions, m_edgeA), kGxSuccess);
  ASSERT_EQ(Breaks(c), (std::vector<double>{0.0, 0.3, 0.5, 0.8, 1.0}));
  EXPECT_EQ(c.GetPiece(1)->m_oStart.m_uiKind, kGxClassOnEdge);
  EXPECT_EQ(c.GetPiece(1)->m_oStart.m_dEdgeParameter, 0.6);
  // The piece from 0.3 to 0.5 begins at a crossing but does not follow the edge, so its inside
  // stays unclassified.
  EXPECT_EQ(c.GetPiece(1)->m_oInside.m_uiKind, kGxClassUnclassified);
  const GxClassInterval* on = c.GetPiece(2);
  EXPECT_EQ(on->m_oInside.m_pTopology, m_edgeA);
  EXPECT_EQ(on->m_oStart.m_dEdgeParameter, 0.1);
  EXPECT_EQ(on->m_oEnd.m_dEdgeParameter, 0.4);
  EXPECT_EQ(c.ApplyEdgeIntersections(solutions, nullptr), kGxOutOfMemory);
}

TEST(GxCurveClassFace, APointNearTheFaceGetsItsSurfacePosition) {
  ContextPtr context = MakeContext();
  gxtest::BuiltBrep built = gxtest::BuildSheetWithHole(context.get());
  ASSERT_EQ(built.status, kGxSuccess);
  GxFace* face = gxtest::OnlyFace(built);
  ASSERT_NE(face, nullptr);
  GxClassRecord state;
  ASSERT_EQ(GxCurveClass::ClassifyPointOnFace({0.5, 0.5, 1e-7}, face, 1e-6, &state), kGxSuccess);
  EXPECT_EQ(state.m_uiKind, kGxClassInside);
  EXPECT_EQ(state.m_pTopology, face);
  EXPECT_NEAR(state.m_dValue, 1e-7, 1e-12);
  GxVector3d at;
  // The returned u and v are evaluated on the surface again, which must give the foot of the point
  // on the sheet, with z = 0 instead of 1e-7.
  ASSERT_EQ(face->GetSurface()->EvaluatePoint(state.m_dU, state.m_dV, &at), kGxSuccess);
  EXPECT_LT((at - GxVector3d{0.5, 0.5, 0.0}).Length(), 1e-9);
  // Ten times the reach still finds it.
  ASSERT_EQ(GxCurveClass::ClassifyPointOnFace({0.5, 0.5, 5e-6}, face, 1e-6, &state), kGxSuccess);
  EXPECT_NEAR(state.m_dValue, 5e-6, 1e-12);
  // The point at height 5e-6 was still within ten times the reach of 1e-6. At height 1 it is far
  // beyond that, and the call fails instead of returning an outside state.
  EXPECT_EQ(GxCurveClass::ClassifyPointOnFace({0.5, 0.5, 1.0}, face, 1e-6, &state), kGxBadArgument);
  EXPECT_EQ(GxCurveClass::ClassifyPointOnFace({0.5, 0.5, 0.0}, nullptr, 1e-6, &state), kGxOutOfMemory);
  delete built.brep;
}

// Gives every edge-use pair of the sheet the parameter curve of its edge:
// the sheet's plane has u = x and v = y.
void SetSheetParameterCurves(GxContext* context, GxFace* face) {
  GxTA<GxLoopuse*> loopuses;
  face->GetLoopuses(loopuses);
  for (uint32_t l = 0; l < loopuses.GetCount(); ++l) {
    GxTA<GxEdgeuse*> uses;
    loopuses[l]->GetEdgeuses(uses);
    for (uint32_t k = 0; k < uses.GetCount(); ++k) {
      GxEdgeuse* use = uses[k];
      // One curve serves both uses of a pair. If this use or its side record already has one,
      // adding another would give the same edge two.
      if (use->GetParameterCurve() != nullptr ||
          (use->GetSideRecord() != nullptr && use->GetSideRecord()->GetParameterCurve() != nullptr))
        continue;
      const GxEdge* edge = use->GetEdge();
      GxVector3d a;
      GxVector3d b;
      ASSERT_EQ(edge->GetCurve()->EvaluatePoint(edge->GetInterval().m_dMin, &a), kGxSuccess);
      ASSERT_EQ(edge->GetCurve()->EvaluatePoint(edge->GetInterval().m_dMax, &b), kGxSuccess);
      // The new line runs over [0, 1]. The edge must have the same interval, so that one parameter
      // means the same point on the edge and on its parameter curve.
      ASSERT_EQ(edge->GetInterval().m_dMin, 0.0);
      ASSERT_EQ(edge->GetInterval().m_dMax, 1.0);
      GxLine* pcurve = nullptr;
      ASSERT_EQ(GxLine::CreateFromPoints(context, 2, {a.x, a.y, 0.0}, {b.x, b.y, 0.0}, pcurve), kGxSuccess);
      use->SetParameterCurve(pcurve);
    }
  }
}

TEST(GxCurveClassFace, ALineInTheParameterPlaneOfTheHoledSheetIsCutAtItsBoundary) {
  ContextPtr context = MakeContext();
  gxtest::BuiltBrep built = gxtest::BuildSheetWithHole(context.get());
  ASSERT_EQ(built.status, kGxSuccess);
  GxFace* face = gxtest::OnlyFace(built);
  ASSERT_NE(face, nullptr);
  SetSheetParameterCurves(context.get(), face);

  struct Row {
    const char* name;
    GxVector3d from;
    GxVector3d to;
    // Line parameters of the cuts and the codes of the boundaries there.
    std::vector<double> breaks;
    // One code for each break, including the two ends of the line. The ends lie off the sheet and
    // no boundary touches them, so they keep the unclassified code 100.
    std::vector<uint32_t> codes;
    // The piece that runs along an edge, or -1.
    int alongEdge;
  };
  // The lines run 6 units from -1 to 5, so x = 6t - 1. The breaks 1/6, 1/3, 2/3 and 5/6 are x = 0,
  // 1, 3 and 4, the sides of the sheet and of its hole. A crossing in the middle of a side gives
  // 103, one at a corner gives 104.
  const Row rows[] = {
      {"across the sheet and its hole",
       {-1, 2, 0},
       {5, 2, 0},
       {0.0, 1.0 / 6, 1.0 / 3, 2.0 / 3, 5.0 / 6, 1.0},
       {100, 103, 103, 103, 103, 100},
       -1},
      {"along the bottom side of the hole",
       {-1, 1, 0},
       {5, 1, 0},
       {0.0, 1.0 / 6, 1.0 / 3, 2.0 / 3, 5.0 / 6, 1.0},
       {100, 103, 104, 104, 103, 100},
       2},
      {"through the corners on the diagonal",
       {-1, -1, 0},
       {5, 5, 0},
       {0.0, 1.0 / 6, 1.0 / 3, 2.0 / 3, 5.0 / 6, 1.0},
       {100, 104, 104, 104, 104, 100},
       -1},
      {"outside the sheet", {-1, 5, 0}, {5, 5, 0}, {0.0, 1.0}, {100, 100}, -1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    GxLine* line = nullptr;
    ASSERT_EQ(GxLine::CreateFromPoints(context.get(), 2, row.from, row.to, line), kGxSuccess);
    GxClassInterval buffer[16];
    // The line is passed both as the curve and as its parameter curve, because it is already given
    // in the u, v plane of the face.
    GxCurveClass c(line, Range(0.0, 1.0), line, 1e-6, 16, buffer);
    ASSERT_EQ(c.ClassifyInParameterSpace(face), kGxSuccess);
    const std::vector<double> breaks = Breaks(c);
    ASSERT_EQ(breaks.size(), row.breaks.size());
    for (size_t i = 0; i < breaks.size(); ++i) {
      EXPECT_NEAR(breaks[i], row.breaks[i], 1e-9);
      double t = 0.0;
      EXPECT_EQ(c.GetBoundaryState(static_cast<uint32_t>(i), &t)->m_uiKind, row.codes[i]);
    }
    if (row.alongEdge >= 0) {
      // In the row along the hole, piece 2 is the stretch from x = 1 to x = 3 at y = 1. It
      // coincides with a side of the hole, so its inside has to be on an edge, not just its ends.
      EXPECT_EQ(c.GetPiece(static_cast<uint32_t>(row.alongEdge))->m_oInside.m_uiKind, kGxClassOnEdge);
    }
    delete line;
  }

  GxLine* spatial = nullptr;
  ASSERT_EQ(GxLine::CreateFromPoints(context.get(), 3, {0, 0, 0}, {1, 0, 0}, spatial), kGxSuccess);
  GxCurveClass c3(spatial, Range(0.0, 1.0), nullptr, 1e-6, 0, nullptr);
  // Without a parameter curve there is nothing to intersect in the plane of the face. The next
  // call lacks the face as well and returns the other status, so the face is checked before the
  // curve.
  EXPECT_EQ(c3.ClassifyInParameterSpace(face), kGxBadArgument);
  EXPECT_EQ(c3.ClassifyInParameterSpace(nullptr), kGxOutOfMemory);
  delete spatial;
  delete built.brep;
}

// The first range is the container. The margin grows with the size of the numbers: near 1 an
// excess of 1e-12 passes and 1e-11 fails, while for values up to 2e6 an excess of 2e-6 passes and
// 1e-5 fails.
TEST(GxIntervalContains, ContainmentWithARelativeMargin) {
  EXPECT_TRUE(GxIntervalContains(Range(0.0, 1.0), Range(0.0, 1.0)));
  EXPECT_TRUE(GxIntervalContains(Range(0.0, 1.0), Range(-1e-12, 1.0 + 1e-12)));
  EXPECT_FALSE(GxIntervalContains(Range(0.0, 1.0), Range(-1e-11, 0.5)));
  EXPECT_TRUE(GxIntervalContains(Range(1e6, 2e6), Range(1e6 - 2e-6, 2e6)));
  EXPECT_FALSE(GxIntervalContains(Range(1e6, 2e6), Range(1e6 - 1e-5, 2e6)));
  EXPECT_FALSE(GxIntervalContains(Range(0.0, 1.0), Range(0.5, 1.1)));
}

}  // namespace
