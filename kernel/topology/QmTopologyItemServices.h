#pragma once
// The bodies behind the visitor, serialization and loop-tessellation slots
// of the topology classes. They belong to the visitor framework, the PRC
// serialization of topology and the standard tessellator, which sit above
// the topology: those areas register their functions here and the slots
// call through this table.
//
// Unregistered entries: enter and leave let the traversal go on (0); the
// serialization entries and the tessellation entries answer
// kQmTopologyNotImplemented (22), nothing read or written.
#include <cstdint>

#include "base/QmKernelExport.h"

class ZRVQVisitor;
class QmPRCAllBase;
class QmTopoItem;
class QmSerialization;
class QmDeserialization;
class QmLoop;
class QmFace;
class QmTopoContext;
class QmgSurface;
class QmgDomain;
class QmTessData;
class QmGraphicParameters;

// "Not implemented by the class".
inline constexpr uint32_t kQmTopologyNotImplemented = 22;

// The enter / leave pair of the visitor that a topology item calls.
enum class QmTopoVisitKind : uint8_t {
  UniqueVertex,
  MultipleVertex,
  Edge,
  CoEdge,
  Loop,
  Face,
  Shell,
  Connex,
  BrepData,
  WireBody,
  SingleWireBody,
};

struct QmTopologyItemServices {
  // ZRVQVisitor::Enter<Kind> / Leave<Kind>. The item is held (count
  // raised) for the call. 0 lets the traversal continue.
  uint32_t (*enter)(ZRVQVisitor& visitor, QmTopoVisitKind kind, QmTopoItem& item) = nullptr;
  uint32_t (*leave)(ZRVQVisitor& visitor, QmTopoVisitKind kind, QmTopoItem& item) = nullptr;

  // PRC form of a topology item or a topology context (the PRC type says
  // which content): write (type code and content), pre-pass and read.
  uint32_t (*serializePRC)(QmPRCAllBase& entity, QmSerialization& writer) = nullptr;
  uint32_t (*prepareSerializationPRC)(QmPRCAllBase& entity, QmSerialization& writer) = nullptr;
  uint32_t (*deserializePRC)(QmPRCAllBase& entity, QmDeserialization& reader) = nullptr;
  // Native form (internal type id, then the content).
  uint32_t (*serialize)(QmPRCAllBase& entity, QmSerialization& writer) = nullptr;
  uint32_t (*deserialize)(QmPRCAllBase& entity, QmDeserialization& reader) = nullptr;

  // QmLoop::FillTessellationGaps: closes the gaps between the edge
  // tessellations of the loop in the face's record.
  uint32_t (*fillTessellationGaps)(QmLoop& loop, QmFace& face, QmTessData& record) = nullptr;
  // QmLoop::TessellateLoop: the loop in the parameter space of the
  // surface; orientation receives the loop's orientation (2 when not
  // determined), area its signed area.
  uint32_t (*tessellateLoop)(QmLoop& loop, QmTopoContext& context, QmgSurface& surface, const QmgDomain& domain,
                             QmGraphicParameters& parameters, bool outerLoop, uint8_t& orientation,
                             double& area) = nullptr;
};

// The process-wide table (all entries null until their owners register).
QM_KERNEL_API QmTopologyItemServices& TopologyItemServices();

// The slot bodies: forward to the table, kQmTopologyNotImplemented when the
// entry is not registered.
QM_KERNEL_API uint32_t ForwardTopologySerializePRC(QmPRCAllBase& entity, QmSerialization& writer);
QM_KERNEL_API uint32_t ForwardTopologyPrepareSerializationPRC(QmPRCAllBase& entity, QmSerialization& writer);
QM_KERNEL_API uint32_t ForwardTopologyDeserializePRC(QmPRCAllBase& entity, QmDeserialization& reader);
QM_KERNEL_API uint32_t ForwardTopologySerialize(QmPRCAllBase& entity, QmSerialization& writer);
QM_KERNEL_API uint32_t ForwardTopologyDeserialize(QmPRCAllBase& entity, QmDeserialization& reader);
// Enter, then (when it gave 0) leave; the item is held for the call.
QM_KERNEL_API uint32_t VisitTopologyItem(ZRVQVisitor& visitor, QmTopoVisitKind kind, QmTopoItem& item);
// Enter alone: 0 lets the caller visit the children.
QM_KERNEL_API uint32_t EnterTopologyItem(ZRVQVisitor& visitor, QmTopoVisitKind kind, QmTopoItem& item);
QM_KERNEL_API uint32_t LeaveTopologyItem(ZRVQVisitor& visitor, QmTopoVisitKind kind, QmTopoItem& item);
