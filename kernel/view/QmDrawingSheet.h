#pragma once
// QmDrawingSheet: a sheet of a drawing: its own block for the entities and
// markups drawn on the sheet (made on the first add), entity references,
// its drawing views, its format, its size, a second vector, its scale, a
// flag and two line-style indexes. Type id 1000551, PRC type 1302.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmCountedPtrLists.h"
#include "core/QmCstPtr.h"
#include "core/QmStep.h"
#include "core/QmTypeIdentity.h"
#include "view/QmDrawingBlock.h"
#include "view/QmDrawingSheetFormat.h"
#include "view/QmDrawingView.h"

class QmDrwEntity;
class QmMarkup;

class QM_KERNEL_API QmDrawingSheet : public QmStep {
  QM_IDENTITY(QmDrawingSheet)

 public:
  // No block, reference, view or format; size and second vector (0, 0);
  // scale 1.0; flag set; no style (65535) in either index.
  QmDrawingSheet() = default;
  QmDrawingSheet(const QmDrawingSheet&) = delete;
  QmDrawingSheet& operator=(const QmDrawingSheet&) = delete;
  // Releases the format, the views, the references and the block; then
  // the QmStep part.
  ~QmDrawingSheet() override;

  // A default sheet (count 0) holding the format (counted, may be null)
  // into out. 0; 200 when allocation fails.
  static uint32_t Create(QmDrawingSheetFormat* format, QmDrawingSheet*& out);

  // Through the own block, made first when there is none (its creation
  // failure is traced and returned). 0; 200 for null.
  uint32_t AddEntity(QmDrwEntity* entity);
  uint32_t AddMarkup(QmMarkup* markup);
  // Appends the view (counted). 0; 200 for null.
  uint32_t AddView(QmDrawingView* view);
  QmDrawingView* GetView(uint32_t index) const;
  uint32_t GetViewCount() const { return m_apViews.GetCount(); }
  // Appends the reference (counted; null is kept as it comes).
  void AddEntityReference(QmPRCAllBase* reference);
  // The reference at index, or null past the count.
  QmPRCAllBase* GetEntityReference(uint32_t index) const;
  // Those of the own block; 0 or null without one.
  uint32_t GetEntityCount() const;
  uint32_t GetMarkupCount() const;
  QmMarkup* GetMarkup(uint32_t index) const;
  QmDrawingBlock* GetBlock() const { return m_pBlock.Get(); }

  // Stored unless its magnitude is below 1e-12 (20).
  uint32_t SetScale(double scale);
  // Stored when both are above 1e-12; otherwise -1.
  uint32_t SetSize(double width, double height);

  // The number of views, plus 1 when the sheet has an entity reference or
  // its own block holds an entity or a markup (its sub-blocks are not
  // looked at).
  uint32_t GetBlockCount() const;

  QmCstPtr<QmDrawingBlock> m_pBlock;
  QmCountedPtrArray<QmPRCAllBase> m_apEntityReferences;
  QmCountedPtrArray<QmDrawingView> m_apViews;
  QmCstPtr<QmDrawingSheetFormat> m_pFormat;
  double m_adSize[2] = {0.0, 0.0};
  double m_adSecondVector[2] = {0.0, 0.0};
  double m_dScale = 1.0;
  bool m_bFlag = true;
  uint16_t m_usFirstStyle = 65535;
  uint16_t m_usSecondStyle = 65535;
};

// The own block of a sheet or a drawing view, made on first use with
// QmDrawingBlock::Create (its failure traced with source and returned).
QM_KERNEL_API uint32_t QmGetOrCreateOwnBlock(QmCstPtr<QmDrawingBlock>& block, const char16_t* source);
