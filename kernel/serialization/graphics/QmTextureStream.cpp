/*
 * Writes and reads the texture part of PRC graphics: pictures, texture definitions, mapping types,
 * transformations and applications. The preparation methods first register picture buffers and
 * mapping operators with the write data; the write methods then look up the picture files while
 * writing the fields. Readers take the fields in the order of the writers and call the schema skip
 * for their type after the last one; mapping types have a plain code and no skip of their own.
 * Links to other entries are stored as index plus one, so that 0 means none.
 */
#include "serialization/graphics/QmTextureStream.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "base/QmString.h"
#include "core/QmModellerAttribute.h"
#include "core/QmModellerAttributeFunctions.h"
#include "core/QmSingleModellerAttribute.h"
#include "graphic/QmMappingOperator.h"
#include "graphic/QmMappingType.h"
#include "graphic/QmPicture.h"
#include "graphic/QmTextureApplication.h"
#include "graphic/QmTextureDefinition.h"
#include "graphic/QmTextureTransformation.h"
#include "product/QmKernelStart.h"
#include "product/QmStepSession.h"
#include "qmkgeom/QmKGeomMemory.h"
#include "qmkgeom/QmgInflater.h"
#include "serialization/prc/QmCartesianTransformationContent.h"
#include "serialization/stream/QmDeserialization.h"
#include "serialization/stream/QmDeserializationHelper.h"
#include "serialization/graphics/QmGraphicsBaseContent.h"
#include "serialization/stream/QmSerialization.h"
#include "serialization/stream/QmSerializationHelper.h"
#include "serialization/stream/QmStreamFailure.h"
#include "transformation/QmCartesianTransformation3d.h"
#include "transformation/QmTransformationStreamServices.h"

namespace {

constexpr const char16_t* kSource = u"serialization/serialgraphics";
// The type code expected in front of a mapping operator's transformation; another code is skipped
// through the schema.
constexpr uint32_t kCartesianTransformationType = 202;
// Serves as a code and as a bound: codes 0 to 2 have no further fields, while 3 is followed by an
// operator and an optional transformation.
constexpr uint32_t kOperatorMapping = 3;
constexpr uint32_t kBlendFunction = 3;
// The bit of the applying mode that decides whether the alpha test function and reference are in
// the stream. Writer and reader must test the same bit.
constexpr uint8_t kAlphaTestMode = 0x2;
// From this stream version a component 21 stays 21 (older streams meant 15).
constexpr uint32_t kComponentVersion = 8030;
// From this kernel version mapping-operator values are stored plus one.
constexpr uint32_t kOperatorPlusOneKernelVersion = 22297;
// The key under which the writer stores the centre and the reader finds it again, so a change
// would leave the centres of existing files as ordinary attributes.
constexpr const char16_t* kDomainCentreTitle = u"SurfaceDomainCenterUV";

// Relies on the raw formats having contiguous values between these two. The result decides whether
// a picture's file is inflated on reading.
bool IsRawFormat(uint32_t format) { return format >= kQmPictureRgb && format <= kQmPictureGreyAlpha; }

// Reads an Integer that must lie below limit; other values read as 0.
int ReadEnumerated(QmDeserialization& reader, uint32_t limit, uint32_t& out) {
  int32_t value = 0;
  if (!reader.ReadInteger(&value)) return QmStreamFailure(reader, kSource, __LINE__);
  // The cast lets one comparison cover negative values too: -1 becomes 4294967295, is not below
  // the limit and reads as 0.
  out = static_cast<uint32_t>(value) < limit ? static_cast<uint32_t>(value) : 0u;
  return 1;
}

// A value written for a field that readers accept below limit: values
// outside are written as 0, so that what follows stays aligned.
int32_t Enumerated(uint32_t value, uint32_t limit) { return value < limit ? static_cast<int32_t>(value) : 0; }

int32_t MapRead(QmDeserialization& reader, QmFileIndexMaps::Map map, int64_t position) {
  QmDeserializationHelper* data = reader.GetFileReadData();
  return data != nullptr ? data->GetIndexMaps().GetMapped(map, position) : -1;
}

// Nested write data takes precedence when there is some. Mapping operators are registered through
// this choice, whereas pictures go to the outer write data directly.
QmSerializationHelper* UserDataOrWriteData(QmSerialization& writer) {
  QmSerializationHelper* data = writer.GetFileWriteData();
  if (data != nullptr && data->GetNestedWriteData() != nullptr) return data->GetNestedWriteData();
  return data;
}

}  // namespace

