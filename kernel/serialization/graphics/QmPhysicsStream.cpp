/*
 * Writes and reads the physical side of graphics in PRC streams: a small physics record, the
 * material properties it refers to and the physical material inside those. Writer and reader each
 * keep a current record, so a repeated one costs a single integer; this works only if both are
 * reset at the same points and meet the records in the same order. References turn from session
 * index to file position on writing, and back through the read data's map on reading. Both
 * directions test the same version limits, which keeps them aligned on the stream.
 */
#include "serialization/graphics/QmPhysicsStream.h"

#include "base/QmString.h"
#include "core/QmPhysics.h"
#include "graphic/QmMaterialPhysic.h"
#include "graphic/QmMaterialProperties.h"
#include "product/QmKernelStart.h"
#include "product/QmStepSession.h"
#include "qmkgeom/QmgSchema.h"
#include "serialization/stream/QmDeserialization.h"
#include "serialization/stream/QmDeserializationHelper.h"
#include "serialization/schema/QmSchemaDescriptions.h"
#include "serialization/stream/QmSerialization.h"
#include "serialization/stream/QmSerializationHelper.h"
#include "serialization/stream/QmStreamFailure.h"

namespace {

constexpr const char16_t* kSource = u"serialization/serialphysics";
constexpr uint32_t kPhysicsVersion = 15083;
constexpr uint32_t kPhysicalMaterialVersion = 15216;
// The two isotropic limits only ever append values to the stream order, so an older prefix keeps
// its place.
constexpr uint32_t kIsotropicSeventhVersion = 23244;
constexpr uint32_t kIsotropicLastVersion = 23306;
constexpr uint32_t kFirstPhysicalMaterial = 804;
constexpr uint32_t kLastPhysicalMaterial = 809;

// The values of a physical material in stream order, for the version.
std::vector<uint32_t> StreamOrder(uint32_t prcType, uint32_t valueCount, uint32_t version) {
  // Writer and reader both walk this list, so one change here moves both sides together. Below
  // 15216 it is empty and no value is streamed.
  std::vector<uint32_t> order;
  if (version < kPhysicalMaterialVersion) return order;
  if (prcType != 806) {
    for (uint32_t i = 0; i < valueCount; ++i) order.push_back(i);
    return order;
  }
  // Isotropic values are not streamed in index order, because later versions added theirs at the
  // end. Version 15216 gives 0 1 2 3, version 23244 gives 0 1 2 3 6, and version 23306 gives 0 1 2
  // 3 6 4 5 7.
  order = {0, 1, 2, 3};
  if (version >= kIsotropicSeventhVersion) order.push_back(6);
  if (version >= kIsotropicLastVersion) order.insert(order.end(), {4, 5, 7});
  return order;
}

}  // namespace

// ---- physics record ------------------------------------------------------------------------

uint32_t QmPhysicsStream::Serialize(const QmPhysics& physics, QmSerialization& writer) {
  if (writer.GetVersion() < kPhysicsVersion) return 1;
  writer.WriteUnsignedInteger(physics.m_usSecondValue);
  WriteMaterialPropertiesIndex(writer, physics.m_usMaterialIndex);
  return 1;
}

int QmPhysicsStream::Deserialize(QmPhysics& physics, QmDeserialization& reader) {
  // An older stream holds no record, so nothing is read and the fields take the same values as a
  // freshly reset current record.
  if (reader.GetVersion() < kPhysicsVersion) {
    physics.m_usMaterialIndex = kQmNoMaterial;
    physics.m_usSecondValue = 0;
    return 1;
  }
  // Both values go into locals first, so a failed read of either leaves the caller's record as it
  // was.
  uint32_t value = 0;
  if (!reader.ReadUnsignedInteger(&value)) return QmStreamFailure(reader, kSource, __LINE__);
  uint16_t material = kQmNoMaterial;
  if (!ReadMaterialPropertiesIndex(reader, material)) return 0;
  physics.m_usSecondValue = static_cast<uint16_t>(value);
  physics.m_usMaterialIndex = material;
  return reader.SkipSchemaContentNewerThan(kQmPrcTypePhysics, kPhysicsVersion);
}

uint32_t QmPhysicsStream::WriteRepeatableRecord(QmSerialization& writer, const QmPhysics& physics) {
  if (writer.GetVersion() < kPhysicsVersion) return 1;
  // Both fields must match for the short form. After a reset, the records (3,0), (3,0), (5,0) give
  // 1 with the record, then 0 alone, then 1 with the record. A first record of (65535,0) already
  // equals the reset state and gives 0.
  if (physics.m_usMaterialIndex == writer.m_usCurrentPhysicsMaterial &&
      physics.m_usSecondValue == writer.m_usCurrentPhysicsValue) {
    writer.WriteInteger(0);
    return 1;
  }
  writer.WriteInteger(1);
  Serialize(physics, writer);
  // The current record follows what was just written; the reader makes the same update after its
  // read, and a later 0 refers to this state on both sides.
  writer.m_usCurrentPhysicsMaterial = physics.m_usMaterialIndex;
  writer.m_usCurrentPhysicsValue = physics.m_usSecondValue;
  return 1;
}

