#pragma once
// Generic walks over topology, for callers outside the kernel's own
// operations: the children of any topological item, a depth-first walk of
// a B-rep from any item down to a chosen level, a walk of a whole model
// (model file, product occurrences, part definitions, representation items)
// down to the vertices with the depth of every item, a short label of an
// item, and the integer topology index attributes titled
// "NQJW_BRIDGE_TOPO_INDEX". None of them changes the topology.
#include <cstdint>
#include <functional>
#include <vector>

#include "base/QmKernelExport.h"
#include "base/QmTArray.h"

class QmPRCAllBase;
class QmTopoItem;
class QmgObjectWithAdditionalData;

// The title of the topology index attributes.
inline constexpr const char16_t* kQmBridgeTopoIndexTitle = u"NQJW_BRIDGE_TOPO_INDEX";
// The stop type id that never stops a walk (QmTopoItem).
inline constexpr uint32_t kQmTopoWalkNoStop = 1000001;

using QmTopoItemCallback = std::function<void(QmTopoItem*)>;
using QmModelWalkCallback = std::function<void(QmPRCAllBase* entity, void* user, uint32_t depth)>;

// The children of the item in stored order (a B-rep body's connexes, a
// connex's shells, a shell's faces, a face's loops, a loop's co-edges, a
// co-edge's edge, an edge's start and end vertices); none for other items.
QM_KERNEL_API std::vector<QmTopoItem*> GetTopoItemChildren(const QmTopoItem* item);

// Pre-order, depth first: the item, then each non-null child. The walk does
// not go below an item whose level is not above the stop type's level (or
// when either is not a topology kind of the level table); the stop type
// kQmTopoWalkNoStop never stops it.
QM_KERNEL_API void ForEachTopoItem(QmTopoItem* item, const QmTopoItemCallback& callback, uint32_t stopType);
// The same walk reporting each distinct item once.
QM_KERNEL_API void ForEachTopoItemOnce(QmTopoItem* item, const QmTopoItemCallback& callback, uint32_t stopType);

// A model from any entity (depth 0) down to the vertices: every distinct
// entity reached is reported once with its depth. WalkTopologyOnly reports
// only the topological items, not the containers.
QM_KERNEL_API void WalkModelTopology(QmPRCAllBase* entity, const QmModelWalkCallback& callback, void* user);
QM_KERNEL_API void WalkTopologyOnly(QmPRCAllBase* entity, const QmModelWalkCallback& callback, void* user);

// "<class name> <address>" of the item in a buffer of the calling thread
// that its next call overwrites. Subclasses take their
// base's name; anything else is "Unknown".
QM_KERNEL_API const char* GetTopoItemLabel(const QmTopoItem* item);

// The values (as integers) of the entity's string entries titled
// kQmBridgeTopoIndexTitle, appended in attribute order.
QM_KERNEL_API void GetBridgeTopoIndices(const QmPRCAllBase* entity, QmTArray<int32_t>& out);
// Removes every entry so titled from every modeller attribute of the
// entity.
QM_KERNEL_API void RemoveBridgeTopoIndex(QmPRCAllBase* entity);
// Adds a modeller attribute of one string entry holding the index.
QM_KERNEL_API uint32_t AddBridgeTopoIndex(QmPRCAllBase* entity, int32_t index);
