#pragma once
// The writers of the model-file server's answers. QmServerSerialization
// writes the whole served model and records the served items;
// QmGeomSerialization writes the geometry of one served item and
// QmTessSerialization its tessellation, each with its mode word.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "serialization/QmSerialization.h"

class QM_KERNEL_API QmServerSerialization : public QmSerialization {
 public:
  explicit QmServerSerialization(uint32_t server) : m_uiServer(server) {}
  ~QmServerSerialization() override;
  uint32_t m_uiServer = 0;
};

class QM_KERNEL_API QmGeomSerialization : public QmSerialization {
 public:
  explicit QmGeomSerialization(uint32_t mode) : m_uiMode(mode) {}
  ~QmGeomSerialization() override;
  bool IsGeometryOnly() const { return true; }
  bool IsTessellationOnly() const { return false; }
  uint32_t m_uiMode = 0;
};

class QM_KERNEL_API QmTessSerialization : public QmSerialization {
 public:
  explicit QmTessSerialization(uint32_t mode) : m_uiMode(mode) {}
  ~QmTessSerialization() override;
  bool IsGeometryOnly() const { return false; }
  bool IsTessellationOnly() const { return true; }
  uint32_t m_uiMode = 0;
};