int QmPhysicsStream::ReadRepeatableRecord(QmDeserialization& reader, QmPhysics& physics) {
  if (reader.GetVersion() < kPhysicsVersion) {
    physics.m_usMaterialIndex = kQmNoMaterial;
    physics.m_usSecondValue = 0;
    return 1;
  }
  int32_t changed = 0;
  if (!reader.ReadInteger(&changed)) return QmStreamFailure(reader, kSource, __LINE__);
  // Zero means that no record follows: the fields come from the last record read in full, or from
  // the reset values.
  if (changed == 0) {
    physics.m_usMaterialIndex = reader.m_usCurrentPhysicsMaterial;
    physics.m_usSecondValue = reader.m_usCurrentPhysicsValue;
    return 1;
  }
  if (!Deserialize(physics, reader)) return 0;
  // Reached only after a complete read, so a failure leaves the current record untouched.
  reader.m_usCurrentPhysicsMaterial = physics.m_usMaterialIndex;
  reader.m_usCurrentPhysicsValue = physics.m_usSecondValue;
  return 1;
}

void QmPhysicsStream::ResetCurrent(QmSerialization& writer) {
  writer.m_usCurrentPhysicsMaterial = kQmNoMaterial;
  writer.m_usCurrentPhysicsValue = 0;
}

void QmPhysicsStream::ResetCurrent(QmDeserialization& reader) {
  reader.m_usCurrentPhysicsMaterial = kQmNoMaterial;
  reader.m_usCurrentPhysicsValue = 0;
}

void QmPhysicsStream::WriteMaterialPropertiesIndex(QmSerialization& writer, uint16_t sessionIndex) {
  // The position stays -1 unless there is a real index, a session, write data and an entry for
  // that index. The integer is written in every case, because the reader expects one.
  int32_t position = -1;
  const QmStepSession* session = GetGlobalSession();
  QmSerializationHelper* data = writer.GetFileWriteData();
  if (sessionIndex != kQmNoMaterial && session != nullptr && data != nullptr &&
      sessionIndex < session->m_oMaterialProperties.GetCount())
    position = data->GetGraphicsTables().FindMaterialProperties(session->m_oMaterialProperties.GetAt(sessionIndex));
  writer.WriteInteger(position);
}

int QmPhysicsStream::ReadMaterialPropertiesIndex(QmDeserialization& reader, uint16_t& sessionIndex) {
  int32_t position = -1;
  if (!reader.ReadInteger(&position)) return QmStreamFailure(reader, kSource, __LINE__);
  // From here on the reference is none unless the map yields a usable index. An unmapped position
  // is not an error, and the read still succeeds.
  sessionIndex = kQmNoMaterial;
  QmDeserializationHelper* data = reader.GetFileReadData();
  if (position < 0 || data == nullptr) return 1;
  const int32_t mapped = data->GetIndexMaps().GetMapped(QmFileIndexMaps::kMaterialProperties, position);
  // 65535 itself stands for none, so 65534 is the highest index accepted. The test also keeps a
  // larger value from being cut to 16 bits and naming another material.
  if (mapped >= 0 && mapped < kQmNoMaterial) sessionIndex = static_cast<uint16_t>(mapped);
  return 1;
}

// ---- material properties -----------------------------------------------------------------

uint32_t QmPhysicsStream::SerializePRC(const QmMaterialProperties& properties, QmSerialization& writer) {
  const uint32_t version = writer.GetVersion();
  if (version >= kPhysicsVersion) writer.WriteDouble(properties.m_dDensity);
  if (version >= kPhysicalMaterialVersion) {
    writer.WriteQmString(properties.m_sText);
    const QmMaterialPhysic* material = properties.m_pMaterialPhysic.Get();
    // Code 0 stands for no physical material, or for a kind without a code; then nothing follows
    // the code in the stream. Otherwise the values follow directly.
    const uint32_t code = GetPRCType(material);
    writer.WriteInteger(static_cast<int32_t>(code));
    if (code != 0) SerializePRC(*material, writer);
  }
  return 1;
}

uint32_t QmPhysicsStream::PrepareSerializationPRC(const QmMaterialProperties& properties, QmSerialization& writer) {
  QmSerializationHelper* data = writer.GetFileWriteData();
  // The schema lives in the write data, so without it there is nothing to prepare and the call
  // still succeeds.
  if (data == nullptr) return 1;
  SerializeSchema(kQmPrcTypeMaterialProperties, &data->GetSchema());
  // The material's type gets its own description, since its content is nested in that of 801 and
  // readers skip it under its own code.
  const uint32_t code = GetPRCType(properties.m_pMaterialPhysic.Get());
  if (code != 0) SerializeSchema(code, &data->GetSchema());
  return 1;
}

