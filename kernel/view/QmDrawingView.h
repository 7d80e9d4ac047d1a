#pragma once
// QmDrawingView: a view on a drawing sheet: its own block (made on the
// first add), entity references, secondary references, two runtime links
// (not owned), a stored reference, a display filter, two 2D vectors, a
// scale, an angle, an owned clip frame, a view type and names. Type id
// 1000553, PRC type 1304.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "base/QmString.h"
#include "base/QmTArray.h"
#include "core/QmCountedPtrLists.h"
#include "core/QmCstPtr.h"
#include "core/QmExclusivePtr.h"
#include "core/QmStep.h"
#include "core/QmTypeIdentity.h"
#include "product/QmFilter.h"
#include "view/QmDrawingBlock.h"
#include "view/QmDrwClipFrame.h"

class QmDrwEntity;
class QmFilter;
class QmMarkup;

class QM_KERNEL_API QmDrawingView : public QmStep {
  QM_IDENTITY(QmDrawingView)

 public:
  // No block, references, links, filter, clip frame or name; vectors
  // (0, 0); scale 1.0; angle 0; view type 0xFFFFFFFF (none).
  QmDrawingView() = default;
  QmDrawingView(const QmDrawingView&) = delete;
  QmDrawingView& operator=(const QmDrawingView&) = delete;
  // Deletes the clip frame; releases the names, filter, stored reference,
  // references and block; then the QmStep part.
  ~QmDrawingView() override;

  // A default view (count 0) of the view type into out. 0; 200 when
  // allocation fails.
  static uint32_t Create(uint32_t viewType, QmDrawingView*& out);

  // Through the own block, made first when there is none. 0; 200 for null.
  uint32_t AddEntity(QmDrwEntity* entity);
  uint32_t AddMarkup(QmMarkup* markup);
  // Replaces the own block (null allowed). 0.
  uint32_t SetBlock(QmDrawingBlock* block);
  QmDrawingBlock* GetBlock() const { return m_pBlock.Get(); }
  uint32_t GetEntityCount() const;
  uint32_t GetMarkupCount() const;
  QmMarkup* GetMarkup(uint32_t index) const;

  void AddEntityReference(QmPRCAllBase* reference);
  QmPRCAllBase* GetEntityReference(uint32_t index) const;
  // Appends the reference (counted). 0; 200 for null.
  uint32_t AddSecondaryReference(QmPRCAllBase* reference);
  QmPRCAllBase* GetSecondaryReference(uint32_t index) const;

  // Replaces the filter (counted). 0; 200 for null.
  uint32_t SetFilter(QmFilter* filter);
  QmFilter* GetFilter() const { return m_pFilter.Get(); }
  // Links A and B take the held pointer and the pointer (no counts). 200
  // when the pointer or the held pointer is null; -1 when link A, link B or
  // the stored reference is already set.
  uint32_t SetRuntimeLinks(void* const* holder, void* pointer);
  // The view owns the frame from then on, alone (the former one is
  // deleted); a frame already counted elsewhere (count not 0) is left to
  // its holders and the view owns a copy of it instead. 0; 200 for null.
  uint32_t SetClipFrame(QmDrwClipFrame* frame);
  QmDrwClipFrame* GetClipFrame() const { return m_pClipFrame.Get(); }

  // Stored unless its magnitude is below 1e-12 (20).
  uint32_t SetScale(double scale);
  // Stored when 0 <= angle <= 2 pi; otherwise 20.
  uint32_t SetAngle(double angle);
  uint32_t SetViewType(uint32_t viewType) {
    m_uiViewType = viewType;
    return 0;
  }
  // Appended unless a name with the same text is there. 0.
  uint32_t AddName(const char16_t* name);
  uint32_t GetNameCount() const { return m_asNames.m_uiCount; }
  const QmString* GetNameAt(uint32_t index) const;

  QmCstPtr<QmDrawingBlock> m_pBlock;
  QmCountedPtrArray<QmPRCAllBase> m_apEntityReferences;
  QmCountedPtrArray<QmPRCAllBase> m_apSecondaryReferences;
  void* m_pLinkA = nullptr;
  void* m_pLinkB = nullptr;
  QmCstPtr<QmPRCAllBase> m_pStoredReference;
  QmCstPtr<QmFilter> m_pFilter;
  double m_adFirstVector[2] = {0.0, 0.0};
  double m_adSecondVector[2] = {0.0, 0.0};
  double m_dScale = 1.0;
  double m_dAngle = 0.0;
  QmExclusivePtr<QmDrwClipFrame> m_pClipFrame;
  uint32_t m_uiViewType = 0xFFFFFFFFu;
  // A counted block of texts (core/QmCountedArrays.h).
  QmArrayBase<QmString> m_asNames;
};
