#pragma once
// The compressed form of a curve item's geometry in streams below version
// 6300 (the native curve item writes it after its has-curve and compressed
// flags): the tolerance as the factor q of the model file's unit U
// (UnsignedInteger; T = q x U), then one stand-alone curve record on the
// grid of T. The factor is the requested compression tolerance over U,
// floored, at least 1 and at most 100.
//
// WriteCompressedCurveItemToStream: 1 when written; 0 when nothing was
// written (version 6300 or later, an item without geometry, a unit that
// is not a positive finite value, a curve that cannot be coded): the
// caller writes the plain form. ReadCompressedCurveItemFromStream reads
// after the compressed flag and replaces the item's geometry: 1 on
// success; 0 with the stream error set.
#include <cstdint>

#include "base/QmKernelExport.h"

class QmCurve;
class QmgDeserialization;
class QmgSerialization;

QM_KERNEL_API int32_t WriteCompressedCurveItemToStream(QmgSerialization& stream, uint32_t version, QmCurve& item,
                                                       double requestedTolerance, double unitValue);
QM_KERNEL_API int32_t ReadCompressedCurveItemFromStream(QmgDeserialization& stream, uint32_t authoringVersion,
                                                        QmCurve& item, double unitValue);
