#pragma once
// GxGlobalSolver: the branch-and-bound search shared by the global solvers.
// It visits tuples of nodes of the operands' box trees (one node per
// operand), drops a tuple whose boxes cannot hold a solution, splits the
// largest splittable box, and hands each tuple of leaves to the derived
// class's local solve, which reports what it finds through AddSolution.
// The solution array belongs to the caller; a run only adds to it.
//
// Problem types (0 to 19) decide the extremum kind, the default box test,
// the pruning by the best value and the final trimming; the best value is
// held squared (v*v for minimum and maximum types, v*|v| for the signed
// ones), 1e20 meaning no bound.
#include <cstdint>

#include "geomlib/base/GxExport.h"
#include "geomlib/base/GxStatus.h"
#include "geomlib/cache/GxTree.h"
#include "geomlib/curves/GxSolutionArray.h"

inline constexpr uint32_t kGxMaxSolverOperands = 3;
inline constexpr uint32_t kGxNoSplitOperand = 99999;

enum GxExtremumKind : uint32_t {
  kGxExtremumMinimum = 0,
  kGxExtremumMaximum = 1,
  kGxExtremumSignedMinimum = 2,
  kGxExtremumNone = 3,
};

// How AddSolution orders the array: 0 by value (descending for the maximum
// types), 1 by the first parameter (a point before a range starting there),
// 2 by value with near-equal values by parameters, 3 before the first
// record whose first two parameters both exceed the new ones, 4 by
// parameters lexicographically within 1e-6 relative; any other appends.
enum GxSolutionOrder : uint32_t {
  kGxOrderByValue = 0,
  kGxOrderByFirstParam = 1,
  kGxOrderByValueThenParams = 2,
  kGxOrderBeforeBothParams = 3,
  kGxOrderByParams = 4,
};

struct GxNodeList {
  GxTreeNode* nodes[kGxMaxSolverOperands] = {nullptr, nullptr, nullptr};
};

class QM_GEOMLIB_API GxGlobalSolver {
 public:
  GxGlobalSolver(GxTree* tree1, GxTree* tree2, uint32_t solveKind);
  GxGlobalSolver(GxTree* tree, uint32_t solveKind);
  GxGlobalSolver();
  GxGlobalSolver(const GxGlobalSolver&) = delete;
  GxGlobalSolver& operator=(const GxGlobalSolver&) = delete;
  virtual ~GxGlobalSolver() = default;

  // One run: stores the type (and the extremum kind and measure flag it
  // implies), the keep-all flag, the tolerance, the bound (in squared units;
  // 1e20 with a maximum type starts from 0), the type data (not owned) and
  // the array, then searches from the roots. 1009 when the host asked to
  // stop (the solutions found so far stay), else the first failure of a
  // step, else 1000. A solver without operands or with a missing root
  // gives kGxBadArgument.
  GxStatus Run(uint32_t problemType, uint32_t keepAll, double tolerance, double bound, const double* typeData,
               GxSolutionArray* solutions);
  // What a run stores before it searches, for a caller that files its own
  // candidates through AddSolution without a search; kGxBadArgument without
  // an array.
  GxStatus Prepare(uint32_t problemType, uint32_t keepAll, double tolerance, double bound, const double* typeData,
                   GxSolutionArray* solutions);

  // Files an accepted solution: pruned by the best value, dropped when it
  // repeats a record, placed by the order, merged with the records it
  // continues, then trimmed to the best (keep-all 0) or to the records of
  // the best value (the extremum types).
  void AddSolution(const GxSolution& solution, uint32_t order);

  virtual GxStatus SolveDomains(const GxNodeList& list);
  virtual int MayContainSolution(const GxNodeList& list);
  virtual int IsLeafDomain(const GxNodeList& list);
  virtual GxStatus ChooseSplit(const GxNodeList& list, uint32_t* index, int* secondFirst);
  virtual GxStatus SplitDomain(const GxNodeList& list, GxNodeList* first, GxNodeList* second);
  // Records the tuple itself (kind 0, its nodes), unordered.
  virtual GxStatus LocalSolve(const GxNodeList& list, int* splitFurther);
  virtual int IsSameSolution(const GxSolution& a, const GxSolution& b);

  uint32_t GetProblemType() const { return m_eProblemType; }
  uint32_t GetExtremumKind() const { return m_eExtremumKind; }
  uint32_t GetTypeMeasure() const { return m_bTypeMeasure; }
  uint32_t GetNumOperands() const { return m_lNumOperands; }
  uint32_t GetSolveKind() const { return m_lSolveKind; }
  double GetBestValue() const { return m_dBestValue; }
  double GetTolerance() const { return m_dTolerance; }
  void SetTargetDistance(double d) {
    m_dTargetDistance = d;
    m_dTargetDistanceSq = d * d;
  }

 protected:
  // The search of a two-operand nearest-point run (type 3) nearest tuple
  // first: of the tuples still open, the one whose boxes lie nearest is
  // tested, solved or split next, and the run ends once that one lies
  // beyond the best distance found and the tolerance (every other lies no
  // nearer). The same tuples may hold the solutions as in the depth-first
  // search, so the run answers alike; the nearest are found first and
  // prune the rest. kGxOutOfMemory when the open tuples cannot be held.
  GxStatus SolveDomainsNearestFirst(const GxNodeList& roots);

  // Set by a solver whose nearest-point runs (type 3, two operands) Run
  // searches nearest tuple first (SolveDomainsNearestFirst); the other
  // runs search depth first.
  bool m_bNearestFirst = false;

  uint32_t m_eProblemType = 0;
  uint32_t m_eExtremumKind = kGxExtremumNone;
  uint32_t m_bTypeMeasure = 0;
  uint32_t m_bAllSolutions = 1;
  uint32_t m_lNumOperands = 0;
  uint32_t m_lSolveKind = 0;
  GxTree* m_aOperands[kGxMaxSolverOperands] = {nullptr, nullptr, nullptr};
  double m_dTolerance = 0.0;
  double m_dBestValue = 0.0;
  double m_dTargetDistance = 0.0;
  double m_dTargetDistanceSq = 0.0;
  const double* m_pTypeData = nullptr;
  GxSolutionArray* m_pSolutions = nullptr;
};

// Whether a node can be split: it has children, and either its kind is not
// 3 or its first child's is (a node of kind 3 above other kinds is searched
// as a leaf).
QM_GEOMLIB_API bool GxIsSplittableNode(const GxTreeNode* node);
// The splittable node with the largest squared diagonal (the later one on
// a tie); kGxNoSplitOperand when none.
QM_GEOMLIB_API uint32_t GxFindSplitOperand(uint32_t count, const GxNodeList& list);
// 1 with the merged record in out when a and b are one solution (a range
// swallowing a point or overlapping another range), else 0.
QM_GEOMLIB_API int GxMergeSolutions(uint32_t problemType, const GxSolution& a, const GxSolution& b, GxSolution* out);
// Where an end lies relative to a record: -2 before its start, -1 at its
// start, 0 inside, 1 at its end, 2 after it, 3 not on it (other tags or
// parameter counts, a value farther than 1e-6, parameters off its line).
QM_GEOMLIB_API int GxLocateSolutionPoint(const GxSolution& record, const GxSolution& owner, const GxSolutionEnd& end);