// ---- picture -------------------------------------------------------------------------------

uint32_t QmTextureStream::PrepareSerializationPRC(const QmPicture& picture, QmSerialization& writer) {
  // The address of the picture's byte array and the raw flag identify the file. SerializePRC looks
  // it up with the same pair, so the picture must stay at its address between the two passes.
  if (QmSerializationHelper* data = writer.GetFileWriteData())
    data->GetGraphicsTables().RegisterUncompressedFile(&picture.m_aucData, IsRawFormat(picture.m_uiFormat));
  return 1;
}

uint32_t QmTextureStream::SerializePRC(const QmPicture& picture, QmSerialization& writer) {
  writer.WriteUnsignedInteger(kQmPrcTypePicture, "PRC_TYPE_GRAPH_Picture");
  QmGraphicsBaseContent::Write(picture, kQmPrcTypePicture, writer);
  // The values 2 to 7 are stored as 0 to 5, and the reader adds the 2 again. A value outside that
  // range reads back as unknown.
  writer.WriteInteger(static_cast<int32_t>(picture.m_uiFormat) - 2);
  uint32_t file = 0;
  if (QmSerializationHelper* data = writer.GetFileWriteData()) {
    const QmFileGraphicsTables& tables = data->GetGraphicsTables();
    const int32_t position = tables.FindUncompressedFile(&picture.m_aucData, IsRawFormat(picture.m_uiFormat));
    // The position counts from the first file of this table and is then raised by one. With a
    // first file of 3, position 2 gives 6, and the reader takes entry 5 of its list. A picture
    // that was not registered keeps 0, no file.
    if (position >= 0) file = tables.m_uiFirstUncompressedFile + static_cast<uint32_t>(position) + 1u;
  }
  writer.WriteUnsignedInteger(file);
  writer.WriteUnsignedInteger(picture.m_uiWidth);
  writer.WriteUnsignedInteger(picture.m_uiHeight);
  return 1;
}

namespace {

// Every picture that names a file gets its own copy of the file's bytes.
// The copies made for pictures after the first one naming a file come on
// top of what the file holds; in one read they stay within this many
// bytes, so that many small records naming one large file cannot claim
// memory without end.
constexpr uint64_t kMaxSharedPictureBytes = uint64_t{1} << 28;

// The bytes of the file entry for the picture: a raw bitmap's inflated
// (or, when they do not inflate, as they are), others as they are. 0 with
// the stream's error set when the copy would pass the bound above.
int TakeFileBytes(QmPicture& picture, bool raw, QmDeserializationHelper& data,
                  QmDeserializationHelper::UncompressedFile& file, QmDeserialization& reader) {
  const std::vector<uint8_t>& bytes = file.m_aBytes;
  // An entry that is empty or too large for the 32-bit sizes used below leaves the picture without
  // bytes and is not a failure here.
  if (bytes.empty() || bytes.size() > std::numeric_limits<uint32_t>::max()) return 1;
  const bool shared = file.m_uiPictureCount != 0;
  // The first picture of a file has the inflater's default limit to itself. Later ones share the
  // allowance of 2^28 = 268435456 bytes: once 200000000 are used, 68435456 remain. The min keeps
  // the unsigned subtraction from wrapping.
  const uint64_t room = shared ? kMaxSharedPictureBytes - std::min(data.m_uiSharedPictureBytes, kMaxSharedPictureBytes)
                               : uint64_t{kQmgDefaultInflateOutputLimit};
  uint32_t taken = 0;
  bool done = false;
  if (raw) {
    uint8_t* inflated = nullptr;
    uint32_t count = 0;
    const auto limit = static_cast<uint32_t>(std::min<uint64_t>(room, kQmgDefaultInflateOutputLimit));
    // With no room left the inflater is not called at all; the copy below then fails, since a
    // non-empty file is larger than 0 bytes.
    if (limit != 0 && QmgInflater::Inflate(bytes.data(), static_cast<uint32_t>(bytes.size()), &inflated, &count, limit) == 0 &&
        inflated != nullptr && count != 0) {
      picture.m_aucData.SetSize(count);
      std::memcpy(picture.m_aucData.GetData(), inflated, count);
      taken = count;
      done = true;
    }
    // Freed outside the success branch, so that a buffer returned together with an error or a zero
    // count is released as well.
    if (inflated != nullptr) QmKGeomFree(inflated);
  }
  // Taken by formats that are not raw and by raw files that gave no inflated data. This is the
  // path on which passing the bound becomes an error.
  if (!done) {
    if (bytes.size() > room) return QmStreamFailure(reader, kSource, __LINE__, kQmgStreamNoMemory);
    picture.m_aucData.SetSize(static_cast<uint32_t>(bytes.size()));
    std::memcpy(picture.m_aucData.GetData(), bytes.data(), bytes.size());
    taken = static_cast<uint32_t>(bytes.size());
  }
  // Counted after the copy has succeeded, so the picture that finds 0 here is the first that
  // really got the bytes.
  ++file.m_uiPictureCount;
  // The size of the copy is charged, which for an inflated bitmap is the inflated size and not
  // that of the file entry.
  if (shared) data.m_uiSharedPictureBytes += taken;
  return 1;
}

}  // namespace

