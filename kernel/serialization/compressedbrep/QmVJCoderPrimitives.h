#pragma once
// The bit fields of the compressed B-rep encoding beyond the shared
// tolerances and integer forms (serialization/compressedbrep/QmVJCoderTolerances.h):
// unsigned fields read back, signed values quantised on a step, points on
// the shared grid tolerance, the prefix code of curve and face kinds, and
// the setting of all coder tolerances from one base tolerance. Every
// multi-bit field is most significant bit first; readers answer false
// when the stream ends or fails (its error code set by the stream).
#include <cstdint>

#include "base/QmKernelExport.h"
#include "qmkgeom/QmgVector3d.h"

class QmgSerialization;
class QmgDeserialization;

// Type ids of the coder's records named by the kind code.
inline constexpr uint32_t kQmVJLine = 1001101;
inline constexpr uint32_t kQmVJCircle = 1001102;
inline constexpr uint32_t kQmVJNoCurveClassA = 1001103;
inline constexpr uint32_t kQmVJHermiteCurve = 1001104;
inline constexpr uint32_t kQmVJCompositeCurve = 1001105;
inline constexpr uint32_t kQmVJNoCurveClassB = 1001106;
inline constexpr uint32_t kQmVJEndOfLoop = 1001148;
inline constexpr uint32_t kQmVJEndOfFace = 1001149;
inline constexpr uint32_t kQmVJIsoPlane = 1001111;
inline constexpr uint32_t kQmVJIsoCylinder = 1001112;
inline constexpr uint32_t kQmVJIsoTorus = 1001113;
inline constexpr uint32_t kQmVJIsoSphere = 1001114;
inline constexpr uint32_t kQmVJIsoCone = 1001115;
inline constexpr uint32_t kQmVJIsoBSplineSurface = 1001119;
inline constexpr uint32_t kQmVJAnaPlane = 1001121;
inline constexpr uint32_t kQmVJAnaCylinder = 1001122;
inline constexpr uint32_t kQmVJAnaTorus = 1001123;
inline constexpr uint32_t kQmVJAnaSphere = 1001124;
inline constexpr uint32_t kQmVJAnaCone = 1001125;
inline constexpr uint32_t kQmVJAnaBSplineSurface = 1001129;
inline constexpr uint32_t kQmVJNoFaceClass = 1001130;
inline constexpr uint32_t kQmVJAnaGenericFace = 1001131;
// No kind: the code 1111 after a curve bit.
inline constexpr uint32_t kQmVJNoKind = 0;

// Sets, in this order, epsilon 1e-9, the grid tolerance T / 100, the base
// tolerance T, the tenth tolerance T / 10 and the shared grid tolerance
// T / 100.
QM_KERNEL_API void SetVJCoderTolerances(double baseTolerance);

// n bits (0 to 32) as one unsigned value; n = 0 gives 0.
QM_KERNEL_API bool ReadVJUnsignedBits(QmgDeserialization& stream, uint32_t n, uint32_t* value);
// value in n bits; a value of 2^n or more saturates to n one-bits.
QM_KERNEL_API void WriteVJSaturatedBits(QmgSerialization& stream, uint32_t value, uint32_t n);

// A sign bit (1 when x < 0), then round(|x| / step) in n - 1 bits (an exact
// half rounds down; a magnitude of 2^(n-1) or more saturates). false (and
// nothing written) for n of 0 or above 63, a step that is not a positive
// finite number, or |x / step| above 2^31 or not finite.
QM_KERNEL_API bool WriteVJSignedQuantized(QmgSerialization& stream, double x, double step, uint32_t n);
// The magnitude times step, negated by the sign bit. false for n of 0 or
// above 33 and for a step that is not finite.
QM_KERNEL_API bool ReadVJSignedQuantized(QmgDeserialization& stream, uint32_t n, double step, double* x);
QM_KERNEL_API bool WriteVJSignedQuantizedVector(QmgSerialization& stream, const QmgVector3d& v, double step,
                                                uint32_t n);
QM_KERNEL_API bool ReadVJSignedQuantizedVector(QmgDeserialization& stream, uint32_t n, double step, QmgVector3d* v);

// A point on the shared grid tolerance G: a 6-bit width w, then x, y, z
// quantised on G in w bits each; w = 31 (coordinates beyond 2^30 G, or a
// G that is not positive) writes three raw doubles instead.
QM_KERNEL_API bool WriteVJPoint(QmgSerialization& stream, const QmgVector3d& point);
// Widths of 31 or more read three raw doubles. Fails when the point read
// is not finite.
QM_KERNEL_API bool ReadVJPoint(QmgDeserialization& stream, QmgVector3d* point);

// The prefix code of a kind (type ids above). false for a type id that has
// no code.
QM_KERNEL_API bool WriteVJKindCode(QmgSerialization& stream, uint32_t typeId);
// kQmVJNoKind for the code 1111 after a curve bit.
QM_KERNEL_API bool ReadVJKindCode(QmgDeserialization& stream, uint32_t* typeId);

// The same value snapped on step for each coordinate (ties away from zero).
QM_KERNEL_API QmgVector3d SnapVJVectorToGrid(const QmgVector3d& v, double step);
