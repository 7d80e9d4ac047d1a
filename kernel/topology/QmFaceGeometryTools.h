#pragma once
// Free functions behind the face geometry operations (UV domain of a face,
// edge curves from UV curves, loop winding), and the table of the calls
// that the face and body geometry operations make into subsystems above
// the topology: the kernel-NURBS bridge, the standard and iterative
// tessellators and the topology-context tools. Those subsystems register
// their functions in the table; an entry that nobody registered answers
// kQmFaceGeometryNotAvailable (traced) and changes nothing.
//
// Hole removal (QmBrepData::RemoveHoles) is wired into BrepDataServices()
// through RemoveHolesOfBody in QmHoleRemoval.h.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmCountedPtrLists.h"
#include "qmkgeom/QmgBox.h"
#include "qmkgeom/QmgDomain.h"
#include "qmkgeom/QmgInterval.h"
#include "qmkgeom/QmgVector2d.h"

class QmBrepData;
class QmCoEdge;
class QmEdge;
class QmFace;
class QmGraphicParameters;
class QmLoop;
class QmTopoContext;
class QmgCurve;
class QmgSurface;
template <class T>
class QmCstPtr;

// The answer of an entry of the table below that is not registered.
inline constexpr uint32_t kQmFaceGeometryNotAvailable = 0xFFFFFFFFu;
// What the trimmed-domain tools answer when they have set the domain.
inline constexpr uint32_t kQmTrimmedDomainSet = 7;

struct QmFaceGeometryServices {
  // ComputeTrimmedDomainKind15039 / 15035 / 15037 / 15011 (bridge and
  // topology tools) by the surface kind: 7 when the tool has set out from
  // the face's trimming. context may be null for kind 15011.
  uint32_t (*computeTrimmedDomain)(uint32_t surfaceKind, QmTopoContext* context, QmFace& face,
                                   QmgDomain& out) = nullptr;
  // ComputeLoopOrientationsIterative (iterative tessellator): the loop
  // orientations of the face; out receives the byte it reports.
  uint32_t (*computeLoopOrientationsIterative)(QmFace& face, QmTopoContext& context, uint8_t& out) = nullptr;
  // The loop step of the standard tessellator (TessellateFaceLoops) on a
  // face of the body with more than one loop, at the chord tolerance; it
  // determines the face's outer loop.
  uint32_t (*tessellateFaceLoops)(QmFace& face, QmBrepData& body, uint32_t shellPosition, uint32_t faceCounter,
                                  double chordTolerance, QmGraphicParameters& parameters) = nullptr;
  // ComputeBodyUVTrimmedCurves (bridge): the missing UV curves of the body.
  uint32_t (*computeBodyUVTrimmedCurves)(QmBrepData& body, uint8_t option, uint32_t* output, bool pointLoops,
                                         bool force) = nullptr;
  // ShrinkContextGeometry, RescaleContextUVParametrisation and
  // ApplyContextFaceDomainTool (topology-context tools).
  uint32_t (*shrinkContextGeometry)(QmTopoContext& context, QmBrepData& body, uint8_t optionA,
                                    uint8_t optionB) = nullptr;
  uint32_t (*rescaleContextUVParametrisation)(QmTopoContext& context, int64_t argument, uint8_t flag) = nullptr;
  uint32_t (*applyContextFaceDomainTool)(QmTopoContext& context, void* argument) = nullptr;
  // QmgSurfaceTools::ComputeUVCurves (kernel-NURBS bridge): the
  // parameter-space images of the 3D curve over the interval on the
  // surface, appended to out; extend, wrapClosed and cap as the bridge
  // takes them (cap may be null).
  uint32_t (*computeUVCurves)(const QmgSurface& surface, const QmgCurve& curve, const QmgInterval& interval,
                              double tolerance, QmCountedPtrArray<QmgCurve>& out, bool extend, bool wrapClosed,
                              const double* cap) = nullptr;
};

// The process-wide table (all entries null until their owners register).
QM_KERNEL_API QmFaceGeometryServices& FaceGeometryServices();

// ---- UV domain of a face (QmFaceUVDomain.cpp) -------------------------------------------
// The UV box of a loop some of whose co-edges may lack UV curves (their 3D
// boxes mapped into parameter space).
QM_KERNEL_API uint32_t ComputePlainLoopUVBox(const QmFace& face, const QmLoop& loop, bool periodicU,
                                             double tolerance, bool periodicV, QmgDomain& out);
// The boxes of a loop whose co-edges all have UV curves: extended box, own
// box, whether it is a single box, and whether it crosses a seam.
QM_KERNEL_API uint32_t ComputeWrappingLoopUVBoxes(QmTopoContext& context, const QmFace& face, const QmLoop& loop,
                                                  double tolerance, const double* uPeriod, const double* vPeriod,
                                                  QmgDomain& extended, QmgDomain& own, bool& single,
                                                  bool& crossU, bool& crossV);
// The face's domain cut at the vertex of a point loop, and the vertex's UV
// box.
QM_KERNEL_API uint32_t ComputePointLoopUVBoxes(const QmFace& face, const QmLoop& loop, double tolerance,
                                               QmgDomain& cut, QmgDomain& vertexBox);
// Widens a domain of the face (its stored one, or one computed from it)
// to the box of its loops' UV curves where that box reaches beyond it, in
// each direction in which the surface is not periodic, within the
// surface's domain: a stored domain a little short of the loops (the box
// of points along them) must not bound a surface trimmed or converted for
// the face. Faces some of whose co-edges lack UV curves are left. True
// when the domain grew.
QM_KERNEL_API bool WidenUVDomainToLoops(QmFace& face, QmTopoContext& context, QmgDomain& domain);
// Adds the box of a UV curve to a loop box, folding periodic directions
// into the surface domain S. 0.
QM_KERNEL_API uint32_t AddCurveBoxToPeriodicUVBox(bool periodicU, bool periodicV, const QmgDomain& surfaceDomain,
                                                  const QmgBox& curveBox, QmgBox& loopBox, bool& crossU,
                                                  bool& crossV);

// ---- edge curves (QmFaceEdgeCurves.cpp) --------------------------------------------------
// The 3D curve of a UV curve that crosses a periodic seam in a way that
// matters in 3D (null when every piece is harmless or in the base cell),
// with the approximation error.
QM_KERNEL_API uint32_t ComputeSeamCrossingEdgeCurve(const QmgSurface& surface, bool periodicU, bool periodicV,
                                                    const QmgCurve& uvCurve, double tolerance, double& error,
                                                    QmCstPtr<QmgCurve>& out);

// ---- boundary (QmFaceBoundary.cpp) ---------------------------------------------------------
// The first co-edge of the edge in the body's father map (null when
// none): 20 without body, else the map's status.
QM_KERNEL_API uint32_t GetFirstCoEdgeOfEdge(const QmEdge* edge, QmBrepData* body, QmCoEdge*& out);

// ---- loop winding (QmHoleRemoval.cpp) ------------------------------------------------------
// Sets winds when the loop goes around its face's periodic surface: the UV
// steps of its co-edges (periods crossed between co-edges folded) add up
// to a whole period in a periodic direction. 0 at once (winds false) when
// the surface is periodic in neither direction; a failure of a UV end
// point is passed on.
QM_KERNEL_API uint32_t ComputeLoopPeriodicWinding(const QmLoop& loop, double tolerance, bool& winds);