int QmTextureStream::DeserializePRC(QmPicture& picture, QmDeserialization& reader) {
  if (!QmGraphicsBaseContent::Read(picture, kQmPrcTypePicture, reader)) return 0;
  int32_t format = 0;
  uint32_t file = 0;
  if (!reader.ReadInteger(&format) || !reader.ReadUnsignedInteger(&file)) return QmStreamFailure(reader, kSource, __LINE__);
  // The unsigned comparison sends negative values to unknown as well. Stored 0 gives format 2 and
  // stored 5 gives 7.
  picture.m_uiFormat = static_cast<uint32_t>(format) <= 5u ? static_cast<uint32_t>(format) + 2u : kQmPictureUnknown;
  const bool raw = IsRawFormat(picture.m_uiFormat);
  // Emptied before the file is looked up, so that a picture naming no file does not keep bytes
  // from earlier use.
  picture.m_aucData.SetSize(0);
  if (!reader.ReadUnsignedInteger(&picture.m_uiWidth) || !reader.ReadUnsignedInteger(&picture.m_uiHeight))
    return QmStreamFailure(reader, kSource, __LINE__);
  if (!reader.SkipSchemaContent(kQmPrcTypePicture)) return 0;
  // A bitmap whose pixels cannot be held is refused before its file is
  // inflated.
  const uint64_t needed = uint64_t{picture.m_uiWidth} * picture.m_uiHeight * GetPictureBytesPerPixel(picture.m_uiFormat);
  if (raw && needed > std::numeric_limits<uint32_t>::max()) return QmStreamFailure(reader, kSource, __LINE__);
  QmDeserializationHelper* data = reader.GetFileReadData();
  // File numbers start at 1. 0 and numbers past the list take no bytes, and neither is an error at
  // this point.
  if (data != nullptr && file != 0 && file <= data->GetUncompressedFiles().size() &&
      !TakeFileBytes(picture, raw, *data, data->GetUncompressedFiles()[file - 1], reader))
    return 0;
  if (raw && needed > picture.m_aucData.GetCount()) return QmStreamFailure(reader, kSource, __LINE__);
  return 1;
}

// ---- texture definition ----------------------------------------------------------------------

uint32_t QmTextureStream::PrepareSerializationPRC(const QmTextureDefinition& definition, QmSerialization& writer) {
  // The mapping object is the part of a definition that has something to register; without one
  // there is nothing to prepare.
  if (const QmMappingType* mapping = definition.GetMappingObject()) PrepareSerializationPRC(*mapping, writer);
  return 1;
}

