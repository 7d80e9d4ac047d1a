// The classification of the pieces of a triangle face and their removal.
#include <algorithm>
#include <vector>

#include "base/ThreadScratch.h"
#include "qmkgeom/QmKGeomTrace.h"
#include "tools/boolean/BorderSideClasses.h"
#include "tools/boolean/FaceTriangle.h"
#include "tools/boolean/KeptListsTrim.h"
#include "tools/boolean/TessellatedSolid.h"

namespace QmKernelTools::Boolean::Tessellated {

namespace {

constexpr const char16_t* kUnit = u"tools/boolean/boolean_tess_facetriangle";

void Centroid(const FaceTriangle& face, const TriangleVertexIndices& t, QmgVector3d& centroid, QmgVector3d& normal,
              bool& hasNormal) {
  QmgVector3d p[3];
  for (int c = 0; c < 3; ++c) face.GetPoint(t.Point(c), p[c]);
  centroid = (p[0] + p[1] + p[2]) * (1.0 / 3.0);
  normal = (p[1] - p[0]).Cross(p[2] - p[0]);
  hasNormal = normal.Normalize();
}

// The class of one triangle against the other solid: the corners' votes
// (their point classes, rays for those not classified), then the centroid
// unless the corners agree on outside.
int32_t ClassifyTriangle(const FaceTriangle& face, const TriangleVertexIndices& t, Solid& other,
                         std::vector<uint8_t>& pointClasses, uint8_t& out) {
  uint8_t running = kClassOn;
  bool anyInside = false, anyOutside = false, anyOn = false;
  auto vote = [&](uint8_t v) {
    anyInside |= v == kClassInside;
    anyOutside |= v == kClassOutside;
    anyOn |= v == kClassOn;
  };
  bool conflict = false;
  for (int corner = 2; corner >= 0 && !conflict; --corner) {
    const uint32_t number = t.Point(corner) / 3;
    uint8_t v = number < pointClasses.size() ? pointClasses[number] : kClassNone;
    if (v == kClassNone) {
      QmgVector3d p;
      face.GetPoint(t.Point(corner), p);
      if (const int32_t status = other.ClassifyPoint(p, nullptr, true, v); status != 0 && status != -1)
        return status;
      if (v != kClassNone && number < pointClasses.size()) pointClasses[number] = v;
    }
    vote(v);
    if (v == kClassInside || v == kClassOutside) {
      if (running == kClassOn)
        running = v;
      else if (running != v)
        conflict = true;
    }
  }
  if (conflict || running != kClassOutside) {
    QmgVector3d centroid, normal;
    bool hasNormal = false;
    Centroid(face, t, centroid, normal, hasNormal);
    uint8_t v = kClassNone;
    if (const int32_t status = other.ClassifyPoint(centroid, hasNormal ? &normal : nullptr, true, v);
        status != 0 && status != -1)
      return status;
    vote(v);
    running = v;
  }
  out = anyOutside ? kClassOutside : anyInside ? kClassInside : anyOn ? kClassOn : running;
  return 0;
}

// The lists of a face's classification, kept by each thread from one face
// to the next.
struct ClassifyLists {
  std::vector<int32_t> neighbours;
  std::vector<uint8_t> sealed;
  std::vector<uint32_t> stack;
  std::vector<QmgBox> cutBoxes;
};

// Lists grown for a larger face are given back after it.
constexpr size_t kKeptEntries = size_t{1} << 16;

double SquaredDistanceToSegment(const QmgVector3d& p, const QmgVector3d& a, const QmgVector3d& b) {
  const QmgVector3d d = b - a;
  const double dd = d.SquaredLength();
  const double f = dd > 0.0 ? std::clamp((p - a).Dot(d) / dd, 0.0, 1.0) : 0.0;
  return (p - (a + d * f)).SquaredLength();
}

}  // namespace

int32_t FaceTriangle::ClassifyTriangles(Solid& other, std::vector<uint8_t>& pointClasses,
                                        BorderSideClasses* borderClasses) {
  // The pieces' cut candidates serve this classification alone.
  struct DropPieces {
    FaceTriangle& face;
    ~DropPieces() {
      face.m_aPieceOf.clear();
      face.m_aPieceCuts.clear();
      face.m_aPieceCutStarts.clear();
    }
  } dropPieces{*this};
  if (m_aTriangles.empty()) return 0;
  m_aClasses.resize(m_aTriangles.size(), kClassNone);
  ClassifyLists& lists = ThreadScratch<ClassifyLists>();
  const KeptListsTrim trim(lists, [](const ClassifyLists& l) {
    return l.neighbours.capacity() > kKeptEntries || l.cutBoxes.capacity() > kKeptEntries;
  });
  std::vector<int32_t>& neighbours = lists.neighbours;
  ComputeTriangleNeighbours(m_aTriangles, neighbours);
  auto classOf = [&](uint32_t offset) {
    return offset / 3 < pointClasses.size() ? pointClasses[offset / 3] : kClassOn;
  };
  // A class spreads from a triangle to its neighbour, a triangle not yet
  // classified or a pending piece with no corner already known on the
  // other side, across an edge that does not lie on the cuts: one of its
  // ends is off the other solid, or its middle is. The cuts run along
  // edges of the pieces, so such a neighbour lies on the same side. Any
  // other triangle is tested by itself.
  // An edge between two points on the other solid lies off the cuts when
  // its middle is clear of the other solid by more than the cuts' points
  // can stray from it (their tolerance, and the floats they are kept as).
  const double clearance = 4.0 * other.m_dTolerance;
  // A side the splitting imposed as a cut lies on the other solid: it is
  // not measured.
  auto sideKey = [](uint32_t a, uint32_t b) { return (uint64_t{std::min(a, b)} << 32) | std::max(a, b); };
  // The triangulation of a cut candidate imposed its cuts as sides of its
  // pieces, and no side of a piece crosses one: a side between two pieces
  // of one candidate lies on the other solid only along a cut of that
  // candidate, with both ends on one cut segment (within the clearance,
  // which also takes the sides of a piece too thin to tell). Any other such
  // side lies off the cuts, however near the other solid passes.
  const bool pieces =
      m_aPieceOf.size() == m_aTriangles.size() && !m_aPieceCutStarts.empty() &&
      m_aPieceCutStarts.back() == m_aPieceCuts.size();
  const double alongClearance = 4.0 * std::max(other.m_dTolerance, m_dSplitTolerance);
  auto pieceOf = [&](uint32_t t) { return pieces ? m_aPieceOf[t] : kNoPiece; };
  // A point beyond twice the clearance from the box of a cut segment
  // along some axis is farther than the clearance from the segment,
  // whatever the rounding of SquaredDistanceToSegment (a few units in the
  // last place of the coordinates): the box of the cut from each point to
  // the next, grown so, is made once for the many sides measured.
  std::vector<QmgBox>& cutBoxes = lists.cutBoxes;
  cutBoxes.clear();
  if (pieces) {
    const double margin = 2.0 * alongClearance;
    cutBoxes.reserve(m_aPieceCuts.size());
    for (size_t s = 0; s + 1 < m_aPieceCuts.size(); ++s) {
      const QmgVector3d& a = m_aPieceCuts[s];
      const QmgVector3d& b = m_aPieceCuts[s + 1];
      cutBoxes.push_back(QmgBox(std::min(a.m_dX, b.m_dX) - margin, std::min(a.m_dY, b.m_dY) - margin,
                                std::min(a.m_dZ, b.m_dZ) - margin, std::max(a.m_dX, b.m_dX) + margin,
                                std::max(a.m_dY, b.m_dY) + margin, std::max(a.m_dZ, b.m_dZ) + margin));
    }
  }
  auto alongACut = [&](uint32_t piece, const QmgVector3d& p, const QmgVector3d& q) {
    if (piece + 1 >= m_aPieceCutStarts.size()) return true;
    const double near = alongClearance * alongClearance;
    for (uint32_t s = m_aPieceCutStarts[piece]; s + 1 < m_aPieceCutStarts[piece + 1]; s += 2) {
      const QmgBox& box = cutBoxes[s];
      if (p.m_dX < box.m_min.m_dX || p.m_dX > box.m_max.m_dX || p.m_dY < box.m_min.m_dY ||
          p.m_dY > box.m_max.m_dY || p.m_dZ < box.m_min.m_dZ || p.m_dZ > box.m_max.m_dZ)
        continue;
      if (SquaredDistanceToSegment(p, m_aPieceCuts[s], m_aPieceCuts[s + 1]) <= near &&
          SquaredDistanceToSegment(q, m_aPieceCuts[s], m_aPieceCuts[s + 1]) <= near)
        return true;
    }
    return false;
  };
  // piece: the cut candidate of both triangles of the side, or kNoPiece.
  auto offTheCuts = [&](uint32_t a, uint32_t b, uint32_t piece) {
    if (std::binary_search(m_aCutSides.begin(), m_aCutSides.end(), sideKey(a, b))) return false;
    QmgVector3d p, q;
    m_pOwner->GetPoint(a, p);
    m_pOwner->GetPoint(b, q);
    if (piece != kNoPiece && !alongACut(piece, p, q)) return true;
    return !other.IsNearSurface((p + q) * 0.5, clearance);
  };
  // A pending triangle the splitting kept whole for being too thin to cut
  // may have a cut across it: it neither takes a class across an edge nor
  // passes one on (its two sides could lie on both sides of the other
  // solid); it is tested by itself.
  std::vector<uint8_t>& sealed = lists.sealed;
  sealed.assign(m_aTriangles.size(), 0);
  for (uint32_t t = 0; t < m_aTriangles.size(); ++t) {
    if (m_aClasses[t] != kClassPending) continue;
    QmgVector3d corners[3];
    for (int k = 0; k < 3; ++k) m_pOwner->GetPoint(m_aTriangles[t].Point(k), corners[k]);
    sealed[t] = IsTooThinToCut(corners, m_dSplitTolerance) ? 1 : 0;
  }
  std::vector<uint32_t>& stack = lists.stack;
  stack.clear();
  stack.reserve(m_aTriangles.size() / 10 + 1);
  // Whether class c passes to triangle n across its side from a to b: n
  // has no corner of the other class, and the side lies off the cuts.
  auto passes = [&](uint8_t c, const TriangleVertexIndices& nt, uint32_t a, uint32_t b, uint32_t piece) {
    const uint8_t opposite = c == kClassInside ? kClassOutside : kClassInside;
    if (classOf(nt.Point(0)) == opposite || classOf(nt.Point(1)) == opposite || classOf(nt.Point(2)) == opposite)
      return false;
    return classOf(a) != kClassOn || classOf(b) != kClassOn || offTheCuts(a, b, piece);
  };
  auto take = [&](uint32_t n, uint8_t c) {
    m_aClasses[n] = c;
    stack.push_back(n);
    const TriangleVertexIndices& nt = m_aTriangles[n];
    for (int k = 0; k < 3; ++k)
      if (classOf(nt.Point(k)) == kClassNone) pointClasses[nt.Point(k) / 3] = c;
  };
  auto spread = [&]() {
    while (!stack.empty()) {
      const uint32_t t = stack.back();
      stack.pop_back();
      const uint8_t c = m_aClasses[t];
      if ((c != kClassInside && c != kClassOutside) || sealed[t] != 0) continue;
      const TriangleVertexIndices& tt = m_aTriangles[t];
      for (int edge = 2; edge >= 0; --edge) {
        const int32_t n = neighbours[3 * t + edge];
        if (n < 0) {
          // A side on the border of the face, listed for the faces beyond.
          if (borderClasses != nullptr) borderClasses->List(sideKey(tt.Point(edge), tt.Point(kNextCorner[edge])), c);
          continue;
        }
        if (sealed[n] != 0 || (m_aClasses[n] != kClassNone && m_aClasses[n] != kClassPending)) continue;
        const uint32_t piece = pieceOf(t) == pieceOf(static_cast<uint32_t>(n)) ? pieceOf(t) : kNoPiece;
        if (!passes(c, m_aTriangles[n], tt.Point(edge), tt.Point(kNextCorner[edge]), piece)) continue;
        take(static_cast<uint32_t>(n), c);
      }
    }
  };
  // The class a triangle not yet reached takes across a side on the
  // border of its face from a triangle of another face, or kClassNone.
  auto acrossBorder = [&](uint32_t t) -> uint8_t {
    if (borderClasses == nullptr || borderClasses->empty() || sealed[t] != 0) return kClassNone;
    const TriangleVertexIndices& tt = m_aTriangles[t];
    for (int edge = 0; edge < 3; ++edge) {
      if (neighbours[3 * t + edge] >= 0) continue;
      const uint32_t a = tt.Point(edge), b = tt.Point(kNextCorner[edge]);
      const uint8_t* at = borderClasses->Find(sideKey(a, b));
      if (at == nullptr || (*at != kClassInside && *at != kClassOutside)) continue;
      if (passes(*at, tt, a, b, kNoPiece)) return *at;
    }
    return kClassNone;
  };
  // The classes across the border of the face first, then the pieces,
  // each one not reached from an earlier one tested by rays, then the
  // other triangles the same way.
  if (borderClasses != nullptr && !borderClasses->empty())
    for (uint32_t t = 0; t < m_aTriangles.size(); ++t) {
      if (m_aClasses[t] != kClassPending && m_aClasses[t] != kClassNone) continue;
      if (const uint8_t c = acrossBorder(t); c != kClassNone) {
        take(t, c);
        spread();
      }
    }
  for (const uint8_t wanted : {kClassPending, kClassNone})
    for (uint32_t t = 0; t < m_aTriangles.size(); ++t) {
      if (m_aClasses[t] != wanted) continue;
      if (const int32_t status = ClassifyTriangle(*this, m_aTriangles[t], other, pointClasses, m_aClasses[t]);
          status != 0)
        return status;
      stack.push_back(t);
      spread();
    }
  return 0;
}

int32_t FaceTriangle::ClassifyCoplanar(Solid& other) {
  for (uint32_t t = 0; t < m_aTriangles.size(); ++t) {
    if (t >= m_aClasses.size() || m_aClasses[t] != kClassOn) continue;
    QmgVector3d centroid, normal;
    bool hasNormal = false;
    Centroid(*this, m_aTriangles[t], centroid, normal, hasNormal);
    uint8_t own = kClassNone, theirs = kClassNone;
    const QmgVector3d* direction = hasNormal ? &normal : nullptr;
    if (const int32_t status = m_pOwner->ClassifyPoint(centroid, direction, false, own); status != 0 && status != -1)
      return status;
    if (const int32_t status = other.ClassifyPoint(centroid, direction, false, theirs); status != 0 && status != -1)
      return status;
    if (own != theirs) m_aClasses[t] = kClassInside;
  }
  return 0;
}

bool FaceTriangle::IsContactOnly() const {
  for (const uint8_t c : m_aClasses)
    if (c == kClassInside) return false;
  return true;
}

int32_t FaceTriangle::RemoveParts(bool inside, bool outside, bool on) {
  const uint8_t mask = static_cast<uint8_t>((inside ? kClassInside : 0) | (outside ? kClassOutside : 0) |
                                            (on ? kClassOn : 0));
  if (m_aTriangles.empty()) return 0;
  m_aClasses.resize(m_aTriangles.size(), kClassNone);
  size_t kept = 0;
  for (size_t t = 0; t < m_aTriangles.size(); ++t) {
    if ((m_aClasses[t] & mask) != 0) continue;
    m_aTriangles[kept] = m_aTriangles[t];
    m_aClasses[kept] = m_aClasses[t];
    ++kept;
  }
  m_aTriangles.resize(kept);
  m_aClasses.resize(kept);
  if (outside) m_aUntouched.clear();
  if (m_pOwner == nullptr) {
    QmKGeomTraceError(200, kUnit, __LINE__, 0);
    return 200;
  }
  // The chains are rebuilt from the triangles left.
  ClearChains();
  return 0;
}

int32_t FaceTriangle::AddUntouchedTriangles() {
  if (m_aUntouched.empty()) {
    if (m_aTriangles.empty() && !m_aSourceTriangles.empty()) {
      m_aTriangles = m_aSourceTriangles;
      m_aClasses.assign(m_aTriangles.size(), kClassOutside);
    }
    return 0;
  }
  for (const uint32_t i : m_aUntouched) {
    m_aTriangles.push_back(m_aSourceTriangles[i]);
    m_aClasses.push_back(kClassOutside);
  }
  m_aUntouched.clear();
  return 0;
}

}  // namespace QmKernelTools::Boolean::Tessellated
