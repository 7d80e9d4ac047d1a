#include "serialization/prc/QmPublicationStream.h"

#include "core/QmCstPtr.h"
#include "product/QmPublication.h"
#include "product/QmPublicationLinkedItem.h"
#include "product/QmPublicationSet.h"
#include "qmkgeom/QmKGeomTrace.h"
#include "serialization/stream/QmDeserialization.h"
#include "serialization/prc/QmPRCBaseContent.h"
#include "serialization/prc/QmPRCReferencesAndFilters.h"
#include "serialization/stream/QmSerialization.h"

namespace {

constexpr const char16_t* kSource = u"serialization/serialpublication";

int Fail(int line) {
  QmKGeomTraceError(0xFFFFFFFFu, kSource, line, 0);
  return 0;
}

// Reads n entries of a present bit and, when set, one new child read by
// readChild; an absent entry appends a null one. A child joins the list
// before it is read, so one read in part stays with its owner, which
// unlinks it with the others (a publication becomes a reference father of
// its items' targets as they are read: dropped on its own, it would keep
// that cycle alive).
template <class T, class Read>
int ReadEntries(QmDeserialization& reader, std::vector<QmCstPtr<T>>& out, Read readChild) {
  uint32_t count = 0;
  if (!reader.ReadUnsignedInteger(&count)) return Fail(__LINE__);
  // Entries are appended as they are read: a count beyond the stream ends
  // at the stream's end, not in one huge reservation.
  for (uint32_t i = 0; i < count; ++i) {
    bool present = false;
    if (!reader.ReadBit(&present)) return Fail(__LINE__);
    if (!present) {
      out.emplace_back(nullptr);
      continue;
    }
    QmCstPtr<T> child(new T);
    out.push_back(child);
    if (!readChild(*child, reader)) return Fail(__LINE__);
  }
  return 1;
}

}  // namespace

uint32_t QmPublicationStream::WriteSet(QmPublicationSet& set, QmSerialization& writer) {
  QmPRCBaseContent::WriteBase(set, writer);
  writer.WriteUnsignedInteger(static_cast<uint32_t>(set.m_aPublications.size()));
  for (const QmCstPtr<QmPublication>& publication : set.m_aPublications) {
    writer.WriteBit(publication.Get() != nullptr);
    if (publication.Get() != nullptr) WritePublication(*publication, writer);
  }
  return 1;
}

int QmPublicationStream::ReadSet(QmPublicationSet& set, QmDeserialization& reader) {
  if (!QmPRCBaseContent::ReadBase(set, reader)) return Fail(__LINE__);
  return ReadEntries(reader, set.m_aPublications, &QmPublicationStream::ReadPublication);
}

uint32_t QmPublicationStream::WritePublication(QmPublication& publication, QmSerialization& writer) {
  QmPRCBaseContent::WriteBase(publication, writer);
  writer.WriteUnsignedInteger(publication.GetLinkedItemCount());
  for (const QmCstPtr<QmPublicationLinkedItem>& item : publication.m_aLinkedItems) {
    writer.WriteBit(item.Get() != nullptr);
    if (item.Get() != nullptr) QmPRCReferencesAndFilters::WriteExtendedReferenceContent(*item, writer);
  }
  return 1;
}

int QmPublicationStream::ReadPublication(QmPublication& publication, QmDeserialization& reader) {
  if (!QmPRCBaseContent::ReadBase(publication, reader)) return Fail(__LINE__);
  // The publication becomes a reference father of what its items refer
  // to, as when it takes them through AddLinkedItem.
  auto readItem = [&publication](QmPublicationLinkedItem& item, QmDeserialization& r) {
    if (!QmPRCReferencesAndFilters::ReadExtendedReferenceContent(item, r)) return 0;
    QmPRCReferencesAndFilters::AttachReferenceFather(item, publication, r);
    return 1;
  };
  return ReadEntries(reader, publication.m_aLinkedItems, readItem);
}

uint32_t QmPublicationStream::PrepareSet(QmPublicationSet& set, QmSerialization& writer) {
  QmPRCBaseContent::PrepareBase(set, writer);
  for (const QmCstPtr<QmPublication>& publication : set.m_aPublications)
    if (publication.Get() != nullptr) PreparePublication(*publication, writer);
  return 1;
}

uint32_t QmPublicationStream::PreparePublication(QmPublication& publication, QmSerialization& writer) {
  QmPRCBaseContent::PrepareBase(publication, writer);
  for (const QmCstPtr<QmPublicationLinkedItem>& item : publication.m_aLinkedItems)
    if (item.Get() != nullptr) QmPRCReferencesAndFilters::PrepareReference(*item, writer);
  return 1;
}
