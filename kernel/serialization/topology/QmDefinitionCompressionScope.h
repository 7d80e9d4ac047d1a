#pragma once
// QmDefinitionCompressionScope: while it lives, the compression parameters
// of a write data hold a product definition's unit (that of its product
// information; 1.0 without one or when it is not a positive finite value)
// and the scale that the definition order gave the definition (1.0 when it
// is not a positive finite value); the previous unit and scale return when
// it ends, however the write or pre-pass of the definition ends. The
// current scale is left to QmSerializationScaleGuard. Nothing changes
// without write data.
#include "base/QmKernelExport.h"

class QmProductDefinition;
class QmSerializationHelper;
struct QmCompressionParameters;

class QM_KERNEL_API QmDefinitionCompressionScope {
 public:
  QmDefinitionCompressionScope(QmSerializationHelper* data, const QmProductDefinition& definition, double scale);
  QmDefinitionCompressionScope(const QmDefinitionCompressionScope&) = delete;
  QmDefinitionCompressionScope& operator=(const QmDefinitionCompressionScope&) = delete;
  ~QmDefinitionCompressionScope();

  // The unit the definition's content is compressed in.
  static double UnitOf(const QmProductDefinition& definition);

 private:
  QmCompressionParameters* m_pParameters = nullptr;
  double m_dUnit = 1.0;
  double m_dScale = 1.0;
};
