#pragma once
// QmKernelTools::Boolean::Tessellated::FaceSimplifier: removes the inner
// points of a triangle face whose removal leaves the surface as it is, by
// collapsing edges between two such points, shortest first. Points on the
// face's boundary, on sides of three or more triangles and where fans
// pinch are locked. An edge goes only when moving its removed end onto its
// kept end leaves every triangle around in its plane (the summed plane
// error is exactly 0) and keeps their total area within 1e-6. A face with
// no candidate edge or more than 50 is left as it is. Points are never
// added or moved; the removed ones are simply no longer used.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "base/QmKernelExport.h"
#include "base/QmStrongAssertFailed.h"
#include "tools/boolean/FaceTriangle.h"

class QmPoolOfPoints;

namespace QmKernelTools::Boolean::Tessellated {

// The summed plane error of a point: the upper triangle of the 4x4 matrix
// of the planes (a, b, c, d) summed in, and how many. An invalid one locks
// its point and evaluates to 10000.
struct QM_KERNEL_API Quadric {
  static Quadric FromTriangle(const QmgVector3d& c0, const QmgVector3d& c1, const QmgVector3d& c2);
  // The unit normal and offset (a, b, c, d) of the triangle's plane (zero
  // for a flat triangle), and the quadric of such a plane.
  static void PlaneOfTriangle(const QmgVector3d& c0, const QmgVector3d& c1, const QmgVector3d& c2, double plane[4]);
  static Quadric FromPlane(const double plane[4]);
  // Invalid when either is; sums that would pass the largest float are
  // not made.
  void Add(const Quadric& other);
  double Evaluate(double x, double y, double z) const;
  void Invalidate() { m_bValid = false; }

  bool m_bValid = true;
  double m_aCoefficients[10] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  double m_dWeight = 0.0;
};

class QM_KERNEL_API FaceSimplifier {
 public:
  // An ordered set of triangle or edge numbers, as a sorted array: a
  // point's sets hold a few entries.
  class SortedIds {
   public:
    void insert(uint32_t id) {
      const auto at = std::lower_bound(m_aIds.begin(), m_aIds.end(), id);
      if (at == m_aIds.end() || *at != id) m_aIds.insert(at, id);
    }
    void erase(uint32_t id) {
      const auto at = std::lower_bound(m_aIds.begin(), m_aIds.end(), id);
      if (at != m_aIds.end() && *at == id) m_aIds.erase(at);
    }
    size_t count(uint32_t id) const { return std::binary_search(m_aIds.begin(), m_aIds.end(), id) ? 1 : 0; }
    // Appends an id above every one held.
    void push_back(uint32_t id) { m_aIds.push_back(id); }
    std::vector<uint32_t>::const_iterator begin() const { return m_aIds.begin(); }
    std::vector<uint32_t>::const_iterator end() const { return m_aIds.end(); }
    bool empty() const { return m_aIds.empty(); }
    size_t size() const { return m_aIds.size(); }
    void clear() { m_aIds.clear(); }

   private:
    std::vector<uint32_t> m_aIds;
  };

  // The triangles (point offsets 3v in the corners) over the pool; the
  // classes, when given, stay in step with the triangles.
  FaceSimplifier(std::vector<TriangleVertexIndices>& triangles, QmPoolOfPoints& pool,
                 std::vector<uint8_t>* classes = nullptr);
  FaceSimplifier(const FaceSimplifier&) = delete;
  FaceSimplifier& operator=(const FaceSimplifier&) = delete;

  // Once. A triangle naming a point past the pool is a strong assertion.
  void Run();

 private:
  // An edge: a kept, b removed; target a or -1 when it does not qualify.
  struct MeshEdge {
    int32_t m_iA = 0;
    int32_t m_iB = 0;
    int32_t m_iTarget = -1;
    double m_dLength = -1.0;
    double m_dCost = 10000.0;
  };

  // The triangles of a point, in triangle order, as the fans stand before
  // any collapse.
  struct FanOfPoint {
    const uint32_t* m_pBegin;
    const uint32_t* m_pEnd;
    const uint32_t* begin() const { return m_pBegin; }
    const uint32_t* end() const { return m_pEnd; }
    size_t size() const { return static_cast<size_t>(m_pEnd - m_pBegin); }
    bool empty() const { return m_pBegin == m_pEnd; }
  };
  FanOfPoint Fan(uint32_t v) const {
    const uint32_t* ids = m_aFanIds.data();
    return {ids + m_aFanStart[v], ids + m_aFanStart[v + 1]};
  }

