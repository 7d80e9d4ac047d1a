#pragma once
// The fold of a face whose surface's parametrisation folds over itself
// (Su x Sv vanishes along a curve of the parameter plane and comes back
// turned over beyond it, so the strip beyond runs back over the sheet): a
// chain of constraint edges of the face's mesh along it, so that no
// triangle joins the two sides. A triangle that does faces against the
// surface under part of it, and no refinement can mend it (the surface
// normal turns over within it whatever its size).
//
// The surface's cross products are sampled on a 17 x 17 grid over the
// window (the first and last rows a hair inside its sides, so that a strip
// folded against a side still shows); a regular face stops there. Where
// neighbours disagree, the fold finder bisects the grid line to the fold.
// The fold is followed only when one family of grid lines crosses it at
// most once each, on neighbouring lines: those points, in line order, are
// the chain. Each end of the chain goes on to the fold's crossing with the
// face's boundary nearest to it: a window side of a face without loops
// (the face's own) is split there; on a loop the end is joined to the
// nearer point of the crossed segment, which is shared with the face
// across it and takes no point. Only B-spline surfaces without a periodic
// direction in the window are looked at.
#include <vector>

#include "qmkgeom/QmgVector2d.h"
#include "tessellation/iterativetessellation/IterativeFaceTessellation.h"

// The fold in a face's mesh: its parameter polyline from boundary to
// boundary (the points as they were put in, links the mesh refused
// included) and the mesh vertices on it.
struct IterativeFold {
  std::vector<QmgVector2d> line;
  std::vector<int> vertices;
};

// Puts the fold chain into the prepared face's mesh (classified already;
// its inside stays as it is). Empty when the face has no fold to follow.
// A link the mesh refuses (it would cross a loop) is left out; the points
// that cannot be inserted are skipped.
IterativeFold InsertIterativeFoldChain(IterativeTessContext& context, IterativePreparedFace& prepared);

// Next to a fold the parametrisation is squeezed: the images of the lines
// that cross it run nearly along the fold's image, and a flat triangle
// there can face against the surface while it stays within the chord
// height (its corners' sides of the fold's bending image decide). After
// the grid, every triangle of the face that faces against Su x Sv at its
// parameter centre takes a point: one on a link of the chain with its
// third corner off the fold, a point between that corner and the link's
// middle, as far from the link as the link is long (at most halfway);
// one with at most one corner on the fold, its parameter centre. In
// rounds (at most 48), at most 64 points per point of the chain, under
// the face's point cap.
void SplitTurnedFoldTriangles(IterativeTessContext& context, IterativePreparedFace& prepared, IterativeFold& fold);

// Whether the parameter segment a-b crosses or touches the chain's
// polyline; with at, the fraction of the way from a to b where it first
// does.
bool CrossesIterativeFold(const std::vector<QmgVector2d>& chain, const QmgVector2d& a, const QmgVector2d& b,
                          double* at = nullptr);
