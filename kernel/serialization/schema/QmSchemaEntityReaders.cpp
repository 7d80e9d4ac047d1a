/*
 * Maps a PRC type code to a function that consumes one entity of that type, so that a read driven
 * by a schema can move past it. Rows start without readers; SetReader fills them, and ReadAndDrop
 * uses the row's function or falls back to the PRC entity factory. The lookups share one mutable
 * table, which the binary search needs in ascending type order.
 */
#include "serialization/schema/QmSchemaEntityReaders.h"

#include <algorithm>
#include <iterator>
#include <new>

#include "core/QmCstPtr.h"
#include "core/QmPRCAllBase.h"
#include "qmkgeom/QmKGeomTrace.h"
#include "qmkgeom/QmgStream.h"
#include "serialization/stream/QmDeserialization.h"
#include "serialization/prc/QmPRCEntityFactory.h"
#include "serialization/schema/QmSchemaScratchRead.h"

namespace {

struct Row {
  uint32_t type;
  const char* className;
  QmSchemaEntityReader reader;
};

#define QM_SCHEMA_ENTITY_TYPE(code, name) {code, name, nullptr},
Row g_rows[] = {
#include "serialization/schema/QmSchemaEntityTypes.def"
};
#undef QM_SCHEMA_ENTITY_TYPE

// The search gives the first row not below the type, so equality must still be tested: with
// neighbours 3 and 141, looking for 100 lands on 141 and yields null.
Row* FindRow(uint32_t type) {
  Row* end = std::end(g_rows);
  Row* at = std::lower_bound(std::begin(g_rows), end, type, [](const Row& r, uint32_t t) { return r.type < t; });
  return at != end && at->type == type ? at : nullptr;
}

const bool kRowsSorted = [] {
  return std::is_sorted(std::begin(g_rows), std::end(g_rows),
                        [](const Row& a, const Row& b) { return a.type < b.type; });
}();

}  // namespace

bool QmSchemaEntityReaders::IsKernelType(uint32_t type) { return FindRow(type) != nullptr; }

// A count of 0 reports a table out of order, where FindRow could miss listed types.
uint32_t QmSchemaEntityReaders::GetTypeCount() { return kRowsSorted ? static_cast<uint32_t>(std::size(g_rows)) : 0; }

const char* QmSchemaEntityReaders::GetClassName(uint32_t type) {
  const Row* row = FindRow(type);
  return row != nullptr ? row->className : nullptr;
}

QmSchemaEntityReader QmSchemaEntityReaders::GetReader(uint32_t type) {
  const Row* row = FindRow(type);
  return row != nullptr ? row->reader : nullptr;
}

// Null comes back both for an unlisted type and for a listed one that had no reader. Setting null
// returns a type to the factory route.
QmSchemaEntityReader QmSchemaEntityReaders::SetReader(uint32_t type, QmSchemaEntityReader reader) {
  Row* row = FindRow(type);
  if (row == nullptr) return nullptr;
  QmSchemaEntityReader previous = row->reader;
  row->reader = reader;
  return previous;
}

namespace {

// A listed type without a reader of its own is read by its class's row of
// the PRC entity factory when a subsystem registered one.
bool ReadThroughFactory(QmDeserialization& reader, uint32_t type) {
  const QmPRCEntityClass* row = QmPRCEntityFactory::Find(type);
  if (row == nullptr || row->read == nullptr) return false;
  QmPRCAllBase* entity = nullptr;
  try {
    entity = row->create();
  } catch (const std::bad_alloc&) {
    return false;
  }
  // Held before the read starts, so the entity is released whether the read succeeds or fails.
  QmCstPtr<QmPRCAllBase> scratch(entity);
  return entity != nullptr && row->read(*entity, reader) != 0;
}

}  // namespace

bool QmSchemaEntityReaders::ReadAndDrop(QmDeserialization& reader, uint32_t type, bool& handled) {
  handled = false;
  const Row* row = FindRow(type);
  // True here means only that no read was tried: the entity's content is still in the stream, so
  // callers must check handled.
  if (row == nullptr) return true;
  handled = true;
  bool ok = false;
  {
    // The entity is read into scratch read data and dropped with it.
    QmSchemaScratchRead scratch(reader);
    // The row's own reader takes precedence; the factory is asked only when there is none.
    ok = row->reader != nullptr ? row->reader(reader) : ReadThroughFactory(reader, type);
  }
  if (!ok) {
    reader.SetErrorOnce(kQmgStreamCorrupt);
    QmKGeomTraceError(0xFFFFFFFFu, u"serialization/deserializationschema", __LINE__, 0);
    return false;
  }
  return true;
}
