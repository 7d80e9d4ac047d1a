#pragma once
// QmLinePattern: the dashes of a line style: dash and gap lengths, the
// phase, and whether the lengths are real lengths. Type id 1001621
// (shared with an IFC class), PRC type 721.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "base/QmTArray.h"
#include "core/QmPRCBase.h"
#include "core/QmPRCBaseWithFileStructure.h"
#include "core/QmTypeIdentity.h"

class QM_KERNEL_API QmLinePattern : public QmPRCBase {
  QM_IDENTITY(QmLinePattern)

 public:
  // No dash, phase 0, lengths not real.
  QmLinePattern() = default;
  // The identity (attributes cloned, name, identifiers) and the content.
  QmLinePattern(const QmLinePattern&) = default;
  QmLinePattern& operator=(const QmLinePattern& other);
  // Frees the dash array.
  ~QmLinePattern() override;

  // The same object, or the same QmPRCBase part and the same content.
  bool operator==(const QmLinePattern& other) const;
  bool operator!=(const QmLinePattern& other) const { return !(*this == other); }
  // The same object, or the same number of lengths, every length, the
  // phase and the flag exactly equal (a NaN never matches); the identity
  // is not compared.
  bool IsSameContent(const QmLinePattern& other) const;

  // Copies lengths, phase and flag into content (which keeps its own
  // identity), and this pattern's identity with the file structure into
  // record.
  void ExtractIdentity(const uint32_t fileStructureId[4], QmLinePattern& content,
                       QmPRCBaseWithFileStructure& record) const;

  QmTArray<float> m_afLengths;
  float m_fPhase = 0.0f;
  bool m_bIsRealLength = false;
};
