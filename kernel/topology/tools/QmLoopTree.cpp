/*
 * Turns each loop of a face into box trees over its parameter curves, with the gaps between
 * consecutive curves closed by straight segments. For each loop that is not a point loop,
 * BuildLoopTrees first has ComputeCoEdgeUVOffsets choose whole-period shifts, then hands them to
 * QmLoopTree::Build, which adds one curve entry and one gap entry per co-edge. A running co-edge
 * number is passed by reference through the loops, so the indices stay unique across the face. The
 * array owns the loop trees, a loop tree owns its entries, and an entry owns its curve tree.
 */
#include "topology/tools/QmLoopTree.h"

#include <cmath>

#include "qmkgeom/QmgAxis2Placement.h"
#include "qmkgeom/QmgBSplineCurveTree.h"
#include "qmkgeom/QmgCountedPtr.h"
#include "qmkgeom/QmgCurve.h"
#include "qmkgeom/QmgSurface.h"
#include "topology/QmCoEdge.h"
#include "topology/QmFace.h"
#include "topology/QmLoop.h"
#include "topology/tools/QmToolStatus.h"

namespace {

constexpr const char16_t* kUnit = u"topology/tools/facetree";

uint32_t Trace(uint32_t status, int32_t line) { return QmToolTrace(status, kUnit, line); }

// A failing getter is not reported: the caller gets a default-constructed point, and whatever was
// written to p is dropped.
QmgVector2d UVPoint(uint32_t (QmCoEdge::*get)(QmgVector2d&) const, const QmCoEdge& coEdge) {
  QmgVector2d p;
  if ((coEdge.*get)(p) != 0) return QmgVector2d();
  return p;
}

QmgVector2d Plus(const QmgVector2d& a, const QmgVector2d& b) { return QmgVector2d(a.m_dX + b.m_dX, a.m_dY + b.m_dY); }

// One direction of a step of the offset walk: the coordinate of A and B,
// of the end E of co-edge j, and offset j's coordinate to change.
struct Axis {
  // Pointers to members let the walk run the same code for u and v; the second one names the cross
  // direction.
  double QmgVector2d::*coordinate;
  double QmgVector2d::*other;
  double minimum, maximum;
  // The width of the surface domain, which the walk uses as the length of one period.
  double span, otherSpan;
};

}  // namespace

QmCoEdgeTree::~QmCoEdgeTree() { delete m_pTree; }

std::size_t QmCoEdgeTree::GetMemorySize() const { return 8 + (m_pTree != nullptr ? m_pTree->GetMemorySize() : 0); }

QmLoopTree::~QmLoopTree() {
  for (uint32_t i = 0; i < m_aEntries.GetCount(); ++i) delete m_aEntries[i];
}

std::size_t QmLoopTree::GetMemorySize() const {
  std::size_t size = 8 * (std::size_t{m_aEntries.GetCapacity()} + 1);
  for (uint32_t i = 0; i < m_aEntries.GetCount(); ++i) size += m_aEntries[i]->GetMemorySize();
  return size;
}

// Takes ownership of both objects. The tree keeps the entry's address as its user record, so an
// entry must stay where it was allocated; the array holds pointers, so its growth does not move
// entries.
uint32_t QmLoopTree::Append(QmCoEdgeTree* entry, QmgBSplineCurveTree* tree) {
  entry->m_pTree = tree;
  tree->SetUserData(entry);
  m_aEntries.Append(entry);
  m_oBox.Extend(tree->GetBox());
  return 0;
}

uint32_t QmLoopTree::AddCoEdge(const QmCoEdge& coEdge, const QmgVector2d* offset, uint32_t number) {
  const QmgCurve* curve = coEdge.GetUVCurve();
  if (curve == nullptr) return Trace(kQmToolMissing, __LINE__);
  // Holds the shifted copy alive until the tree has been created from it.
  QmgCountedPtr<QmgCurve> moved;
  if (offset != nullptr) {
    uint32_t status = curve->Copy(&moved);
    if (status != 0) return Trace(status, __LINE__);
    QmgAxis2Placement shift;
    shift.m_origin = QmgVector3d(offset->m_dX, offset->m_dY, 0.0);
    status = moved->Transform(shift);
    if (status != 0) return Trace(status, __LINE__);
    curve = moved.Get();
  }
  QmgBSplineCurveTree* tree = nullptr;
  const uint32_t status = QmgBSplineCurveTree::Create(*curve, &tree);
  if (status != 0) return Trace(status, __LINE__);
  // Allocated only after the tree exists, so a failed creation leaves no entry to free.
  auto* entry = new QmCoEdgeTree();
  entry->m_uiKind = kQmCoEdgeTreeOfCoEdge;
  entry->m_uiIndex = number;
  return Append(entry, tree);
}

uint32_t QmLoopTree::AddVertexSegment(const QmgVector3d& start, const QmgVector3d& end, uint32_t number, bool flag) {
  QmgBSplineCurveTree* tree = nullptr;
  const uint32_t status = QmgBSplineCurveTree::CreateSegment(start, end, &tree);
  if (status != 0) return Trace(status, __LINE__);
  auto* entry = new QmCoEdgeTree();
  entry->m_uiKind = kQmCoEdgeTreeOfVertex;
  entry->m_uiIndex = number;
  entry->m_bFlag = flag;
  return Append(entry, tree);
}

