#pragma once
// QmCsgEntityFields: the entity and list fields of the CSG records.
//   entity field  Boolean presence, then the entity's own native record
//                 (its type id and content)
//   list field    UnsignedInteger n, then n entity fields in list order
//                 (a null entry is a false flag and keeps its place)
// A field is read by one of four readers: any native entity (legacy items
// come back converted), a CSG operand, a construction element, or a
// surface record (a legacy plane or face). The entity read must be of the
// field's kind; another kind fails the read with stream error 1.
//
// Some entities have no native record at the version written (B-rep
// models at every version; from 6300 on everything but the CSG family,
// its construction elements, coordinate systems and points, which is
// written in PRC form elsewhere and whose native writers write nothing):
// such a field is written absent, so that the record stays readable,
// instead of a presence flag that no record follows.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmCountedPtrLists.h"
#include "core/QmCstPtr.h"
#include "core/QmStep.h"

class QmSerialization;
class QmDeserialization;

class QM_KERNEL_API QmCsgEntityFields {
 public:
  enum class Reader { kNewEntity, kOperand, kElement, kSurface };
  // Kinds of the fields (type ids of the classes the entity must be of).
  static constexpr uint32_t kAnyKind = 0;
  static constexpr uint32_t kRepresentationItemKind = 1000050;
  static constexpr uint32_t kCurveKind = 1000052;
  static constexpr uint32_t kPlaneKind = 1000055;
  static constexpr uint32_t kBrepModelKind = 1000065;
  static constexpr uint32_t kCsgSelectKind = 1000102;

  // Whether the entity's native record carries it at the version.
  static bool HasNativeRecord(const QmStep& entity, uint32_t version);

  static uint32_t WriteField(QmStep* entity, QmSerialization& writer);
  // Presence flag; when true the reader's record, which must give an
  // entity of the kind (kAnyKind: no test). out is null when absent.
  // Non-zero on success; else the stream error is set.
  static int ReadField(QmDeserialization& reader, Reader which, uint32_t kind, QmCstPtr<QmStep>& out);
  // One record of the reader (no presence flag); out may be null (type id 0).
  static int ReadRecord(QmDeserialization& reader, Reader which, QmCstPtr<QmStep>& out);
  // The surface record of the fields read as surfaces: type id 0 (none),
  // a legacy plane (read as a plane) or a legacy surface or B-rep
  // (converted into a B-rep model); other ids fail with stream error 1.
  static int ReadSurfaceItem(QmDeserialization& reader, QmCstPtr<QmStep>& out);
  // The child's pre-pass (null: nothing); 1. Pre-passes visit every
  // child whatever the answers of the children's own pre-passes.
  static uint32_t PrepareField(QmStep* entity, QmSerialization& writer);

  template <class T>
  static uint32_t WriteList(const QmCountedPtrArray<T>& list, QmSerialization& writer) {
    const uint32_t count = list.GetCount();
    WriteCount(count, writer);
    for (uint32_t i = 0; i < count; ++i)
      if (!WriteField(list.GetAt(i), writer)) return 0;
    return 1;
  }

  // The entries are appended as they are read (a null for a false flag),
  // so a count larger than the stream ends at the stream's end, not in
  // one huge allocation. The first failure ends the read.
  template <class T>
  static int ReadList(QmCountedPtrArray<T>& list, QmDeserialization& reader, Reader which, uint32_t kind) {
    uint32_t count = 0;
    if (!ReadCount(reader, count)) return 0;
    ResetCountedPtrArray(list, 0);
    for (uint32_t i = 0; i < count; ++i) {
      QmCstPtr<QmStep> entry;
      if (!ReadField(reader, which, kind, entry)) return 0;
      AddToCountedPtrArray(list, static_cast<T*>(entry.Get()));
    }
    return 1;
  }

  template <class T>
  static uint32_t PrepareList(const QmCountedPtrArray<T>& list, QmSerialization& writer) {
    for (uint32_t i = 0; i < list.GetCount(); ++i) PrepareField(list.GetAt(i), writer);
    return 1;
  }

  // The nesting of operand and element records being read on this
  // thread: each record read enters a scope; a record nested deeper than
  // kMaxNesting is refused (stream error 1) rather than read on until the
  // stack runs out.
  static constexpr uint32_t kMaxNesting = 1000;
  class QM_KERNEL_API NestingScope {
   public:
    NestingScope();
    ~NestingScope();
    NestingScope(const NestingScope&) = delete;
    NestingScope& operator=(const NestingScope&) = delete;
    bool IsTooDeep() const;
  };

  // A read field stored in a counted member of its class.
  template <class T>
  static void Store(QmCstPtr<T>& member, const QmCstPtr<QmStep>& read) {
    member = static_cast<T*>(read.Get());
  }

  // An entity field read by the reader and stored in a counted member of
  // its class. Non-zero on success; else the stream error is set.
  template <class T>
  static int ReadMember(QmDeserialization& reader, Reader which, uint32_t kind, QmCstPtr<T>& member) {
    QmCstPtr<QmStep> read;
    if (!ReadField(reader, which, kind, read)) return 0;
    Store(member, read);
    return 1;
  }

 private:
  static void WriteCount(uint32_t count, QmSerialization& writer);
  static int ReadCount(QmDeserialization& reader, uint32_t& count);
};
