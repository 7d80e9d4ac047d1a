/*
 * Provides the one table, created at the first call, with no walk registered.
 */
#include "model/QmUsabilityTreeTraversal.h"

namespace zrvq::usability::model {

UsabilityTreeServices& GetUsabilityTreeServices() {
  static UsabilityTreeServices services;
  return services;
}

}  // namespace zrvq::usability::model
