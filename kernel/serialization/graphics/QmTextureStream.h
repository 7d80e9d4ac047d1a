#pragma once
// QmTextureStream: pictures (PRC type 703), texture definitions (712)
// with their mapping type and texture transformation (713), and texture
// applications (711), the material kind that applies a texture definition
// on a generic material.
//
// A picture's bytes are not in its record: the record holds the position +
// 1 of its data in the file structure's uncompressed files, which the
// pre-pass registers (one entry per pixel array and raw-or-encoded form)
// and the globals section writes after the header, raw bitmaps deflated.
// Reading gives every picture that names a file a copy of its bytes as
// they are (encoded files are never decoded here); a raw bitmap is
// inflated first and must hold width x height x bytes per pixel. The
// copies for pictures that name a file named before are bounded per read.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmCstPtr.h"

class QmPicture;
class QmTextureDefinition;
class QmTextureApplication;
class QmMappingType;
class QmTextureTransformation;
class QmSerialization;
class QmDeserialization;
class QmSerializationHelper;
class QmFileIndexMaps;

inline constexpr uint32_t kQmPrcTypePicture = 703;
inline constexpr uint32_t kQmPrcTypeTextureApplication = 711;
inline constexpr uint32_t kQmPrcTypeTextureDefinition = 712;
inline constexpr uint32_t kQmPrcTypeTextureTransformation = 713;

class QM_KERNEL_API QmTextureStream {
 public:
  // ---- picture, 703: base content, the PRC format (in-memory - 2), the
  // uncompressed-file position + 1 (0 when not registered), width, height.
  static uint32_t PrepareSerializationPRC(const QmPicture& picture, QmSerialization& writer);
  static uint32_t SerializePRC(const QmPicture& picture, QmSerialization& writer);
  static int DeserializePRC(QmPicture& picture, QmDeserialization& reader);

  // ---- texture definition, 712. The picture is written as its position in
  // the write data's picture table + 1 and read back through the read
  // data's picture map; out-of-range enumerated values read as 0.
  static uint32_t PrepareSerializationPRC(const QmTextureDefinition& definition, QmSerialization& writer);
  // Registers the definition's picture with the write data.
  static void RegisterGraphicsReferences(const QmTextureDefinition& definition, QmSerializationHelper& writeData);
  static uint32_t SerializePRC(const QmTextureDefinition& definition, QmSerialization& writer);
  // maps, when given, stand in for the read data's index maps.
  static int DeserializePRC(QmTextureDefinition& definition, QmDeserialization& reader,
                            const QmFileIndexMaps* maps = nullptr);

  // ---- mapping type record: the code, for an operator (3) its value and
  // its optional Cartesian transformation (202). Codes above 3 read as a
  // plain mapping type 0.
  static uint32_t SerializePRC(const QmMappingType* mapping, QmSerialization& writer);
  static int ReadPRCMappingType(QmDeserialization& reader, QmCstPtr<QmMappingType>& out);
  // The operator value of the pre-pass's list of used mapping operators.
  static uint32_t PrepareSerializationPRC(const QmMappingType& mapping, QmSerialization& writer);

  // ---- texture transformation, 713: type code, flip S, flip T, 2D, the
  // Cartesian content.
  static uint32_t SerializePRC(const QmTextureTransformation& transformation, QmSerialization& writer);
  static int DeserializePRC(QmTextureTransformation& transformation, QmDeserialization& reader);

  // ---- texture application, 711: base content (with the UV domain centre
  // as the modeller attribute "SurfaceDomainCenterUV"), material, texture
  // definition, next texture and UV set, each + 1. Material and next
  // texture are read as file positions (the globals section maps them);
  // the texture definition through the read data's map.
  static void RegisterGraphicsReferences(const QmTextureApplication& application, QmSerializationHelper& writeData);
  static uint32_t SerializePRC(const QmTextureApplication& application, QmSerialization& writer);
  static int DeserializePRC(QmTextureApplication& application, QmDeserialization& reader);
};
