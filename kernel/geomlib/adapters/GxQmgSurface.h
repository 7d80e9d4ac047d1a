#pragma once
// GxQmgSurface: the adapter surface over a surface of the sibling geometry
// library. It shares the kernel surface (counted) and answers the
// kernel-side operations of GxQmSurface with the kernel surface's own
// evaluation, normal, box, degeneracy test and projections; the kernel
// parameters are the kernel surface's (u, v), mapped one to one from the
// library parameters over the kernel domain (periodically in a periodic
// direction). The library never changes the kernel surface: scaling or
// trimming it is refused (kGxNotAvailable).
#include <cstdint>

#include "geomlib/adapters/GxQmIntersectionRecord.h"
#include "geomlib/surfaces/GxQmSurface.h"
#include "qmkgeom/QmgArray.h"
#include "qmkgeom/QmgCountedPtr.h"
#include "qmkgeom/QmgDomain.h"
#include "qmkgeom/QmgInterval.h"
#include "qmkgeom/QmgSurface.h"

class QmgCurve;

inline constexpr uint32_t kGxClassQmgSurface = 15063;

class QM_GEOMLIB_API GxQmgSurface : public GxQmSurface {
 public:
  // An adapter of the kernel surface outside any context (on the stack,
  // inside another object): without maps (GetParamMap().HasMaps() false)
  // when the surface is null or its parameterisation makes none.
  explicit GxQmgSurface(const QmgCountedPtr<QmgSurface>& surface);
  GxQmgSurface(const GxQmgSurface& source) : GxQmSurface(source), m_pSurface(source.m_pSurface) {}
  ~GxQmgSurface() override;

  // A new adapter of the kernel surface, always in the process-wide
  // library context (the context argument is not used), with count 0:
  // kGxBadArgument for a null surface or one whose parameterisation makes
  // no maps, kGxOutOfMemory when it cannot be made.
  static GxStatus Create(GxContext* context, const QmgCountedPtr<QmgSurface>& surface, GxQmgSurface** out);

  uint32_t GetTypeId() const override { return kGxClassQmgSurface; }
  bool IsKindOf(uint32_t classId) const override {
    return classId == kGxClassQmgSurface || GxQmSurface::IsKindOf(classId);
  }
  const QmgSurface* GetKernelSurface() const { return m_pSurface.Get(); }
  // Whether the library parameters differ from the kernel surface's.
  bool NeedsReparametrization() const;
  // Takes the periodic library direction (0 u, else v) as open over the
  // range, which may run over more than one period (the face of a thread
  // winding twice round a cylinder): the direction's map becomes a linear
  // one of the same scale and offset over the range. kGxBadArgument for a
  // direction that is not periodic, swapped maps or a range that is
  // reversed or not finite (the maps then as they were).
  GxStatus OpenPeriodicDirection(uint32_t direction, const GxExtent1d& range);
  // Whether a library direction (0 u, else v) is open where the kernel
  // surface's is periodic.
  bool IsOpenedPeriodicDirection(uint32_t direction) const;

  GxStatus Copy(GxContext* context, GxSurface** copy) const override;
  // The kernel surface's closure in the library direction (0 u, else v)
  // taken to the kernel's order, for an extent spanning the direction's
  // period; a narrower extent is tested the library's way.
  uint32_t IsClosedInDirection(const GxExtent2d& extent, uint32_t direction, const double* tolerance) const override;

  // Library and kernel parameters coincide when the maps are identities
  // and the placement (if any) is the identity: the kernel's local
  // projection answers directly. Otherwise GxQmSurface's.
  GxStatus ProjectPointWithTolerance(const GxExtent2d& extent, uint32_t type, const GxVector3d& point,
                                     const GxVector2d& start, double tolerance, bool allowOutside, uint32_t* count,
                                     GxSolution* record, bool noHint) const override;
  // The kernel's local projection from the start within the box.
  GxStatus ProjectPointKernel(const GxVector3d& point, const GxVector2d& start, const GxQmKernelBox& box,
                              double tolerance1, double tolerance2, bool flag, uint32_t* found, GxVector2d* st,
                              bool noWrap) const override;
  GxStatus EvaluateKernelPoint(const GxVector2d& st, double tolerance, bool flag, GxVector3d* point) const override;
  // Orders up to 4 (the kernel's limit) in each direction.
  GxStatus EvaluateKernelDerivatives(const GxVector2d& st, uint32_t ns, uint32_t nt, uint32_t sideS, uint32_t sideT,
                                     uint16_t option, double tolerance, bool flag, GxVector3d* out) const override;
  GxStatus ComputeKernelNormal(const GxVector2d& st, uint32_t sideS, uint32_t sideT, double tolerance, bool flag,
                               GxVector3d* normal) const override;
  // The kernel projects over its whole domain (the box and the second
  // tolerance are not used); mode 0 keeps the first candidate.
  GxStatus ProjectPointToKernelCandidates(const GxQmKernelBox& box, uint32_t type, const GxVector3d& point,
                                          double tolerance1, double tolerance2, bool flag, uint32_t mode,
                                          GxTA<GxVector2d>& candidates, const double* bound) const override;
  // The kernel's test; the direction is that of the vanishing partial
  // (0: the first kernel parameter's).
  GxStatus IsKernelDegenerateAt(const GxVector2d& st, double tolerance, uint32_t* direction,
                                bool* degenerate) const override;
  GxStatus ComputeKernelBoundingVolume(const GxQmKernelBox& box, GxParallelepiped* volume) const override;
  // The kernel's iso-curve, wrapped as an adapter curve (a kernel B-spline
  // too) in the bridge's context.
  GxStatus CreateKernelIsoCurve(GxContext* context, uint32_t direction, double value, double tolerance,
                                GxCurve** curve) const override;
  GxStatus HasStraightKernelIsoCurves(bool* straightS, bool* straightT) const override;
  GxStatus ScaleKernelGeometry(double factor) override;
  GxStatus TrimKernelToBoxes(const GxTA<GxQmKernelBox>& boxes) override;

