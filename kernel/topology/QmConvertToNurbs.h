#pragma once
// Conversion of topology to NURBS: a new B-rep body with the topology of
// the source whose geometry follows a set of conversion settings (face
// surfaces to B-spline surfaces, planes kept; UV curves and edge curves to
// B-spline curves), with degree, rationality and tolerance limits, UV
// curves recomputed where a surface had to be re-parametrized, and
// optional integer tags relating new faces and edges to the source. The
// source body does not change.
//
// The converter maps every source surface, curve, vertex, co-edge and edge
// to one converted item, so that what the source shares stays shared.
//
// The final treatment (loop-less faces bounded by their surface's domain,
// the tolerances healed, the face surfaces' parameter maps reset) and the
// retry of a failing surface on a healed copy (its faces split, its
// geometry shrunk) call the B-rep tools through their table
// (topology/tools/QmBrepToolsServices.h) and the face geometry table; a
// step whose tool is not registered is left out and the conversion goes on
// without it (so far the face split). UV curves that must be recomputed on
// a re-parametrized surface are recomputed for straight UV curves (iso
// lines and other lines whose image stays straight), and others fail with
// code 11.
#include <cstdint>
#include <map>
#include <vector>

#include "base/QmKernelExport.h"
#include "base/QmMapPtrToPtr.h"
#include "base/QmTArray.h"
#include "core/QmCstPtr.h"
#include "qmkgeom/QmgApproximation.h"
#include "qmkgeom/QmgDomain.h"

class QmBrepData;
class QmCoEdge;
class QmEdge;
class QmFace;
class QmLoop;
class QmTopoContext;
class QmgCountedObject;
class QmgCurve;
class QmgSurface;
class TProgress;

// Codes of the problem report and of the conversion steps.
inline constexpr uint32_t kQmNurbCoEdgeWithoutEdge = 3;
inline constexpr uint32_t kQmNurbSurfaceNotConverted = 10;
inline constexpr uint32_t kQmNurbUVCurveNotConverted = 11;
inline constexpr uint32_t kQmNurbEdgeCurveNotConverted = 12;
inline constexpr uint32_t kQmNurbStopped = 300;

// Additional-data kinds of the index tags.
inline constexpr uint32_t kQmNurbIndexTagKind = 106;
inline constexpr uint32_t kQmNurbIdentityTagKind = 107;

// Surface flags of the converter.
inline constexpr uint32_t kQmNurbParametrizationKept = 0x1;
inline constexpr uint32_t kQmNurbHasUVCurves = 0x2;
inline constexpr uint32_t kQmNurbSwapped = 0x4;

// One problem of the report: where it happened and what it was.
struct QmNurbProblem {
  uint32_t m_uiConnex = 0;
  uint32_t m_uiShell = 0;
  uint32_t m_uiFace = 0;
  uint32_t m_uiLoop = 0;
  uint32_t m_uiCoEdge = 0;
  uint32_t m_uiEntityType = 0;  // 1000009 face, 1000007 co-edge, 1000006 edge
  uint32_t m_uiCode = 0;        // 3, 10, 11 or 12
};

// Source surface -> union of the UV boxes of the faces that use it.
using QmSurfaceUVBoxMap = std::map<const QmgSurface*, QmgDomain>;

// The state of one conversion.
class QM_KERNEL_API QmNurbConverter {
 public:
  QmNurbConverter(const QmgApproximation& settings, QmTopoContext* sourceContext, QmTArray<QmNurbProblem>* problems);
  QmNurbConverter(const QmNurbConverter&) = delete;
  QmNurbConverter& operator=(const QmNurbConverter&) = delete;
  ~QmNurbConverter();

  // Appends a record at the current indexes (when there is a report).
  void AddProblem(uint32_t entityType, uint32_t code);
  // Keeps a converted item or geometry alive as long as the converter.
  void Hold(QmgCountedObject* object);

  // The surface flags of the source surface; false when none recorded.
  bool GetSurfaceFlags(const QmgSurface* surface, uint32_t& flags) const;
  void SetSurfaceFlags(const QmgSurface* surface, uint32_t flags);
  // Sizes the maps' tables for a body of that many faces and co-edges
  // (which bound the items, the geometries and the edges met), so that a
  // small body does not pay for the zeroed tables of a large one. Called
  // before anything is mapped.
  void SizeFor(uint64_t faces, uint64_t coEdges);

  const QmgApproximation& m_settings;
  QmTopoContext* m_pContext;
  QmTArray<QmNurbProblem>* m_pProblems;

