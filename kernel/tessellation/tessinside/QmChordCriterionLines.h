#pragma once
// QmChordCriterionLines: the iso lines of a B-spline face chosen by the
// chord criterion over the face's whole parameter range, in place of lines
// at the surface's knots or at a probe line's halvings.
//
// The surface is sampled on a grid of its knot spans (a few nodes a span,
// each node with its second partials), and only the nodes inside the
// face's loops (and their neighbours) count. Along u the chord of an
// interval [a, b] on a row of constant v sags by (b - a)^2 / 8 times the
// iso curve's curvature across its tangent, |Suu| less its part along Su;
// along v likewise; a cell's diagonal besides by (b - a)(d - c) / 4 times
// the twist |Suv . N|. The lines of each direction are the fewest whose
// intervals keep the largest of those sags over the rows within a share of
// the chord height, spread so that every interval keeps about the same
// sag. The shares of the two directions are the pair whose lines leave the
// fewest cells once the cells that stray by the model are split by powers
// of two; the grid's own cell tests then split what the model misses.
//
// A knot where the surface is at least C1 is no line of its own; a knot of
// multiplicity at least the degree (where the tangent may turn) always is.
// Bounds: at most kMostChordSampleNodes nodes a direction, the line search
// linear in them, the containment tests skipped (every node counts) when
// the loops' points times the nodes would pass kMostChordContainmentWork.
#include <cstdint>
#include <vector>

#include "base/QmKernelExport.h"
#include "qmkgeom/QmgDomain.h"

class QmgSurface;
class QmSolidFaceTessData;

inline constexpr uint32_t kMostChordSampleNodes = 129;
inline constexpr uint64_t kMostChordContainmentWork = 4000000;

// The lines of both directions over the domain, both ends included,
// ascending: u lines in u, v lines in v. face: the record whose loops bound
// the face (null: the whole domain counts). false (and no lines) for a
// surface that is not a B-spline surface, a height that is not positive,
// or a failed evaluation.
QM_KERNEL_API bool ChooseChordCriterionLines(const QmgSurface& surface, const QmgDomain& domain,
                                             const QmSolidFaceTessData* face, double height,
                                             std::vector<double>& u, std::vector<double>& v);
