#pragma once
// The standard tessellation driver: the B-rep data of one body becomes one
// face tessellation per face (loop stripes over one point pool shared by
// the whole body), faces in topological order, with the edges shared
// through the request's edge map. A face without loops, or whose loops are
// only seams, is covered over its whole domain; the others go to the loop
// tessellations. Optional passes mesh the interior (flag 0x4) and draw iso
// lines (flag 0x2). A face that fails loses its entry (null) and its edges'
// records; the others go on.
//
// Face tessellation members it fills: m_ucSameSense (the face's orientation in
// its shell), m_aParamBox[0] (the chord height used), m_aParamBox[1] (the
// face tolerance), m_aParamBox[2] and [3] (the parameter shift in u and v of
// a face retried on a shifted copy), m_bParamFlag (1 when the first loop's
// orientation is known), m_usOuterLoop, the style, behaviour and
// identifiers of the face's graphics and the bounding sphere.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmCstPtr.h"

class QmArrayOfTessData;
class QmBrepData;
class QmFace;
class QmGraphicParameters;
class QmPoolOfPoints;
class QmShell;
class QmSolidFaceTessData;
class QmTopoContext;

// The number of faces that failed (0: all succeeded); -1 (0xFFFFFFFF) for a
// body without faces when the compute flag is set, or without a topology
// context. With the compute flag clear it works on the face records the
// result holds: the pool goes back to the length it had after the face
// pass (interior flag set) or after the interior pass, and the passes
// asked for are made again.
QM_KERNEL_API uint32_t ComputeBrepTessellation(QmBrepData& body, QmGraphicParameters& request,
                                               QmArrayOfTessData& result);

// One face into the result at its index in the body. 0, or the failure
// code of the method tried (-1 without surface).
QM_KERNEL_API uint32_t ComputeFaceTessellation(QmFace& face, QmTopoContext& context, QmShell& shell,
                                               uint32_t indexInShell, uint32_t indexInBody, QmPoolOfPoints* pool,
                                               QmGraphicParameters& request, QmArrayOfTessData& result,
                                               QmBrepData* body);

// The standard per-face entry on its own: the face (at its index in the
// shell) tessellated with the request, which gets a fresh edge map, into a
// new one-slot array over a fresh pool (*faces; its entry 0 is the face's
// tessellation on success). 0, or the failure code of
// ComputeFaceTessellation (-1 without topology context).
QM_KERNEL_API uint32_t ComputeLoneFaceTessellation(QmFace& face, QmShell& shell, uint32_t indexInShell,
                                                   QmBrepData& body, QmGraphicParameters& request,
                                                   QmCstPtr<QmArrayOfTessData>* faces);

// One face of the body with the parameters into a fresh pool, edge map and
// one-slot array; an unknown outer loop of the face is then taken from its
// tessellated loops. A status.
QM_KERNEL_API uint32_t TessellateSingleFace(QmFace& face, uint32_t faceIndex, QmShell& shell, QmBrepData& body,
                                            QmGraphicParameters& parameters);

// Raises the tolerance to the largest positive tolerance of the vertices of
// the face's edges (vertex loops skipped).
QM_KERNEL_API void ComputeFaceVertexTolerance(double& tolerance, const QmFace& face);
QM_KERNEL_API uint32_t SetFaceTessParameterShift(QmSolidFaceTessData& faceTess, double uShift, double vShift);

// True when the face's loops hold nothing but seams: a torus with two loops
// or a sphere with one, whose edges each occur exactly twice.
QM_KERNEL_API bool IsSeamOnlyFace(const QmFace& face);
