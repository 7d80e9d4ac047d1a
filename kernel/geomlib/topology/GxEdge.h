#pragma once
// GxEdge: the carrier of a 3D curve and its parameter interval, in the
// B-rep's edge list; its children are its edge-uses, which run radially
// around it in mate pairs. The edge owns its curve when the curve's owner
// is the edge; a curve that several edges share is owned by their GxCEdge.
#include <cstdint>

#include "geomlib/base/GxExport.h"
#include "geomlib/base/GxExtent.h"
#include "geomlib/base/GxExtent3d.h"
#include "geomlib/base/GxStatus.h"
#include "geomlib/base/GxTA.h"
#include "geomlib/topology/GxOwningTopology.h"

class GxCurve;
class GxEdgeuse;
class GxFace;
struct GxFaceCopyMaps;
class GxSurface;
class GxVertexuse;
class GxVertex;

class QM_GEOMLIB_API GxEdge : public GxOwningTopology {
 public:
  GxEdge() = default;
  // Deletes the curve it owns; an edge sharing its curve through a
  // compound leaves the compound.
  ~GxEdge() override;

  uint32_t GetTypeId() const override { return kGxClassEdge; }
  bool IsKindOf(uint32_t classId) const override {
    return classId == kGxClassEdge || GxOwningTopology::IsKindOf(classId);
  }
  GxBrep* GetBrep() const override;

  GxEdgeuse* GetFirstEdgeuse() const;
  // The vertex at the start of the first edge-use.
  GxVertex* GetFirstVertex() const;
  // The vertex at the start of the interval.
  GxVertex* GetStartVertex() const;
  // The other end of the edge from the vertex; null for a vertex that is
  // not an end.
  GxVertex* GetOtherVertex(const GxVertex* vertex) const;
  // A boundary edge: one pair of uses, lying in loop-uses.
  bool HasSingleUsePair() const;
  // Links the new edge-use (and its mate, when given) into the radial list:
  // after the first use's mate on a boundary edge, else after the reference
  // use, or before it when its next sibling is its mate, so that no pair is
  // parted; the new pair's order keeps the senses alternating.
  GxStatus InsertEdgeusePair(GxEdgeuse* use, GxEdgeuse* mate, GxEdgeuse* reference);
  // The box of the curve over the interval; kGxBadArgument without a
  // curve.
  GxStatus GetCurveBox(GxExtent3d* box) const;
  // Grows the box by the curve boxes of the edges; the first failing
  // status, with the box then partly grown.
  static GxStatus AddCurveBoxes(const GxTA<GxEdge*>& edges, GxExtent3d* box);
  // Sets the tolerance (with onlyIfLarger, only when not smaller than it
  // is) and raises the smaller tolerances of the end vertices to it.
  void SetTolerance(double tolerance, bool onlyIfLarger);
  // Checks that the curve's ends lie at the end vertices within their
  // tolerances and that the parameter curves run over the interval. With
  // repair, a gap under 100 times a vertex's tolerance raises it to twice
  // the gap. kGxBadArgument for a gap or interval out of bounds.
  GxStatus CheckEndVertices(bool repair);
  // Checks that the curve at the interval's ends lies at the end vertices
  // within their tolerances and that the interval lies in the curve's
  // natural one (within a relative 1e-12). kGxBadArgument when not (a
  // gap that is not a number among them), kGxOutOfMemory for a missing
  // curve, use or vertex, or the status of a failing evaluation.
  GxStatus CheckCurveEnds() const;
  // 1 when the edge is a seam of the closed surface (two uses in faces on
  // it, at different parameter points), 0 when not, else the status of a
  // failing evaluation.
  GxStatus IsSeamOnSurface(const GxSurface* surface);
  // The senses of the uses pair by pair in radial order: the first of a
  // pair the sense, the second the other one (0 for a sense not 1 or 2).
  void SetSense(uint32_t sense);
  // The uses lying in the face's side-1 face-use.
  uint32_t CountUsesInFace(const GxFace* face) const;
  // The faces of the uses in loops, each once, in radial order; the
  // array emptied first.
  void GetFaces(GxTA<GxFace*>& faces) const;
  // Joins an edge of four uses into the loop at the vertex-use: the second
  // and third role's starts move to its vertex and the cycles are relinked
  // there (order chooses the roles). kGxDegenerate without four uses.
  GxStatus SpliceAtVertexuse(GxVertexuse* vertexuse, uint32_t order);
  // The uses in radial order; kGxBadArgument for a damaged list.
  GxStatus GetEdgeuses(GxTA<GxEdgeuse*>& uses) const;

  // A copy of the edge, in no list, with a copy of its curve and an image
  // of each of its uses (made unless the map holds one) with an image of
  // its start vertex-use; the images share the uses' parameter curves,
  // their parents and loop neighbours name the images the maps hold, else
  // the sources'. Recorded in the maps; null when a copy fails.
  GxEdge* CopyInto(GxFaceCopyMaps& maps) const;

  GxCurve* GetCurve() const { return m_pCurve; }
  void SetCurve(GxCurve* curve) { m_pCurve = curve; }
  const GxExtent1d& GetInterval() const { return m_oInterval; }
  void SetInterval(const GxExtent1d& interval) { m_oInterval = interval; }
  double GetTolerance() const { return m_dTolerance; }
  void SetToleranceValue(double tolerance) { m_dTolerance = tolerance; }

 private:
  GxCurve* m_pCurve = nullptr;
  GxExtent1d m_oInterval;
  double m_dTolerance = 0.0;
};
