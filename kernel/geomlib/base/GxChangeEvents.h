#pragma once
// The change events around an edit of an object's geometry or parameters:
// kGxEventAboutToChange before (its cache entries go), kGxEventChanged
// after, the second only when the edit succeeds.
#include "geomlib/base/GxAObject.h"
#include "geomlib/base/GxStatus.h"

template <typename Edit>
GxStatus GxNotifyAroundChange(GxObject& object, Edit edit) {
  object.Notify(kGxEventAboutToChange, nullptr, nullptr);
  const GxStatus status = edit();
  if (status == kGxSuccess) object.Notify(kGxEventChanged, nullptr, nullptr);
  return status;
}
