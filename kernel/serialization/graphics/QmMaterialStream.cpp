/*
 * Writes and reads materials in PRC and native form and builds the right material or fill pattern
 * object from the code that precedes its content. PRC reading starts from a type code: generic
 * materials are read here, texture applications go to QmTextureStream, fill patterns go to a body
 * taken from a service table, and other codes are passed over through the schema. Native records
 * start with a kind number instead and cover the generic material and two vendor kinds.
 * Factory-like readers hand the new object to the caller's pointer before reading its content, so
 * that pointer can be set even when the read fails; callers must look at both the result and the
 * pointer.
 */
#include "serialization/graphics/QmMaterialStream.h"

#include "base/QmString.h"
#include "graphic/QmMaterial.h"
#include "graphic/QmMaterialCatiav5.h"
#include "graphic/QmMaterialGeneric.h"
#include "graphic/QmMaterialProe.h"
#include "graphic/QmTextureApplication.h"
#include "serialization/stream/QmDeserialization.h"
#include "serialization/graphics/QmGraphicsBaseContent.h"
#include "serialization/stream/QmSerialization.h"
#include "serialization/stream/QmStreamFailure.h"
#include "serialization/graphics/QmTextureStream.h"
#include "view/QmDottingPattern.h"
#include "view/QmHatchingPattern.h"
#include "view/QmPatternStreamServices.h"
#include "view/QmSolidPattern.h"
#include "view/QmVPicturePattern.h"

namespace {

constexpr const char16_t* kSource = u"serialization/serialgraphics";
// Versions that carried reserved values in the generic material.
constexpr uint32_t kReservedValueVersion = 15029;
constexpr uint32_t kReservedPairVersion = 15068;
constexpr uint32_t kReservedEndVersion = 15083;
constexpr uint32_t kNativeNameVersion = 5286;
// Native material kinds.
constexpr int32_t kNativeGeneric = 0;
constexpr int32_t kNativeCatiav5 = 3;
constexpr int32_t kNativeProe = 16;

// Narrows a stream Double to the float the material holds; the target is written only on success.
int ReadFloat(QmDeserialization& reader, float& out) {
  double value = 0.0;
  if (!reader.ReadDouble(&value)) return QmStreamFailure(reader, kSource, __LINE__);
  out = static_cast<float>(value);
  return 1;
}

}  // namespace

uint32_t QmMaterialStream::SerializePRC(const QmMaterialGeneric& m, QmSerialization& writer) {
  writer.WriteUnsignedInteger(kQmPrcTypeMaterial, "PRC_TYPE_GRAPH_Material");
  QmGraphicsBaseContent::Write(m, kQmPrcTypeMaterial, writer);
  // Colour indices are stored one higher so that -1, no colour, fits an unsigned field as 0; index
  // 6 is written as 7.
  for (int32_t colour : {m.m_iAmbient, m.m_iDiffuse, m.m_iEmissive, m.m_iSpecular})
    writer.WriteUnsignedInteger(static_cast<uint32_t>(colour) + 1u);
  for (float value : {m.m_fShininess, m.m_fAmbientAlpha, m.m_fDiffuseAlpha, m.m_fEmissiveAlpha, m.m_fSpecularAlpha})
    writer.WriteDouble(value);
  const uint32_t version = writer.GetVersion();
  // Fills the reserved places with -1.0. The two tests overlap on purpose of the layout: a version
  // in the later range takes this value and the pair below, three in all.
  if (version >= kReservedValueVersion && version < kReservedEndVersion) writer.WriteDouble(-1.0);
  if (version >= kReservedPairVersion && version < kReservedEndVersion) {
    writer.WriteDouble(-1.0);
    writer.WriteDouble(-1.0);
  }
  return 1;
}

