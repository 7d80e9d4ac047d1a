#pragma once
// GxCurveCache: a B-spline curve cut into Bezier pieces that are each flat
// and straight enough (chord distance, turning angle, box, chord length,
// parameter length), with their measures, slab volume and end continuity,
// and a box tree over the pieces in parameter order. The curve solvers
// walk the tree to prune before they refine on the pieces. A subclass may
// keep a curve object in a piece's room instead of a Bezier curve (curve
// data flag 0): the pieces are then evaluated through that object.
#include <cstddef>
#include <cstdint>

#include "geomlib/base/GxExport.h"
#include "geomlib/base/GxExtent.h"
#include "geomlib/base/GxParallelepiped.h"
#include "geomlib/base/GxStatus.h"
#include "geomlib/base/GxTA.h"
#include "geomlib/cache/GxCache.h"
#include "geomlib/cache/GxMemBlockMgr.h"
#include "geomlib/cache/GxTree.h"
#include "geomlib/curves/GxBSplineCurve.h"

struct GwCurve;

// One piece: its own index twice (the layout a merged run starts with),
// the continuity codes at its ends (7 inside a Bezier segment), its
// measures, its slab and its Bezier curve, laid out after the record (or,
// with the curve data flag 0 and no Bezier curve, a curve object there).
struct GxCurvePiece {
  uint32_t m_uiFirst;
  uint32_t m_uiLast;
  uint32_t m_uiStartCode;
  uint32_t m_uiEndCode;
  double m_dChordLength;
  double m_dSquaredDistance;
  double m_dTurningAngle;
  GxParallelepiped m_oVolume;
  uint8_t m_ucHasCurveData;
  GwCurve* m_pCurve;
};

// A run of pieces under an interior node of the tree.
struct GxCurvePieceRun {
  uint32_t m_uiFirst;
  uint32_t m_uiLast;
  uint32_t m_uiStartCode;
  uint32_t m_uiEndCode;
  double m_dChordLength;
  double m_dSquaredDistance;
  double m_dTurningAngle;
};

class QM_GEOMLIB_API GxCurveCache : public GxCurveCacheEntry {
 public:
  GxCurveCache(GxCurve* curve, const GxExtent1d& interval, uint32_t volumeSwitch, double chordTolerance,
               double angleLimit, double boxLimit, uint32_t minimumPieces, uint32_t mergeSwitch,
               double chordLengthLimit, double minimumRelativeSize);
  GxCurveCache(const GxCurveCache&) = delete;
  GxCurveCache& operator=(const GxCurveCache&) = delete;
  ~GxCurveCache() override;
  GxCurveCache* AsCurveCache() override { return this; }

  // kGxDegenerate without chord tolerance and angle limit (nothing would
  // bound the subdivision); kGxBadArgument for a curve that is no B-spline
  // or has no piece inside the interval.
  virtual GxStatus Build();
  // The control polygon of pieces first to last, shared ends once.
  virtual GxStatus GetControlPolygon(uint32_t first, uint32_t last, GxTA<GxVector3d>& points) const;
  // The curve's B-spline form over the cache interval, asked once.
  virtual GxBSplineCurve* GetBSplineCurve();
  // The curve's simpler analytic form over the cache interval (a line or
  // an arc that answers the point problems in closed form), asked once;
  // null when it has none.
  GxCurve* GetAnalyticCurve();
  // The parameter and point at the start of the first run and at the end
  // of every run of the tree's childless nodes, in order.
  GxStatus GetPieceEndPoints(GxTA<double>* parameters, GxTA<GxVector3d>* points) const;

  // The curve's cache from its context's global cache, built on first
  // demand: kGxOutOfMemory when there is none or it has no tree.
  static GxStatus GetForCurve(GxCurve* curve, GxCurveCacheEntry** entry, GxCurveCache** cache);

  GxTree* GetTree() const { return m_pTree; }
  GxCurve* GetCurve() const { return m_pCurve; }
  const GxExtent1d& GetInterval() const { return m_oInterval; }
  uint32_t GetPieceCount() const { return m_oPieces.GetCount(); }
  GxCurvePiece* GetPiece(uint32_t index) const;
  const GxTA<GxContinuityType>& GetContinuity() const { return m_aContinuity; }
  // The parameter range of a piece.
  GxExtent1d GetPieceInterval(uint32_t index) const;

  // What the solvers read of the pieces under a node of the tree (a piece,
  // or a run of pieces kept whole): the record (a piece record starts as a
  // run), the parameter range, the curve points at both ends of that range,
  // and the slab volume (pieces only: null for a run).
  static const GxCurvePieceRun* GetNodeRun(const GxTreeNode* node);
  GxExtent1d GetNodeInterval(const GxTreeNode* node) const;
  GxStatus GetPieceRangeEnds(const GxTreeNode* node, GxVector3d* start, GxVector3d* end) const;
  static const GxParallelepiped* GetNodeVolume(const GxTreeNode* node);