void QmTextureStream::RegisterGraphicsReferences(const QmTextureDefinition& definition,
                                                 QmSerializationHelper& writeData) {
  definition.MarkUsedGraphics(writeData.GetGraphicsTables());
}

uint32_t QmTextureStream::SerializePRC(const QmTextureDefinition& t, QmSerialization& writer) {
  writer.WriteUnsignedInteger(kQmPrcTypeTextureDefinition, "PRC_TYPE_GRAPH_TextureDefinition");
  QmGraphicsBaseContent::Write(t, kQmPrcTypeTextureDefinition, writer);
  // Index 4 is stored as 5. For -1 the cast gives 4294967295 and adding 1 wraps to 0, the value
  // the reader takes as no picture.
  writer.WriteUnsignedInteger(static_cast<uint32_t>(t.m_iPictureIndex) + 1u);
  writer.WriteCharacter(static_cast<char>(t.m_ucDimension));
  // Also called for a null mapping, because the reader expects a mapping code at this place in
  // each definition.
  if (!SerializePRC(t.GetMappingObject(), writer)) return 0;
  writer.WriteUnsignedInteger(t.m_uiMappingAttributes);
  writer.WriteUnsignedInteger(t.m_adMappingAttributesIntensities.GetCount());
  for (uint32_t i = 0; i < t.m_adMappingAttributesIntensities.GetCount(); ++i)
    writer.WriteDouble(t.m_adMappingAttributesIntensities[i]);
  writer.WriteUnsignedInteger(t.m_aucMappingAttributesComponents.GetCount());
  for (uint32_t i = 0; i < t.m_aucMappingAttributesComponents.GetCount(); ++i)
    writer.WriteCharacter(static_cast<char>(t.m_aucMappingAttributesComponents[i]));
  const int32_t function = Enumerated(t.m_uiTextureFunction, 5);
  writer.WriteInteger(function);
  // The bounded value is tested, not the member: a function of 7 is written as 0, and a blend
  // colour after it would be taken for the fields that follow.
  if (function == static_cast<int32_t>(kBlendFunction))
    for (double c : t.m_adBlendColor) writer.WriteDouble(c);
  // The four parameters are two pairs of source and destination, and a source of 0 has no
  // destination in the stream. The parameters 4, 5, 0, 7 are thus written as 4, 5, 0.
  for (int pair = 0; pair < 2; ++pair) {
    const int32_t source = Enumerated(t.m_auiBlendParameters[2 * pair], 12);
    writer.WriteInteger(source);
    if (source != 0) writer.WriteInteger(Enumerated(t.m_auiBlendParameters[2 * pair + 1], 12));
  }
  writer.WriteCharacter(static_cast<char>(t.m_ucApplyingMode));
  if ((t.m_ucApplyingMode & kAlphaTestMode) != 0) {
    writer.WriteInteger(Enumerated(t.m_uiAlphaTestFunction, 9));
    writer.WriteDouble(t.m_dAlphaTestReference);
  }
  writer.WriteInteger(Enumerated(t.m_uiWrappingModeS, 6));
  // The reader decides by the dimension read earlier in the record, so both sides must use the
  // same thresholds: one mode for dimension 1, two for 2, three for 3.
  if (t.m_ucDimension > 1) writer.WriteInteger(Enumerated(t.m_uiWrappingModeT, 6));
  if (t.m_ucDimension > 2) writer.WriteInteger(Enumerated(t.m_uiWrappingModeR, 6));
  const QmTextureTransformation* transformation = t.GetTextureTransformation();
  writer.WriteBoolean(transformation != nullptr);
  if (transformation != nullptr && !SerializePRC(*transformation, writer)) return 0;
  return 1;
}

