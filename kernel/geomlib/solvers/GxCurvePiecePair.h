#pragma once
// What the curve/curve solvers read of one node of a curve cache's tree:
// the piece (or run of pieces) cut to the solver's interval, its end
// points, the continuity classes of its ends (1 where the interval ends
// it), its tangent cone and slab volume; and the chord tests that prune a
// pair of pieces whose cones cannot hold a common direction.
#include <cstdint>

#include "geomlib/base/GxExtent.h"
#include "geomlib/base/GxExtent3d.h"
#include "geomlib/base/GxParallelepiped.h"
#include "geomlib/base/GxStatus.h"
#include "geomlib/base/GxVector3d.h"

class GxCurve;
class GxCurveCache;
struct GxTreeNode;

struct GxCurvePieceSide {
  const GxTreeNode* node = nullptr;
  const GxCurve* curve = nullptr;
  // Before clipping, then cut to the interval.
  GxExtent1d natural;
  GxExtent1d range;
  GxVector3d start{0, 0, 0};
  GxVector3d end{0, 0, 0};
  GxVector3d chord{0, 0, 0};
  uint32_t startClass = 0;
  uint32_t endClass = 0;
  uint32_t firstPiece = 0;
  // Half-angle of the tangent cone, degrees (above 90: none).
  double cone = 180.0;
  // Null for a run of pieces.
  const GxParallelepiped* volume = nullptr;
};

// Reads the node: kGxOutOfMemory without a piece record; *outside when the
// piece lies beyond the interval or its part inside is too short. The end
// points are evaluated at the clipped ends when clipped (or always when
// evaluateEnds).
GxStatus GxReadCurvePiece(const GxCurveCache& cache, const GxTreeNode* node, const GxExtent1d* interval,
                          bool evaluateEnds, GxCurvePieceSide* side, bool* outside);
// End e of a pair of pieces (0 and 1 the start and end of the first, 2 and
// 3 of the second): whether the searches treat it (a start of class 2 or
// less, an end of class 1), its point and parameter, the piece it lies on
// and the other one, and the middle of the other's range to search from.
struct GxPairEnd {
  bool onFirst;
  bool treated;
  GxVector3d point;
  double parameter;
  const GxCurvePieceSide* own;
  const GxCurvePieceSide* other;
  double from;
};
GxPairEnd GxEndOfPair(const GxCurvePieceSide& first, const GxCurvePieceSide& second, int e);
// The fractions along both chords of their closest points, each clamped
// to [0, 1]; the middles for parallel chords.
void GxChordClosestFractions(const GxCurvePieceSide& first, const GxCurvePieceSide& second, double* u, double* v);
// The angle in degrees between two directions folded to at most 90, times
// 0.99 less 1e-12 (what cones must exceed to hold a common direction); a
// negative value when an angle cannot be measured.
double GxFoldedChordAngle(const GxVector3d& a, const GxVector3d& b, GxStatus* status);
// Whether the chords A0 + u dA and B0 + v dB, meeting, make an angle the two
// cones cannot bridge.
GxStatus GxChordAngleRejects(const GxVector3d& A0, const GxVector3d& dA, const GxVector3d& B0,
                             const GxVector3d& dB, double cone1, double cone2, bool* rejects);
// Whether both ends of the other chord lie beyond the same end of this
// chord, farther from perpendicular than this cone allows.
bool GxChordDeviationRejects(const GxVector3d& A0, const GxVector3d& A1, const GxVector3d& B0,
                             const GxVector3d& B1, double cone);
// A copy of the volume widened by the distance along each direction.
GxParallelepiped GxWidenedVolume(const GxParallelepiped& volume, double by);
// Whether a and b are apart along an axis by more than grow.
QM_GEOMLIB_API bool GxBoxesApartBeyond(const GxExtent3d& a, const GxExtent3d& b, double grow);
// True when every point of one volume lies farther than the reach from
// every point of the other (both volumes filled); false proves nothing.
QM_GEOMLIB_API bool GxVolumesApartBeyond(const GxParallelepiped& a, const GxParallelepiped& b, double reach);
