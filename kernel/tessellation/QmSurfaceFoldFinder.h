#pragma once
// Where a surface's parametrisation folds over itself: Su x Sv vanishes
// along a curve of the parameter plane and comes back turned over beyond
// it, so the surface there runs back over itself and its normal is
// reversed (a glyph patch whose collapsed side folds back against the sheet
// beside it). A mesh whose triangle joins points on both sides of such a
// curve is turned against the surface under part of it.
//
// The finder looks only where it is asked: a segment whose end normals
// disagree strongly (more than a right angle apart). Such a segment holds a
// fold when (Su x Sv) . n, n the normal at its first end, changes sign along
// it at a point where Su x Sv vanishes; a normal that merely turns (a coarse
// segment on a curved surface) keeps Su x Sv away from zero and is no fold.
// A regular face costs one dot product per segment tested.
#include <cstdint>
#include <functional>

#include "base/QmKernelExport.h"
#include "qmkgeom/QmgVector2d.h"
#include "qmkgeom/QmgVector3d.h"

class QmgSurface;

class QM_KERNEL_API QmSurfaceFoldFinder {
 public:
  // Bisection steps on a segment: its length over 2^48 at the end.
  static constexpr int kBisectionSteps = 48;
  // |Su x Sv| at the root over its larger value at the ends, below which
  // the sign change is a fold (the parametrisation drops rank there), not
  // a turning normal.
  static constexpr double kFoldRatio = 1e-3;
  // The bisection steps after which a point whose |Su x Sv| is still this
  // share of the ends' larger one ends the search: the segment is then cut
  // to 2^-14 of its length about the sign change, where a fold leaves
  // |Su x Sv| below 2^-13 of it.
  static constexpr int kTurnScreenSteps = 14;
  static constexpr double kTurnShare = 1.0 / 64.0;

  explicit QmSurfaceFoldFinder(const QmgSurface& surface) : m_surface(surface) {}

  // Two normals (of any length) that disagree strongly enough for a fold
  // to lie between their points.
  static bool Disagree(const QmgVector3d& a, const QmgVector3d& b) { return a.Dot(b) < 0.0; }

  // Whether no two normals of the surface over the parameter box [u0, u1] x
  // [v0, v1] can disagree: true when every pair of the Bernstein
  // coefficients of Su x Sv over the box has a dot product past a margin
  // that no evaluation's rounding crosses (every normal over the box is in
  // their convex hull, scaled). Known only for a non-rational B-spline
  // surface without placement, of degrees up to kMostAgreementDegree, whose
  // box lies in one knot span each way; false whenever it cannot tell.
  static constexpr uint32_t kMostAgreementDegree = 5;
  static bool NormalsAgreeOver(const QmgSurface& surface, double u0, double v0, double u1, double v1);

  // Su x Sv at the parameters and |Su| |Sv| there; false when the surface
  // cannot be evaluated.
  bool CrossAt(const QmgVector2d& uv, QmgVector3d& cross, double* scale = nullptr) const;

  // The fold point of the segment a-b: true with *fold (and *t, its
  // parameter along the segment, strictly inside it) when the surface folds
  // between a and b; false when its ends face the same way, when the normal
  // turns without a fold, or when an evaluation fails.
  bool FoldOnSegment(const QmgVector2d& a, const QmgVector2d& b, QmgVector2d& fold, double* t = nullptr) const;

  // The same along a line of the parameter plane given by its points:
  // uvAt(s, uv) for s in [s0, s1] (false when it cannot be evaluated). The
  // fold point and its line parameter *s.
  using LineAt = std::function<bool(double, QmgVector2d&)>;
  bool FoldOnLine(const LineAt& uvAt, double s0, double s1, QmgVector2d& fold, double* s = nullptr) const;

 private:
  const QmgSurface& m_surface;
};
