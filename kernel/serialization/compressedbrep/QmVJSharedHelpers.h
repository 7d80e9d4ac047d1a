#pragma once
// Small helpers of the compressed coders: the process-wide switch that
// makes the compressed B-rep writer use a body's topology-context
// tolerance, null-safe access to the link attribute (kind 10001) the coder
// attaches to items, and counted-pointer and vector helpers.
#include <cstdint>

#include "base/QmKernelExport.h"

class QmgCountedObject;
class QmgObjectWithAdditionalData;

// The switch and its tolerance: plain process globals, one compressed
// B-rep write at a time; the B-rep writer sets and clears them per body.
QM_KERNEL_API bool IsVJContextToleranceUsed();
QM_KERNEL_API double GetVJContextTolerance();
QM_KERNEL_API void SetVJContextToleranceUsed(bool used);
QM_KERNEL_API void SetVJContextTolerance(double tolerance);

// The object's link attribute; null for a null object.
QM_KERNEL_API QmgCountedObject* GetVJLink(const QmgObjectWithAdditionalData* object);
// Sets the link attribute: 0; -1 for a null object.
QM_KERNEL_API int32_t SetVJLink(QmgObjectWithAdditionalData* object, QmgCountedObject* value);

// Attaches an integer attribute to the object: a typed additional-data
// item of kind 109 holding the pointed integer (none for a null pointer)
// and the type code 'I'. 0; 200 for a null object or when the item cannot
// be attached.
QM_KERNEL_API int32_t AddIntegerAttribute(QmgObjectWithAdditionalData* object, const int32_t* value);
inline constexpr uint32_t kQmVJIntegerAttributeKind = 109;

// Stores pointer in slot unless the slot is set already and pointer is not
// null; true when stored.
template <class T>
bool SetOnce(T*& slot, T* pointer) {
  if (slot != nullptr && pointer != nullptr) return false;
  slot = pointer;
  return true;
}

// a.x b.x + a.y b.y + a.z b.z of anything with x, y and z.
template <class A, class B>
double DotProduct3(const A& a, const B& b) {
  return a.x * b.x + a.y * b.y + a.z * b.z;
}

// Copies the pointer and takes one more reference on a non-null object.
QM_KERNEL_API void CopyCountedPointer(QmgCountedObject*& target, QmgCountedObject* source);
