#pragma once
// GxBorderSearchScope: while one lives, every surface solve on this thread
// searches the sides on the border of its domain, whatever boundary-search
// switch its cache carries. Scopes nest; the state is per thread.
#include "geomlib/base/GxExport.h"

class QM_GEOMLIB_API GxBorderSearchScope {
 public:
  GxBorderSearchScope();
  GxBorderSearchScope(const GxBorderSearchScope&) = delete;
  GxBorderSearchScope& operator=(const GxBorderSearchScope&) = delete;
  ~GxBorderSearchScope();
  static bool IsActive();
};
