#pragma once
// The schema table of a file structure (or of the model file): one
// description per PRC type, and the PRC version the described content
// needs (for the minimal version for reading of the file).
//
// Section encoding (ISO 14739-1 schema): UnsignedInteger number of
// descriptions; each: UnsignedInteger PRC type, UnsignedInteger number of
// token words, that many UnsignedInteger words. Description strings and
// the counter stay in memory (the format has no place for them); the
// version list of a record read back is rebuilt from its BeginVersionBlock
// tokens. Readers refuse more than kQmgSchemaMaxTypes descriptions or
// kQmgSchemaMaxTokens words in one description (error 1), and a type
// described twice (error 1).
#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "qmkgeom/QmKGeomExport.h"
#include "qmkgeom/QmgSchemaDescription.h"

class QmgSerialization;
class QmgDeserialization;

inline constexpr uint32_t kQmgSchemaMaxTypes = 1u << 16;
inline constexpr uint32_t kQmgSchemaMaxTokens = 1u << 20;
inline constexpr uint32_t kQmgSchemaBaseVersion = 7094;

class QMKGEOM_API QmgSchema {
 public:
  QmgSchema();
  QmgSchema(const QmgSchema&) = delete;
  QmgSchema& operator=(const QmgSchema&) = delete;
  ~QmgSchema();

  // The record of a type, or null.
  static QmgSchemaDescription* FindTypeEntry(QmgSchema* schema, uint32_t type);
  static bool HasTypeDescription(const QmgSchema* schema, uint32_t type);
  // The table takes the record (allocated with new); a record already there
  // for the type is replaced. False for a null schema or record.
  static bool AddTypeDescription(QmgSchema* schema, uint32_t type, QmgSchemaDescription* record);
  // Writes the schema section; the writer's error shows failures.
  static void Write(const QmgSchema* schema, QmgSerialization& writer);
  // Reads a schema section, replacing the table's content; non-zero on success.
  static bool Deserialize(QmgSchema* schema, QmgDeserialization& reader);
  static bool Read(QmgSchema* schema, QmgDeserialization& reader) { return Deserialize(schema, reader); }
  // Reads and drops what the table declares for a type: runs its token
  // list through the reader's ExecuteSchemaTokens. A type without a
  // description has nothing to skip (success).
  static bool SkipTypeContent(const QmgSchema* schema, uint32_t type, QmgDeserialization& reader);

  void SetRequiredVersion(uint32_t version) { m_uiRequiredVersion = version; }
  uint32_t GetRequiredVersion() const { return m_uiRequiredVersion; }
  // The records by ascending type.
  std::vector<std::pair<uint32_t, const QmgSchemaDescription*>> GetTypeDescriptions() const;
  uint32_t GetCount() const { return static_cast<uint32_t>(m_entries.size()); }
  void Clear() { m_entries.clear(); }
  // Exchanges the records and required versions of two tables (nothing is
  // copied).
  void Swap(QmgSchema& other) noexcept {
    m_entries.swap(other.m_entries);
    std::swap(m_uiRequiredVersion, other.m_uiRequiredVersion);
  }

 private:
  std::map<uint32_t, std::unique_ptr<QmgSchemaDescription>> m_entries;
  uint32_t m_uiRequiredVersion = kQmgSchemaBaseVersion;
};
