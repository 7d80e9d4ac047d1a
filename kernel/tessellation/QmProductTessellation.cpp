#include "tessellation/QmProductTessellation.h"

#include <utility>

#include "core/QmCountedArrays.h"
#include "core/QmCountedPtrLists.h"
#include "representation/QmRepresentationItemServices.h"
#include "tessellation/QmBrepTessellators.h"
#include "tessellation/anytessdata/QmAnyTessData.h"

QmProductTessellation::QmProductTessellation(const QmProductTessellation& other) : QmMemoryManageableObject() {
  *this = other;
}

QmProductTessellation& QmProductTessellation::operator=(const QmProductTessellation& other) {
  if (this == &other) return *this;
  m_oSettings = other.m_oSettings;
  m_uiTessellationForm = other.m_uiTessellationForm;
  // Taken first: the other's tessellations may be held only through this
  // record.
  QmArrayBase<QmCstPtr<QmMemoryManageableObject>> results;
  for (uint32_t i = 0; i < other.m_aEntities.m_uiCount; ++i)
    AddToCountedPtrArray(results, other.m_aEntities.m_pData[i].Get());
  ClearCountedPtrArray(m_aEntities);
  std::swap(m_aEntities.m_pData, results.m_pData);
  std::swap(m_aEntities.m_uiCount, results.m_uiCount);
  std::swap(m_aEntities.m_uiCapacity, results.m_uiCapacity);
  return *this;
}

QmProductTessellation::~QmProductTessellation() { ClearCountedPtrArray(m_aEntities); }

namespace {
// The items read the job through these entries: the form they deliver
// (the third setting), the list they add their stored tessellations to and
// the mode (the first setting; 2 or more drops the topology once
// tessellated).
const bool g_registered = [] {
  RepresentationItemServices().tessellationForm = [](const QmProductTessellation& job) {
    return job.m_uiTessellationForm;
  };
  RepresentationItemServices().addProducedTessellation = [](QmProductTessellation& job, QmAnyTessData& stored) {
    AddToCountedPtrArray(job.m_aEntities, static_cast<QmMemoryManageableObject*>(&stored));
  };
  BrepTessellators().jobMode = [](const QmProductTessellation& job) {
    return static_cast<int32_t>(job.m_oSettings.m_uiOptions);
  };
  return true;
}();
}  // namespace
