#pragma once
// QmCsgNativeRecords: the native records of the CSG operands (boolean
// results and the analytic primitives). These classes have no PRC record
// of their own; they travel as a type id followed by their content, the
// content of each class starting with that of its base class:
//   QmStep base content (QmNativeBaseContent)
//   operand      Character flags, UnsignedInteger n and n UnsignedInteger
//                values, Boolean has-placement and the Cartesian
//                transformation record (1000061); below 3101 a second,
//                legacy placement (written absent; a present one is baked
//                into the operand's geometry and dropped)
//   primitive    Boolean has-item and the item's record
//   1000104 boolean result: UnsignedInteger operation, two operand fields
//                (Boolean and the operand's record; a null operand is kept)
//   1000106 sphere: Double radius, centre; 1000107 hollow sphere: sphere,
//                Double inner radius
//   1000108 cone: Double height, radius, semi-angle, position, axis
//   1000109 cylinder: Double radius, height, position, axis; 1000110
//                hollow cylinder: cylinder, Double inner radius
//   1000111 torus: Double first and second radius, position, axis
//   1000112 block: placement, three Doubles
//   1000121 not-supported primitive: WideString text
//   1000203 primitive with feature type: Integer feature type
//   1000142, 1000143 half-space solids: Boolean has-surface and the base
//                surface's record (a representation item), then Bit
//                agreement (1000142) or the inside point (1000143)
//   1000144 direct transformation primitive: Bit flag, Integer value,
//                transformation field
// The swept primitives (swept area solids, extrusions, truncated prisms,
// revolutions, sgens, sweeps, vvols, pipes) are in QmCsgSweptRecords.cpp,
// the modifying and referring ones (drafts, offsets, from-until, close,
// projection, B-rep primitives, mirrors, imported solids) in
// QmCsgModifierRecords.cpp, the element-holding ones and the construction
// elements in QmCsgElementRecords; entity and list fields are those of
// QmCsgEntityFields. Replicas and plain transformation primitives have no
// record (no reader makes them), so a tree holding one is not written.
// The writers and content readers are registered with
// QmNativeEntityFactory; ReadBooleanOperand reads one operand record.
#include <cstdint>

#include "base/QmKernelExport.h"

class QmStep;
template <class T>
class QmCstPtr;
class QmCsgBooleanOperand;
class QmCsgPrimitive;
class QmCartesianTransformation3d;
class QmSerialization;
class QmDeserialization;

class QM_KERNEL_API QmCsgNativeRecords {
 public:
  static constexpr uint32_t kLegacyPlacementVersion = 3101;

  // One operand record: type id (0: no operand, success), a new object of
  // the operand class, its content. Ids of classes that are not operands
  // made by this reader fail with stream error 1; an object that cannot
  // be made with error 2. out holds the new object even when its content
  // fails. Non-zero on success.
  static int ReadBooleanOperand(QmDeserialization& reader, QmCstPtr<QmStep>& out);

  // The operand content (QmStep base, flags, values, placement).
  static uint32_t WriteOperandContent(QmCsgBooleanOperand& operand, QmSerialization& writer);
  static int ReadOperandContent(QmCsgBooleanOperand& operand, QmDeserialization& reader);

  // The primitive content (operand content, Boolean has-item and the
  // item's record; the item read becomes the primitive's own) and the
  // primitive's pre-pass (base pre-pass, then the item's; answers 1).
  static uint32_t WritePrimitiveContent(QmCsgPrimitive& primitive, QmSerialization& writer);
  static int ReadPrimitiveContent(QmCsgPrimitive& primitive, QmDeserialization& reader);
  static uint32_t PreparePrimitive(QmStep& entity, QmSerialization& writer);

  // A transformation field: Boolean presence and the record. The reader
  // stores the transformation read in out (null when absent); a failure
  // is traced and answers 0 without touching the stream error. The record
  // is the transformation's native record: type id 1000061 (a plain type
  // id at every version) and its content.
  static uint32_t WriteTransformationField(QmCartesianTransformation3d* t, QmSerialization& writer);
  static int ReadTransformationField(QmDeserialization& reader, QmCstPtr<QmCartesianTransformation3d>& out);
};