uint32_t QmLoopTree::Build(const QmLoop& loop, const QmCoEdgeUVOffsets& offsets, uint32_t& number) {
  // In this case number is not advanced either.
  if (m_aEntries.GetCount() != 0) return 0;
  m_oBox.SetEmpty();
  const uint32_t n = loop.GetCoEdgeCount();
  const bool shifted = !offsets.empty();
  for (uint32_t i = 0; i < n; ++i) {
    const QmCoEdge* coEdge = loop.GetCoEdge(i);
    // The modulo closes the chain: the last co-edge's gap leads to the first, and a single co-edge
    // is its own successor.
    const QmCoEdge* next = loop.GetCoEdge((i + 1) % n);
    if (coEdge == nullptr || next == nullptr) return Trace(kQmToolMissing, __LINE__);
    uint32_t status = AddCoEdge(*coEdge, shifted ? &offsets[i] : nullptr, number);
    if (status != 0) return Trace(status, __LINE__);
    const QmgCurve* c0 = coEdge->GetUVCurve();
    const QmgCurve* c1 = next->GetUVCurve();
    if (c1 == nullptr) return Trace(kQmToolMissing, __LINE__);
    QmgVector3d s0, e0, s1, e1;
    status = c0->GetEndPoints(&s0, &e0);
    if (status == 0) status = c1->GetEndPoints(&s1, &e1);
    if (status != 0) return Trace(status, __LINE__);
    if (shifted) {
      // The end points come from the unmoved curves, so they need the same shifts as the curve
      // trees, or the gap segments would not meet them.
      const QmgVector3d o0(offsets[i].m_dX, offsets[i].m_dY, 0.0);
      const QmgVector3d o1(offsets[(i + 1) % n].m_dX, offsets[(i + 1) % n].m_dY, 0.0);
      s0 = s0 + o0;
      e0 = e0 + o0;
      s1 = s1 + o1;
      e1 = e1 + o1;
    }
    // With orientation 1 the co-edge leaves at its curve's end, otherwise at the curve's start;
    // the entry point of the next co-edge is chosen the opposite way.
    const QmgVector3d& p = coEdge->GetUVOrientation() == 1 ? e0 : s0;
    const QmgVector3d& q = next->GetUVOrientation() == 1 ? s1 : e1;
    status = AddVertexSegment(p, q, number, false);
    if (status != 0) return Trace(status, __LINE__);
    ++number;
  }
  return 0;
}

