/*
 * Maps entity type codes to class names and replaceable reader functions. The table is built from
 * the .def list with no readers set; SetReader has to install one before ReadAndDrop can read that
 * type. Lookups share one binary search, so the list must stay in ascending code order.
 */
#include "serialization/QmSchemaEntityReaders.h"

#include <algorithm>
#include <iterator>

#include "qmkgeom/QmKGeomTrace.h"
#include "qmkgeom/QmgStream.h"
#include "serialization/QmDeserialization.h"

namespace {

struct Row {
  uint32_t type;
  const char* className;
  QmSchemaEntityReader reader;
};

#define QM_SCHEMA_ENTITY_TYPE(code, name) {code, name, nullptr},
Row g_rows[] = {
#include "serialization/QmSchemaEntityTypes.def"
};
#undef QM_SCHEMA_ENTITY_TYPE

Row* FindRow(uint32_t type) {
  Row* end = std::end(g_rows);
  Row* at = std::lower_bound(std::begin(g_rows), end, type, [](const Row& r, uint32_t t) { return r.type < t; });
  return at != end && at->type == type ? at : nullptr;
}

// Checks the order FindRow depends on; if it is broken, GetTypeCount reports 0.
const bool kRowsSorted = [] {
  return std::is_sorted(std::begin(g_rows), std::end(g_rows),
                        [](const Row& a, const Row& b) { return a.type < b.type; });
}();

}  // namespace

bool QmSchemaEntityReaders::IsKernelType(uint32_t type) { return FindRow(type) != nullptr; }

uint32_t QmSchemaEntityReaders::GetTypeCount() { return kRowsSorted ? static_cast<uint32_t>(std::size(g_rows)) : 0; }

const char* QmSchemaEntityReaders::GetClassName(uint32_t type) {
  const Row* row = FindRow(type);
  return row != nullptr ? row->className : nullptr;
}

QmSchemaEntityReader QmSchemaEntityReaders::GetReader(uint32_t type) {
  const Row* row = FindRow(type);
  return row != nullptr ? row->reader : nullptr;
}

// A null result means either an unknown type or a row that had no reader yet.
QmSchemaEntityReader QmSchemaEntityReaders::SetReader(uint32_t type, QmSchemaEntityReader reader) {
  Row* row = FindRow(type);
  if (row == nullptr) return nullptr;
  QmSchemaEntityReader previous = row->reader;
  row->reader = reader;
  return previous;
}

bool QmSchemaEntityReaders::ReadAndDrop(QmDeserialization& reader, uint32_t type, bool& handled) {
  // An unknown type returns true with handled false, and nothing is read from the stream.
  handled = false;
  const Row* row = FindRow(type);
  if (row == nullptr) return true;
  handled = true;
  // A known type without a reader fails like a failed read, since its data cannot be skipped here.
  if (row->reader == nullptr || !row->reader(reader)) {
    reader.SetErrorOnce(kQmgStreamCorrupt);
    QmKGeomTraceError(0xFFFFFFFFu, u"serialization/deserializationschema", __LINE__, 0);
    return false;
  }
  return true;
}
