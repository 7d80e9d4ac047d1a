#pragma once
// QmFaceIntersectWithUVRay: whether a point of a face's parameter plane lies
// in the face's trimmed domain. A ray (half-line) is cast from the point, its
// crossings with the loop trees of the face (QmLoopTree) are collected in
// order along the ray, crossings at one parameter that stand for one vertex
// or one curve are merged, and the parity decides: odd is inside. A ray
// through a polyline point of a loop, or along a boundary, is given up and
// the next direction is tried; the robust mode casts nine rays and wants
// them to agree.
//
// One classifier serves one face, one thread at a time, for any number of
// points: Init once, then IsPointInFace. A point on a loop curve gets no
// particular answer: boundary points need a tolerance test of their own.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/QmKernelExport.h"
#include "base/QmTArray.h"
#include "qmkgeom/QmgCountedObject.h"
#include "qmkgeom/QmgDomain.h"
#include "qmkgeom/QmgVector2d.h"
#include "qmkgeom/QmgVector3d.h"

class QmFace;
class QmLoopTree;
class QmgBSplineCurveTree;

// A candidate of the current ray: the ray enters (0) or leaves (1) the box
// of a tree leaf, or crosses the leaf's curve (2), at the ray parameter.
struct QmUVRayCandidate {
  double m_dParameter = 0.0;
  uint8_t m_ucKind = 0;
  const QmgBSplineCurveTree* m_pLeaf = nullptr;
};

// True when a comes before b: by parameter, and for parameters equal within
// (max(|a|, |b|) + 1) 1e-12 by kind (entry, exit, crossing).
QM_KERNEL_API bool CompareUVRayCandidates(const QmUVRayCandidate& a, const QmUVRayCandidate& b);

class QM_KERNEL_API QmFaceIntersectWithUVRay : public QmgCountedObject {
 public:
  QmFaceIntersectWithUVRay() = default;
  QmFaceIntersectWithUVRay(const QmFaceIntersectWithUVRay&) = delete;
  QmFaceIntersectWithUVRay& operator=(const QmFaceIntersectWithUVRay&) = delete;
  ~QmFaceIntersectWithUVRay() override;

  // Builds the loop trees of the face (dropping any earlier ones). On a
  // failure the classifier keeps no trees.
  uint32_t Init(const QmFace& face);
  // inside is written only on success (0). -1 when every ray was given up,
  // or when the rays of the robust mode disagree.
  uint32_t IsPointInFace(double u, double v, bool robust, bool& inside);

  // The ray walk, one ray at a time.
  uint32_t SetRay(const QmgVector2d& origin, const QmgVector2d& direction);
  uint32_t ComputeCandidates();
  // The crossings of the current ray in increasing order of parameter;
  // found false at the end.
  uint32_t GetNextIntersection(bool& found, double& parameter, const QmgBSplineCurveTree*& leaf);
  // The crossings of the ray with one leaf's polyline; -1 when the ray runs
  // through a polyline point (beyond its origin) or along a chord.
  uint32_t IntersectLeafPolyline(const QmgBSplineCurveTree* leaf);

  bool HasTrees() const { return m_pLoopTrees != nullptr; }
  const QmgDomain& GetDomain() const { return m_oDomain; }
  std::size_t GetMemorySize() const;

 private:
  void DropTrees();
  void Push(const QmUVRayCandidate& candidate);
  QmUVRayCandidate Pop();
  uint32_t CastRay(const QmgVector2d& point, double angle, uint32_t& crossings);

  QmTArray<QmLoopTree*>* m_pLoopTrees = nullptr;
  QmgDomain m_oDomain;
  QmgVector3d m_oRayOrigin;
  QmgVector3d m_oRayDirection;
  bool m_bComputed = false;
  // A heap: the first candidate in order at the front.
  std::vector<QmUVRayCandidate> m_aCandidates;
};
