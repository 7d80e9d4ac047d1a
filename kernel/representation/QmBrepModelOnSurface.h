#pragma once
// One-face B-rep models on a surface: bounded by the surface's own domain,
// or by boundary curves given in 3D, in the surface's parameter space, or
// both (one loop per curve; composite curves give one co-edge per
// segment), with the direction of every parameter-space curve settled
// against its 3D edge; and the one surface all faces of a model share.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "base/QmTArray.h"

class QmBrepModel;
class QmgCurve;
class QmgSurface;

// The model (count 0) on the surface. domainLoop: the first loop is the
// rectangle of the face's parameter domain, the curves give further loops.
// creationFlags go to the body creation (bit 0 also makes loop 0 the outer
// loop). A non-zero tolerance becomes the body's. 0, the status of a
// failed step (traced), or 0xFFFFFFFF for a boundary curve of a kind that
// cannot bound the face; out stays null on failure.
QM_KERNEL_API uint32_t CreateBrepModelOnSurface(QmgSurface& surface, const QmTArray<QmgCurve*>* curves3d,
                                                const QmTArray<QmgCurve*>* uvCurves, uint8_t domainLoop,
                                                uint8_t creationFlags, QmBrepModel*& out, void* reserved,
                                                double tolerance);
// The untrimmed model of the whole surface (count 0). The body creation's
// or the wrapping's status.
QM_KERNEL_API uint32_t CreateBrepModelFromSurface(QmgSurface& surface, QmBrepModel*& out);
// The surface every face of the model lies on, null when the faces have
// different surfaces or there is none.
QM_KERNEL_API QmgSurface* GetSingleFaceSurface(const QmBrepModel& model);
// The same with the model held in memory during the call.
QM_KERNEL_API QmgSurface* GetSingleFaceSurfaceInMemory(const QmBrepModel& model);
