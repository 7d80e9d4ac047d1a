#pragma once
// QmReadContextEntry: one entry of a read's context list, given by a
// caller that reads a component file for an occurrence of its own model:
// an object and a list of objects of the caller's, the occurrence that will
// own the component, and a second list. The kernel uses only the occurrence
// of the first entry (it becomes the root of the component's model); the
// rest belongs to the readers. Copies share the counted references.
#include <vector>

#include "core/QmCstPtr.h"
#include "core/QmStep.h"
#include "product/QmProductOccurrence.h"

struct QmReadContextEntry {
  QmCstPtr<QmStep> m_pObject;
  std::vector<QmCstPtr<QmStep>> m_aObjects;
  QmCstPtr<QmProductOccurrence> m_pOccurrence;
  std::vector<QmCstPtr<QmStep>> m_aMoreObjects;
};
