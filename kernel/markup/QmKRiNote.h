#pragma once
// QmKRiNote: a text note drawing item: the link part, its anchor with a
// value and three option bytes, the saved anchor, four layout doubles
// (1.0, 0, -1.0, 0 by default) and two sizes (-1.0: not given). Type id 7,
// kind chain 7, 13, 1.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmTypeIdentity.h"
#include "markup/QmKRiLink.h"

class QM_KERNEL_API QmKRiNote : public QmKRiLink {
  QM_IDENTITY(QmKRiNote)
  QM_KRI_CLONE(QmKRiNote)

 public:
  QmKRiNote() = default;
  // The QmKRiLink copy; the anchor, the value and the three bytes copied;
  // the saved anchor cleared; the layout doubles and the sizes set to
  // their defaults, whatever the source holds.
  QmKRiNote(const QmKRiNote& other);
  ~QmKRiNote() override;

  // The anchor point and its byte flag.
  void SetAnchor(const double point[3], uint8_t flag) override {
    for (int i = 0; i < 3; ++i) m_adAnchor[i] = point[i];
    m_aucAnchorBytes[0] = flag;
  }
  // The anchor copied to the saved anchor.
  void SaveAnchor() override {
    for (int i = 0; i < 3; ++i) m_adSavedAnchor[i] = m_adAnchor[i];
  }
  void GetSavedAnchor(double out[3]) const override {
    for (int i = 0; i < 3; ++i) out[i] = m_adSavedAnchor[i];
  }

  double m_adAnchor[3] = {0.0, 0.0, 0.0};
  uint32_t m_uiAnchorValue = 0;
  uint8_t m_aucAnchorBytes[3] = {0, 0, 0};
  double m_adSavedAnchor[3] = {0.0, 0.0, 0.0};
  double m_adLayout[4] = {1.0, 0.0, -1.0, 0.0};
  float m_afSizes[2] = {-1.0f, -1.0f};
  uint8_t m_ucOption = 0;
};
