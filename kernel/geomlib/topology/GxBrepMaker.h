#pragma once
// GxBrepMaker: builds a GxBrep top-down. The record holds the entity open
// at each level (B-rep, region, shells, face, loop with its last edge); a
// Make operator opens an entity under the open one, an End operator closes
// a level once nothing below it is open, a Set operator gives the open
// entity its geometry. Entities join the B-rep as they are made, so a
// construction that stops early leaves a B-rep its destructor deletes
// whole. The record owns nothing.
//
// Order: Init, MakeBrep; per solid part MakeRegion (solid 1, outer the
// infinite region), per cavity MakeRegion (solid 0, outer the solid's
// region); per shell MakeShells, its faces, EndShell, and EndRegion when a
// region is open. Per face MakeFace, SetFaceSurface, its loops, EndFace.
// Per loop MakeVertexLoop, or MakeLoop, then per edge in loop order the
// vertices it still needs (MakeVertex), MakeEdge, for a new edge
// SetEdgeCurve (flag 0) and SetEdgeInterval, then the edge-use's parameter
// curve (SetEdgeusePCurve, or SetEdgeCurve with flag 1 for an edge without
// a 3D curve), and EndLoop. EndBrep last.
#include <cstdint>

#include "geomlib/base/GxExport.h"
#include "geomlib/base/GxExtent.h"
#include "geomlib/base/GxStatus.h"
#include "geomlib/base/GxVector3d.h"

class GxBrep;
class GxContext;
class GxCurve;
class GxEdge;
class GxEdgeuse;
class GxFace;
class GxLoop;
class GxRegion;
class GxShell;
class GxSurface;
class GxVertex;

// One end of an edge: its parameter (kind 1) or its point (any other kind).
struct GxEdgeEndSpec {
  uint32_t m_uiKind = 0;
  double m_dParameter = 0.0;
  GxVector3d m_oPoint;
};

struct QM_GEOMLIB_API GxBrepMaker {
  GxBrep* m_pBrep = nullptr;
  GxRegion* m_pRegion = nullptr;
  GxRegion* m_pOuterRegion = nullptr;
  GxShell* m_pOuterShell = nullptr;
  GxShell* m_pInnerShell = nullptr;
  GxFace* m_pFace = nullptr;
  GxLoop* m_pLoop = nullptr;
  GxEdge* m_pEdge = nullptr;
  GxEdgeuse* m_pEdgeuse = nullptr;

  void Init();
  // A new empty B-rep in the context with the tolerance; null when one is
  // open already or it cannot be made.
  GxBrep* MakeBrep(GxContext* context, double tolerance);
  // A region after the B-rep's others: void without the solid flag; its
  // shells' outer shells go to the outer region.
  GxRegion* MakeRegion(uint32_t solid, GxRegion* outer);
  // The outer shell (in the outer region, by default the infinite one) and,
  // with a region open, the inner shell in it.
  GxStatus MakeShells(GxShell** outer, GxShell** inner);
  // A face with its two uses; side 1 puts the side-1 use in the outer
  // shell, any other side in the inner one (the outer when there is none).
  GxFace* MakeFace(uint32_t side);
  // The open face's surface and parameter box; a surface a face already
  // owns is shared through a compound face.
  GxStatus SetFaceSurface(GxSurface* surface, const GxExtent2d& box);
  GxLoop* MakeLoop();
  // A complete loop of one new vertex at the point.
  GxLoop* MakeVertexLoop(const GxVector3d& point);
  GxVertex* MakeVertex(const GxVector3d& point, double tolerance);
  // A new edge (or a further use pair of an existing one) after the loop's
  // last edge; sense 1 runs the loop along the edge's curve. The vertices
  // are those at the start and end of the new edge.
  GxEdge* MakeEdge(uint32_t sense, GxEdge* existing, GxVertex* start, GxVertex* end);
  // Flag 0: the new edge's 3D curve, its interval the curve's natural one
  // (kGxBadArgument when the edge has one). Any other flag: the edge-use's
  // parameter curve (a B-spline curve, else kGxOutOfMemory) from which an
  // edge without a 3D curve gets one on the face's surface.
  GxStatus SetEdgeCurve(GxCurve* curve, uint32_t flag);
  // The edge's interval from the ends, given by parameter or located on
  // the curve (within the edge's tolerance, then 100 times it); a closed
  // curve whose two ends are one point gets its whole interval.
  GxStatus SetEdgeInterval(const GxEdgeEndSpec& start, const GxEdgeEndSpec& end);
  // kGxOutOfMemory, leaving the edge-use without, for a curve that is not
  // a B-spline curve.
  GxStatus SetEdgeusePCurve(GxCurve* curve);
  // Gives every corner of the loop a vertex (shared with the mate side and
  // the neighbouring face where they have one) and checks that the two
  // cycles mirror each other.
  GxStatus EndLoop();
  GxStatus EndFace();
  GxStatus EndShell();
  GxStatus EndRegion();
  GxStatus EndBrep();
};
