#pragma once
// QmPhysicsStream: the physical side of the graphics in PRC streams (from
// version 15083): the physics record of every graphics block (type 802)
// with its same-as-current framing, the material-properties reference,
// the material properties (801: density, from 15216 a name and a physical
// material) and the six physical materials (804 to 809), each described
// in the file's schema so that readers of other versions skip what they do
// not know.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmCstPtr.h"

class QmPhysics;
class QmMaterialProperties;
class QmMaterialPhysic;
class QmSerialization;
class QmDeserialization;
class QmSerializationHelper;
class QmgSchema;

inline constexpr uint32_t kQmPrcTypeMaterialProperties = 801;

class QM_KERNEL_API QmPhysicsStream {
 public:
  // ---- the physics record: an UnsignedInteger value (low 16 bits kept)
  // and the material-properties position (Integer, -1 for none); readers
  // skip the schema content of 802. Nothing below 15083 (the reader then
  // gives 65535 and 0).
  static uint32_t Serialize(const QmPhysics& physics, QmSerialization& writer);
  static int Deserialize(QmPhysics& physics, QmDeserialization& reader);
  // An Integer 0 when the record equals the writer's current one, else 1
  // and the record, which becomes current. Nothing below 15083.
  static uint32_t WriteRepeatableRecord(QmSerialization& writer, const QmPhysics& physics);
  static int ReadRepeatableRecord(QmDeserialization& reader, QmPhysics& physics);
  // Writer's and reader's current physics records (material properties
  // 65535, value 0 until a record is written or read).
  static void ResetCurrent(QmSerialization& writer);
  static void ResetCurrent(QmDeserialization& reader);

  // ---- material-properties reference: the position of the session's
  // object in the write data's list (-1 when absent, for 65535 and for an
  // index not below the session's count); reading maps through the read
  // data's map (65535 for -1, a negative value or a position outside it).
  static void WriteMaterialPropertiesIndex(QmSerialization& writer, uint16_t sessionIndex);
  static int ReadMaterialPropertiesIndex(QmDeserialization& reader, uint16_t& sessionIndex);

  // ---- material properties, 801 (no type code of its own).
  static uint32_t SerializePRC(const QmMaterialProperties& properties, QmSerialization& writer);
  // Describes 801 (and the physical material's type) in the write data's
  // schema.
  static uint32_t PrepareSerializationPRC(const QmMaterialProperties& properties, QmSerialization& writer);
  static int DeserializePRC(QmMaterialProperties& properties, QmDeserialization& reader);

  // ---- physical materials, 804 to 809 (no base content).
  // The code by kind (fiber, honeycomb, isotropic, orthotropic 2D and 3D,
  // anisotropic), 0 for none or another kind.
  static uint32_t GetPRCType(const QmMaterialPhysic* material);
  // A new material of the code with all values -1.0; null for other codes.
  static QmMaterialPhysic* CreatePhysicalMaterial(uint32_t prcType);
  static uint32_t SerializePRC(const QmMaterialPhysic& material, QmSerialization& writer);
  static int DeserializePRC(QmMaterialPhysic& material, QmDeserialization& reader);

  // ---- schema descriptions of 801, 802 and 804 to 809.
  static void SerializeSchema(uint32_t prcType, QmgSchema* schema);
};
