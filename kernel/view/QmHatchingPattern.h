#pragma once
// QmHatchingPattern: a hatching fill pattern. Type id 1001501 (shared
// with QmBrepDataTopoMapper), PRC type 724: families of hatch lines, which
// the pattern owns.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "base/QmTArray.h"
#include "core/QmTypeIdentity.h"
#include "view/QmHatchingPatternLine.h"
#include "view/QmPattern.h"

class QM_KERNEL_API QmHatchingPattern : public QmPattern {
  QM_IDENTITY(QmHatchingPattern)

 public:
  // No line.
  QmHatchingPattern() = default;
  // Copies of the other's lines.
  QmHatchingPattern(const QmHatchingPattern& other);
  QmHatchingPattern& operator=(const QmHatchingPattern&) = delete;
  // Deletes the lines.
  ~QmHatchingPattern() override;

  // An empty pattern (count 0) into out: 0; 200 (traced, out null) when
  // allocation fails.
  static int32_t Create(QmHatchingPattern*& out);
  // Takes the line (new on the ordinary heap), appends it and derives its
  // steps: 0. A line equal to one already held is not taken (the caller
  // keeps it) and nothing changes: 0. 200 (traced) for null.
  int32_t AddLine(QmHatchingPatternLine* line);
  uint32_t GetLineCount() const { return m_apLines.GetCount(); }
  const QmHatchingPatternLine* GetLine(uint32_t index) const {
    return index < m_apLines.GetCount() ? m_apLines[index] : nullptr;
  }

  // The same number of lines, line i equal to line i.
  bool IsEqual(const QmPattern& other) const override;
  int32_t ExtractIdentity(const uint32_t fileStructureId[4], QmPattern** content,
                          QmPRCBaseWithFileStructure& record) const override;
  QmPattern* Clone() const override;

  QmTArray<QmHatchingPatternLine*> m_apLines;

 private:
  // Appends copies of the other's lines.
  void CopyLinesFrom(const QmHatchingPattern& other);
};