// Entered after the type code. A caller that passes maps has the picture index resolved through
// them; with null the reader's own read data is used.
int QmTextureStream::DeserializePRC(QmTextureDefinition& t, QmDeserialization& reader, const QmFileIndexMaps* maps) {
  if (!QmGraphicsBaseContent::Read(t, kQmPrcTypeTextureDefinition, reader)) return 0;
  uint32_t picture = 0;
  char dimension = 0;
  if (!reader.ReadUnsignedInteger(&picture) || !reader.ReadCharacter(&dimension))
    return QmStreamFailure(reader, kSource, __LINE__);
  // 0 is settled here, since taking 1 from it would ask the map for position -1. The 64-bit
  // subtraction keeps large stored values positive.
  if (picture == 0)
    t.m_iPictureIndex = -1;
  else if (maps != nullptr)
    t.m_iPictureIndex = maps->GetMapped(QmFileIndexMaps::kPictures, int64_t{picture} - 1);
  else
    t.m_iPictureIndex = MapRead(reader, QmFileIndexMaps::kPictures, int64_t{picture} - 1);
  t.m_ucDimension = static_cast<uint8_t>(dimension);
  QmCstPtr<QmMappingType> mapping;
  if (!ReadPRCMappingType(reader, mapping)) return 0;
  t.SetMappingObject(mapping.Get());
  uint32_t count = 0;
  if (!reader.ReadUnsignedInteger(&t.m_uiMappingAttributes) || !reader.ReadUnsignedInteger(&count))
    return QmStreamFailure(reader, kSource, __LINE__);
  t.m_adMappingAttributesIntensities.SetCapacity(0);
  // Values are appended as they are read, so a count larger than the data ends in a failed read.
  for (uint32_t i = 0; i < count; ++i) {
    double intensity = 0.0;
    if (!reader.ReadDouble(&intensity)) return QmStreamFailure(reader, kSource, __LINE__);
    t.m_adMappingAttributesIntensities.Append(intensity);
  }
  if (!reader.ReadUnsignedInteger(&count)) return QmStreamFailure(reader, kSource, __LINE__);
  t.m_aucMappingAttributesComponents.SetSize(0);
  for (uint32_t i = 0; i < count; ++i) {
    char component = 0;
    if (!reader.ReadCharacter(&component)) return QmStreamFailure(reader, kSource, __LINE__);
    auto value = static_cast<unsigned char>(component);
    // A 21 from stream version 8029 becomes 15, and from 8030 on it stays 21. Other components are
    // taken as stored.
    if (value == 21 && reader.GetVersion() < kComponentVersion) value = 15;
    t.m_aucMappingAttributesComponents.Append(value);
  }
  if (!ReadEnumerated(reader, 5, t.m_uiTextureFunction)) return 0;
  // Tests the value after it was bounded, as the writer does, so an unknown function reads as 0
  // and expects no colour.
  if (t.m_uiTextureFunction == kBlendFunction)
    for (double& c : t.m_adBlendColor)
      if (!reader.ReadDouble(&c)) return QmStreamFailure(reader, kSource, __LINE__);
  for (int pair = 0; pair < 2; ++pair) {
    int32_t source = 0;
    if (!reader.ReadInteger(&source)) return QmStreamFailure(reader, kSource, __LINE__);
    // A source of 12 or more reads as 0 and has no destination.
    t.m_auiBlendParameters[2 * pair] = static_cast<uint32_t>(source) < 12u ? static_cast<uint32_t>(source) : 0u;
    // Reset so that a pair without destination does not keep the one the definition held before.
    t.m_auiBlendParameters[2 * pair + 1] = 0;
    if (t.m_auiBlendParameters[2 * pair] != 0 && !ReadEnumerated(reader, 12, t.m_auiBlendParameters[2 * pair + 1]))
      return 0;
  }
  char mode = 0;
  if (!reader.ReadCharacter(&mode)) return QmStreamFailure(reader, kSource, __LINE__);
  t.m_ucApplyingMode = static_cast<uint8_t>(mode);
  if ((t.m_ucApplyingMode & kAlphaTestMode) != 0) {
    if (!ReadEnumerated(reader, 9, t.m_uiAlphaTestFunction)) return 0;
    if (!reader.ReadDouble(&t.m_dAlphaTestReference)) return QmStreamFailure(reader, kSource, __LINE__);
  }
  if (!ReadEnumerated(reader, 6, t.m_uiWrappingModeS)) return 0;
  if (t.m_ucDimension > 1 && !ReadEnumerated(reader, 6, t.m_uiWrappingModeT)) return 0;
  if (t.m_ucDimension > 2 && !ReadEnumerated(reader, 6, t.m_uiWrappingModeR)) return 0;
  bool transformed = false;
  if (!reader.ReadBoolean(&transformed)) return QmStreamFailure(reader, kSource, __LINE__);
  // Cleared first, so that a false flag or an unknown type code below leaves the definition
  // without a transformation.
  t.SetTextureTransformation(nullptr);
  if (transformed) {
    uint32_t type = 0;
    if (!reader.ReadUnsignedInteger(&type)) return QmStreamFailure(reader, kSource, __LINE__);
    // The code is read here because the transformation's reader starts after it. Another type is
    // skipped through its schema, which keeps the stream aligned for the rest of the definition.
    if (type == kQmPrcTypeTextureTransformation) {
      QmCstPtr<QmTextureTransformation> transformation(new QmTextureTransformation());
      if (!DeserializePRC(*transformation, reader)) return 0;
      t.SetTextureTransformation(transformation.Get());
    } else if (!reader.SkipSchemaContent(type)) {
      return 0;
    }
  }
  return reader.SkipSchemaContent(kQmPrcTypeTextureDefinition);
}

