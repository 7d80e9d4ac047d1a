#pragma once
// The compressed form of a single wire body (PRC type 155, from version
// 6300): the body's base content, the coder tolerance T as a raw double,
// then one stand-alone curve record (presence bit, kind code, the two end
// points on the grid T / 100, the body of its kind).
//
// WriteCompressedWireBody: 1 when written (UnsignedInteger 155 first);
// 0 when nothing was written (below version 6300, a body without curve,
// a curve that cannot be coded): the caller writes the plain form.
// ReadCompressedWireBody reads after the type code: 1 on success; 0 with
// the stream error set (2 for a record that starts with the reference
// form, which exists only inside faces). Data of authoring versions below
// 6300 hold the tolerance as an unsigned integer q, a multiple of the
// model file's unit: T = q x unit (the reader's model file; without one,
// or with a unit that is not a positive finite value, such data fail).
#include <cstdint>

#include "base/QmKernelExport.h"
#include "qmkgeom/QmgCountedPtr.h"

class QmSingleWireBody;
class QmSerialization;
class QmDeserialization;
class QmgSerialization;
class QmgDeserialization;
class QmgCurve;

// One stand-alone curve record (presence bit, kind code, end points, the
// kind's body) on the coder tolerances already set, built into a curve
// (a straight line between the end points when the record cannot make
// its curve). false with the stream error set.
QM_KERNEL_API bool ReadVJStandAloneCurve(QmgDeserialization& stream, uint32_t authoringVersion,
                                         QmgCountedPtr<QmgCurve>* curve);

// Over the kernel's PRC writer and reader (versions, requested tolerance).
QM_KERNEL_API int32_t WriteCompressedWireBody(QmSerialization& writer, QmSingleWireBody& body);
QM_KERNEL_API int32_t ReadCompressedWireBody(QmDeserialization& reader, QmSingleWireBody& body);

QM_KERNEL_API int32_t WriteCompressedWireBodyToStream(QmgSerialization& stream, uint32_t version,
                                                      QmSingleWireBody& body, double requestedTolerance);
QM_KERNEL_API int32_t ReadCompressedWireBodyFromStream(QmgDeserialization& stream, uint32_t authoringVersion,
                                                       QmSingleWireBody& body, double unitValue = 0.0);
