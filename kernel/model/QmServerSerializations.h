#pragma once
// The writers of the model-file server's answers. QmServerSerialization
// writes the whole served model and records the served items;
// QmGeomSerialization writes the geometry of one served item and
// QmTessSerialization its tessellation, each with its mode word.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "serialization/stream/QmSerialization.h"

class QmModelFileServer;

class QM_KERNEL_API QmServerSerialization : public QmSerialization {
 public:
  explicit QmServerSerialization(uint32_t server) : m_uiServer(server), m_ucServerFlag(server != 0 ? 1 : 0) {}
  // For a server: the flag kept, the server's served model file (the
  // server itself when it serves none) as root entity; a null server gives
  // no root.
  QmServerSerialization(QmModelFileServer* server, bool flag);
  ~QmServerSerialization() override;
  bool IsServerFlagSet() const override { return m_ucServerFlag != 0; }
  void SetServerFlag(bool flag) override { m_ucServerFlag = flag ? 1 : 0; }
  QmModelFileServer* GetServerData() const override { return m_pServer; }
  uint32_t m_uiServer = 0;
  uint8_t m_ucServerFlag = 0;
  QmModelFileServer* m_pServer = nullptr;
};

class QM_KERNEL_API QmGeomSerialization : public QmSerialization {
 public:
  explicit QmGeomSerialization(uint32_t mode) : m_uiMode(mode) {}
  ~QmGeomSerialization() override;
  bool IsGeometryOnly() const override { return true; }
  int32_t GetGeometryOnlyMode() const override { return static_cast<int32_t>(m_uiMode); }
  uint32_t m_uiMode = 0;
};

class QM_KERNEL_API QmTessSerialization : public QmSerialization {
 public:
  explicit QmTessSerialization(uint32_t mode) : m_uiMode(mode) {}
  ~QmTessSerialization() override;
  bool IsTessellationOnly() const override { return true; }
  uint32_t m_uiMode = 0;
  // The tolerance the points are quantised with (the largest double: none).
  double m_dPointTolerance = 1.7976931348623157e308;
};
