#pragma once
// QmSolidPattern: a solid fill pattern. Type id 1001502 (shared with the
// topology mapper templates), PRC type 725: one colour word, encoded like
// a line style's (bit 31 set: a material index in the low bits; all bits
// set: none; else a colour index of the session's colour table).
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmTypeIdentity.h"
#include "view/QmPattern.h"

class QmDrwPicture;

class QM_KERNEL_API QmSolidPattern : public QmPattern {
  QM_IDENTITY(QmSolidPattern)

 public:
  // No colour.
  QmSolidPattern() = default;
  QmSolidPattern(const QmSolidPattern&) = default;
  ~QmSolidPattern() override;

  // A pattern (count 0) whose colour word is the given word into out: 0;
  // 200 (traced, out null) when allocation fails.
  static int32_t Create(uint32_t colourWord, QmSolidPattern*& out);
  // A pattern (count 0) that tiles a drawing picture: a generic material
  // without colours (alphas 1) is added to the session's materials, then a
  // texture application over it of the picture's session picture, placed
  // at the origin, turned by angle (radians) and scaled to the picture's
  // size times scale; the pattern's colour word names that application's
  // material index. 0; the status of the texture step (traced) when it
  // fails, 200 (traced) without a session or when the pattern cannot be
  // made; out null on failure.
  static int32_t CreateFromPicture(const QmDrwPicture& picture, double originX, double originY, double angle,
                                   double scale, QmSolidPattern*& out);

  // Whether the colour word holds a material index.
  bool IsMaterial() const { return m_uiColorWord != 0xFFFFFFFFu && (m_uiColorWord & 0x80000000u) != 0; }

  // The same colour word.
  bool IsEqual(const QmPattern& other) const override;
  int32_t ExtractIdentity(const uint32_t fileStructureId[4], QmPattern** content,
                          QmPRCBaseWithFileStructure& record) const override;
  // A material pattern leaves the array as it is; otherwise exactly one
  // value, the colour word.
  int32_t GetRgbColorIndexes(QmTArray<unsigned int>& indices) const override;
  // 20 (traced, unchanged) for a material pattern; otherwise as for a
  // single colour index.
  int32_t RemapRgbColorIndexes(const QmTArray<unsigned int>& oldIndices,
                               const QmTArray<unsigned int>& newIndices) override;
  QmPattern* Clone() const override;

  uint32_t m_uiColorWord = 0xFFFFFFFFu;
};