  // On a kernel cylinder or sphere the line's hits are the roots of its
  // quadratic, each projected for its (u, v) and kept inside the extent;
  // a line along the cylinder's axis, one grazing the surface, or any
  // other kind of surface takes GxQmSurface's general solve.
  GxStatus IntersectLine(const GxVector3d& point, const GxVector3d& direction, const GxExtent1d* interval,
                         bool firstHit, const GxExtent2d& extent, double tolerance,
                         GxSolutionArray& solutions) const override;
  // Whether IntersectLine takes the closed form here (a kernel cylinder or
  // sphere without scale, the adapter's placement invertible).
  bool AnswersLinesInClosedForm() const;
  // The centre (library space) and radius of a kernel sphere without
  // scale whose adapter placement keeps lengths (every scale of magnitude
  // 1); false for any other surface.
  bool GetSphere(GxVector3d* centre, double* radius) const;

  // --- kernel plane section and intersection callbacks
  //     (GxQmgSurfaceIntersection.cpp) ---------------------------------------
  // The kernel surface over the box met with the plane by the sibling
  // library's plane section, the tolerance and the option word passed on:
  // one curve entry per kernel curve (null where it does not convert) and
  // one tolerance per curve when asked. The kernel's point of a curve is a
  // seed only where its curve did not come back, so that the library
  // traces the section there instead of losing it. kGxOutOfMemory without
  // a kernel surface, kGxBadArgument when the kernel plane cannot be made
  // or the section fails; the lists are then left as they were. The kinds
  // are not written.
  GxStatus IntersectKernelWithPlane(const GxQmKernelBox& box, const GxPlane& plane, const double* tolerance,
                                    uint32_t option, uint32_t* notHandled, GxTA<GxCurve*>& curves,
                                    GxTA<GxVector3d>& seeds, GxTA<uint8_t>& seedFlags,
                                    GxTA<GxTsectCurveType>* kinds, GxTA<double>* tolerances) const override;
  // The kernel's B-spline conversion (QmgSurface::Approximate, no rational
  // form) of the kernel surface over the box within the options'
  // tolerance, as a library B-spline surface in kernel parameters; the
  // error reached. kGxBadArgument when the kernel cannot convert it.
  GxStatus ConvertKernelToBSpline(GxContext* context, const GxQmKernelBox& box,
                                  const GxQmApproximationParams& options, GxBSplineSurface** surface,
                                  double* error) const override;

  // The two intersections the sibling library's plane section may ask
  // for, in the kernel's answers: 0, 300 when the library was interrupted,
  // 0xFFFFFFFF for any other library failure, the converter's code when a
  // kernel object does not convert (every failure traced).
  //
  // The points where the curve over the interval meets the surface over
  // its natural domain within the tolerance (records: a
  // GxQmIntersectionRecords, its count set to 0 first and left empty on
  // failure).
  static int32_t IntersectKernelCurveWithSurface(QmgSurface* surface, QmgCurve* curve, const QmgInterval* interval,
                                                 const double* tolerance, void* records);
  // The curves along which surface A over its domain meets surface B over
  // its, appended to curves as counted kernel curves (references handed
  // to the array), and their tolerances appended to tolerances when it is
  // given. options: the two boundary-search bytes.
  static int32_t IntersectKernelSurfaces(QmgSurface* surfaceA, const QmgDomain* domainA, QmgSurface* surfaceB,
                                         const QmgDomain* domainB, const uint8_t* options, const double* tolerance,
                                         uint32_t option, QmgArray<QmgCurve*>* curves,
                                         QmgArray<double>* tolerances);
  // One record per solution (curve parameter, u, v at the start; the end
  // too for a stretch), appended.
  static void ConvertSolutions(const GxSolutionArray& solutions, GxQmIntersectionRecords& records);

 private:
  QmgCountedPtr<QmgSurface> m_pSurface;
};
