#pragma once
// QmCompressionParameters: the values that compressed B-rep (and the
// tolerances derived from it) is prepared with: the unit of the content
// (its factor to millimetres), the scale at which it is shown (the largest
// accumulated placement scale of the occurrences that use a part) and the
// current scale (the product of the placement scales of the enclosing
// items, changed only by QmSerializationScaleGuard). A file write data
// holds its own values (1.0 each); a part definition of the PRC tree has
// its own, which the write data hands out while that part is prepared or
// written (QmPartCompressionScope).
#include "base/QmKernelExport.h"

class QmSerializationHelper;

struct QmCompressionParameters {
  double m_dUnit = 1.0;
  double m_dScale = 1.0;
  double m_dCurrentScale = 1.0;
};

// While it lives, the write data (and its user-data sub-context, when it
// has one) hands out the given part's values; the previous ones return
// when it ends. Nothing changes without write data.
class QM_KERNEL_API QmPartCompressionScope {
 public:
  QmPartCompressionScope(QmSerializationHelper* data, QmCompressionParameters* parameters);
  QmPartCompressionScope(const QmPartCompressionScope&) = delete;
  QmPartCompressionScope& operator=(const QmPartCompressionScope&) = delete;
  ~QmPartCompressionScope();

 private:
  QmSerializationHelper* m_pData = nullptr;
  QmSerializationHelper* m_pNested = nullptr;
  QmCompressionParameters* m_pSaved = nullptr;
  QmCompressionParameters* m_pSavedNested = nullptr;
};
