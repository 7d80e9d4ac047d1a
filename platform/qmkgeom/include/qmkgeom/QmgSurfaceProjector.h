#pragma once
// A projector of points onto one surface that keeps, between calls, the
// grid of samples the global projection starts from: a caller projecting
// many points onto one surface samples it once. Each call answers what
// QmgSurface::ProjectPoint answers for the same arguments, to the bit (the
// same samples, the same searches from them); only the sampling is saved.
//
// The samples are taken at the first call that needs them (the closed
// forms of the analytic kinds need none) and taken again when the
// surface's domain, placement or exchange of parameters differs from the
// one they were taken for. A change the projector cannot see (control
// points of a B-spline surface moved in place) needs Reset. A projector
// belongs to its caller: one thread at a time.
#include <cstdint>

#include "qmkgeom/QmKGeomExport.h"
#include "qmkgeom/QmgArray.h"
#include "qmkgeom/QmgAxis2Placement.h"
#include "qmkgeom/QmgDomain.h"
#include "qmkgeom/QmgSurface.h"
#include "qmkgeom/QmgVector2d.h"
#include "qmkgeom/QmgVector3d.h"

// The first search's grid over a domain: nu x nv cells, the parameter
// lines (nu + 1 values of u, then nv + 1 of v), the points at their
// crossings (row i of u, column j of v: i (nv + 1) + j), the size the
// search scales its tests by, and what they were taken for. distances and
// the arrays after it: the projection's scratch, kept to spare the
// allocations of a call.
struct QmgProjectionSamples {
  bool m_bValid = false;
  QmgDomain m_domain;
  QmgAxis2Placement m_placement;
  bool m_bSwapped = false;
  int m_nu = 0;
  int m_nv = 0;
  double m_dSize = 0.0;
  QmgArray<double> m_lines;
  QmgArray<QmgVector3d> m_samples;
  QmgArray<double> m_distances;
  QmgArray<QmgSurfacePointResult> m_raw;
  QmgArray<QmgVector2d> m_own;
  QmgArray<QmgSurfacePointResult> m_points;
  QmgArray<QmgSurfacePointResult> m_all;
};

class QMKGEOM_API QmgSurfaceProjector {
 public:
  QmgSurfaceProjector() = default;
  // A projector of the surface, which the caller keeps alive and
  // unchanged while the projector uses it (the projector takes no
  // reference: the surface may be one nobody counts).
  explicit QmgSurfaceProjector(const QmgSurface* surface) { Init(surface); }
  QmgSurfaceProjector(const QmgSurfaceProjector&) = delete;
  QmgSurfaceProjector& operator=(const QmgSurfaceProjector&) = delete;

  // Projects onto the surface from now on (null: none); drops the samples.
  void Init(const QmgSurface* surface);
  // Drops the samples: the next call takes them again.
  void Reset() { m_samples.m_bValid = false; }
  const QmgSurface* GetSurface() const { return m_surface; }

  // QmgSurface::ProjectPoint of the surface with these arguments; 200
  // without a surface.
  uint32_t ProjectPoint(const QmgVector3d& point, bool nearestOnly, const double* bound, const double* tolerance,
                        int allowOutside, QmgArray<QmgSurfacePointResult>* results);

 private:
  const QmgSurface* m_surface = nullptr;
  QmgProjectionSamples m_samples;
};
