#pragma once
// The compressed B-rep encoding of bodies (PRC type 156), which the PRC
// serialization's compressed coder provides above the topology: it
// registers its entries here when the library loads, and
// QmBrepData::SerializeCompressed and QmSingleWireBody::SerializeCompressed
// call through this table.
//
// Unregistered: the writer answers 0 (nothing written; the caller writes
// the plain form), the reader 0.
#include <cstdint>

#include "base/QmKernelExport.h"

class QmBrepData;
class QmSingleWireBody;
class QmCurve;
class QmSerialization;
class QmDeserialization;

struct QmCompressedBrepServices {
  // WriteCompressedBrepData: 1 when the body was written compressed.
  int32_t (*writeCompressedBrepData)(QmSerialization& writer, QmBrepData& body) = nullptr;
  // ReadCompressedBrepData: the body after the type code 156; 1 on success.
  int32_t (*readCompressedBrepData)(QmDeserialization& reader, QmBrepData& body) = nullptr;
  // The same for a single wire body (PRC type 155).
  int32_t (*writeCompressedWireBody)(QmSerialization& writer, QmSingleWireBody& body) = nullptr;
  int32_t (*readCompressedWireBody)(QmDeserialization& reader, QmSingleWireBody& body) = nullptr;
  // The curve of a curve item in the compressed form of the native records
  // (below version 6300), with its leading Boolean true, at the writer's
  // compression tolerance and scale: 1 when written, else nothing written
  // (the caller writes Boolean false and the plain curve).
  int32_t (*writeCompressedCurve)(QmSerialization& writer, QmCurve& item) = nullptr;
  // Its reader, after the Boolean: the curve becomes the item's; a result
  // of 0 or less is a failure.
  int32_t (*readCompressedCurve)(QmDeserialization& reader, QmCurve& item) = nullptr;
};

// The process-wide table (all entries null until their owner registers).
QM_KERNEL_API QmCompressedBrepServices& CompressedBrepServices();
