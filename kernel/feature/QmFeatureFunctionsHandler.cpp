#include "feature/QmFeatureFunctionsHandler.h"

namespace {

int32_t NotAvailable(void*) { return -1; }

}  // namespace

QmFeatureFunctionTable& GetDefaultFeatureFunctions() {
  static QmFeatureFunctionTable table = {{&NotAvailable, &NotAvailable, &NotAvailable, &NotAvailable,
                                          &NotAvailable, &NotAvailable, &NotAvailable, &NotAvailable}};
  return table;
}

QmFeatureFunctionsHandler::QmFeatureFunctionsHandler()
    : m_oReaderData(QmString(), QmString(), QmString(), 0), m_oFunctions(GetDefaultFeatureFunctions()) {}

QmFeatureFunctionsHandler::~QmFeatureFunctionsHandler() = default;
