#pragma once
// QmStoredTessDataRecord: the native records of the stored tessellations
// (streams below 6300, and entity streams): the class's type id, then the
// content of its bases and its own, base first. Coordinates, normals and
// texture coordinates travel as doubles; wire and triangulated indexes as
// UnsignedInteger from 6300 (Integer below); a face record carries its
// styles, face word, identifiers, wires, used entities, triangles, vertex
// colours (from 6158), bounding sphere and texture index count (from
// 6278). The forms by version are in the source.
//
// The poly-face classes add their pending poly-B-rep data: the array its
// entries (sharing the first entry's pool from 5081), their styles and
// behaviours and the converted flag; the raw form (from 5123; below it the
// data is converted into the face record before writing) the data and its
// style, and the converted flag. Pending data whose indexes leave its pool
// is refused on reading. The 2D wire class adds its default wire record
// and its other wire records (each its start, its codes as UnsignedInteger
// and its two totals); the objects its entries name stay out of the record.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmCstPtr.h"
#include "core/QmMemoryManageableObject.h"

class QmAnyTessData;
class QmAnyTessDataPointer;
class QmSerialization;
class QmDeserialization;
class QmSerializationHelper;
struct QmStoredFaceTessData;

class QM_KERNEL_API QmStoredTessDataRecord {
 public:
  // Whether the class has a record here.
  static bool HasRecord(const QmAnyTessData& tessellation);
  // TypeId and content; 1, or 0 (nothing written) without a record.
  static uint32_t Serialize(QmAnyTessData& tessellation, QmSerialization& writer);
  // The content (the id was read by the caller). Non-zero on success; a
  // wire class in a stream of 6300 or later gives 0 without a stream error.
  static int Deserialize(QmAnyTessData& tessellation, QmDeserialization& reader);
  // Registers the styles of the face records.
  static uint32_t PrepareSerialization(QmAnyTessData& tessellation, QmSerializationHelper& writeData);

  // Reads the type (an internal id below 6300, a PRC type code from 6300)
  // and the tessellation it names: a stored class by its native record, a
  // PRC tessellation (172, 175, 176) by its PRC content. Id 0 below 6300:
  // success and none. out receives the object before its content is read.
  // Non-zero on success; an unknown type sets stream error 1.
  static int ReadNativeTessellation(QmDeserialization& reader, QmCstPtr<QmMemoryManageableObject>& out);

  // A face record in place.
  static void WriteFace(const QmStoredFaceTessData& face, QmSerialization& writer);
  // maxColourBytes bounds the colour block the record may declare.
  static int ReadFace(QmStoredFaceTessData& face, QmDeserialization& reader, uint64_t maxColourBytes);

  // A reference to a stored tessellation, written without type id: its
  // number in the writer's tessellation table + 1 (0 for none or
  // unregistered) and the pointer's number. Reading takes the tessellation
  // read under that number when it is a stored one, else none.
  static void SerializePointer(const QmAnyTessDataPointer& pointer, QmSerialization& writer);
  static int DeserializePointer(QmAnyTessDataPointer& pointer, QmDeserialization& reader);

  // The identifier pair by version (see the source).
  static void WriteIdentifierPair(QmSerialization& writer, const uint32_t pair[2]);
  static int ReadIdentifierPair(QmDeserialization& reader, uint32_t pair[2]);

 private:
  static int ReadNativeByType(QmDeserialization& reader, QmCstPtr<QmMemoryManageableObject>& out);
};