  // The point v, read from the pool's floats in place.
  QmgVector3d Point(uint32_t v) const {
    if (v >= m_uiNbPoints) ThrowStrongAssertFailed();
    const float* p = m_pFloats + 3 * size_t{v};
    return QmgVector3d(p[0], p[1], p[2]);
  }
  double Area(const TriangleVertexIndices& t) const;
  bool UpdateLength(MeshEdge& edge) const;
  void BuildVertexTriangles();
  // The fans as sets that the collapses change, made from the fans once
  // some edge is to go.
  void BuildChangingFans();
  // The point's summed planes, made on first use; with QuadricOf also
  // invalid where the point is locked.
  Quadric& PlanesOf(uint32_t v);
  const Quadric& QuadricOf(uint32_t v);
  // Whether the point is locked (on the boundary or where its fan
  // pinches), found once, without its planes.
  bool IsLocked(uint32_t v);
  bool IsOnBoundary(uint32_t v);
  bool IsPinched(uint32_t v);
  // The errors of the summed quadric of a and b (a the lower number) at a
  // and at b; false when either point is locked.
  bool EndErrors(uint32_t a, uint32_t b, double& ea, double& eb);
  // The bound below which an edge's end errors are measured exactly: the
  // largest coordinate and plane offset of the face (none where they are
  // too large for the bound to hold).
  void PrepareClearTest();
  // Whether neither end of the edge can go, seen from the planes alone:
  // an end lies farther from a plane of the other end's triangles than
  // the quadric's rounding can hide. False says nothing.
  bool IsClearlyKept(uint32_t a, uint32_t b) const;
  // The same at the bound given (the planes of the edge's own ends).
  bool IsClearlyKeptAt(uint32_t a, uint32_t b, double error) const;
  // Whether the point lies farther from the plane than a quadric's
  // rounding, of that bound, can hide (false without a bound).
  bool IsClearlyOff(const double plane[4], const QmgVector3d& p, double error) const {
    const double g = std::fabs(plane[0] * p.m_dX + plane[1] * p.m_dY + plane[2] * p.m_dZ + plane[3]) - m_dClearSlack;
    return m_dClearError >= 0.0 && g > 0.0 && g * g > error;
  }
  // Whether the point is clearly off some plane of from's triangles (in
  // line: asked twice an edge).
  bool IsClearlyOffSome(uint32_t from, const QmgVector3d& p, double error) const {
    for (const uint32_t t : Fan(from))
      if (IsClearlyOff(&m_aPlanes[4 * size_t{t}], p, error)) return true;
    return false;
  }
  // The same count and marks as CountCandidates, by a look over the fans
  // that tests an edge exactly only where the clear test of its own planes
  // leaves it open (cheaper on a face of few candidates, as a curved one).
  // Only with a bound for the clear test.
  size_t CountCandidatesOverTriangles();
  // Whether the edge (a the lower number) is a candidate: an end may go
  // onto the other by its errors, neither end locked.
  bool IsCandidate(uint32_t a, uint32_t b);
  // Whether some of the edges alone are more candidates than a face may
  // have (then it is left as it is); a quick look, which may say no.
  bool HasTooManyCandidates();
  // The number of candidate edges, counted up to one past the limit; the
  // ends of those counted are marked.
  size_t CountCandidates();
  void BuildEdges();
  void SortCandidates();
  bool TryCollapse(const MeshEdge& edge);
  void CollapseEdge(uint32_t e);
  void Compact();

  std::vector<TriangleVertexIndices>& m_rTriangles;
  QmPoolOfPoints& m_rPool;
  std::vector<uint8_t>* m_pClasses;
  uint32_t m_uiNbPoints = 0;
  // The pool's floats, from the start of the run (which adds no point).
  const float* m_pFloats = nullptr;
  std::vector<uint32_t> m_aFanStart;
  std::vector<uint32_t> m_aFanIds;
  std::vector<SortedIds> m_aVertexTriangles;
  std::vector<Quadric> m_aQuadrics;
  std::vector<uint8_t> m_aQuadricReady;
  std::vector<double> m_aPlanes;
  std::vector<uint32_t> m_aScratch;
  std::vector<char> m_aMarks;
  std::vector<MeshEdge> m_aEdges;
  std::vector<SortedIds> m_aVertexEdges;
  std::vector<uint32_t> m_aCandidates;
  std::vector<uint8_t> m_aCandidateEnds;
  double m_dClearScale = 0.0;
  double m_dClearError = -1.0;
  // The rounding of a plane's evaluation at a point of the face, and of a
  // quadric's evaluation per plane summed and per plane and sixteen.
  double m_dClearSlack = 0.0;
  double m_dClearRounding = 0.0;
  std::vector<uint8_t> m_aRemovedPoints;
  std::vector<uint8_t> m_aRemovedTriangles;
};

}  // namespace QmKernelTools::Boolean::Tessellated