// ---- mapping type ----------------------------------------------------------------------------

uint32_t QmTextureStream::SerializePRC(const QmMappingType* mapping, QmSerialization& writer) {
  // A definition without mapping type is written as an unknown one.
  const uint32_t code = mapping != nullptr && mapping->GetMappingType() <= kOperatorMapping ? mapping->GetMappingType() : 0;
  const auto* op = dynamic_cast<const QmMappingOperator*>(mapping);
  // The reported type and the class must agree. An object that reports 3 without being an operator
  // is written as 0, because code 3 would promise an operator value that it cannot supply.
  if (code == kOperatorMapping && op == nullptr) {
    writer.WriteInteger(0);
    return 1;
  }
  writer.WriteInteger(static_cast<int32_t>(code));
  if (code != kOperatorMapping) return 1;
  const uint32_t value = op->GetOperator();
  // From this version on operator 2 is stored as 3, and 5 or more as 1, which reads back as
  // operator 0. Earlier versions store the value unchanged.
  if (writer.GetKernelVersion() >= kOperatorPlusOneKernelVersion)
    writer.WriteInteger(static_cast<int32_t>(value) < 5 ? static_cast<int32_t>(value) + 1 : 1);
  else
    writer.WriteInteger(static_cast<int32_t>(value));
  QmCartesianTransformation3d* transformation = const_cast<QmCartesianTransformation3d*>(op->GetTransformation());
  writer.WriteBoolean(transformation != nullptr);
  if (transformation != nullptr) {
    // The transformation's writer is a service that has to be installed beforehand. Without it the
    // error is traced and 0 returned, which also ends the write of the definition around it.
    if (TransformationStreamServices().cartesianSerializePRC == nullptr) {
      QmKGeomTraceError(22, kSource, __LINE__, 0);
      return 0;
    }
    transformation->SerializePRC(writer);
  }
  return 1;
}

