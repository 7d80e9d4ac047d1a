#pragma once
// GxEdgeuse: one use of an edge, in the edge's radial list. It lies in a
// loop-use's cycle (parent kind kGxClassLoopuse) or directly in a shell
// (kGxClassShell), starts at its start vertex-use and ends at its mate's;
// sense 1 runs along the edge's curve, 2 against it. It owns its parameter
// curve, which serves the mate pair.
#include <cstdint>

#include "geomlib/base/GxExport.h"
#include "geomlib/base/GxExtent.h"
#include "geomlib/base/GxTA.h"
#include "geomlib/base/GxStatus.h"
#include "geomlib/base/GxVector3d.h"
#include "geomlib/topology/GxTopology.h"

class GxCurve;
class GxEdge;
class GxFace;
class GxFaceuse;
class GxLoopuse;
class GxSurface;
class GxVertexuse;

// How many edge tolerances a parameter curve may stray from its edge.
inline constexpr double kGxParameterCurveSlack = 100.0;

class QM_GEOMLIB_API GxEdgeuse : public GxTopology {
 public:
  GxEdgeuse() = default;
  // Deletes its parameter curve.
  ~GxEdgeuse() override;

  uint32_t GetTypeId() const override { return kGxClassEdgeuse; }
  bool IsKindOf(uint32_t classId) const override {
    return classId == kGxClassEdgeuse || GxTopology::IsKindOf(classId);
  }
  GxShell* GetShell() const override;

  GxEdge* GetEdge() const;
  GxLoopuse* GetLoopuse() const;
  // The face-use of the loop-use that holds the edge-use, and its face;
  // null for a use outside a loop.
  GxFaceuse* GetFaceuse() const;
  GxFace* GetFace() const;
  // The mate: the neighbour in the edge's list on the side its sense
  // gives; null for an unlinked use.
  GxEdgeuse* GetSideRecord() const;
  // The use of the next face around the edge: the other neighbour.
  GxEdgeuse* GetRadialNeighbour() const;

  uint32_t GetParentKind() const { return m_uiParentKind; }
  GxTopology* GetParent() const { return m_pParent; }
  void SetParent(uint32_t kind, GxTopology* parent) {
    m_uiParentKind = kind;
    m_pParent = parent;
  }
  GxEdgeuse* GetNextInLoop() const { return m_pNextInLoop; }
  GxEdgeuse* GetPreviousInLoop() const { return m_pPreviousInLoop; }
  void SetNextInLoop(GxEdgeuse* next) { m_pNextInLoop = next; }
  void SetPreviousInLoop(GxEdgeuse* previous) { m_pPreviousInLoop = previous; }
  GxVertexuse* GetStart() const { return m_pStart; }
  void SetStart(GxVertexuse* start) { m_pStart = start; }
  uint32_t GetSense() const { return m_uiSense; }
  void SetSense(uint32_t sense) { m_uiSense = sense; }
  GxCurve* GetParameterCurve() const { return m_pParameterCurve; }
  // Replaces the parameter curve; the old one is the caller's.
  void SetParameterCurve(GxCurve* curve) { m_pParameterCurve = curve; }
  // The parameter curve of the pair: the use's own, else its mate's.
  GxCurve* GetPairCurve() const;
  // Stores the curve on the pair (on the mate when the mate holds one, so
  // that one use holds it) and raises the edge's tolerance to twice the
  // fit. A curve the pair held before is deleted.
  void SetCurveOnSurface(GxCurve* curve, double fitTolerance);
  // The point (and, when asked, the derivative, along the use) at the
  // normalised parameter t in [0, 1] running along the use: in the face's
  // parameter space over the pair curve's interval (computed and stored
  // on first use), else in 3D over the edge's interval.
  // kGxOutOfMemory for a missing edge, curve or parameter curve.
  GxStatus Evaluate(double t, bool inParameterSpace, GxVector3d* point, GxVector3d* derivative);
  // A new parameter curve of the edge's 3D curve on the face's surface,
  // over the edge's interval, owned by the caller, with the fit it
  // reached; the projection widens its tolerance step by step (a curve
  // without control net goes through its polynomial B-spline). The edge's
  // interval may be snapped onto the curve's. openSurface: the surface's
  // closed directions are not wrapped; extend: the march may leave the
  // face's box. kGxBadArgument when no projection gives a usable curve,
  // kGxOutOfMemory for a missing member, kGxInterrupted when interrupted.
  // Checks that the start of the pair's parameter curve can be evaluated
  // on the face's surface: kGxSuccess at once when the pair has none;
  // kGxOutOfMemory for a use outside a loop or a missing loop-use,
  // face-use, face, surface or start vertex; else the status of a failing
  // evaluation.
  GxStatus CheckParameterCurveStart();
  // Checks that the pair's parameter curve follows the edge over its whole
  // length: at nine places the surface point of the parameter curve lies
  // within kGxParameterCurveSlack edge tolerances of the edge's curve at
  // the same fraction of its interval (at both ends), or else (between
  // them) of its nearest point on the edge's interval. kGxSuccess at once
  // when the pair has none;
  // kGxBadArgument for a curve that strays; the failing status of an
  // evaluation otherwise.
  GxStatus CheckParameterCurveAlongEdge();
  GxStatus ComputeCurveOnSurface(double* fitTolerance, GxCurve** curve, uint8_t openSurface, uint8_t extend);
  // The frame of the use on its face at the edge curve's parameter t: the
  // 3D point, the binormal (normal x tangent, into the face, unit), the
  // tangent along the use, the face-use's unit normal and the (u, v)
  // point; any output may be null. force: the (u, v) point is found by
  // projection even where a parameter curve exists. kGxDegenerate for a
  // use outside a loop, kGxBadArgument when no frame is found.
  GxStatus EvaluateFrameOnFace(double t, bool force, GxVector3d* point, GxVector3d* binormal, GxVector3d* tangent,
                               GxVector3d* normal, GxVector3d* uv);
  // From candidate parameter curves on the surface (each with the sense it
  // runs in against the edge's first use), the one whose middle lies
  // nearest the edge's middle within 100 edge tolerances and that does not
  // run against the use; it is turned along the use, given the edge's
  // interval, and taken out of both lists. chosen stays null when none fits.
  GxStatus SelectCandidateCurve(const GxSurface& surface, GxTA<GxCurve*>& candidates, GxTA<uint32_t>& senses,
                                GxCurve** chosen);
  // Closes a small gap in the face's parameter plane between the end of
  // the previous use's parameter curve and the start of this one's: both
  // are trimmed back to where they meet and their corner control points
  // moved onto one point. vertexPoint is the 3D point of the corner;
  // distorted: the surface's parametrisation is very uneven there. A gap
  // too large to be a corner's (or none) is left alone with kGxSuccess.
  GxStatus CloseCornerGap(GxEdgeuse* previous, const GxVector3d& vertexPoint, double gap, const GxExtent2d& box,
                          bool distorted);

 private:
  uint32_t m_uiParentKind = 0;
  GxTopology* m_pParent = nullptr;
  GxEdgeuse* m_pNextInLoop = nullptr;
  GxEdgeuse* m_pPreviousInLoop = nullptr;
  GxVertexuse* m_pStart = nullptr;
  uint32_t m_uiSense = 0;
  GxCurve* m_pParameterCurve = nullptr;
};
