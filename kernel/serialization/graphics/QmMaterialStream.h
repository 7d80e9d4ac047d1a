#pragma once
// QmMaterialStream: materials in PRC form (the generic material, type
// 702; texture applications are QmTextureStream's) and in the native form
// (kinds 0 generic, 3 and 16 the two vendor kinds that exist only there),
// with the factories that the globals section uses to create a material or
// a fill pattern from its type code.
//
// Colour indexes are read and written as the material holds them (file
// positions in a file's tables).
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmCstPtr.h"

class QmMaterial;
class QmMaterialGeneric;
class QmPattern;
class QmSerialization;
class QmDeserialization;

inline constexpr uint32_t kQmPrcTypeMaterial = 702;

class QM_KERNEL_API QmMaterialStream {
 public:
  // ---- generic material, PRC: type code 702, base content, four colour
  // indexes + 1, shininess and four alphas; versions 15029 to 15082 carry
  // reserved Doubles of -1.0.
  static uint32_t SerializePRC(const QmMaterialGeneric& material, QmSerialization& writer);
  static int DeserializePRC(QmMaterialGeneric& material, QmDeserialization& reader);

  // ---- any material in PRC form: the generic material and the texture
  // application; other kinds have no PRC form (0, nothing written).
  static uint32_t SerializeAnyPRC(const QmMaterial& material, QmSerialization& writer);

  // ---- native form: the kind, from 5286 the name, the kind's content.
  static uint32_t Serialize(const QmMaterial& material, QmSerialization& writer);

  // ---- factories (out is null until an object is made). ReadPRCMaterial
  // reads an UnsignedInteger code: 702 generic, 711 texture application,
  // any other code is skipped through the schema and makes nothing.
  static int ReadPRCMaterial(QmDeserialization& reader, QmCstPtr<QmMaterial>& out);
  // 723 dotting, 724 hatching, 725 solid, 726 vector-picture pattern; the
  // content readers of fill patterns belong to the drawings and are not
  // built yet: a fill pattern fails with error 1 (other codes are skipped
  // through the schema).
  static int ReadPRCFillPattern(QmDeserialization& reader, QmCstPtr<QmPattern>& out);
  // An Integer kind: 0 generic, 3 and 16 the vendor kinds (vendorKind
  // set); any other kind fails with error 1.
  static int ReadNativeMaterial(QmDeserialization& reader, QmCstPtr<QmMaterial>& out, bool& vendorKind);
};