int QmTextureStream::ReadPRCMappingType(QmDeserialization& reader, QmCstPtr<QmMappingType>& out) {
  out = nullptr;
  int32_t code = 0;
  if (!reader.ReadInteger(&code)) return QmStreamFailure(reader, kSource, __LINE__);
  // Unlike the other readers of this class, this one reads its own code. Negative codes and codes
  // above 3 give a mapping type of 0, so an unknown code still yields an object.
  if (static_cast<uint32_t>(code) != kOperatorMapping) {
    out = new QmMappingType(static_cast<uint32_t>(code) < kOperatorMapping ? static_cast<uint32_t>(code) : 0u);
    return 1;
  }
  auto* op = new QmMappingOperator();
  // out takes the operator before anything else is read, so the early returns below do not leak
  // it.
  out = op;
  int32_t stored = 0;
  bool transformed = false;
  if (!reader.ReadInteger(&stored) || !reader.ReadBoolean(&transformed)) return QmStreamFailure(reader, kSource, __LINE__);
  // Stored 3 gives operator 2. Stored 0 wraps to 4294967295 on the subtraction and so gives 0, as
  // does stored 6, which would be operator 5.
  if (reader.GetKernelVersion() >= kOperatorPlusOneKernelVersion)
    op->m_uiOperator = static_cast<uint32_t>(stored) - 1u < 5u ? static_cast<uint32_t>(stored) - 1u : 0u;
  else
    op->m_uiOperator = static_cast<uint32_t>(stored) < 5u ? static_cast<uint32_t>(stored) : 0u;
  if (!transformed) return 1;
  uint32_t type = 0;
  if (!reader.ReadUnsignedInteger(&type)) return QmStreamFailure(reader, kSource, __LINE__);
  // After another type the operator stays without a transformation, and the result is that of the
  // skip.
  if (type != kCartesianTransformationType) return reader.SkipSchemaContent(type);
  // The transformation's content belongs to the transformations' reader.
  if (TransformationStreamServices().cartesianDeserializePRC == nullptr) return QmStreamFailure(reader, kSource, __LINE__);
  QmCstPtr<QmCartesianTransformation3d> transformation(new QmCartesianTransformation3d());
  if (transformation->DeserializePRC(reader) == 0) return QmStreamFailure(reader, kSource, __LINE__);
  op->SetTransformation(transformation.Get());
  return 1;
}

uint32_t QmTextureStream::PrepareSerializationPRC(const QmMappingType& mapping, QmSerialization& writer) {
  const auto* op = dynamic_cast<const QmMappingOperator*>(&mapping);
  // Needs both the class and the type code, the condition under which SerializePRC writes an
  // operator; other mappings have nothing to register.
  if (op == nullptr || mapping.GetMappingType() != kOperatorMapping) return 1;
  if (auto* transformation = const_cast<QmCartesianTransformation3d*>(op->GetTransformation()))
    transformation->PrepareSerializationPRC(writer);
  // One entry is added per call, without a test for duplicates, so preparing a mapping twice lists
  // its operator twice.
  if (QmSerializationHelper* data = UserDataOrWriteData(writer))
    data->GetGraphicsTables().m_aMappingOperators.push_back(static_cast<int32_t>(op->GetOperator()));
  return 1;
}

// ---- texture transformation --------------------------------------------------------------

uint32_t QmTextureStream::SerializePRC(const QmTextureTransformation& t, QmSerialization& writer) {
  writer.WriteUnsignedInteger(kQmPrcTypeTextureTransformation);
  // The three bits come before the matrix because the reader has to pass them to the content
  // reader, which takes them as arguments.
  writer.WriteBit(t.IsFlipS());
  writer.WriteBit(t.IsFlipT());
  writer.WriteBit(t.Is2D());
  return QmCartesianTransformationContent::WriteCartesianTransformationContent(t.m_sMatrix, writer, t.Is2D(),
                                                                           t.IsFlipS(), t.IsFlipT()) != 0
             ? 1
             : 0;
}

int QmTextureStream::DeserializePRC(QmTextureTransformation& t, QmDeserialization& reader) {
  bool flipS = false, flipT = false, twoD = false;
  if (!reader.ReadBit(&flipS) || !reader.ReadBit(&flipT) || !reader.ReadBit(&twoD))
    return QmStreamFailure(reader, kSource, __LINE__);
  t.m_bFlipS = flipS ? 1 : 0;
  t.m_bFlipT = flipT ? 1 : 0;
  t.m_bIs2D = twoD ? 1 : 0;
  // Starts from a default matrix, so that nothing of the transformation's earlier matrix can
  // remain after the read.
  t.m_sMatrix = QmMatrix();
  if (!QmCartesianTransformationContent::ReadCartesianTransformationContent(t.m_sMatrix, reader, twoD, flipS, flipT))
    return 0;
  return reader.SkipSchemaContent(kQmPrcTypeTextureTransformation);
}

// ---- texture application -----------------------------------------------------------------

