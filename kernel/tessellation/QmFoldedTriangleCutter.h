#pragma once
// Cuts a face mesh where the surface's parametrisation folds over itself
// (see QmSurfaceFoldFinder), so that no triangle joins points on both sides
// of the fold: each side whose ends lie on either side gets the fold point
// between them, and every triangle is split at the points on its sides
// (one point: in two from the opposite corner; two: the corner between
// them cut off along the fold, which is followed by more points inside the
// triangle until every piece faces as the surface under it, and the rest
// fanned over the same points; three: in four). A side shared by two
// triangles gets one point for both, so the mesh stays conforming. A fold
// within a thousandth of a side from its end runs through that corner: the
// side stays whole (no sliver).
//
// Only triangles whose corner normals disagree strongly are looked at, so a
// mesh of a regular face costs a dot product per triangle side. The pieces
// keep their triangle's turning sense in the parameter plane; the caller's
// points and normals are the surface's own, so each piece faces as the
// surface under it, on the sheet and on the folded part alike.
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "base/QmKernelExport.h"
#include "qmkgeom/QmgVector2d.h"
#include "qmkgeom/QmgVector3d.h"

class QmgSurface;

// The face mesh as the cutter sees it, through its owner's points.
struct QmFoldCutMesh {
  // The parameters of a point.
  std::function<QmgVector2d(uint32_t)> uvOf;
  // The point in space, and the surface normal there (any length; zero
  // where there is none).
  std::function<QmgVector3d(uint32_t)> pointOf;
  std::function<QmgVector3d(uint32_t)> normalOf;
  // Adds the surface's point at the parameters: false when it cannot.
  std::function<bool(const QmgVector2d&, uint32_t&)> addPoint;
};

struct QmFoldCutCounts {
  uint32_t cutSides = 0;  // sides that got a fold point
  uint32_t points = 0;  // fold points added (on the sides and inside)
  uint32_t pieces = 0;  // triangles added
  uint32_t keptBoundary = 0;  // boundary sides across a fold left whole
};

// Cuts the triangles (corner point indices) in place, the pieces of a
// triangle taking its place and the end of the array. A side used by one
// triangle (the face's boundary, whose points the neighbour faces share) is
// cut only with cutBoundary. 0, or 20 (with a message) when a fold point
// cannot be added, the triangles unchanged.
QM_KERNEL_API uint32_t CutTrianglesAtFolds(const QmgSurface& surface, const QmFoldCutMesh& mesh,
                                           std::vector<std::array<uint32_t, 3>>& triangles, bool cutBoundary,
                                           QmFoldCutCounts* counts = nullptr);