  QmMapPtrToPtr m_itemMap;       // source co-edge or vertex -> converted
  QmMapPtrToPtr m_geometryMap;   // source surface or curve -> converted
  QmMapPtrToPtr m_surfaceFlags;  // source surface -> flags
  QmMapPtrToPtr m_edgeMap;       // source edge -> first converted co-edge
  QmMapPtrToPtr m_edgeIndexMap;  // source edge -> index + 1 (tag bit 1)
  bool m_bTagEdgeIndex = false;
  bool m_bTagEdgePairs = false;
  bool m_bTagEdgeIdentity = false;
  uint32_t m_uiFaceNumber = 0;  // running number of the faces walked
  // The used part of each source surface, for the surfaces that cannot be
  // converted whole (unbounded ones); null when not known.
  const QmSurfaceUVBoxMap* m_pUsedParts = nullptr;

  uint32_t m_uiConnex = 0;
  uint32_t m_uiShell = 0;
  uint32_t m_uiFace = 0;
  uint32_t m_uiLoop = 0;
  uint32_t m_uiCoEdge = 0;

 private:
  std::vector<QmCstPtr<QmgCountedObject>> m_aHeld;
};

// The body converted: out receives the new body (count 0) whenever the walk
// reaches its end. 0; without continueOnFailure the first failing face's
// status (nothing handed out); with it the last failure (failing faces left
// out); 300 when the progress record asked to stop (nothing handed out).
QM_KERNEL_API uint32_t CopyAndConvertToNurb(const QmBrepData& source, const QmgApproximation& settings,
                                            bool continueOnFailure, QmBrepData*& out, TProgress* progress,
                                            QmTArray<QmNurbProblem>* problems);

// For each face of the body, its UV box (from its loops with margins, or
// its domain, widened across seams as below) united into the entry of its
// surface. 0.
QM_KERNEL_API uint32_t CollectSurfaceUVBoxes(const QmBrepData& source, QmSurfaceUVBoxMap& out);
// The face's box, in each periodic direction of its surface in which the
// face's loops run on past the box (across the seam), takes the loops'
// span there (one period at most), so that the surface converted over it
// and the new face's domain hold the whole face.
QM_KERNEL_API void WidenBoxAcrossSeams(QmFace& face, QmTopoContext& context, QmgDomain& box);

// The converter's steps.
QM_KERNEL_API uint32_t ConvertFace(QmNurbConverter& converter, const QmFace& source, uint8_t orientation,
                                   QmCstPtr<QmFace>& out, uint8_t& outOrientation, const QmSurfaceUVBoxMap* boxes);
QM_KERNEL_API uint32_t ConvertLoop(QmNurbConverter& converter, const QmLoop& source, const QmgSurface* sourceSurface,
                                   QmCstPtr<QmLoop>& out);
// The new face's surface and UV domain; orientation may flip.
QM_KERNEL_API uint32_t ConvertFaceSurface(QmNurbConverter& converter, const QmFace& source, uint8_t& orientation,
                                          const QmSurfaceUVBoxMap* boxes, QmFace& newFace);
QM_KERNEL_API uint32_t ConvertCoEdge(QmNurbConverter& converter, const QmCoEdge& source,
                                     const QmgSurface* sourceSurface, QmCstPtr<QmCoEdge>& out);
QM_KERNEL_API uint32_t ConvertEdge(QmNurbConverter& converter, const QmEdge& source, QmCstPtr<QmEdge>& out);
// Whether the parameter-space images of curves on the surface need no
// wrapping: the surface is periodic in neither direction and neither of
// its parametrizations is periodic.
QM_KERNEL_API bool IsOpenForUVImages(const QmgSurface& surface);
// The UV curve held to the surface's domain, where the surface can be
// evaluated: the march that makes a UV curve again may follow a B-spline
// surface's continuation a little past a side of its domain, and a kept
// source UV curve may run a little past its face's box. Only the control
// points move (knots, weights and the parameter map stay): those past a
// side are held to it, so the curve moves by no more than its control
// points strayed; in a closed direction a curve a whole period beyond
// moves back by the period, and one within a billionth of the period
// outside a side lies on the seam there and is held at that side. The
// curve itself when it lies in the domain (its control points may pass a
// side), runs across the seam of a closed direction or is not a B-spline
// curve without placement.
QM_KERNEL_API QmCstPtr<QmgCurve> HoldUVCurveInDomain(const QmgSurface& surface, const QmCstPtr<QmgCurve>& uv);
// The UV curve made again on the converted surface for a source UV curve
// that runs along a seam of its surface, put at the side of the converted
// domain the source curve runs along (swapped: the converted surface's
// parameters are the source's swapped): a seam has an image at each side,
// and the curve made again may come at either. Only the control points
// move, by the period. The curve itself where the source curve leaves the
// seam or the curve already lies at its side.
QM_KERNEL_API QmCstPtr<QmgCurve> KeepSeamSide(const QmgSurface& source, const QmgCurve& sourceUV,
                                             const QmgSurface& converted, bool swapped,
                                             const QmCstPtr<QmgCurve>& uv);
