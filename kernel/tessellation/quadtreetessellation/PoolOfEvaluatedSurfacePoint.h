#pragma once
// Every point of one face once: its UV, 3D point, first derivatives and
// normal, found again by its UV quantised on a grid of the pool's
// tolerance (no neighbour search: UVs closer than the quantum that round
// to different cells stay two points).
#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/QmKernelExport.h"
#include "qmkgeom/QmgVector2d.h"
#include "qmkgeom/QmgVector3d.h"
#include "tessellation/quadtreetessellation/QuantizedUVTable.h"

class QmgSurface;

namespace kernel::tessellation::quadtreetessellation {

struct EvaluatedSurfacePoint {
  QmgVector2d uv;
  QmgVector3d point;
  QmgVector3d du;
  QmgVector3d dv;
  QmgVector3d normal;
};

// A point of the surface with its first partials and normal. The normal
// comes from the partials where they span a plane (as the surface's own
// normal does); elsewhere (a pole, an apex) the surface gives its limit.
QM_KERNEL_API int32_t EvaluateSurfacePoint(const QmgSurface& surface, const QmgVector2d& uv, double normalTolerance,
                                           EvaluatedSurfacePoint& out);
// The same from the surface's table of order 1 at the UV (the point, d/dv,
// d/du, d2/dudv, as EvaluateDerivatives gives it).
QM_KERNEL_API int32_t SurfacePointFromPartials(const QmgSurface& surface, const QmgVector2d& uv, double normalTolerance,
                                               const QmgVector3d d[4], EvaluatedSurfacePoint& out);

// A bit per point.
struct UsedPointBits {
  std::vector<uint32_t> words;
  size_t count = 0;

  void Resize(size_t n) {
    count = n;
    words.assign((n + 31) / 32, 0u);
  }
  void Set(size_t i) {
    if (i < count) words[i / 32] |= 1u << (i % 32);
  }
  bool Get(size_t i) const { return i < count && (words[i / 32] >> (i % 32) & 1u) != 0; }
};

// The hash of a UV on the grid of the quantum.
QM_KERNEL_API uint64_t HashQuantizedUV(const QmgVector2d& uv, double quantum);

class QM_KERNEL_API PoolOfEvaluatedSurfacePoint {
 public:
  PoolOfEvaluatedSurfacePoint();

  // 20 below 1e-10 (or not finite); the lookup is rebuilt empty with the
  // new quantum (points added before stay but are not found by UV).
  int32_t SetTolerance(double quantum);
  double GetTolerance() const { return m_dTolerance; }
  // Finds or adds the point of the UV (a new one evaluated on the surface,
  // its normal with the normal tolerance). The evaluation's status on
  // failure, the pool unchanged.
  int32_t AddPoint(const QmgVector2d& uv, const QmgSurface& surface, uint32_t& index, double normalTolerance);
  // Finds or adds a point given with its evaluation (a point already there
  // keeps its record). partialsAtUV: the record's partials are the
  // surface's at its UV (as EvaluateSurfacePoint gives them), so that
  // IsSingular can answer from them.
  int32_t AddEvaluatedPoint(const EvaluatedSurfacePoint& point, uint32_t& index, bool partialsAtUV = false);
  // Takes back the points from the first on (a step's points it did not
  // keep, so that a later step finding its UV evaluates it anew instead of
  // taking it for a point some triangle already holds). 20 when a point
  // taken back is already marked used, the pool unchanged.
  int32_t DiscardFrom(size_t first);
  int32_t GetPoint(uint32_t index, EvaluatedSurfacePoint& out) const;
  int32_t GetUV(uint32_t index, QmgVector2d& out) const;
  const EvaluatedSurfacePoint& operator[](uint32_t index) const { return m_aPoints[index]; }
  EvaluatedSurfacePoint& operator[](uint32_t index) { return m_aPoints[index]; }
  size_t Size() const { return m_aPoints.size(); }
  // 20 (traced) when the bit count is not the number of points.
  int32_t SetUsedPoints(const UsedPointBits& bits);
  const UsedPointBits& GetUsedPoints() const { return m_oUsed; }
  // Marks every point from the first on as used (points added by a step
  // after the marking), the marks of the points before kept.
  void MarkUsedFrom(size_t first);
  // Number of surface evaluations made (a new UV costs one).
  size_t Evaluations() const { return m_uiEvaluations; }
  // Whether the point lies where the surface is singular (a pole: its
  // IsSingularAt within 1e-9), worked out once per point (the pool's
  // points are all of the one surface), from the record's partials where
  // they are the surface's at its UV.
  bool IsSingular(uint32_t index, const QmgSurface& surface) {
    // The answer once worked out, read in place (the refinement asks it for
    // every corner of every triangle).
    if (index < m_aSingular.size() && m_aSingular[index] != 2) return m_aSingular[index] == 1;
    return WorkOutSingular(index, surface);
  }

 private:
  bool WorkOutSingular(uint32_t index, const QmgSurface& surface);

  QuantizedUVTable m_index;
  std::vector<EvaluatedSurfacePoint> m_aPoints;
  UsedPointBits m_oUsed;
  double m_dTolerance = 1e-5;
  size_t m_uiEvaluations = 0;
  std::vector<uint8_t> m_aSingular;  // per point: 0 no, 1 yes, 2 not known (never more than the points)
  std::vector<uint8_t> m_aPartials;  // per point: 1 where its partials are the surface's at its UV
};

}  // namespace kernel::tessellation::quadtreetessellation