namespace QmBrepDataTools {

uint32_t ComputeCoEdgeUVOffsets(const QmLoop& loop, const QmgDomain& domain, bool periodicU, bool periodicV,
                                QmCoEdgeUVOffsets& offsets) {
  offsets.clear();
  if (!periodicU && !periodicV) return 0;
  const uint32_t n = loop.GetCoEdgeCount();
  std::vector<QmgVector2d> starts(n), ends(n);
  for (uint32_t i = 0; i < n; ++i) {
    const QmCoEdge* coEdge = loop.GetCoEdge(i);
    // The offsets stay empty here; Build then meets the same null co-edge and reports it.
    if (coEdge == nullptr) return 0;
    starts[i] = UVPoint(&QmCoEdge::GetUVStartPoint, *coEdge);
    ends[i] = UVPoint(&QmCoEdge::GetUVEndPoint, *coEdge);
  }
  const double du = domain.m_max.m_dX - domain.m_min.m_dX;
  const double dv = domain.m_max.m_dY - domain.m_min.m_dY;
  const Axis axes[2] = {{&QmgVector2d::m_dX, &QmgVector2d::m_dY, domain.m_min.m_dX, domain.m_max.m_dX, du, dv},
                        {&QmgVector2d::m_dY, &QmgVector2d::m_dX, domain.m_min.m_dY, domain.m_max.m_dY, dv, du}};
  const bool periodic[2] = {periodicU, periodicV};

  // The anchor: the first co-edge that starts well inside the domain or
  // runs across a good part of it in a periodic direction.
  uint32_t anchor = n;
  for (uint32_t i = 0; i < n && anchor == n; ++i) {
    for (int a = 0; a < 2; ++a) {
      if (!periodic[a]) continue;
      const Axis& x = axes[a];
      const double s = starts[i].*x.coordinate, e = ends[i].*x.coordinate;
      // With a domain of 0 to 10, a start at 3 qualifies, and so does a run from 0 to 4, but a run
      // from 0 to 0.5 does not: it hugs the boundary and could belong to either side.
      if ((x.minimum + 0.1 * x.span < s && s < x.maximum - 0.1 * x.span) || std::fabs(s - e) > 0.1 * x.span) {
        anchor = i;
        break;
      }
    }
  }
  if (anchor == n) return 0;

  // From here on there is one offset per co-edge, as Build needs when it indexes a non-empty
  // vector.
  offsets.assign(n, QmgVector2d());
  bool useEnd = true;
  for (uint32_t k = anchor; k < anchor + n; ++k) {
    const uint32_t i = k % n, j = (k + 1) % n;
    QmgVector2d a = useEnd ? ends[i] : starts[i];
    useEnd = true;
    QmgVector2d b = starts[j];
    // The offset of i was settled by the step before, so a shift carries on to the co-edges that
    // follow.
    a = Plus(a, offsets[i]);
    b = Plus(b, offsets[j]);
    // A loop of one co-edge closes on itself: that is no seam.
    const bool sameEdge = i != j && loop.GetCoEdge(i)->GetEdge() != nullptr &&
                          loop.GetCoEdge(i)->GetEdge() == loop.GetCoEdge(j)->GetEdge();
    for (int ax = 0; ax < 2; ++ax) {
      if (!periodic[ax]) continue;
      const Axis& x = axes[ax];
      const double gap = std::fabs(a.*x.coordinate - b.*x.coordinate);
      if (sameEdge) {
        // A seam walked twice: the second use lies one period away from the
        // side on which the first ends.
        if (gap < 0.1 * x.span)
          offsets[j].*x.coordinate = a.*x.coordinate > 0.5 * (x.minimum + x.maximum) ? -x.span : x.span;
        continue;
      }
      // Only a jump of nearly a whole period counts as a crossing; smaller gaps are left to the
      // gap segments.
      if (!(gap > 0.9 * x.span)) continue;
      const QmgVector2d e = Plus(ends[j], offsets[j]);
      const double toEnd = std::fabs(a.*x.coordinate - e.*x.coordinate);
      // Before shifting, checks whether the far end of j already lies at A in both directions; if
      // so, j touches A with its other end and needs no shift.
      if (toEnd > 0.1 * x.span || std::fabs(a.*x.other - e.*x.other) > 0.1 * x.otherSpan) {
        // With a span of 10, A at 9.8 and B at 0.2, the gap of 9.6 gives floor 0, raised to 1, so
        // j moves by +10 and starts at 10.2. A gap of 20 gives two periods.
        double m = std::floor(gap / x.span);
        if (m == 0.0) m = 1.0;
        offsets[j].*x.coordinate = (a.*x.coordinate > b.*x.coordinate ? m : -m) * x.span;
      } else {
        // Since j was met at its end, the next step leaves it from its start.
        useEnd = false;
      }
    }
  }
  return 0;
}

uint32_t BuildLoopTrees(QmTArray<QmLoopTree*>& trees, const QmFace& face) {
  if (trees.GetCount() != 0) return 0;
  if (!face.HasAllUVCurves(true)) {
    // The trace records a missing item, but the caller gets 3, which sets this case apart from the
    // other failures.
    Trace(kQmToolMissing, __LINE__);
    return 3;
  }
  const QmgSurface* surface = face.GetSurface();
  if (surface == nullptr) return Trace(kQmToolMissing, __LINE__);
  const QmgDomain domain = surface->GetDomain();
  const bool periodicU = surface->IsPeriodicInDirection(true);
  const bool periodicV = surface->IsPeriodicInDirection(false);
  const uint32_t loops = face.GetNumberOfLoops();
  // All slots exist as null before any tree is built, so after a failure the array still has one
  // slot per loop, null where no tree was reached. The caller must then delete the trees before
  // trying again, because a filled array returns 0 at once.
  for (uint32_t i = 0; i < loops; ++i) trees.Append(nullptr);
  uint32_t number = 0;
  for (uint32_t i = 0; i < loops; ++i) {
    trees[i] = new QmLoopTree();
    const QmLoop* loop = face.GetLoop(i);
    if (loop == nullptr) return Trace(kQmToolMissing, __LINE__);
    if (loop->IsVertexLoop()) {  // a point: it encloses nothing
      // The numbers of a point loop are skipped, not reused: loops of 4, 1 (point) and 3 co-edges
      // get 0 to 3, none, and 5 to 7.
      number += loop->GetCoEdgeCount();
      continue;
    }
    QmCoEdgeUVOffsets offsets;
    uint32_t status = ComputeCoEdgeUVOffsets(*loop, domain, periodicU, periodicV, offsets);
    if (status == 0) status = trees[i]->Build(*loop, offsets, number);
    if (status != 0) return Trace(status, __LINE__);
  }
  return 0;
}

void DeleteLoopTrees(QmTArray<QmLoopTree*>& trees) {
  // Slots left null by a failed build are harmless here, as deleting null does nothing.
  for (uint32_t i = 0; i < trees.GetCount(); ++i) delete trees[i];
  trees.SetCapacity(0);
}

std::size_t GetLoopTreesMemorySize(const QmTArray<QmLoopTree*>& trees) {
  std::size_t size = 8 * (std::size_t{trees.GetCapacity()} + 1);
  for (uint32_t i = 0; i < trees.GetCount(); ++i)
    if (trees[i] != nullptr) size += trees[i]->GetMemorySize();
  return size;
}

}  // namespace QmBrepDataTools
