/*
 * Picks the root entity for the server writer and defines the writers' destructors.
 */
#include "model/QmServerSerializations.h"

#include "model/QmModelFileServer.h"

QmServerSerialization::QmServerSerialization(QmModelFileServer* server, bool flag)
    : m_uiServer(server != nullptr ? 1 : 0), m_ucServerFlag(flag ? 1 : 0), m_pServer(server) {
  if (server == nullptr) return;
  // A server without a served file becomes the root itself, so any non-null server yields one.
  QmModelFile* served = server->m_pServed.Get();
  SetRoot(served != nullptr ? served : server);
}

QmServerSerialization::~QmServerSerialization() = default;
QmGeomSerialization::~QmGeomSerialization() = default;
QmTessSerialization::~QmTessSerialization() = default;
