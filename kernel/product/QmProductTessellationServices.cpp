/*
 * Forwards tessellation requests through one shared table of function pointers, answering with a
 * fixed status when the entry is null. Callers thus depend on the table and not on the code that
 * does the work.
 */
#include "product/QmProductTessellationServices.h"

namespace {
constexpr uint32_t kNotAvailable = 0xFFFFFFFFu;
}  // namespace

QmProductTessellationServices& ProductTessellationServices() {
  // Built on the first call, so code that registers entries during static initialisation can use
  // it whatever the order of the source files.
  static QmProductTessellationServices services;
  return services;
}

uint32_t ComputeProductTessellation(QmProductTessellation& tessellation, QmPartDefinition& part) {
  // Read again on each call, so an entry registered later takes effect at once.
  auto compute = ProductTessellationServices().compute;
  return compute != nullptr ? compute(tessellation, part) : kNotAvailable;
}

uint32_t ComputeDefinitionProductTessellation(QmProductTessellation& tessellation, QmProductDefinition& definition,
                                              bool force) {
  auto compute = ProductTessellationServices().computeForDefinition;
  return compute != nullptr ? compute(tessellation, definition, force) : kNotAvailable;
}

uint32_t CreatePartProductTessellation(QmPartDefinition& part, const QmReadParameters& parameters) {
  auto create = ProductTessellationServices().createForPart;
  return create != nullptr ? create(part, parameters) : kNotAvailable;
}

uint32_t CreateDefinitionProductTessellation(QmProductDefinition& definition, const QmReadParameters& parameters) {
  auto create = ProductTessellationServices().createForDefinition;
  return create != nullptr ? create(definition, parameters) : kNotAvailable;
}
