#pragma once
// QmLineStyleStream: line styles (PRC type 701), the line-style table,
// line patterns (721) and RGB colour records, in PRC and native form.
//
// Readers read what the stream holds: colour, material and pattern
// positions stay file positions; the globals section maps them to the
// session once the file's tables are read (QmFileIndexMaps). A PRC reader
// is entered after the type code was read and ends by skipping what the
// file's schema declares beyond the known fields.
#include <cstdint>

#include "base/QmKernelExport.h"

class QmCategory1LineStyle;
class QmCategory1LineStyles;
class QmLinePattern;
class QmRgbColor;
class QmSerialization;
class QmDeserialization;

inline constexpr uint32_t kQmPrcTypeLineStyle = 701;
inline constexpr uint32_t kQmPrcTypeLinePattern = 721;

class QM_KERNEL_API QmLineStyleStream {
 public:
  // ---- line style, PRC: type code 701, base content, width, pattern,
  // colour or material, transparency, from 7031 the three additional bytes.
  static uint32_t SerializePRC(const QmCategory1LineStyle& style, QmSerialization& writer);
  static int DeserializePRC(QmCategory1LineStyle& style, QmDeserialization& reader);
  // ---- line style, native form (below 5286 the dashes inline, the colour
  // stored as its number).
  static uint32_t Serialize(const QmCategory1LineStyle& style, QmSerialization& writer);
  static int Deserialize(QmCategory1LineStyle& style, QmDeserialization& reader);

  // ---- the table: a count, then the entries. PRC reading skips entries
  // whose type code is not 701 (through the schema) and appends the others.
  static uint32_t SerializePRC(const QmCategory1LineStyles& table, QmSerialization& writer);
  static int DeserializePRC(QmCategory1LineStyles& table, QmDeserialization& reader);
  static uint32_t Serialize(const QmCategory1LineStyles& table, QmSerialization& writer);
  static int Deserialize(QmCategory1LineStyles& table, QmDeserialization& reader);

  // ---- line pattern, PRC: type code 721, base content, lengths, phase,
  // real-length bit.
  static uint32_t SerializePRC(const QmLinePattern& pattern, QmSerialization& writer);
  static int DeserializePRC(QmLinePattern& pattern, QmDeserialization& reader);

  // ---- RGB colour record: three Doubles (stored as floats), below 5286
  // the basic-colour number that readers drop.
  static uint32_t Serialize(const QmRgbColor& colour, QmSerialization& writer);
  static int Deserialize(QmRgbColor& colour, QmDeserialization& reader);
};
