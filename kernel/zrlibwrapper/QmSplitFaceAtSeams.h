#pragma once
// The split of one face through the geometry library, on the face bridge
// of a face splitting run (QmFaceSplitContext): the face is converted into
// a one-face B-rep and cut there; its pieces are collected later. When the
// library cannot cut the face as it stands, the seam is moved away from
// the face: first the surface is centred on the face's UV curves (the
// face keeps that surface), then the face is converted from its 3D curves
// onto copies of the surface whose domain is moved by one, two and three
// fifths of the period.
#include <cstdint>

#include "base/QmKernelExport.h"

class QmFace;
class QmFaceSplitContext;

namespace QmKernelTools {

// Five tries at most, until the library cuts the face. A face without loop
// gets an outer loop along its domain and one try only. 0; -1 when every
// try failed, or when a face without loop fails its one try (200 traced);
// 300 when the library was stopped in the last try; the status of a
// conversion, of the seam move or of the building of missing edge curves.
// rebuild: the face is rebuilt even when it needs no cut (the bridge
// always gives the face the library's geometry, so it changes nothing
// here).
QM_KERNEL_API uint32_t SplitFaceAtSeams(QmFaceSplitContext& context, QmFace& face, uint8_t orientation, bool rebuild);

// The loop split of the face: its B-rep is built when the context holds
// none (a face without loops and no B-rep held is left as it is), then
// every face of it is cut through its holes (GxBrep::SplitFaceLoops), so
// that each piece collected later is bounded by one loop. 0; 200 when no
// B-rep can be held; 301 for an exception; the conversion's failure; 300
// when the library was stopped, -1 when it could not cut (traced).
QM_KERNEL_API uint32_t SplitFaceLoops(QmFaceSplitContext& context, QmFace& face, uint8_t orientation);

}  // namespace QmKernelTools
