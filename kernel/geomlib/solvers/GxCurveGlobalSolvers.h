#pragma once
// The curve solvers on the global search: curve/curve distance problems
// (GxCCGlobalSolver), curve/curve and self intersection (GxCCIGlobalSolver)
// and point/curve problems (GxCPGlobalSolver, the point as a one-node tree
// first), each over the box trees of its operands' evaluation caches and
// the parameter intervals of its curves. The trees and intervals are the
// caller's and outlive the solver. The box tests and local solves of each
// are in its own file.
#include <cstdint>

#include "geomlib/base/GxExport.h"
#include "geomlib/base/GxExtent.h"
#include "geomlib/solvers/GxGlobalSolver.h"

class GxCurveCache;

class QM_GEOMLIB_API GxCCGlobalSolver : public GxGlobalSolver {
 public:
  // The caches are those whose trees are the operands: the solver reads
  // their pieces and curves.
  GxCCGlobalSolver(GxTree* tree1, GxTree* tree2, const GxExtent1d* interval1, const GxExtent1d* interval2,
                   GxCurveCache* cache1 = nullptr, GxCurveCache* cache2 = nullptr)
      : GxGlobalSolver(tree1, tree2, 1),
        m_pInterval1(interval1),
        m_pInterval2(interval2),
        m_pCache1(cache1),
        m_pCache2(cache2) {}
  ~GxCCGlobalSolver() override;

  // Types 5 and 18 drop pairs whose chords and tangent cones cannot hold
  // the common direction; the other types take the default box tests.
  int MayContainSolution(const GxNodeList& list) override;
  // One pair of pieces: clipped to the intervals, pruned by volumes, chord
  // angles and deviations, the ends of the domains searched against the
  // other piece, then local solves from the types' start pairs.
  GxStatus LocalSolve(const GxNodeList& list, int* splitFurther) override;

  const GxExtent1d* GetInterval1() const { return m_pInterval1; }
  const GxExtent1d* GetInterval2() const { return m_pInterval2; }

 private:
  const GxExtent1d* m_pInterval1;
  const GxExtent1d* m_pInterval2;
  GxCurveCache* m_pCache1;
  GxCurveCache* m_pCache2;
};

class QM_GEOMLIB_API GxCCIGlobalSolver : public GxGlobalSolver {
 public:
  // A self-intersection when both trees are the same object (two trees
  // built for the same curve are two operands).
  GxCCIGlobalSolver(GxTree* tree1, GxTree* tree2, const GxExtent1d* interval1, const GxExtent1d* interval2,
                    uint32_t projection, GxCurveCache* cache1 = nullptr, GxCurveCache* cache2 = nullptr)
      : GxGlobalSolver(tree1, tree2, 2),
        m_pInterval1(interval1),
        m_pInterval2(interval2),
        m_uiSelfIntersection(tree1 == tree2 ? 1 : 0),
        m_uiProjection(projection),
        m_pCache1(cache1),
        m_pCache2(cache2) {}
  ~GxCCIGlobalSolver() override;

  // One pair of pieces. Type 2 gathers the region where the pieces' boxes
  // meet into the first record (its box, the count of pairs, the parameter
  // ranges); any other type finds the meetings and overlaps of the pair:
  // coincident ends of the domains, overlaps from the pieces' ends on each
  // other, the ends of the domains on the other piece, then Newton solves
  // from the chords' closest points or the corners, with a second start
  // near a tangential meeting.
  GxStatus LocalSolve(const GxNodeList& list, int* splitFurther) override;

  const GxExtent1d* GetInterval1() const { return m_pInterval1; }
  const GxExtent1d* GetInterval2() const { return m_pInterval2; }
  uint32_t IsSelfIntersection() const { return m_uiSelfIntersection; }
  uint32_t GetProjection() const { return m_uiProjection; }

 private:
  const GxExtent1d* m_pInterval1;
  const GxExtent1d* m_pInterval2;
  uint32_t m_uiSelfIntersection;
  uint32_t m_uiProjection;
  GxCurveCache* m_pCache1;
  GxCurveCache* m_pCache2;
};

class QM_GEOMLIB_API GxCPGlobalSolver : public GxGlobalSolver {
 public:
  // The cache is the one whose tree is the second operand: the solver
  // reads its pieces and curve.
  GxCPGlobalSolver(GxTree* pointTree, GxTree* curveTree, const GxExtent1d* interval, GxCurveCache* cache = nullptr)
      : GxGlobalSolver(pointTree, curveTree, 1), m_pInterval(interval), m_pCache(cache) {}
  ~GxCPGlobalSolver() override;

  // Type 5 drops pieces whose tangent cone cannot hold a direction across
  // the point; the other types take the default box tests. 1 examine
  // further, 0 discard, kGxOutOfMemory for a node without pieces.
  int MayContainSolution(const GxNodeList& list) override;
  // Seeded local solves on one piece of the curve, cut to the interval.
  GxStatus LocalSolve(const GxNodeList& list, int* splitFurther) override;

  const GxExtent1d* GetInterval() const { return m_pInterval; }

 private:
  const GxExtent1d* m_pInterval;
  GxCurveCache* m_pCache;
};
