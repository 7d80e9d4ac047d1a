#include "core/QmStepOnDisk.h"

#include "core/QmPRCAllBase.h"
#include "core/QmStep.h"
#include "core/QmSwapSettings.h"
#include "representation/QmBrepModel.h"
#include "topology/QmBrepData.h"
#include "topology/QmTopoContext.h"

namespace {

constexpr uint32_t kTopoContextId = 1000014;
constexpr uint32_t kStepId = 1000041;
constexpr uint32_t kClientBrepDataId = 1000013;

// Calls visit on every topology context of the entity's tree; through a
// body, only contexts of bodies that pass bodyFilter.
//
// The walk goes into the members of part definitions, product
// occurrences, product definitions, geometric sets, sets and feature-based
// entities once those classes carry them; until then these entities are
// walked through the B-rep models they report, like any other QmStep.
template <class Visit, class BodyFilter>
void ForEachTopoContext(QmPRCAllBase* entity, Visit&& visit, BodyFilter&& bodyFilter) {
  if (entity == nullptr) return;
  if (entity->IsKindOf(kTopoContextId)) {
    visit(static_cast<QmTopoContext*>(entity));
    return;
  }
  if (!entity->IsKindOf(kStepId)) return;
  QmTArray<QmBrepModel*> models;
  static_cast<QmStep*>(entity)->GetBrepModels(models);
  for (uint32_t i = 0; i < models.GetCount(); ++i) {
    const QmBrepModel* model = models[i];
    if (model == nullptr) continue;
    QmBrepData* body = model->GetBrepData();
    if (body == nullptr || !bodyFilter(*body)) continue;
    if (QmTopoContext* context = body->GetTopoContext()) visit(context);
  }
}

bool AnyBody(const QmBrepData&) { return true; }

bool Contains(const QmTArray<QmTopoContext*>& contexts, const QmTopoContext* context) {
  for (uint32_t i = 0; i < contexts.GetCount(); ++i)
    if (contexts[i] == context) return true;
  return false;
}

void RemoveFrom(QmTArray<QmTopoContext*>& contexts, const QmTopoContext* context) {
  QmTopoContext** data = contexts.GetData();
  for (uint32_t i = 0; i < contexts.m_uiCount; ++i) {
    if (data[i] != context) continue;
    for (uint32_t j = i + 1; j < contexts.m_uiCount; ++j) data[j - 1] = data[j];
    --contexts.m_uiCount;
    return;
  }
}

}  // namespace

// ---- QmStepOnDisk ------------------------------------------------------------

QmStepOnDisk::QmStepOnDisk(QmPRCAllBase* entity)
    : m_pEntity(entity), m_uiMemoryThreshold(static_cast<uint32_t>(GetSwapMemoryThreshold())) {}

QmStepOnDisk::~QmStepOnDisk() { LeaveAllContexts(); }

void QmStepOnDisk::Retarget(QmPRCAllBase*) {}

bool QmStepOnDisk::AllowsDisk() const { return false; }

void QmStepOnDisk::SetProtection(QmPRCAllBase* entity, bool protect) {
  if (entity == nullptr || IsInert()) {
    if (!protect) LeaveAllContexts();
    return;
  }
  if (protect) {
    ForEachTopoContext(
        entity,
        [this](QmTopoContext* context) {
          context->AddProtector(this);
          if (!Contains(m_aContexts, context)) m_aContexts.Append(context);
        },
        AnyBody);
  } else {
    ForEachTopoContext(
        entity,
        [this](QmTopoContext* context) {
          context->RemoveProtector(this);
          RemoveFrom(m_aContexts, context);
        },
        AnyBody);
    LeaveAllContexts();
  }
}

void QmStepOnDisk::SwapOutTree(QmPRCAllBase* entity) {
  if (GetSwapMemoryThreshold() == -1) return;
  ForEachTopoContext(
      entity, [](QmTopoContext* context) { context->SwapToDisk(); },
      [](const QmBrepData& body) {
        return !body.IsKindOf(kClientBrepDataId) || body.GetTopoContext() == nullptr ||
               body.GetTopoContext()->IsInMemory();
      });
}

void QmStepOnDisk::ForgetContext(QmTopoContext* context) { RemoveFrom(m_aContexts, context); }

void QmStepOnDisk::LeaveAllContexts() {
  while (m_aContexts.m_uiCount != 0) {
    QmTopoContext* context = m_aContexts.GetData()[--m_aContexts.m_uiCount];
    if (context != nullptr) context->RemoveProtector(this);
  }
}

// ---- QmStepProtectedInMemory -----------------------------------------------------

QmStepProtectedInMemory::QmStepProtectedInMemory() : QmStepOnDisk(nullptr) {}

QmStepProtectedInMemory::QmStepProtectedInMemory(QmPRCAllBase* entity) : QmStepOnDisk(entity) {
  if (!IsInert()) SetProtection(entity, true);
}

QmStepProtectedInMemory::QmStepProtectedInMemory(const QmStepProtectedInMemory& other)
    : QmStepOnDisk(other.m_pEntity) {
  m_uiMemoryThreshold = other.m_uiMemoryThreshold;
  if (IsInert()) return;
  // The copy's list starts as the source's; the copy registers itself on
  // each of those contexts, then on whatever the tree reaches now.
  for (uint32_t i = 0; i < other.m_aContexts.GetCount(); ++i) {
    QmTopoContext* context = other.m_aContexts[i];
    context->AddProtector(this);
    m_aContexts.Append(context);
  }
  SetProtection(m_pEntity, true);
}

QmStepProtectedInMemory& QmStepProtectedInMemory::operator=(const QmStepProtectedInMemory& other) {
  if (this == &other) return *this;
  if (!IsInert()) SetProtection(m_pEntity, false);
  LeaveAllContexts();
  m_pEntity = other.m_pEntity;
  m_uiMemoryThreshold = other.m_uiMemoryThreshold;
  if (IsInert()) return *this;
  for (uint32_t i = 0; i < other.m_aContexts.GetCount(); ++i) {
    QmTopoContext* context = other.m_aContexts[i];
    context->AddProtector(this);
    if (!Contains(m_aContexts, context)) m_aContexts.Append(context);
  }
  SetProtection(m_pEntity, true);
  return *this;
}

QmStepProtectedInMemory::~QmStepProtectedInMemory() {
  if (IsInert()) return;
  SetProtection(m_pEntity, false);
  SwapOutTree(m_pEntity);
}

void QmStepProtectedInMemory::Retarget(QmPRCAllBase* entity) {
  if (IsInert()) return;
  SetProtection(m_pEntity, false);
  SwapOutTree(m_pEntity);
  m_pEntity = entity;
  SetProtection(entity, true);
}

// ---- QmStepProtectedOnDisk ---------------------------------------------------------

QmStepProtectedOnDisk::QmStepProtectedOnDisk(QmPRCAllBase* entity) : QmStepOnDisk(entity) {
  if (!IsInert()) SetProtection(entity, true);
}

QmStepProtectedOnDisk::~QmStepProtectedOnDisk() {
  if (!IsInert()) SetProtection(m_pEntity, false);
}

void QmStepProtectedOnDisk::Retarget(QmPRCAllBase* entity) {
  if (IsInert()) return;
  SetProtection(m_pEntity, false);
  m_pEntity = entity;
  SetProtection(entity, true);
}

bool QmStepProtectedOnDisk::AllowsDisk() const { return true; }
