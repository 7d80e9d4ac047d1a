#pragma once
// Closure and singularity answers of one surface over its current domain,
// for the meshing of faces: which directions close within a tolerance,
// which sides of the domain collapse to a point (the pole rows of a
// sphere, the apex side of a cone), whether the boundary points of a
// face's loops reach those points, and whether a parameter point is
// regular.
//
// The answers come from the surface's own queries (its closure test
// within the tolerance and its collapsed sides), computed once at
// construction. A surface those queries cannot answer (a kind that cannot
// be evaluated answers 22) leaves the analyser with that status and every
// answer false.
#include <cstdint>

#include "qmkgeom/QmKGeomExport.h"
#include "qmkgeom/QmgArray.h"
#include "qmkgeom/QmgDomain.h"
#include "qmkgeom/QmgSurface.h"
#include "qmkgeom/QmgVector2d.h"
#include "qmkgeom/QmgVector3d.h"

class QMKGEOM_API QmgSurfaceAnalyser {
 public:
  // The surface and the closure tolerance (a 3D distance; 0: 1e-9 of the
  // surface's size). The surface must outlive the analyser, which only
  // reads it and never takes a reference: analysers of one surface on
  // several threads leave the surface's count alone.
  QmgSurfaceAnalyser(const QmgSurface* surface, double tolerance);
  QmgSurfaceAnalyser(const QmgSurfaceAnalyser&) = delete;
  QmgSurfaceAnalyser& operator=(const QmgSurfaceAnalyser&) = delete;
  ~QmgSurfaceAnalyser();

  // 0 when the answers are known; 200 for a null surface or a negative or
  // non-finite tolerance; otherwise the status of the surface's queries.
  uint32_t GetStatus() const { return m_uiStatus; }

  // Direction 0 (u) or 1 (v): the two opposite sides of the domain
  // coincide within the tolerance.
  bool IsClosed(int direction) const;
  // The direction whose end sides collapse (0: the sides u min and u max,
  // 1: v min and v max), -1 when no side does.
  int GetSingularDirection() const { return m_iSingularDirection; }
  // End 0 (minimum) or 1 (maximum) of the singular direction collapses.
  bool IsSingularAt(int end) const;
  // Side 0 u min, 1 u max, 2 v min, 3 v max collapses to a point.
  bool GetSideFlag(int side) const;
  // Some side of the domain collapses.
  bool HasSingularBoundary() const;
  // The domain covers the whole closed surface: closed in both
  // directions, or closed in one whose other direction collapses at both
  // ends (a sphere, a closed cone pair).
  bool IsWholeSurface() const;

  // A 3D point of a face's boundary loops.
  void AddBoundaryPoint(const QmgVector3d& point);
  // The point the given end of the singular direction collapses to is not
  // within the tolerance of any boundary point added (false when that end
  // does not collapse).
  bool IsSingularityMissedByLoops(int end) const;
  // The collapsed side at that end: its parameter segment and its 3D
  // point. 0; 20 when that end does not collapse; 200 for null outputs.
  uint32_t GetSingularLine(int end, QmgVector2d* start, QmgVector2d* finish, QmgVector3d* point) const;

  // (u, v) is neither on a collapsed side nor a singular point of the
  // surface (false when the answers are not known).
  bool IsRegularParameter(const QmgVector2d& uv) const;
  // The surface's unit normal at (u, v) where IsRegularParameter holds,
  // the partials evaluated once for both: 0; 20 where it does not hold,
  // 200 for a null output, the evaluation's status where it fails.
  uint32_t EvaluateRegularNormal(const QmgVector2d& uv, QmgVector3d* normal) const;

 private:
  int SideOfEnd(int end) const;
  // (u, v) is finite and on no collapsed side (false when the answers are
  // not known).
  bool IsOffCollapsedSides(const QmgVector2d& uv) const;

  const QmgSurface* m_surface = nullptr;
  uint32_t m_uiStatus = 200;
  double m_dTolerance = 0.0;
  QmgDomain m_domain;
  bool m_bClosed[2] = {false, false};
  QmgDegenerateSides m_sides;
  int m_iSingularDirection = -1;
  // Per end of the singular direction, whether a boundary point added
  // lies within the tolerance of its collapsed side's point.
  bool m_bEndReached[2] = {false, false};
};