  // The measures of a piece from its control points, stopping at the first
  // criterion that fails (the measures after it stay 0).
  struct Measures {
    double chordLength = 0.0;
    double squaredDistance = 0.0;
    double turningAngle = 0.0;
    double boxMeasure = 0.0;
    bool degenerate = false;
  };
  static GxStatus EvaluatePieceCriteria(const GwCurve* piece, double chordTolerance2, double angleLimit,
                                        double boxLimit, double chordLengthLimit, Measures* measures);
  // The curve object of a piece without curve data, null for a Bezier
  // piece.
  static const GxCurve* GetPieceObject(const GxCurvePiece* piece);

 protected:
  // The pieces' room holds pieceRoom bytes instead of a Bezier curve of
  // the curve's degree.
  GxCurveCache(GxCurve* curve, const GxExtent1d& interval, uint32_t volumeSwitch, double chordTolerance,
               double angleLimit, double boxLimit, uint32_t minimumPieces, uint32_t mergeSwitch,
               double chordLengthLimit, double minimumRelativeSize, std::size_t pieceRoom);
  // Point and derivatives of a piece (its Bezier curve or its object).
  GxStatus EvaluatePiece(const GxCurvePiece* piece, double t, uint32_t derivatives, bool side,
                         GxVector3d* out) const;
  // The measures of a walk over the points from points[0], against the
  // chord's direction: box (second largest extent), largest squared
  // distance from the chord line and turning angle, each stopping the walk
  // once it exceeds its limit (the measures after it stay 0).
  static void MeasurePointWalk(const GxVector3d* points, uint32_t count, const GxVector3d& chord,
                               double chordTolerance2, double angleLimit, double boxLimit, Measures* measures);
  // A new record whose room the caller fills; null when it cannot be made.
  GxCurvePiece* NewPieceRecord(const Measures& measures, uint32_t startCode, uint32_t endCode, void** room);
  bool Accepts(const Measures& measures, double length) const;
  GxStatus AddPiece(const GwCurve* piece, const Measures& measures, uint32_t startCode, uint32_t endCode);
  GxStatus BuildTree();
  // Fills the run of two neighbouring runs: sums, the junction angle where
  // the tangent may turn, and without volumes the run's chord distance.
  void MergeRuns(GxCurvePieceRun* run, const GxCurvePieceRun* left, const GxCurvePieceRun* right) const;
  uint32_t CodeAt(double parameter) const;
  void SetMaximumLength(double length) { m_dMaximumLength = length; }
  double GetChordTolerance() const { return m_dChordTolerance; }
  double GetAngleLimit() const { return m_dAngleLimit; }
  double GetBoxLimit() const { return m_dBoxLimit; }
  double GetChordLengthLimit() const { return m_dChordLengthLimit; }
  uint32_t GetMinimumPieces() const { return m_uiMinimumPieces; }
  uint32_t GetVolumeSwitch() const { return m_uiVolumeSwitch; }
  GxTA<GxContinuityType>& Continuity() { return m_aContinuity; }
  void SetBSplineForm(GxBSplineCurve* form) {
    m_pBSpline = form;
    m_uiBSplineTried = 1;
  }
  bool HasBSplineForm() const { return m_uiBSplineTried != 0; }

 private:
  mutable GxMemBlockMgr m_oPieces;
  mutable GxMemBlockMgr m_oRuns;

  GxTree* m_pTree = nullptr;
  GxCurve* m_pCurve = nullptr;
  uint32_t m_uiBSplineTried = 0;
  GxBSplineCurve* m_pBSpline = nullptr;
  uint32_t m_uiAnalyticTried = 0;
  GxCurve* m_pAnalytic = nullptr;
  GxExtent1d m_oInterval;
  GxTA<GxContinuityType> m_aContinuity;
  GxTA<double> m_aBreaks;
  // The boxes of the pieces AddPiece made, for the tree built after them.
  GxTA<GxExtent3d> m_aPieceBoxes;
  uint32_t m_uiVolumeSwitch;
  uint32_t m_uiMergeSwitch;
  std::size_t m_uRecordSize;
  uint16_t m_usDegree;
  double m_dChordTolerance;
  double m_dAngleLimit;
  double m_dBoxLimit;
  double m_dChordLengthLimit;
  double m_dMinimumRelativeSize;
  uint32_t m_uiMinimumPieces;
  double m_dMaximumLength = 0.0;
};

// The evaluation caches of two curves (the same one twice for a curve with
// itself), fetched and marked in use for the length of a solve; the
// earlier marks are put back at its end. The caches are memos of the
// curves: the curves the caller sees do not change. Found is false when
// either curve has none.
class QM_GEOMLIB_API GxCurveCachePair {
 public:
  GxCurveCachePair(const GxCurve& first, const GxCurve& second);
  GxCurveCachePair(const GxCurveCachePair&) = delete;
  GxCurveCachePair& operator=(const GxCurveCachePair&) = delete;
  ~GxCurveCachePair();

  bool Found() const { return m_pFirst != nullptr && m_pSecond != nullptr; }
  GxCurveCache* First() const { return m_pFirst; }
  GxCurveCache* Second() const { return m_pSecond; }

 private:
  GxCurveCacheEntry* m_aEntries[2] = {nullptr, nullptr};
  bool m_aBefore[2] = {false, false};
  GxCurveCache* m_pFirst = nullptr;
  GxCurveCache* m_pSecond = nullptr;
};