int QmMaterialStream::DeserializePRC(QmMaterialGeneric& m, QmDeserialization& reader) {
  if (!QmGraphicsBaseContent::Read(m, kQmPrcTypeMaterial, reader)) return 0;
  for (int32_t* colour : {&m.m_iAmbient, &m.m_iDiffuse, &m.m_iEmissive, &m.m_iSpecular}) {
    uint32_t value = 0;
    if (!reader.ReadUnsignedInteger(&value)) return QmStreamFailure(reader, kSource, __LINE__);
    *colour = static_cast<int32_t>(value - 1u);
  }
  for (float* value : {&m.m_fShininess, &m.m_fAmbientAlpha, &m.m_fDiffuseAlpha, &m.m_fEmissiveAlpha, &m.m_fSpecularAlpha})
    if (!ReadFloat(reader, *value)) return 0;
  const uint32_t version = reader.GetVersion();
  // Counts what the writer's two tests add up to: version 15050 has one reserved value, 15070 has
  // three, and 15083 none. A wrong count would shift the schema tail that follows.
  int reserved = 0;
  if (version >= kReservedValueVersion && version < kReservedEndVersion) reserved += 1;
  if (version >= kReservedPairVersion && version < kReservedEndVersion) reserved += 2;
  for (int k = 0; k < reserved; ++k) {
    double dropped = 0.0;
    if (!reader.ReadDouble(&dropped)) return QmStreamFailure(reader, kSource, __LINE__);
  }
  return reader.SkipSchemaContent(kQmPrcTypeMaterial);
}

// Picks the body by the object's dynamic type. A material that is neither generic nor a texture
// application returns 0 with nothing written and nothing traced.
uint32_t QmMaterialStream::SerializeAnyPRC(const QmMaterial& material, QmSerialization& writer) {
  if (const auto* generic = dynamic_cast<const QmMaterialGeneric*>(&material)) return SerializePRC(*generic, writer);
  if (const auto* application = dynamic_cast<const QmTextureApplication*>(&material))
    return QmTextureStream::SerializePRC(*application, writer);
  return 0;
}

uint32_t QmMaterialStream::Serialize(const QmMaterial& material, QmSerialization& writer) {
  const auto* generic = dynamic_cast<const QmMaterialGeneric*>(&material);
  const auto* catia = dynamic_cast<const QmMaterialCatiav5*>(&material);
  const auto* proe = dynamic_cast<const QmMaterialProe*>(&material);
  if (generic == nullptr && catia == nullptr && proe == nullptr) {
    // Texture applications have no native form.
    QmKGeomTraceError(200, kSource, __LINE__, 0);
    // Returned before the first write, so the stream is unchanged.
    return 0;
  }
  // The kind decides which fields follow, and the branches below must pick in the same order as
  // this expression: generic, then catia, then proe.
  writer.WriteInteger(generic != nullptr ? kNativeGeneric : catia != nullptr ? kNativeCatiav5 : kNativeProe);
  if (writer.GetVersion() >= kNativeNameVersion) writer.WriteWideString(material.GetName());
  if (generic != nullptr) {
    for (int32_t colour : {generic->m_iAmbient, generic->m_iDiffuse, generic->m_iEmissive, generic->m_iSpecular})
      writer.WriteInteger(colour);
    for (float value : {generic->m_fShininess, generic->m_fAmbientAlpha, generic->m_fDiffuseAlpha,
                        generic->m_fEmissiveAlpha, generic->m_fSpecularAlpha})
      writer.WriteDouble(value);
  } else if (catia != nullptr) {
    writer.WriteInteger(catia->m_iValue);
    writer.WriteDouble(catia->m_dFactor);
  } else {
    writer.WriteInteger(proe->m_iFirst);
    writer.WriteDouble(proe->m_fSecond);
    writer.WriteDouble(proe->m_fThird);
    writer.WriteInteger(proe->m_iFourth);
    writer.WriteDouble(proe->m_fFifth);
    writer.WriteDouble(proe->m_fSixth);
  }
  return 1;
}

// A result of 1 does not promise a material: an unknown type that was skipped successfully leaves
// the pointer null. A failed content read leaves it set to a partly filled object.
int QmMaterialStream::ReadPRCMaterial(QmDeserialization& reader, QmCstPtr<QmMaterial>& out) {
  out = nullptr;
  uint32_t type = 0;
  if (!reader.ReadUnsignedInteger(&type)) return QmStreamFailure(reader, kSource, __LINE__);
  if (type == kQmPrcTypeMaterial) {
    auto* generic = new QmMaterialGeneric();
    // Handed over before the read, so the object has an owner on the failure path too.
    out = generic;
    return DeserializePRC(*generic, reader);
  }
  if (type == kQmPrcTypeTextureApplication) {
    auto* application = new QmTextureApplication();
    out = application;
    return QmTextureStream::DeserializePRC(*application, reader);
  }
  return reader.SkipSchemaContent(type);
}

