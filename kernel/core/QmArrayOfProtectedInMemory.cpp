/*
 * Keeps entities protected in memory through guards sorted into one group per topology context.
 * Add finds the entity's context, picks or makes its group and appends the entity, its guard and
 * the caller's index at the same position of three parallel arrays. GetNext and ReleaseUpToIndex
 * then lift protection by retargeting guards to null, while the guards and the entity references
 * stay until the group is destroyed. GetNext keeps its place in the array object itself, so one
 * array supports one iteration at a time.
 */
#include "core/QmArrayOfProtectedInMemory.h"

#include "core/QmStep.h"
#include "core/QmStepOnDisk.h"
#include "representation/QmBrepModel.h"
#include "topology/QmBrepData.h"
#include "topology/QmTopoContext.h"

namespace {

// The one topology context of the entity's B-rep models, or null when
// they have none or several.
QmTopoContext* SingleTopoContext(QmStep& entity) {
  QmTArray<QmBrepModel*> models;
  entity.GetBrepModels(models);
  QmTopoContext* found = nullptr;
  for (uint32_t i = 0; i < models.GetCount(); ++i) {
    const QmBrepModel* model = models[i];
    const QmBrepData* body = model != nullptr ? model->GetBrepData() : nullptr;
    QmTopoContext* context = body != nullptr ? body->GetTopoContext() : nullptr;
    // A model without a body or context is passed over; it does not make the entity unsuitable.
    if (context == nullptr) continue;
    if (found != nullptr && found != context) return nullptr;
    found = context;
  }
  return found;
}

}  // namespace

// ---- groups ----------------------------------------------------------------------

QmProtectedInMemoryGroup::~QmProtectedInMemoryGroup() {
  // The guards still walk their entities when they lift their protection.
  for (uint32_t i = m_aGuards.GetCount(); i != 0; --i) delete m_aGuards[i - 1];
  for (uint32_t i = m_aHeld.GetCount(); i != 0; --i) QmgCountedObject::Release(m_aHeld[i - 1]);
}

void QmProtectedInMemoryGroup::Release() {
  for (uint32_t i = 0; i < m_aGuards.GetCount(); ++i) m_aGuards[i]->Retarget(nullptr);
}

// ---- the array -----------------------------------------------------------------------

QmArrayOfProtectedInMemory::~QmArrayOfProtectedInMemory() {
  for (uint32_t i = m_aGroups.GetCount(); i != 0; --i) delete m_aGroups[i - 1];
}

const QmProtectedInMemoryGroup* QmArrayOfProtectedInMemory::GetGroup(uint32_t position) const {
  return position < m_aGroups.GetCount() ? m_aGroups[position] : nullptr;
}

int32_t QmArrayOfProtectedInMemory::Add(QmStep* entity, int32_t index) {
  if (entity == nullptr) return -1;
  QmTopoContext* context = SingleTopoContext(*entity);
  if (context == nullptr) return -1;
  uint32_t position = 0;
  while (position < m_aGroups.GetCount() && m_aGroups[position]->m_pContext != context) ++position;
  if (position == m_aGroups.GetCount()) {
    auto* group = new QmProtectedInMemoryGroup;
    group->m_pContext = context;
    try {
      // The array does not own the group until the append succeeds, so a throw must delete it
      // here.
      m_aGroups.Append(group);
    } catch (...) {
      delete group;
      throw;
    }
  }
  QmProtectedInMemoryGroup& group = *m_aGroups[position];
  // The reference is taken before the guard is made, so the guard's entity is kept alive from the
  // start.
  group.m_aHeld.Append(entity);
  entity->AddReference();
  auto* guard = new QmStepProtectedInMemory(entity);
  try {
    group.m_aGuards.Append(guard);
  } catch (...) {
    delete guard;
    throw;
  }
  group.m_aIndexes.Append(index);
  return static_cast<int32_t>(position);
}

QmStep* QmArrayOfProtectedInMemory::GetNext(bool release, int32_t& index, bool& last) {
  // The start value 0xFFFFFFFF means not yet begun and becomes group 0 at the first call.
  if (m_uiPosition == 0xFFFFFFFFu) {
    m_uiPosition = 0;
    m_uiInnerPosition = 0;
  }
  while (m_uiPosition < m_aGroups.GetCount()) {
    QmProtectedInMemoryGroup& group = *m_aGroups[m_uiPosition];
    const uint32_t count = group.m_aGuards.GetCount();
    // The position is not advanced here, so a further call with release stops at the same group
    // again.
    if (release && count != group.m_aIndexes.GetCount()) {
      index = -1;
      return nullptr;
    }
    if (m_uiInnerPosition < count && m_uiInnerPosition < group.m_aIndexes.GetCount()) {
      const uint32_t i = m_uiInnerPosition++;
      index = group.m_aIndexes[i];
      last = m_uiInnerPosition == count;
      return static_cast<QmStep*>(group.m_aGuards[i]->GetEntity());
    }
    // Reached one call after the group's last entity was handed out, so that entity is still
    // protected while the caller works on it. With groups of 2 and 1 entities, the third call
    // releases the first group and returns the second group's entity; the fourth releases the
    // second and returns null.
    if (release) group.Release();
    ++m_uiPosition;
    m_uiInnerPosition = 0;
  }
  last = true;
  m_uiPosition = m_uiStartPosition;
  m_uiInnerPosition = 0;
  return nullptr;
}

int32_t QmArrayOfProtectedInMemory::ReleaseUpToIndex(int32_t maximumIndex) {
  // A broken group refuses the whole release, before anything changes.
  for (uint32_t g = 0; g < m_aGroups.GetCount(); ++g)
    if (m_aGroups[g]->m_aGuards.GetCount() != m_aGroups[g]->m_aIndexes.GetCount()) return -1;
  for (uint32_t g = 0; g < m_aGroups.GetCount(); ++g) {
    QmProtectedInMemoryGroup& group = *m_aGroups[g];
    // Guards are retargeted but not removed, so positions and counts stay as they were.
    for (uint32_t i = 0; i < group.m_aGuards.GetCount(); ++i)
      if (group.m_aIndexes[i] <= maximumIndex) group.m_aGuards[i]->Retarget(nullptr);
  }
  return 0;
}

QmArrayOfProtectedInMemoryByContext::~QmArrayOfProtectedInMemoryByContext() = default;

int32_t QmArrayOfProtectedInMemoryByContext::AddCounted(QmCstPtr<QmStep>& entity, int32_t index) {
  const int32_t position = Add(entity.Get(), index);
  // Runs even when Add answered -1, so the caller's pointer is given up on failure too. On success
  // the array has already taken its own reference.
  ReleaseCountedPtr(entity);
  return position;
}

QmArrayOfProtectedInMemoryByIndex::~QmArrayOfProtectedInMemoryByIndex() = default;
