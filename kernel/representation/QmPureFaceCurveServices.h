#pragma once
// The operations of other parts of the kernel that the pure faces of a
// B-rep model call to build curves and to be written: the bridge's 3D
// curve of a UV curve, the topology's 3D curve of a UV curve that leaves
// the parameter domain of a periodic surface, and the writer plug-ins'
// entry for a pure face. Their owners register them here; an entry that
// is not registered gives the answer noted beside it.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "qmkgeom/QmgCountedPtr.h"

class QmgCurve;
class QmgInterval;
class QmgSurface;
class QmModelFileWriterData;
class QmNewPureFace;

struct QmPureFaceCurveServices {
  // ComputeCurveFromUVCurve (surface, UV curve, the UV curve's interval,
  // tolerance, out value, out 3D curve): the 3D curve of the UV curve on
  // the surface within the tolerance; the curve may stay null.
  // Unregistered: 0xFFFFFFFF, no curve.
  uint32_t (*computeCurveFromUVCurve)(const QmgSurface& surface, const QmgCurve& uvCurve, const QmgInterval& interval,
                                      const double* tolerance, double* value, QmgCountedPtr<QmgCurve>* out) = nullptr;
  // ComputeCurveOnPeriodicSurface (surface, u periodic, v periodic, UV
  // curve, tolerance, out 3D curve): the 3D curve of a UV curve that leaves
  // the surface's parameter domain; the curve may stay null.
  // Unregistered: 0, no curve (the caller then uses the surface's own
  // image of the UV curve).
  uint32_t (*computeCurveOnPeriodicSurface)(const QmgSurface& surface, bool uPeriodic, bool vPeriodic,
                                            const QmgCurve& uvCurve, double tolerance,
                                            QmgCountedPtr<QmgCurve>* out) = nullptr;
  // The loaded writer module's pure-face function for the writer data's
  // format. Unregistered (no writer module loaded): -1.
  int32_t (*writeByPlugin)(QmNewPureFace& face, QmModelFileWriterData* writerData) = nullptr;
};

// The process-wide table (all entries null until their owners register).
QM_KERNEL_API QmPureFaceCurveServices& PureFaceCurveServices();
