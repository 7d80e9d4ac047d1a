/*
 * Routes the visitor and serialization slots of topology items through one process-wide table of
 * function pointers. Each forwarder looks up its entry at the moment of the call, so an entry
 * registered late takes effect from the next call on. Where an entry is null, serialization
 * answers 22 and enter and leave answer 0. Reads take no lock, so the entries have to be in place
 * before other threads forward through them.
 */
#include "topology/QmTopologyItemServices.h"

#include "core/QmCstPtr.h"
#include "core/QmTopoItem.h"
#include "topology/QmTopologyStatus.h"


QmTopologyItemServices& TopologyItemServices() {
  // Built on the first call, which lets static initializers of other source files register here in
  // whatever order they run.
  static QmTopologyItemServices services;
  return services;
}

uint32_t ForwardTopologySerializePRC(QmPRCAllBase& entity, QmSerialization& writer) {
  const QmTopologyItemServices& s = TopologyItemServices();
  return s.serializePRC != nullptr ? s.serializePRC(entity, writer) : kQmTopologyNotImplemented;
}

uint32_t ForwardTopologyPrepareSerializationPRC(QmPRCAllBase& entity, QmSerialization& writer) {
  const QmTopologyItemServices& s = TopologyItemServices();
  return s.prepareSerializationPRC != nullptr ? s.prepareSerializationPRC(entity, writer)
                                              : kQmTopologyNotImplemented;
}

uint32_t ForwardTopologyDeserializePRC(QmPRCAllBase& entity, QmDeserialization& reader) {
  const QmTopologyItemServices& s = TopologyItemServices();
  return s.deserializePRC != nullptr ? s.deserializePRC(entity, reader) : kQmTopologyNotImplemented;
}

uint32_t ForwardTopologySerialize(QmPRCAllBase& entity, QmSerialization& writer) {
  const QmTopologyItemServices& s = TopologyItemServices();
  return s.serialize != nullptr ? s.serialize(entity, writer) : kQmTopologyNotImplemented;
}

uint32_t ForwardTopologyDeserialize(QmPRCAllBase& entity, QmDeserialization& reader) {
  const QmTopologyItemServices& s = TopologyItemServices();
  return s.deserialize != nullptr ? s.deserialize(entity, reader) : kQmTopologyNotImplemented;
}

uint32_t EnterTopologyItem(ZRVQVisitor& visitor, QmTopoVisitKind kind, QmTopoItem& item) {
  const QmTopologyItemServices& s = TopologyItemServices();
  // The visitor receives a counted handle: the item is held for the call.
  const QmTopoHoldDuringCall held(item);
  return s.enter != nullptr ? s.enter(visitor, kind, item) : 0;
}

uint32_t LeaveTopologyItem(ZRVQVisitor& visitor, QmTopoVisitKind kind, QmTopoItem& item) {
  const QmTopologyItemServices& s = TopologyItemServices();
  // A hold of its own, because the one taken in EnterTopologyItem ended when that call returned.
  const QmTopoHoldDuringCall held(item);
  return s.leave != nullptr ? s.leave(visitor, kind, item) : 0;
}

uint32_t VisitTopologyItem(ZRVQVisitor& visitor, QmTopoVisitKind kind, QmTopoItem& item) {
  const uint32_t status = EnterTopologyItem(visitor, kind, item);
  // A nonzero status from enter, say 5, goes back unchanged and leave is not called, so a visitor
  // can't count on one leave for every enter.
  if (status != 0) return status;
  return LeaveTopologyItem(visitor, kind, item);
}
