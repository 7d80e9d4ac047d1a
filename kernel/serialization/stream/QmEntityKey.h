#pragma once
// QmEntityKey: the bytes that name an entity of another file structure.
// A linked item whose target lives in another file writes the target's key
// (QmSerialization::SerializeEmbedded); the reader finds the entity again
// among the entities read from that file by comparing keys.
//
// The key of an entity at a version is what a writer at that version
// produces for it: nothing for a reference on a topological item;
// otherwise its type id (WriteTypeId), the persistent identifier of its
// graphics block (0 without one) and, when that is 0, its CAD identifier
// (both UnsignedInteger).
#include <cstdint>
#include <vector>

#include "base/QmKernelExport.h"
#include "core/QmCstPtr.h"

class QmPRCAllBase;
class QmProductDefinition;
class QmDeserialization;

// Appends the entity's key at the version to bytes. 0.
QM_KERNEL_API uint32_t SerializeEntityToBytes(const QmPRCAllBase* entity, uint32_t version,
                                              std::vector<uint8_t>& bytes);
// The first representation item of the definition whose key at the
// version equals the key; null when none does.
QM_KERNEL_API QmPRCAllBase* FindProductDefinitionEntityByKey(const QmProductDefinition* definition,
                                                             uint32_t version, const std::vector<uint8_t>& key);
// Reads a key (UnsignedInteger n, then n characters) and resolves it
// against entry `entry` of the read data's external-file table: the entity
// at `index` of the entry's read data target list when it is a QmStep
// with the same key at the reader's version, else the entity the entry's
// product definition yields for the key (none possible). 1 with out set
// (null when nothing matched); 0 with the stream error set when the key
// cannot be read.
QM_KERNEL_API int ReadEntityReferenceByKey(QmDeserialization& reader, int32_t entry, uint32_t index,
                                           QmPRCAllBase*& out);
