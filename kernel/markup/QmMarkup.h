#pragma once
// QmMarkup: a markup of the model (product manufacturing information:
// dimensions, tolerances, notes, tables, welding ...). Type id 1000601,
// PRC type 502. Its semantic data and drawing come with the markup
// subsystem.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmCountedPtrLists.h"
#include "core/QmCstPtr.h"
#include "core/QmStep.h"
#include "core/QmTypeIdentity.h"
#include "markup/QmMarkupLeader.h"
#include "markup/QmMarkupLinkedItem.h"
#include "tessellation/QmMarkupTessData.h"
#include "markup/QmMarkupPosition.h"

class ZRVQVisitor;

class QM_KERNEL_API QmMarkup : public QmStep {
  QM_IDENTITY(QmMarkup)

 public:
  // Tessellation index -1, behaviour 0.
  QmMarkup() = default;
  QmMarkup(const QmMarkup&) = default;
  ~QmMarkup() override;

  // Enter and (when it gave 0) leave of the visitor, for every kind of
  // markup; the first non-zero result is returned.
  virtual uint32_t Accept(ZRVQVisitor& visitor);

  int32_t m_iTessellationIndex = -1;
  uint16_t m_usBehaviour = 0;

  // Where the markup is placed (held by this markup alone), may be null.
  QmCstPtr<QmMarkupPosition> m_pPosition;
  // The entities the markup annotates, in order (other parts name them by
  // their position in this list).
  QmCountedPtrArray<QmMarkupLinkedItem> m_aLinkedItems;
  QmCountedPtrArray<QmMarkupLeader> m_aLeaders;
  double m_dMarkupDouble = 0.0;
  uint8_t m_ucMarkupFlag = 0;
  uint16_t m_usOptionWord = 0;
  uint32_t m_uiOptionValue = 0xFFFFFFFFu;
  uint8_t m_ucExtraFlag = 0;
  // The markup's drawing (shared: markups that draw alike may hold one
  // object), may be null. Files carry it in their tessellation table.
  QmCstPtr<QmMarkupTessData> m_pTessellation;
};
