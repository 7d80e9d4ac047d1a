#pragma once
// The intersection records of a triangle face: SegIntersect, the segments
// found on one of its triangles (points 2k and 2k + 1 end segment k, a
// single contact point being a segment of two equal ends), each tagged with
// the face of the other solid that produced it; EdgeIntersect, one boundary
// chain of point offsets with its wire id; LoopIntersect, a boundary made of
// chains, which it does not own.
#include <cstdint>
#include <map>
#include <vector>

#include "base/QmKernelExport.h"
#include "base/QmTArray.h"
#include "core/QmCstPtr.h"
#include "qmkgeom/QmgVector3d.h"

class QmEdge;
class QmLoop;

namespace QmKernelTools::Boolean::Tessellated {

class QM_KERNEL_API SegIntersect {
 public:
  // Appends p, q and the face position; the index of p.
  uint32_t Add(const QmgVector3d& p, const QmgVector3d& q, uint32_t face);
  // Whether the segment is stored, in either direction (squared distances
  // below 1e-24). The points as Add stored them (the record's points are
  // edited in place only once it takes no more segments).
  bool Contains(const QmgVector3d& p, const QmgVector3d& q) const;
  // The segment nearest to the point within the tolerance: true with its
  // number, distance and parameter along it. distance is the tolerance at
  // once; segment and parameter change only on success.
  bool FindSegmentNear(const QmgVector3d& point, double tolerance, uint32_t& segment, double& distance,
                       double& parameter) const;
  // The same among the segments listed, in ascending order: the same
  // answer when those left out are segments whose box, grown by the
  // tolerance, the point lies outside.
  bool FindSegmentNearAmong(const std::vector<uint32_t>& segments, const QmgVector3d& point, double tolerance,
                            uint32_t& segment, double& distance, double& parameter) const;

  // An empty record, one the thread gave back earlier when it has one (its
  // lists keep their room), else a new one with room for four segments.
  static SegIntersect* Take();
  // Gives the record back to the thread for a later Take (or deletes it:
  // beyond a few thousand kept, when large, or while the thread ends).
  static void GiveBack(SegIntersect* record);

  std::vector<QmgVector3d> m_aPoints;
  std::vector<uint32_t> m_aFaces;

 private:
  // Segment s measured against the point, the nearest so far within best:
  // true with best, distance, parameter and segment set when it is nearer.
  bool IsNearerSegment(size_t s, const QmgVector3d& point, double& best, uint32_t& segment, double& distance,
                       double& parameter) const;

  // A record of many points (a triangle crossed by a fan of many faces)
  // finds them by their x for Contains, the look along them growing with
  // the square of the segments added: the points by x, kept by Add once
  // they are kIndexedFrom; used while it holds every point. Each point
  // there is a node of its own to allocate and free: below a hundred or so
  // the look along costs less (a triangle crossed by the sides of a
  // prism).
  static constexpr size_t kIndexedFrom = 128;
  std::multimap<double, uint32_t> m_mByX;
  bool m_bUnindexed = false;
};

struct QM_KERNEL_API EdgeIntersect {
  // An empty chain (wire id -1), as SegIntersect::Take and GiveBack.
  static EdgeIntersect* Take();
  static void GiveBack(EdgeIntersect* chain);

  std::vector<uint32_t> m_aPoints;  // never empty
  int32_t m_iWireId = -1;
};

struct QM_KERNEL_API LoopIntersect {
  // A B-rep loop of one co-edge per chain, each on a polyline edge through
  // the chain's points (offsets into the coordinates): 0, or the failure of
  // an edge (out then null). A loop without chains gives an empty loop.
  int32_t CreateLoop(const QmTArray<float>& coordinates, QmCstPtr<QmLoop>& out) const;
  // An empty loop, as SegIntersect::Take and GiveBack (its chains are not
  // its own: given back, it leaves them as they are).
  static LoopIntersect* Take();
  static void GiveBack(LoopIntersect* loop);

  std::vector<EdgeIntersect*> m_aChains;
};

// An edge whose curve is the polyline through the points of the offsets
// (of their x coordinates) in order: 0, or the status of the curve's
// creation, or 200 for an offset past the coordinates (out untouched).
QM_KERNEL_API int32_t CreatePolylineEdge(const std::vector<uint32_t>& offsets, const QmTArray<float>& coordinates,
                                         QmCstPtr<QmEdge>& out);

// Joins chains end to start into loops: each loop starts at the first chain
// left and takes, while one continues it, the first chain starting at its
// end, or ending there (reversed in place). Closure is not tested.
QM_KERNEL_API void ChainEdgeIntersects(const std::vector<EdgeIntersect*>& chains,
                                       std::vector<LoopIntersect*>& loops);

// Removes from the list every value of removed, the last element excepted.
QM_KERNEL_API void RemoveListedIndices(std::vector<uint32_t>& list, const std::vector<uint32_t>& removed);

// Reverses the list in place.
QM_KERNEL_API void ReverseIndexList(std::vector<uint32_t>& list);

}  // namespace QmKernelTools::Boolean::Tessellated
