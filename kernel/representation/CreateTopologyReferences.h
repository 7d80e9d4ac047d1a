#pragma once
// References on the faces, edges or co-edges that carry a CAD identifier,
// made for a part, a body or a representation item, with a map from each
// identifier to its references.
//
// Kinds: 1000009 faces (the body's faces with the path [i]; a model whose
// body has no face gives its stored, else its computed, tessellation's face
// records), 1000006 edges (a path of four or more indexes loses its fourth),
// 1000007 co-edges (paths unchanged).
#include <cstdint>
#include <map>

#include "base/QmKernelExport.h"
#include "base/QmTArray.h"
#include "core/QmCstPtr.h"

class QmBrepData;
class QmBrepModel;
struct QmFaceTessData;
class QmProductOccurrence;
class QmReferenceOnTopoItem;
class QmStep;
class QmTopoItem;

using QmTopologyReferenceMap = std::multimap<uint32_t, QmReferenceOnTopoItem*>;

// Empties map and references, then: entity null, every B-rep model with a
// body of the occurrence's part definition (identifiers may repeat);
// entity a QmBrepData, that body alone (one reference per identifier; its
// status is the result); entity a representation item, its B-rep models
// with a body (one reference per identifier); any other entity: nothing.
// 0 (a body's walk: 0xFFFFFFFF for a kind other than face, edge or
// co-edge); 200 for a null occurrence when no entity is given.
QM_KERNEL_API uint32_t CreateTopologyReferences(QmProductOccurrence* occurrence, uint32_t kind, QmStep* entity,
                                                QmArrayBase<QmCstPtr<QmReferenceOnTopoItem>>& references,
                                                QmTopologyReferenceMap& map);

// The references of one body. model may be null (no tessellation
// fallback for faces). 0, or 0xFFFFFFFF for an unknown kind.
QM_KERNEL_API uint32_t CreateTopologyReferencesOfBody(uint32_t kind, QmBrepModel* model, QmBrepData& body,
                                                      bool unique, QmArrayBase<QmCstPtr<QmReferenceOnTopoItem>>& references,
                                                      QmTopologyReferenceMap& map);

// One reference on a topology entity. 0xFFFFFFFF when the entity has no
// identifier; 0 when unique and the identifier is in the map already
// (nothing made); 0 when made.
QM_KERNEL_API uint32_t AddTopologyReference(QmBrepData& body, const QmTopoItem* entity, uint32_t typeId,
                                            const QmTArray<uint32_t>& path, bool unique,
                                            QmArrayBase<QmCstPtr<QmReferenceOnTopoItem>>& references,
                                            QmTopologyReferenceMap& map);
