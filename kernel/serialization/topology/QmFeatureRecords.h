#pragma once
// QmFeatureRecords: the native records of a feature tree: features, atoms,
// feature parameters and the linked items through which features name
// geometry. The records travel inside a feature-based entity (which sets
// up a QmFeatureSerializationContext) or standalone; v is the stream's
// version, kv its kernel version.
//
// Feature record:
//   TypeId     the class's type id (a typed feature below kv 17139: 1000251)
//   TypeId     the feature type code (kv >= 17139; integer, double and enum
//              atoms and typed features only)
//   Boolean    shared reference (v >= 3051 in a shared context), then
//              Integer the feature's index when true; the record ends
//   content    base content (native below kv 17286, PRC from it); Character
//              operand flags (below v 4015 only the lowest bit); below v 4015
//              UnsignedInteger legacy index count and indices, Boolean
//              transformation (and below v 3101 a second one); Integer name
//              count and WideString names; then
//     shared layout (v >= 3051, shared context): Integer feature index,
//              Integer parameter count and parameter records, Boolean
//              has-primitive (Bit operand and its record), Boolean
//              has-type-definition and Integer its id, then from v 4015 the
//              two linked-item lists (UnsignedInteger count and entries),
//              below it links A and B (Boolean, Integer -1 and the entity's
//              native record)
//     unshared layout: Boolean has-link-B and its entity's native record,
//              Integer feature count and the operand records of the
//              parameters' features, primitive and type definition as
//              above, Boolean has-link-A and UnsignedInteger its written
//              entity index
//   atoms add the value (Integer, Double or WideString) and from kv 17139 a
//              Boolean has-values, Integer count and the values.
// Parameter record: TypeId (1000253 single, 1000254 array, 1000255 copy)
// and the content: single Boolean and a feature record; array
// UnsignedInteger n and n feature records (TypeId 0 for an absent entry);
// copy a transformation field and a copied-parameter field, each new or an
// Integer position in the context's tables.
// Linked item (kv >= 17139): the extended entity reference content, Bit
// has-entity, from kv 17312 Integer kind (1 drawing block, 2 entity
// written before, 3 feature, 4 topology reference) and its field, below it
// the topology reference's indices and Bit is-feature; from kv 17299 the
// reference's value.
//
// Readers answer non-zero on success; a failure leaves stream error 1
// (2 when memory runs out) and answers 0. Writers answer 1; 0 with stream
// error 1 when a field cannot be given (the unshared layout's link A).
#include <cstdint>

#include "base/QmKernelExport.h"

class QmStep;
template <class T>
class QmCstPtr;
class QmFeature;
class QmFeatureParameter;
class QmFeatureLinkedItem;
class QmSerialization;
class QmDeserialization;

class QM_KERNEL_API QmFeatureRecords {
 public:
  static constexpr uint32_t kSharedVersion = 3051;
  static constexpr uint32_t kSecondTransformationVersion = 3101;
  static constexpr uint32_t kLinkedItemsVersion = 4015;
  static constexpr uint32_t kParameterTableVersion = 5077;
  static constexpr uint32_t kPRCVersion = 6300;
  static constexpr uint32_t kTypeCodeKernelVersion = 17139;
  static constexpr uint32_t kPRCBaseKernelVersion = 17286;
  static constexpr uint32_t kLinkValueKernelVersion = 17299;
  static constexpr uint32_t kLinkKindKernelVersion = 17312;

  // The type ids whose records are feature records.
  static bool IsFeatureRecordId(uint32_t typeId);

  // The whole record of a feature (header and content).
  static uint32_t WriteFeature(QmFeature& feature, QmSerialization& writer);
  // The record after its type id: type code, shared reference, content.
  // out holds the feature (the first occurrence's for a shared reference).
  static int ReadFeatureRecord(uint32_t typeId, QmDeserialization& reader, QmCstPtr<QmStep>& out);
  // The content alone (and an atom's value), the header read.
  static int ReadFeatureContent(QmFeature& feature, QmDeserialization& reader);
  static uint32_t PrepareFeature(QmFeature& feature, QmSerialization& writer);

  static uint32_t WriteParameter(QmFeatureParameter& parameter, QmSerialization& writer);
  // Type id, a new parameter of that class, its content; ids other than
  // 1000253 to 1000255 fail with stream error 1.
  static int ReadFeatureParameter(QmDeserialization& reader, QmCstPtr<QmFeatureParameter>& out);
  static uint32_t PrepareParameter(QmFeatureParameter& parameter, QmSerialization& writer);

  static uint32_t WriteLinkedItem(QmFeatureLinkedItem& item, QmSerialization& writer);
  static int ReadLinkedItem(QmFeatureLinkedItem& item, QmDeserialization& reader);
  static uint32_t PrepareLinkedItem(QmFeatureLinkedItem& item, QmSerialization& writer);
};
