#pragma once
// QmNativeTransformations: the native records of the transformation
// classes, written and read the same way at every version:
//   1000061 Cartesian: the placement, Bit mirror, Double the first scale
//           component (read back as a uniform scale); below version 6174
//           the record starts with a representation-item content (written
//           empty, read and dropped).
//   1000575 general: the 16 matrix coefficients as Doubles.
// The slots Serialize / Deserialize of the classes come here (registered
// in transformation/QmTransformationStreamServices.h); Serialize writes
// the type id and the content, Deserialize reads the content after it.
#include <cstdint>

#include "base/QmKernelExport.h"

class QmTransformation3d;
class QmCartesianTransformation3d;
class QmGeneralTransformation3d;
class QmSerialization;
class QmDeserialization;

class QM_KERNEL_API QmNativeTransformations {
 public:
  static constexpr uint32_t kScratchItemVersion = 6174;

  static uint32_t WriteCartesian(QmCartesianTransformation3d& t, QmSerialization& writer);
  static uint32_t ReadCartesian(QmCartesianTransformation3d& t, QmDeserialization& reader);
  static uint32_t WriteGeneral(QmGeneralTransformation3d& t, QmSerialization& writer);
  static uint32_t ReadGeneral(QmGeneralTransformation3d& t, QmDeserialization& reader);
  // A new transformation (count 0) of the class a record's type id names;
  // null for any other type id.
  static QmTransformation3d* NewForTypeId(uint32_t typeId);
};
