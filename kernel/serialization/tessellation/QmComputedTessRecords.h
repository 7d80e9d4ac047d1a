#pragma once
// QmComputedTessRecords: the native records of the computed tessellations
// (point pools, QmTessData, QmWireframeTessData, QmSolidFaceTessData and its
// closed variant, stripes and stripe arrays). A record is the class's type
// id, then its content, base first:
//   pool (1000085)      split count, number of coordinates (the used length
//                       when set), the coordinates as Doubles; a normalized
//                       pool (1000086) then its normal count and normals
//   tess data (1000081) the pool's whole record (0 for none) unless the
//                       writer is tessellation-only; the wireframe class is
//                       1000088 from 2281 (1000081 below) with that content
//   solid face (1000082) part A: tess data, face index, graphics style
//                       (its position in the file's style table, -1 none),
//                       face word (Character with the style's transparency
//                       from 4181 to 5285), identifier pair (from 4181),
//                       face flag, loops and their markers; part B: the
//                       three further stripe sets, two counters, from 5159
//                       two doubles, the process-wide maximum, four doubles
//                       and a flag; part C: triangles, from 4127 strips;
//                       from 4127 a trailing byte
//   closed face (1000083) the face, then its closing stripe sets and numbers
// A tessellation-only writer in transfer mode 0 leaves out parts B and C
// (and the closing sets), in mode 1 part A; a server-stream reader in the
// same mode skips the same parts and reads a second part into the objects
// the first one made. Readers set stream error 1 on a failed or malformed
// field (2 when an object cannot be made) and return 0.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmCstPtr.h"

class QmSerialization;
class QmDeserialization;
class QmSerializationHelper;
class QmPoolOfPoints;
class QmTessData;
class QmWireframeTessData;
class QmSolidFaceTessData;
class QmArrayOfStripes;
class QmStripe;

// How a writer sends tessellations: tessellation-only writers (the model
// file server's) send parts by transfer mode and may quantise points
// (a point tolerance other than the largest double).
struct QM_KERNEL_API QmTessWriteMode {
  static constexpr double kNoQuantisation = 1.7976931348623157e308;
  // Tessellation-only with its mode for a QmTessSerialization, otherwise
  // everything is written.
  static QmTessWriteMode Of(const QmSerialization& writer);

  bool m_bTessellationOnly = false;
  uint32_t m_uiTransferMode = 2;
  double m_dPointTolerance = kNoQuantisation;

  bool WritesPartA() const { return !m_bTessellationOnly || m_uiTransferMode != 1; }
  bool WritesRest() const { return !m_bTessellationOnly || m_uiTransferMode != 0; }
};

// How a reader takes tessellations: a server-stream reader reads the parts
// of its transfer mode (which the graphic-parameter record sets); the
// kernel's own readers read everything.
struct QM_KERNEL_API QmTessReadMode {
  bool m_bServerStream = false;
  uint32_t m_uiTransferMode = 2;

  bool ReadsPartA() const { return !m_bServerStream || m_uiTransferMode != 1; }
  bool ReadsRest() const { return !m_bServerStream || m_uiTransferMode != 0; }
};

class QM_KERNEL_API QmComputedTessRecords {
 public:
  static constexpr uint32_t kTessDataTypeId = 1000081;
  static constexpr uint32_t kSolidFaceTypeId = 1000082;
  static constexpr uint32_t kClosedFaceTypeId = 1000083;
  static constexpr uint32_t kPoolTypeId = 1000085;
  static constexpr uint32_t kNormalizedPoolTypeId = 1000086;
  static constexpr uint32_t kWireframeTypeId = 1000088;
  static constexpr uint32_t kWireframeVersion = 2281;
  static constexpr uint32_t kStripeFlagVersion = 2331;
  static constexpr uint32_t kStripsVersion = 4127;
  static constexpr uint32_t kIdentifierVersion = 4181;
  static constexpr uint32_t kExtraValuesVersion = 5159;
  static constexpr uint32_t kFaceWordVersion = 5286;

  // A pool's whole record; TypeId 0 for none.
  static void WritePool(const QmPoolOfPoints* pool, QmSerialization& writer);
  // A tessellation-only writer sends the coordinates of its transfer mode's
  // part (mode 0 the first split-count floats, mode 1 the rest) in the
  // plain 64-bit form that server-stream readers take.
  static void WritePool(const QmPoolOfPoints* pool, QmSerialization& writer, const QmTessWriteMode& mode);
  // TypeId 0: none (success); 1000085 or 1000086: a new pool with its
  // content; any other id fails.
  static int ReadPool(QmDeserialization& reader, QmCstPtr<QmPoolOfPoints>& out);
  static int ReadPool(QmDeserialization& reader, QmCstPtr<QmPoolOfPoints>& out, const QmTessReadMode& mode);
  // The pool's content into an existing pool (server-stream reader: the
  // parts of its mode).
  static int ReadPoolContent(QmPoolOfPoints& pool, QmDeserialization& reader, const QmTessReadMode& mode);

  // The QmTessData content every computed record starts with.
  static void WriteTessDataContent(const QmTessData& tessellation, QmSerialization& writer,
                                   const QmTessWriteMode& mode);
  static int ReadTessDataContent(QmTessData& tessellation, QmDeserialization& reader, const QmTessReadMode& mode);

  // A computed tessellation's whole record (wireframe, face, closed face,
  // or the plain tess data). 1.
  static uint32_t Serialize(const QmTessData& tessellation, QmSerialization& writer, const QmTessWriteMode& mode);
  // The content after the type id (the object made from it by the caller).
  static int Deserialize(QmTessData& tessellation, QmDeserialization& reader, const QmTessReadMode& mode);
  // Registers the face's graphics style.
  static uint32_t PrepareSerialization(const QmTessData& tessellation, QmSerializationHelper& writeData);

  static void WriteStripes(const QmArrayOfStripes& stripes, QmSerialization& writer);
  static int ReadStripes(QmArrayOfStripes& stripes, QmDeserialization& reader);
  static void WriteStripe(const QmStripe& stripe, QmSerialization& writer);
  static int ReadStripe(QmStripe& stripe, QmDeserialization& reader);

  // The style as a position in the file's style table at every version
  // (Integer, -1 none); read back through the file read data's style map
  // (65535 for -1 and for positions the map does not name).
  static void WriteStylePosition(QmSerialization& writer, uint16_t style);
  static int ReadStylePosition(QmDeserialization& reader, uint16_t& style);
};
