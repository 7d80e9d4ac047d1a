#pragma once
// QmDottingPattern: a dotting fill pattern. Type id 1001503 (shared with
// a topology mapper), PRC type 723: dots at a pitch in one colour of the
// session's colour table.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmTypeIdentity.h"
#include "view/QmPattern.h"

class QmRgbColor;

class QM_KERNEL_API QmDottingPattern : public QmPattern {
  QM_IDENTITY(QmDottingPattern)

 public:
  // Flag 0, pitch 1, no colour.
  QmDottingPattern() = default;
  explicit QmDottingPattern(double pitch) : m_dPitch(pitch) {}
  QmDottingPattern(const QmDottingPattern&) = default;
  ~QmDottingPattern() override;

  // A pattern (count 0) of the pitch without colour into out: 0; 20
  // (traced) for a pitch not above 0; 200 when allocation fails. out is
  // null on failure.
  static int32_t Create(double pitch, QmDottingPattern*& out);

  // The colour of the index when it is valid in the session's colour
  // table (channels clamped to [0, 1]), else the default drawing colour.
  void GetColor(QmRgbColor& out) const;

  // Same flag, same colour index, pitches near (IsSamePatternValue).
  bool IsEqual(const QmPattern& other) const override;
  int32_t ExtractIdentity(const uint32_t fileStructureId[4], QmPattern** content,
                          QmPRCBaseWithFileStructure& record) const override;
  // Exactly one value: the colour index (also when it is none).
  int32_t GetRgbColorIndexes(QmTArray<unsigned int>& indices) const override;
  int32_t RemapRgbColorIndexes(const QmTArray<unsigned int>& oldIndices,
                               const QmTArray<unsigned int>& newIndices) override;
  QmPattern* Clone() const override;

  uint8_t m_ucFlag = 0;
  double m_dPitch = 1.0;
  uint32_t m_uiColorIndex = 0xFFFFFFFFu;
};
