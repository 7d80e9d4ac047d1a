/*
 * Keeps token descriptions by type number and moves the whole table to and from a stream. The
 * schema owns the descriptions through m_entries, and lookups hand out borrowed pointers. Write
 * and Deserialize must agree on one layout: the number of types, then for each its type number,
 * its token count and its tokens. Once a table is loaded, SkipTypeContent runs the tokens of a
 * type over the reader.
 */
#include "qmkgeom/QmgSchema.h"

#include <new>

#include "qmkgeom/QmKGeomTrace.h"
#include "qmkgeom/QmgDeserialization.h"
#include "qmkgeom/QmgSerialization.h"

namespace {
constexpr const char16_t* kSource = u"qmkgeom/schema";
}

QmgSchema::QmgSchema() = default;
QmgSchema::~QmgSchema() = default;

QmgSchemaDescription* QmgSchema::FindTypeEntry(QmgSchema* schema, uint32_t type) {
  if (schema == nullptr) return nullptr;
  auto it = schema->m_entries.find(type);
  return it == schema->m_entries.end() ? nullptr : it->second.get();
}

bool QmgSchema::HasTypeDescription(const QmgSchema* schema, uint32_t type) {
  return schema != nullptr && schema->m_entries.count(type) != 0;
}

// Takes ownership of record only when it returns true; on false it still belongs to the caller.
// Replacing a type deletes its old description, so pointers to it from FindTypeEntry go stale.
bool QmgSchema::AddTypeDescription(QmgSchema* schema, uint32_t type, QmgSchemaDescription* record) {
  if (schema == nullptr || record == nullptr) return false;
  auto it = schema->m_entries.find(type);
  if (it != schema->m_entries.end()) {
    // Resetting the unique_ptr to the pointer it already holds would delete the record and leave
    // it dangling.
    if (it->second.get() != record) it->second.reset(record);
    return true;
  }
  schema->m_entries.emplace(type, std::unique_ptr<QmgSchemaDescription>(record));
  return true;
}

void QmgSchema::Write(const QmgSchema* schema, QmgSerialization& writer) {
  // A null schema goes out as an empty table, so the reader still finds a valid count.
  if (schema == nullptr) {
    writer.WriteUnsignedInteger(0);
    return;
  }
  // A single type 88 with tokens {20, 5} is written as 1, 88, 2, 20, 5.
  writer.WriteUnsignedInteger(static_cast<uint32_t>(schema->m_entries.size()));
  for (const auto& [type, record] : schema->m_entries) {
    writer.WriteUnsignedInteger(type);
    const std::vector<uint32_t>& tokens = record->GetTokens();
    writer.WriteUnsignedInteger(static_cast<uint32_t>(tokens.size()));
    for (uint32_t w : tokens) writer.WriteUnsignedInteger(w);
  }
}

bool QmgSchema::Deserialize(QmgSchema* schema, QmgDeserialization& reader) {
  if (schema == nullptr) return false;
  schema->m_entries.clear();
  uint32_t count;
  if (!reader.ReadUnsignedInteger(&count)) return false;
  if (count > kQmgSchemaMaxTypes) {
    reader.SetErrorOnce(kQmgStreamCorrupt);
    QmKGeomTraceError(kQmgStreamCorrupt, kSource, __LINE__, 0);
    return false;
  }
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t type, n;
    if (!reader.ReadUnsignedInteger(&type) || !reader.ReadUnsignedInteger(&n)) return false;
    // A repeated type makes the stream corrupt, where AddTypeDescription would replace the entry.
    if (n > kQmgSchemaMaxTokens || schema->m_entries.count(type) != 0) {
      reader.SetErrorOnce(kQmgStreamCorrupt);
      QmKGeomTraceError(kQmgStreamCorrupt, kSource, __LINE__, 0);
      schema->m_entries.clear();
      return false;
    }
    std::vector<uint32_t> tokens;
    for (uint32_t k = 0; k < n; ++k) {  // grows with the words really read
      uint32_t w;
      if (!reader.ReadUnsignedInteger(&w)) {
        schema->m_entries.clear();
        return false;
      }
      tokens.push_back(w);
    }
    auto* record = new (std::nothrow) QmgSchemaDescription;
    if (record == nullptr) {
      reader.SetErrorOnce(kQmgStreamNoMemory);
      return false;
    }
    record->SetTokens(std::move(tokens));
    schema->m_entries.emplace(type, std::unique_ptr<QmgSchemaDescription>(record));
  }
  return true;
}

bool QmgSchema::SkipTypeContent(const QmgSchema* schema, uint32_t type, QmgDeserialization& reader) {
  if (schema == nullptr) return true;
  auto it = schema->m_entries.find(type);
  // With no entry or no tokens the call succeeds and leaves the reader where it was.
  if (it == schema->m_entries.end() || it->second->GetTokens().empty()) return true;
  const std::vector<uint32_t>& tokens = it->second->GetTokens();
  if (!reader.ExecuteSchemaTokens(tokens.data(), static_cast<uint32_t>(tokens.size()))) {
    QmKGeomTraceError(0xFFFFFFFFu, kSource, __LINE__, 0);
    return false;
  }
  return true;
}

// The pointers stay owned by the schema and are valid only while their entries remain.
std::vector<std::pair<uint32_t, const QmgSchemaDescription*>> QmgSchema::GetTypeDescriptions() const {
  std::vector<std::pair<uint32_t, const QmgSchemaDescription*>> out;
  for (const auto& [type, record] : m_entries) out.emplace_back(type, record.get());
  return out;
}
