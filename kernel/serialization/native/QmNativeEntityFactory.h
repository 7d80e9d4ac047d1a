#pragma once
// QmNativeEntityFactory: the classes of the native record form by their
// internal type id (the value GetType returns). The classes the factory
// can make are listed in QmNativeEntityTypes.def; each class that has a
// native record plugs its writer, content reader and pre-pass in with
// Register (from a static registrar in its own source file).
//
// Reading (QmDeserialization::ReadNewEntity): the type id, an empty object
// of the listed class, its content through the registered reader, then
// the conversion of legacy classes: old composite curves and poly-lines
// become plain curves, legacy solids and surfaces B-rep models, faceted
// items poly B-rep models, geometric sets sets; a feature-based entity is
// replaced by an empty one and handed out as none. Every replacement is
// registered with the file read data, so references to the object read
// find its replacement. Type id 0 is no entity; an id that is not listed,
// or whose class has no registered reader yet, fails with stream error 1.
#include <cstdint>

#include "base/QmKernelExport.h"

class QmStep;
class QmMemoryManageableObject;
template <class T>
class QmCstPtr;
class QmSerialization;
class QmDeserialization;

struct QmNativeEntityClass {
  // Type id, then the content. 1 on success.
  uint32_t (*write)(QmStep& entity, QmSerialization& writer) = nullptr;
  // The content after the type id. Non-zero on success.
  int (*read)(QmStep& entity, QmDeserialization& reader) = nullptr;
  // The pre-pass over the writer's file write data; null: the base one.
  uint32_t (*prepare)(QmStep& entity, QmSerialization& writer) = nullptr;
};

class QM_KERNEL_API QmNativeEntityFactory {
 public:
  // Installs the row of the type id; returns the previous one.
  static QmNativeEntityClass Register(uint32_t typeId, const QmNativeEntityClass& entry);
  // The registered row, or null.
  static const QmNativeEntityClass* Find(uint32_t typeId);
  // A new empty object (count 0) of the class listed for the type id;
  // null for an id that is not listed or when memory runs out.
  static QmStep* Create(uint32_t typeId);
  static bool IsListed(uint32_t typeId);

  // The entity's native record through the row of its type id. Without a
  // writer the stream takes error 1 and the answer is 0.
  static uint32_t Write(QmStep& entity, QmSerialization& writer);
  // The entity's pre-pass through its row (the base pre-pass without one).
  static uint32_t Prepare(QmStep& entity, QmSerialization& writer);
  // The content of a record of the entity's class, its type id read.
  static int ReadContent(QmStep& entity, QmDeserialization& reader);
  // QmDeserialization::ReadNewEntity, also giving the type id read.
  // Entities nest (sets of sets, primitives with their items): a record
  // more than QmEntityNestingScope::kMaxNesting levels deep is refused with
  // stream error 1.
  static int ReadEntity(QmDeserialization& reader, QmCstPtr<QmStep>& out, uint32_t& typeId);

  // The reader of one native markup record (the markups' serialization
  // sets it); until it is set an old list of markups that holds markups
  // fails with stream error 1.
  using MarkupReader = int (*)(QmDeserialization& reader, QmCstPtr<QmStep>& out);
  static void SetMarkupReader(MarkupReader reader);
  static MarkupReader GetMarkupReader();
  // The old list of markups (versions below 3101): a QmStep base whose
  // parts are read and dropped, an optional placement, and the markups.
  // out: a new list holding the markups (none when it holds no markup).
  static int ReadOldMarkupList(QmDeserialization& reader, QmCstPtr<QmMemoryManageableObject>& out);
};
