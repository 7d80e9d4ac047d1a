#pragma once
// QmLoadRequest: a request, passed in the read parameters, to switch
// occurrences of an already read tree between loaded and unloaded (see
// QmSpecifictreatement::ApplyLoadRequest). Copying takes a reference on
// each occurrence.
#include "base/QmString.h"
#include "core/QmCountedPtrLists.h"
#include "product/QmProductOccurrence.h"

struct QmLoadRequest {
  QmCountedPtrArray<QmProductOccurrence> m_aOccurrences;
  QmString m_oText;
};