void QmTextureStream::RegisterGraphicsReferences(const QmTextureApplication& a, QmSerializationHelper& writeData) {
  a.MarkUsedGraphics(writeData.GetGraphicsTables());
}

uint32_t QmTextureStream::SerializePRC(const QmTextureApplication& a, QmSerialization& writer) {
  writer.WriteUnsignedInteger(kQmPrcTypeTextureApplication, "PRC_TYPE_GRAPH_TextureApplication");
  // The UV domain centre rides as a modeller attribute for the time of the
  // base content.
  QmModellerAttribute centre;
  // The application is changed for a moment although it is passed as const, so it must not be used
  // from another thread during the write.
  auto& entity = const_cast<QmTextureApplication&>(a);
  if (a.HasSurfaceDomainCenterUV()) {
    centre.SetTitle(QmString(kDomainCentreTitle));
    centre.AddReal(a.m_dSurfaceDomainCenterU);
    centre.AddReal(a.m_dSurfaceDomainCenterV);
    AddModellerAttribute(&entity, centre);
  }
  QmGraphicsBaseContent::Write(a, kQmPrcTypeTextureApplication, writer);
  // Undoes the addition above once the base content is out; left in place, the attribute would
  // stay on the application and be added again by the next write.
  if (a.HasSurfaceDomainCenterUV()) RemoveModellerAttribute(&entity, centre);
  // In these four fields -1 wraps to 0 and index 2 is stored as 3.
  writer.WriteUnsignedInteger(static_cast<uint32_t>(a.m_iSupportingMaterialIndex) + 1u);
  writer.WriteUnsignedInteger(static_cast<uint32_t>(a.m_iTextureDefinitionIndex) + 1u);
  writer.WriteUnsignedInteger(static_cast<uint32_t>(a.m_iNextTextureIndex) + 1u);
  writer.WriteUnsignedInteger(static_cast<uint32_t>(a.m_iUVCoordinatesIndex) + 1u);
  return 1;
}

int QmTextureStream::DeserializePRC(QmTextureApplication& a, QmDeserialization& reader) {
  if (!QmGraphicsBaseContent::Read(a, kQmPrcTypeTextureApplication, reader)) return 0;
  // Cleared first: the flag comes back when the attribute is found and well formed.
  a.m_bHasSurfaceDomainCenterUV = 0;
  if (QmModellerAttribute* centre = FindModellerAttribute(&a, kDomainCentreTitle)) {
    // The centre is accepted as exactly two reals, U before V as the writer adds them. An
    // attribute of another shape under this title sets no centre but is removed all the same.
    if (centre->GetValueCount() == 2 && centre->GetValue(0).GetValueType() == kQmAttributeReal &&
        centre->GetValue(1).GetValueType() == kQmAttributeReal) {
      a.m_dSurfaceDomainCenterU = centre->GetValue(0).GetReal();
      a.m_dSurfaceDomainCenterV = centre->GetValue(1).GetReal();
      a.m_bHasSurfaceDomainCenterUV = 1;
    }
    // A copy is passed on, because centre points at an attribute held by the application, and that
    // one is about to be removed.
    const QmModellerAttribute found = *centre;
    RemoveModellerAttribute(&a, found);
  }
  uint32_t values[4] = {0, 0, 0, 0};
  for (uint32_t& v : values)
    if (!reader.ReadUnsignedInteger(&v)) return QmStreamFailure(reader, kSource, __LINE__);
  // Taking 1 turns a stored 0 into -1 by unsigned wrap. Of the four indices the texture definition
  // alone goes through the read map; the other three are kept as the stream has them.
  a.m_iSupportingMaterialIndex = static_cast<int32_t>(values[0] - 1u);
  a.m_iTextureDefinitionIndex =
      values[1] == 0 ? -1 : MapRead(reader, QmFileIndexMaps::kTextureDefinitions, int64_t{values[1]} - 1);
  a.m_iNextTextureIndex = static_cast<int32_t>(values[2] - 1u);
  a.m_iUVCoordinatesIndex = static_cast<int32_t>(values[3] - 1u);
  return reader.SkipSchemaContent(kQmPrcTypeTextureApplication);
}