int QmPhysicsStream::DeserializePRC(QmMaterialProperties& properties, QmDeserialization& reader) {
  const uint32_t version = reader.GetVersion();
  if (version >= kPhysicsVersion && !reader.ReadDouble(&properties.m_dDensity))
    return QmStreamFailure(reader, kSource, __LINE__);
  if (version >= kPhysicalMaterialVersion) {
    QmString name;
    if (!reader.ReadWideString(name)) return 0;
    properties.m_sText = name;
    int32_t code = 0;
    if (!reader.ReadInteger(&code)) return QmStreamFailure(reader, kSource, __LINE__);
    // The counted pointer takes the new object at once, so it is released if reading its values
    // fails. Code 0 creates nothing and reads no values.
    QmCstPtr<QmMaterialPhysic> material(CreatePhysicalMaterial(static_cast<uint32_t>(code)));
    if (material.Get() != nullptr) {
      if (!DeserializePRC(*material, reader)) return 0;
      // Attached only after its content was read in full, so the properties do not end up with a
      // half-read material.
      properties.m_pMaterialPhysic = material;
    }
  }
  // Fields added to 801 after 15216 are passed over here by means of the file's schema, so that
  // the next read starts in the right place.
  return reader.SkipSchemaContentNewerThan(kQmPrcTypeMaterialProperties, kPhysicalMaterialVersion);
}

// ---- physical materials --------------------------------------------------------------------

uint32_t QmPhysicsStream::GetPRCType(const QmMaterialPhysic* material) {
  if (material == nullptr) return 0;
  // These codes must agree with CreatePhysicalMaterial, which turns them back into objects. A new
  // kind needs an entry in both, and the range test in SerializeSchema must cover its code.
  if (dynamic_cast<const QmMaterialFiber*>(material) != nullptr) return 804;
  if (dynamic_cast<const QmMaterialHoneyComb*>(material) != nullptr) return 805;
  if (dynamic_cast<const QmMaterialIsotropic*>(material) != nullptr) return 806;
  if (dynamic_cast<const QmMaterialOrthotropic2D*>(material) != nullptr) return 807;
  if (dynamic_cast<const QmMaterialOrthotropic3D*>(material) != nullptr) return 808;
  if (dynamic_cast<const QmMaterialAnisotropic*>(material) != nullptr) return 809;
  return 0;
}

QmMaterialPhysic* QmPhysicsStream::CreatePhysicalMaterial(uint32_t prcType) {
  QmMaterialPhysic* material = nullptr;
  switch (prcType) {
    case 804: material = new QmMaterialFiber(); break;
    case 805: material = new QmMaterialHoneyComb(); break;
    case 806: material = new QmMaterialIsotropic(); break;
    case 807: material = new QmMaterialOrthotropic2D(); break;
    case 808: material = new QmMaterialOrthotropic3D(); break;
    case 809: material = new QmMaterialAnisotropic(); break;
    default: return nullptr;
  }
  // The values a stream does not carry stay unset.
  double* values = const_cast<double*>(material->GetValues());
  // An isotropic material from a stream of version 15216 receives values 0 to 3 only, so 4 to 7
  // keep this -1.0.
  for (uint32_t i = 0; i < material->GetValueCount(); ++i) values[i] = -1.0;
  return material;
}

uint32_t QmPhysicsStream::SerializePRC(const QmMaterialPhysic& material, QmSerialization& writer) {
  const double* values = material.GetValues();
  for (uint32_t i : StreamOrder(GetPRCType(&material), material.GetValueCount(), writer.GetVersion()))
    writer.WriteDouble(values[i]);
  return 1;
}

int QmPhysicsStream::DeserializePRC(QmMaterialPhysic& material, QmDeserialization& reader) {
  const uint32_t type = GetPRCType(&material);
  // Without a code there is no known layout and no schema entry to skip by, so the read fails
  // before touching the stream.
  if (type == 0) return QmStreamFailure(reader, kSource, __LINE__);
  // The values are filled in place through the material's own array, in stream order rather than
  // index order.
  double* values = const_cast<double*>(material.GetValues());
  for (uint32_t i : StreamOrder(type, material.GetValueCount(), reader.GetVersion()))
    if (!reader.ReadDouble(&values[i])) return QmStreamFailure(reader, kSource, __LINE__);
  return reader.SkipSchemaContentNewerThan(type, kIsotropicLastVersion);
}

void QmPhysicsStream::SerializeSchema(uint32_t prcType, QmgSchema* schema) {
  // Other type codes are ignored, so a caller may pass a code that does not belong to this class
  // without changing the schema.
  if (prcType == kQmPrcTypePhysics || prcType == kQmPrcTypeMaterialProperties ||
      (prcType >= kFirstPhysicalMaterial && prcType <= kLastPhysicalMaterial))
    QmSchemaDescriptions::Describe(schema, prcType);
}