int QmMaterialStream::ReadPRCFillPattern(QmDeserialization& reader, QmCstPtr<QmPattern>& out) {
  out = nullptr;
  uint32_t type = 0;
  if (!reader.ReadUnsignedInteger(&type)) return QmStreamFailure(reader, kSource, __LINE__);
  QmPattern* pattern = nullptr;
  switch (type) {
    case 723: pattern = new QmDottingPattern(); break;
    case 724: pattern = new QmHatchingPattern(); break;
    case 725: pattern = new QmSolidPattern(); break;
    case 726: pattern = new QmVPicturePattern(); break;
    // Nothing has been created yet, so an unknown pattern type leaves the pointer null and the
    // result is that of the skip.
    default: return reader.SkipSchemaContent(type);
  }
  out = pattern;
  // The body is looked up at call time. If none is registered the read fails, as the pattern's
  // content could not be passed over, and the caller's pointer already holds the default pattern.
  auto body = PatternStreamServices().deserializePRC;
  if (body == nullptr) return QmStreamFailure(reader, kSource, __LINE__);
  return body(*pattern, reader);
}

// The flag tells the caller that one of the two vendor kinds was built; it is set before the name
// and fields are read, so it also holds after a failure there.
int QmMaterialStream::ReadNativeMaterial(QmDeserialization& reader, QmCstPtr<QmMaterial>& out, bool& vendorKind) {
  out = nullptr;
  vendorKind = false;
  int32_t kind = -1;
  if (!reader.ReadInteger(&kind)) return QmStreamFailure(reader, kSource, __LINE__);
  QmMaterialGeneric* generic = nullptr;
  QmMaterialCatiav5* catia = nullptr;
  QmMaterialProe* proe = nullptr;
  if (kind == kNativeGeneric) {
    out = generic = new QmMaterialGeneric();
  } else if (kind == kNativeCatiav5) {
    out = catia = new QmMaterialCatiav5();
    // Starting values that remain if a later read fails, since the fields are set together after
    // all of them were read.
    catia->SetValues(-1, 0.0);
  } else if (kind == kNativeProe) {
    out = proe = new QmMaterialProe();
    proe->SetValues(-1, 0.0f, 0.0f, -1, 0.0f, 0.0f);
  } else {
    // Unlike the PRC reader, this one has no schema skip to pass over an unknown kind, so it fails
    // with a null pointer.
    return QmStreamFailure(reader, kSource, __LINE__);
  }
  vendorKind = generic == nullptr;
  if (reader.GetVersion() >= kNativeNameVersion) {
    QmString name;
    if (!reader.ReadWideString(name)) return 0;
    // A null name leaves the new material's own name untouched.
    if (!name.IsNull()) out->SetName(name);
  }
  if (generic != nullptr) {
    // Generic fields are read straight into the object, with no shift by one: the native form
    // stores signed integers, so -1 is written as it is.
    for (int32_t* colour : {&generic->m_iAmbient, &generic->m_iDiffuse, &generic->m_iEmissive, &generic->m_iSpecular})
      if (!reader.ReadInteger(colour)) return QmStreamFailure(reader, kSource, __LINE__);
    for (float* value : {&generic->m_fShininess, &generic->m_fAmbientAlpha, &generic->m_fDiffuseAlpha,
                         &generic->m_fEmissiveAlpha, &generic->m_fSpecularAlpha})
      if (!ReadFloat(reader, *value)) return 0;
    return 1;
  }
  if (catia != nullptr) {
    int32_t value = 0;
    double factor = 0.0;
    if (!reader.ReadInteger(&value) || !reader.ReadDouble(&factor)) return QmStreamFailure(reader, kSource, __LINE__);
    catia->SetValues(value, factor);
    return 1;
  }
  int32_t first = 0, fourth = 0;
  float second = 0, third = 0, fifth = 0, sixth = 0;
  // The short-circuit keeps the reads in the writer's order and stops at the first failure; the
  // material then keeps the values set at its creation.
  if (!reader.ReadInteger(&first) || !ReadFloat(reader, second) || !ReadFloat(reader, third) ||
      !reader.ReadInteger(&fourth) || !ReadFloat(reader, fifth) || !ReadFloat(reader, sixth))
    return QmStreamFailure(reader, kSource, __LINE__);
  proe->SetValues(first, second, third, fourth, fifth, sixth);
  return 1;
}
