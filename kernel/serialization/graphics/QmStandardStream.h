#pragma once
// QmStandardStream: the native records of drafting standards inside PRC
// streams: standard sets (QmNorme) that a product occurrence refers to,
// the standards (QmStandard, QmStandardGeneral) that a file structure's
// globals list, and the standards' typed attributes. Each record is a
// TypeId and its content; the type id 10000 stands for an absent object.
//
// A standard set holds positions in the session's table of standards; the
// stream holds positions in its own table instead (built by the pre-pass
// in the write data, QmFileGraphicsTables::RegisterStandard) and the
// reader maps them back through the read data's map (kStandards).
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmCstPtr.h"

class QmNorme;
class QmStandard;
class QmStandardAttrib;
class QmSerialization;
class QmDeserialization;

inline constexpr uint32_t kQmAbsentStandardRecord = 10000;
// Child standards nest at most this many levels below the standard read
// or written: the reader refuses a deeper record (stream error 1) and the
// writer does not write one (the writer's error set).
inline constexpr uint32_t kQmMaxStandardNesting = 256;

class QM_KERNEL_API QmStandardStream {
 public:
  // ---- standard set: 1001530, name, count, stream positions.
  static uint32_t Serialize(const QmNorme& set, QmSerialization& writer);
  static int Deserialize(QmNorme& set, QmDeserialization& reader);
  // Registers the set's positions with the write data.
  static uint32_t PrepareSerialization(const QmNorme& set, QmSerialization& writer);
  // A set, or the type id 10000 for none.
  static uint32_t SerializeOptional(const QmNorme* set, QmSerialization& writer);

  // ---- standards: 1001532 (general: children, name, attributes) or
  // 1001531 (plain: children). Null writes the type id 10000.
  static uint32_t Serialize(const QmStandard* standard, QmSerialization& writer);
  static int Deserialize(QmStandard& standard, QmDeserialization& reader);

  // ---- attributes: the class's type id, the name, the value. Null writes
  // the type id 10000.
  static uint32_t Serialize(const QmStandardAttrib* attribute, QmSerialization& writer);
  static int Deserialize(QmStandardAttrib& attribute, QmDeserialization& reader);

  // ---- factories: a type id; 10000 gives no object and success, a known
  // id makes and reads the object, any other id fails (traced, error 1).
  static int ReadNorme(QmDeserialization& reader, QmCstPtr<QmNorme>& out);
  static int ReadStandard(QmDeserialization& reader, QmCstPtr<QmStandard>& out);
  static int ReadStandardAttrib(QmDeserialization& reader, QmCstPtr<QmStandardAttrib>& out);

 private:
  // The same at a depth of nesting (the standards that hold this one).
  static uint32_t WriteStandard(const QmStandard* standard, uint32_t depth, QmSerialization& writer);
  static int ReadStandardAt(QmDeserialization& reader, QmCstPtr<QmStandard>& out, uint32_t depth);
  static int ReadStandardContent(QmStandard& standard, uint32_t depth, QmDeserialization& reader);
};
