#pragma once
// QmPRCRepresentationItems: the representation items in PRC form (codes
// 232 to 240). Every item starts with the item content: the base content of
// a QmStep, 1 + the position of its placement in the file structure's
// reference coordinate systems (0 none), 1 + the position of its
// tessellation in the tessellation table (0 none). The kinds follow with
// their own fields and end with a user data block; the kernel's fields in
// it are read only when the user data is not foreign.
//
// B-rep models, curves and planes refer to their body by (context index,
// body index); the reader records the link in the file read data
// (LinkBody), and the geometry section resolves it. Tessellation indexes
// likewise (LinkTessellation). The writer asks the write data's context
// helper (serialization/prc/QmPRCItemLinks.h) and tessellation table.
//
// The rows of the entity factory (family 230) are registered when the
// library loads.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmCstPtr.h"

class QmFeatureBasedEntity;
class QmRepresentationItem;
class QmSerialization;
class QmDeserialization;

class QM_KERNEL_API QmPRCRepresentationItems {
 public:
  // The item with its code: code 0 ("PRC_TYPE_ROOT") for no item or an
  // item of a kind without a PRC writer. 1 when written.
  static uint32_t WriteItem(QmRepresentationItem* item, QmSerialization& writer);
  // Reads a code and the item of that code: code 0 is no item; a code of
  // another kind is skipped through the schema. Non-zero on success.
  static int ReadItem(QmDeserialization& reader, QmCstPtr<QmRepresentationItem>& out);

  // The item content (base content, placement and tessellation indexes).
  static uint32_t WriteItemContent(QmRepresentationItem& item, QmSerialization& writer);
  static int ReadItemContent(QmRepresentationItem& item, QmDeserialization& reader);
  // The pre-pass of an item: base pre-pass, registration, placement.
  static uint32_t PrepareItem(QmRepresentationItem& item, QmSerialization& writer);

  // A feature-based entity, with no code before it: the base content of a
  // QmStep, its two item lists (present flag, drawing-block bit, then the
  // item with its code or the block's native record) and its feature
  // parameters (a count, then their native records), all within a feature
  // serialization context owned by the entity. Non-zero on success.
  static uint32_t WriteFeatureBasedEntity(QmFeatureBasedEntity& entity, QmSerialization& writer);
  static int ReadFeatureBasedEntity(QmFeatureBasedEntity& entity, QmDeserialization& reader);
  // The base pre-pass, then the pre-pass of the first list's items and of
  // the parameters in the user-data sub-context (the second list has none).
  static uint32_t PrepareFeatureBasedEntity(QmFeatureBasedEntity& entity, QmSerialization& writer);
};
