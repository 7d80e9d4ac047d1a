#pragma once
// GxTopologySolver: distance and contact questions between a B-rep and
// another B-rep, a curve or a point, answered by the global solver over
// the vertex, edge and face trees of the B-rep caches. Each entity of one
// operand is searched separately against a tree of the other, so that the
// box test prunes per entity; every pair of items whose boxes may hold a
// solution is handed to a local solver (GxTopoLocalSolver), which records
// what it finds tagged with the two topological entities.
//
// Problem types: 0 every pair of entities within the tolerance (1, for a
// curve, the same without the passes against faces), 3 the smallest and 4
// the largest distance, 5 the passes against faces alone; for a point, 8
// the hits along the ray from the point; 9 the hits along the line through
// the operand's points in the auxiliary direction D (three values), the
// value the signed parameter along D of B's point from A's, the smallest
// kept. Across an axis a (the first three auxiliary values): 13 and 14 the
// smallest and largest distance between the two operands seen along a;
// 10 to 12 take a reference direction r as well (three more values) and
// measure only the pairs whose joining vector lies in the plane of a and
// r, by its part w across a, which must run within 2 degrees of r: 11 and
// 12 the smallest and largest |w|, 10 the smallest signed |w|, negative
// where w, taken from A's point to B's, runs against r. Faces take part in these
// through their silhouettes along a (and, for 13, where the operand seen
// along a lies over the face). Records: the
// value is the distance; the parameters run operand A's first (none for a
// vertex or a point, t for an edge or curve, (u, v) for a face); the
// entity words name the entity of A then that of B, except for a point
// operand, where the first word names the B-rep's entity, the second is
// null and the count is 1.
#include <cstdint>

#include "geomlib/base/GxExport.h"
#include "geomlib/base/GxExtent.h"
#include "geomlib/base/GxStatus.h"
#include "geomlib/base/GxTA.h"
#include "geomlib/base/GxVector3d.h"
#include "geomlib/solvers/GxGlobalSolver.h"

class GxBrep;
class GxCurve;
class GxFace;
class GxTopoLocalSolver;

class QM_GEOMLIB_API GxTopologySolver : public GxGlobalSolver {
 public:
  // The solver of one query; type 1 is run as type 0. A maximum of 0 keeps
  // every solution.
  GxTopologySolver(uint32_t problemType, uint32_t maxSolutions, double tolerance, double bound,
                   const double* auxiliary, GxSolutionArray* solutions);

  // The three queries empty the solutions first. 1007 for a type the query
  // does not take, 1001 for a B-rep being torn down, a tolerance that is
  // negative or not finite, a type without its directions (null, not
  // finite or zero, or for 10 to 12 a reference along the axis), 1006 for
  // a missing B-rep or B-rep cache, else the first failing status of a
  // pass (the solutions recorded before it stay). Along D an edge or a
  // face meets a curved face where it grazes it (the face's silhouettes
  // along D) or, moved along D, first touches it inside (sampled and
  // refined, GxFaceTouchAlongLine.h), besides the ends and edges.
  static GxStatus SolveBreps(GxBrep* brepA, GxBrep* brepB, uint32_t problemType, uint32_t maxSolutions,
                             double tolerance, double bound, const double* auxiliary, GxSolutionArray& solutions);
  // The curve over the interval as operand A; also the status of the
  // curve's box.
  static GxStatus SolveCurveBrep(GxBrep* brep, const GxCurve* curve, const GxExtent1d& interval,
                                 uint32_t problemType, uint32_t maxSolutions, double tolerance, double bound,
                                 const double* auxiliary, GxSolutionArray& solutions);
  // The point as operand A.
  static GxStatus SolvePointBrep(GxBrep* brep, const GxVector3d& point, uint32_t problemType, uint32_t maxSolutions,
                                 double tolerance, double bound, const double* auxiliary, GxSolutionArray& solutions);

  // Every item of tree A, as a one-item tree, searched against tree B with
  // the local solver. 1000 or the first failing status.
  GxStatus SolvePass(GxTree* treeA, GxTree* treeB, GxTopoLocalSolver* local);

  // Every visited pair of nodes is solved: the local solver runs on each
  // pair of their items whose boxes may hold a solution, and the search
  // goes on into the children while either node has some.
  int IsLeafDomain(const GxNodeList& list) override;
  GxStatus LocalSolve(const GxNodeList& list, int* splitFurther) override;
  // The box test of the problem type on two item boxes.
  bool MayContainSolution(const GxExtent3d& boxA, const GxExtent3d& boxB);
  using GxGlobalSolver::MayContainSolution;

  // The best value so far as a distance bound for the local solves: its
  // address, or null while there is none (and for types without bound).
  const double* GetBound(double* value) const;
  // The caller's auxiliary geometry (the line types' direction), or null.
  const double* GetTypeData() const { return m_pTypeData; }
  // Files a local solver's record and keeps at most the maximum number.
  void Record(const GxSolution& solution);

  // The silhouette curves of the face seen along the direction, trimmed to
  // the face, in 3D and in the face's parameters (curve i of one array
  // goes with curve i of the other), owned by the caller (the arrays are
  // emptied first, their curves left to the caller); the trimmed
  // curves are kept as a memo of the surface's evaluation cache under the
  // face, the direction and the tolerance, so that later queries copy
  // them. A flat face has none. 1006 without an evaluation cache, else the
  // first failing status of the tracing, the trimming or the memo (the
  // arrays then emptied).
  static GxStatus GetFaceSilhouettes(GxFace* face, const GxVector3d& direction, double tolerance,
                                     GxTA<GxCurve*>& curves3d, GxTA<GxCurve*>& uvCurves);

 private:
  uint32_t m_uiMaxSolutions = 0;
  GxTopoLocalSolver* m_pLocal = nullptr;
};
