#pragma once
// The column operations shared by the markup formatting tables: find or
// add by identity, find by identity, get by index, find an equal entry,
// and the stream of one list (count, objects) through the markup
// serialization's content entries.
#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

#include "base/QmStrongAssertFailed.h"
#include "base/QmString.h"
#include "core/QmCstPtr.h"
#include "markup/QmMarkupFormatStreamServices.h"
#include "qmkgeom/QmKGeomTrace.h"
#include "qmkgeom/QmgStream.h"
#include "serialization/stream/QmDeserialization.h"
#include "serialization/stream/QmSerialization.h"
#include "serialization/stream/QmStreamFailure.h"

namespace qmformat {

inline constexpr const char16_t* kSource = u"serialization/markupformattables";

template <class T>
int32_t Find(const std::vector<QmCstPtr<T>>& column, const T* object) {
  if (object == nullptr) return -1;
  for (std::size_t i = 0; i < column.size(); ++i)
    if (column[i].Get() == object) return static_cast<int32_t>(i);
  return -1;
}

template <class T>
uint32_t FindOrAdd(std::vector<QmCstPtr<T>>& column, T* object) {
  if (object == nullptr) return 0xFFFFFFFFu;
  const int32_t found = Find(column, object);
  if (found >= 0) return static_cast<uint32_t>(found);
  column.emplace_back(object);
  return static_cast<uint32_t>(column.size() - 1);
}

template <class T>
QmCstPtr<T> Get(const std::vector<QmCstPtr<T>>& column, int32_t index) {
  if (index < 0 || static_cast<std::size_t>(index) >= column.size()) return QmCstPtr<T>();
  return column[static_cast<std::size_t>(index)];
}

template <class T, class Equal>
int32_t FindEqual(const std::vector<QmCstPtr<T>>& column, const T& object, Equal equal) {
  for (std::size_t i = 0; i < column.size(); ++i)
    if (column[i].Get() == &object || equal(*column[i], object)) return static_cast<int32_t>(i);
  return -1;
}

// Two texts: the same body or two absent texts are equal, one absent
// text is not, else the UTF-16 units decide.
inline bool SameText(const QmString& a, const QmString& b) {
  if (a.GetText() == b.GetText()) return true;
  if (a.IsNull() || b.IsNull()) return a.IsNull() && b.IsNull();
  return a.Compare(b.GetText()) == 0;
}

inline uint32_t WriteFailure(QmSerialization& writer, int line) {
  if (QmgOutputStream* stream = writer.GetStream()) stream->SetErrorOnce(kQmgStreamCorrupt);
  QmKGeomTraceError(kQmgStreamCorrupt, kSource, line, 0);
  return 0;
}

// The count and each object's content (after what before writes for it).
template <class T>
uint32_t WriteColumn(const std::vector<QmCstPtr<T>>& column, QmMarkupFormatKind kind, QmSerialization& writer,
                     const std::function<void(const T&)>& before = nullptr) {
  writer.WriteUnsignedInteger(static_cast<uint32_t>(column.size()));
  auto write = MarkupFormatStreamServices().writeContent;
  for (const QmCstPtr<T>& entry : column) {
    if (entry.Get() == nullptr) ThrowStrongAssertFailed();
    if (write == nullptr) return WriteFailure(writer, __LINE__);
    if (before) before(*entry);
    if (write(*entry, kind, writer) != 1) return WriteFailure(writer, __LINE__);
  }
  return 1;
}

// The count, then one object at a time: make (which may read a type id
// first) gives the object with its defaults, the content entry fills it.
// The list read replaces the column, also when a later object fails.
template <class T>
int ReadColumn(std::vector<QmCstPtr<T>>& column, QmMarkupFormatKind kind, QmDeserialization& reader,
               const std::function<int(QmDeserialization&, QmCstPtr<T>&)>& make) {
  uint32_t count = 0;
  if (!reader.ReadUnsignedInteger(&count)) return QmStreamFailure(reader, kSource, __LINE__);
  column.clear();
  if (count == 0) return 1;
  auto read = MarkupFormatStreamServices().readContent;
  if (read == nullptr) return QmStreamFailure(reader, kSource, __LINE__);
  for (uint32_t i = 0; i < count; ++i) {
    QmCstPtr<T> object;
    if (!make(reader, object)) return 0;
    if (object.Get() == nullptr) return QmStreamFailure(reader, kSource, __LINE__, kQmgStreamNoMemory);
    if (!read(*object, kind, reader)) return QmStreamFailure(reader, kSource, __LINE__);
    column.push_back(object);
  }
  return 1;
}

template <class T>
int MakeDefault(QmDeserialization&, QmCstPtr<T>& out) {
  out = new T;
  return 1;
}

}  // namespace qmformat
