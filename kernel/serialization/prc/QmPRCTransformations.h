#pragma once
// QmPRCTransformations: the PRC form of the transformations (no base
// content, no user data):
//   Cartesian (202): the behaviour (Character); the origin with bit 1; the
//   X and Y axes with bit 2; the scale vector with bit 16, else one Double
//   with bit 8.
//   General (207): the 16 matrix values in storage order.
// The writers and readers are the transformations' SerializePRC and
// DeserializePRC, registered in transformation/QmTransformationStreamServices.h
// when the library loads.
#include <cstdint>

#include "base/QmKernelExport.h"

class QmTransformation3d;
class QmDeserialization;

class QM_KERNEL_API QmPRCTransformations {
 public:
  // A transformation of the code already read: 202 or 207 are made and
  // read into out (a new object, count 0; the caller owns it); another
  // code is skipped through the schema and gives null. Non-zero on success.
  static int ReadByCode(QmDeserialization& reader, uint32_t code, QmTransformation3d*& out);
};
