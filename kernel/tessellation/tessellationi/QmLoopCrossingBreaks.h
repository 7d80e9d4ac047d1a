#pragma once
// QmLoopCrossingBreaks: what a body's edge polylines are given so that the
// loops of its faces do not cross in the faces' parameters.
//
// An edge is cut once for all its faces, by chord height and angle in
// space; in the parameters of a face its straight segments may still cross
// a segment of another loop or of the same one (an edge running close to
// another where the surface maps space unevenly). The face's triangulation
// would put a point at the crossing that the faces beyond those edges
// lack, and the mesh would crack there. The face pass looks for such
// crossings once all faces have their loops:
// - each crossing segment of an edge gets the edge's own point at the
//   middle of its ends' curve parameters;
// - where an edge crosses itself over a stretch that stays within the
//   chord height in space (a curve folding back on itself, far below the
//   request), the points of that stretch go instead;
// and the pass runs again with them in the edges' polylines (so both faces
// of every edge have them), a few rounds at most; what still crosses then
// is left to the triangulation, which says the request was not met.
// A loop's corner met a hair back along the segment before it (the two
// co-edges' parameter curves ending a hair apart at one pool point) takes
// that segment's end in the face's parameters: the loop would run back
// over itself there.
//
// The table is installed per thread by the object for the time of one
// body's face pass (an inner pass installs its own and puts the outer one
// back); the curve tessellation asks it for an edge's breaks.
#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

#include "base/QmKernelExport.h"

class QmArrayOfTessData;
class QmEdge;
class QmEdgeTessellationMap;
class QmFace;

// The breaks of one edge, in the parameters of the curve its polyline is
// cut along: points the polyline takes, and open intervals it has no point
// in.
struct QmEdgeCurveBreaks {
  std::vector<double> m_aParameters;
  std::vector<std::pair<double, double>> m_aDropped;
};

class QM_KERNEL_API QmLoopCrossingBreaks {
 public:
  // The rounds of the face pass after the first, at most.
  static constexpr uint32_t kMaxRounds = 4;
  // The segment pairs the search of one face tests at most.
  static constexpr uint64_t kMaxPairTests = uint64_t(1) << 26;

  // Each face's search bounded by the pair tests given.
  explicit QmLoopCrossingBreaks(uint64_t pairTestsPerFace = kMaxPairTests);
  ~QmLoopCrossingBreaks();
  QmLoopCrossingBreaks(const QmLoopCrossingBreaks&) = delete;
  QmLoopCrossingBreaks& operator=(const QmLoopCrossingBreaks&) = delete;

  // Looks through the loops of the face records (result's entry i is the
  // record of faces[i]; a missing record is passed over) for segments that
  // cross in the face's parameters, and gives the edges on them their
  // breaks (from the edges' records in the map). Returns how many breaks
  // were added: 0 when nothing crosses, or no crossing can be mended so.
  // Corners met a hair back are put right in the records on the way.
  // Every face is searched within its own bound: a face that spends it
  // leaves the rest of its own pairs untested, not the later faces'.
  uint32_t Collect(const std::vector<QmFace*>& faces, QmArrayOfTessData& result, const QmEdgeTessellationMap& map,
                   double chordHeight);

  // The edge's breaks in this thread's installed table (null when there
  // is none, or the edge has none).
  static const QmEdgeCurveBreaks* Find(const QmEdge* edge);

  // The faces whose search the last Collect cut short at the bound.
  uint32_t GetFacesCutShort() const { return m_uiFacesCutShort; }

 private:
  bool AddPoint(const QmEdge* edge, double t);
  bool AddDropped(const QmEdge* edge, double a, double b);

  std::unordered_map<const QmEdge*, QmEdgeCurveBreaks> m_oBreaks;
  QmLoopCrossingBreaks* m_pOuter = nullptr;
  uint64_t m_uiPairTestsPerFace;
  uint32_t m_uiFacesCutShort = 0;
};
