#pragma once
// QmNodeName: the unique node name that identifies an entity (with an
// optional product occurrence beside it) across the file structures of a
// written or read model, and its resolution.
//
// The identifier text of an entity is the key text (MakeIdentifierKeyText)
// of its reference: the 128-bit identifier of the file structure that
// holds it, its PRC type and its unique identifier. A name is
//   <entity name, or "node"> "." <identifier text>
// followed, for an unnamed product occurrence whose second entity is
// absent or unnamed, by the identifier text once more; then, with a second
// entity, its identifier text (after "-" when the separator is asked).
// The write side looks the entity up in the outermost write data of a
// chain of nested write data and the second entity in the last; the read
// side likewise in the read data.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "base/QmString.h"

class QmPRCAllBase;
class QmProductOccurrence;
class QmSerializationHelper;
class QmDeserializationHelper;

class QM_KERNEL_API QmNodeName {
 public:
  // 0, or -1 (out unchanged) when an entity is null or not found.
  static int32_t Build(QmPRCAllBase* entity, QmPRCAllBase* second, QmSerializationHelper& writeData, QmString& out,
                       bool separator);
  static int32_t BuildFromReadData(QmPRCAllBase* entity, QmPRCAllBase* second, QmDeserializationHelper& readData,
                                   QmString& out);
  // The entity, and the occurrence a second part names (null without
  // one). 0; -1 (both null) when the name has no identifier text, an
  // entity is not found, or a second part names something else than a
  // product occurrence.
  static int32_t Resolve(QmPRCAllBase*& entity, QmProductOccurrence*& second, QmDeserializationHelper& readData,
                         const QmString& name);
};
