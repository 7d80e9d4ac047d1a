/*
 * Gives each thread its own store, whose edge point arrays are freed on destruction.
 */
#include "tessellation/tessinside/QmInteriorWorkStore.h"

QmInteriorWorkStore::~QmInteriorWorkStore() {
  FreeEdgeTessPoints(m_aEndRecords);
  FreeEdgeTessPoints(m_aPoints);
  FreeEdgeTessPoints(m_aLinePoints);
}

QmInteriorWorkStore& GetInteriorWorkStore() {
  thread_local QmInteriorWorkStore store;
  return store;
}
