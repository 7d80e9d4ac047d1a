#pragma once
// QmLight: an ambient light: three colour indices (red indices into the
// session's colour table, 0xFFFFFFFF for none). Type id 1001631, PRC type
// 731. The point, directional and spot lights refine it.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmPRCBase.h"
#include "core/QmTypeIdentity.h"

class QM_KERNEL_API QmLight : public QmPRCBase {
  QM_IDENTITY(QmLight)

 public:
  // No name, no colour.
  QmLight() = default;
  QmLight(uint32_t ambient, uint32_t diffuse, uint32_t specular)
      : m_uiAmbient(ambient), m_uiDiffuse(diffuse), m_uiSpecular(specular) {}
  // The identity (attributes cloned, name, identifiers) and the fields.
  QmLight(const QmLight&) = default;
  QmLight& operator=(const QmLight& other);
  ~QmLight() override;

  // 0 ambient, 1 point, 2 directional, 3 spot.
  virtual int32_t GetLightType() const { return 0; }
  virtual uint32_t GetAmbientColorIndex() const { return m_uiAmbient; }
  virtual uint32_t GetDiffuseColorIndex() const { return m_uiDiffuse; }
  virtual uint32_t GetSpecularColorIndex() const { return m_uiSpecular; }
  // A new light of the same class (count 0), a copy.
  virtual QmLight* Clone() const;

  uint32_t m_uiAmbient = 0xFFFFFFFFu;
  uint32_t m_uiDiffuse = 0xFFFFFFFFu;
  uint32_t m_uiSpecular = 0xFFFFFFFFu;
};
