#pragma once
// QmChordCriterionLines: the iso lines of a B-spline face chosen by the
// chord criterion over the face's whole parameter range, in place of lines
// at the surface's knots or at a probe line's halvings.
//
// The surface is sampled on a grid of its knot spans (a few nodes a span,
// each node with its second partials), and only the cells of that grid
// with a node or their centre inside the face's loops count. Along u the
// chord of an interval [a, b] on a row of constant v sags by (b - a)^2 / 8
// times the iso curve's bend across its tangent (|Suu| less its part along
// Su); along v likewise. The lines of each direction are the fewest whose
// intervals keep the largest of those sags over the rows that count within
// a share of the chord height, and whose iso curves turn by no more than
// twice the request's angle between them, spread so that the intervals
// keep about the same sag. Shares of the height and more are tried too,
// without the angle: their lines follow the gentler parts of the surface
// and leave the cells where it bends more to the grid's splits (of the
// height and of the angle, QmWholeDomainGrid.h), which the model counts,
// so that a bend in one place sets no lines across the whole face. The
// shares of the two directions are the pair
// whose grid the model leaves fewest cells: a cell keeps the height when
// its sides' chords do and the middle of the better of its diagonals does,
// offset from the surface by the bends along u and v and the twist (the
// partials along the normal, with their signs, so that on one diagonal
// they cancel where they add on the other); a cell that does not is
// counted as split into the fewest parts (powers of two) that would. The
// grid's own cell tests then split what the model misses. A face of one
// knot span each way (a single polynomial patch) takes the lines of the
// whole height alone, without the angle: there the shares' lines differ
// only in where one or two lines fall, and the splits follow the rest.
//
// A knot where the surface is at least C1 is no line of its own; a knot of
// multiplicity at least the degree (where the tangent may turn) always is,
// unless it lies within a thousandth of the range of an end or of another
// such line (the range's ends are the loops' box, not knots).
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
// ascending: u lines in u, v lines in v. face: the record whose loops
// bound the face (null: the whole domain counts). angleDegrees: the
// request's angle (none when not positive). mostCells: the most cells a
// grid the caller takes may have; when every pair of lines tried would
// leave more, none is scored. false (and no lines) for a surface that is
// not a B-spline surface, a height that is not positive or finite, an
// empty range, a failed evaluation, or every pair past mostCells.
// coarser (when given): where the pair chosen leaves the height to the
// splits in both directions, the lines of the pairs of twice and four
// times its shares (those that differ from it and keep within mostCells),
// for a caller that splits the cells of each and keeps the fewest: the
// model counts a split cell by the largest bend sampled across it, which
// on a surface bending in many small places overcounts the coarser grids.
struct QmChordCriterionLinePair {
  std::vector<double> u, v;
};
QM_KERNEL_API bool ChooseChordCriterionLines(const QmgSurface& surface, const QmgDomain& domain,
                                             const QmSolidFaceTessData* face, double height, double angleDegrees,
                                             std::vector<double>& u, std::vector<double>& v,
                                             uint64_t mostCells = UINT64_MAX,
                                             std::vector<QmChordCriterionLinePair>* coarser = nullptr);
