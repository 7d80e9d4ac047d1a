#pragma once
// The check of a tessellated boolean operand: the rays that classify the
// pieces of two solids decide only for closed, outward, finite meshes
// that do not cross themselves. The check takes the points as the solid
// will hold them (placed, in single precision) and answers the first
// defect it finds, in this order:
//   200   no triangle;
//   20    a triangle names a point past the coordinates, or a side is
//         used an odd number of times (the mesh is not closed);
//   kQmBooleanOperandNotFinite        a coordinate that is not a finite
//         single-precision number once placed (not a number, or placed
//         beyond the float range);
//   kQmBooleanOperandMisoriented      a side run as often one way as the
//         other is not: a triangle turned against its neighbours;
//   kQmBooleanOperandInsideOut        the enclosed volume is negative (the
//         triangles face inward, or a placement mirrors them);
//   kQmBooleanOperandEnclosesNoVolume the volume is nothing beside its
//         rounding (a flat double sheet, or points that placing collapsed);
//   kQmBooleanOperandSelfIntersecting two triangles cross or overlap
//         beyond the corners and sides they share.
// Sides by point index, as the closure check counts them; crossings by the
// exact pair tests over a triangle tree (about n log n for n triangles).
#include <cstdint>
#include <functional>
#include <vector>

#include "base/QmKernelExport.h"

class Qm3DTessData;
class QmMatrix;

namespace QmKernelTools::Boolean::Tessellated {

inline constexpr int32_t kQmBooleanOperandNotFinite = -4501;
inline constexpr int32_t kQmBooleanOperandMisoriented = -4502;
inline constexpr int32_t kQmBooleanOperandInsideOut = -4503;
inline constexpr int32_t kQmBooleanOperandEnclosesNoVolume = -4504;
inline constexpr int32_t kQmBooleanOperandSelfIntersecting = -4505;
// A result whose sides do not pair up as a closed, oriented solid's.
inline constexpr int32_t kQmBooleanResultNotClosed = -4506;
// A result whose cracks the clean-up closed, and that then crosses itself
// or has a triangle turned.
inline constexpr int32_t kQmBooleanRepairedResultUnsound = -4507;

// 0 for a sound operand, else the status of its first defect (traced).
QM_KERNEL_API int32_t CheckOperand(const Qm3DTessData& tessellation, const QmMatrix* placement);

// The check of a result by its sides alone (the closure and orientation
// steps above, by point index): 0 for a result without triangles or whose
// sides pair up, each used as often one way as the other;
// kQmBooleanResultNotClosed otherwise (traced). Points merged within a
// tolerance too large for the operands' triangles leave such a result.
QM_KERNEL_API int32_t CheckResultClosure(const Qm3DTessData& tessellation);
// The same check over triangles given by their corners' point offsets,
// three a triangle; with counted, of the sides both of whose ends it
// takes alone.
QM_KERNEL_API int32_t CheckTriangleClosure(const std::vector<uint32_t>& corners,
                                           const std::function<bool(uint32_t)>* counted = nullptr);

}  // namespace QmKernelTools::Boolean::Tessellated
