/*
 * Keeps the coder's context-tolerance switch and wraps attribute and reference handling on kernel
 * objects with null checks.
 */
#include "serialization/compressedbrep/QmVJSharedHelpers.h"

#include "qmkgeom/QmgAdditionalDataBaseTypes.h"
#include "qmkgeom/QmgCountedPtr.h"
#include "qmkgeom/QmgObjectWithAdditionalData.h"

#include "core/QmFatherList.h"
#include "qmkgeom/QmgCountedObject.h"

namespace {
// The context-tolerance mode of the calling thread's coding run.
thread_local bool g_bContextToleranceUsed = false;
// Each thread has its own copy, so the switch and the tolerance must be set on the thread that
// does the coding; another thread still sees false and 0.
thread_local double g_dContextTolerance = 0.0;
}  // namespace

bool IsVJContextToleranceUsed() { return g_bContextToleranceUsed; }
double GetVJContextTolerance() { return g_dContextTolerance; }
void SetVJContextToleranceUsed(bool used) { g_bContextToleranceUsed = used; }
void SetVJContextTolerance(double tolerance) { g_dContextTolerance = tolerance; }

QmgCountedObject* GetVJLink(const QmgObjectWithAdditionalData* object) {
  return object != nullptr ? GetPointerAttribute10001(object) : nullptr;
}

int32_t SetVJLink(QmgObjectWithAdditionalData* object, QmgCountedObject* value) {
  if (object == nullptr) return -1;
  SetPointerAttribute10001(object, value);
  return 0;
}

void CopyCountedPointer(QmgCountedObject*& target, QmgCountedObject* source) {
  // The previous pointer is overwritten without a release, so target must not own a reference on
  // entry.
  target = source;
  if (source != nullptr) source->AddReference();
}

int32_t AddIntegerAttribute(QmgObjectWithAdditionalData* object, const int32_t* value) {
  if (object == nullptr) return 200;
  // The local counted pointer gives up its hold on the item at return, whether or not attaching
  // succeeded.
  QmgCountedPtr<QmgAdditionalDataBaseTypes> item(new QmgAdditionalDataBaseTypes(kQmVJIntegerAttributeKind));
  if (value != nullptr) item->m_aiIntegers.Append(*value);
  item->m_acCharacters.Append('I');
  return object->AddAdditionalData(item.Get()) == 0 ? 0 : 200;
}
