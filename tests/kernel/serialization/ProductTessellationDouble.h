/*
 * Swaps three entries of the process-wide service table for functions that note their arguments
 * and return 0, and puts the saved table back on destruction. The replacements capture nothing and
 * reach the recording object through a static pointer, so only one double may be alive at a time.
 * PartsOf walks a model's occurrence tree separately and gives the parts to compare with the
 * recorded calls.
 */
#pragma once
// The product tessellation entries replaced by recorders: the tests that
// read product tessellations see the calls here, and the table is restored
// afterwards. PartsOf lists the parts of a read tree.
#include <algorithm>
#include <vector>

#include "model/QmModelFile.h"
#include "product/QmPartDefinition.h"
#include "product/QmProductDefinition.h"
#include "product/QmProductOccurrence.h"
#include "product/QmProductTessellationServices.h"
#include "readers/QmReadParameters.h"

namespace tesstest {

class ProductTessellationDouble {
 public:
  // The table is saved in the initializer list, before the body replaces any entry.
  ProductTessellationDouble() : m_oSaved(ProductTessellationServices()) {
    s_pCurrent = this;
    ProductTessellationServices().compute = [](QmProductTessellation&, QmPartDefinition& part) -> uint32_t {
      s_pCurrent->computed.push_back(&part);
      return 0;
    };
    ProductTessellationServices().createForPart = [](QmPartDefinition& part, const QmReadParameters& p) -> uint32_t {
      s_pCurrent->created.push_back(&part);
      s_pCurrent->parameters.push_back(&p);
      return 0;
    };
    ProductTessellationServices().createForDefinition = [](QmProductDefinition& definition,
                                                           const QmReadParameters& p) -> uint32_t {
      s_pCurrent->definitions.push_back(&definition);
      s_pCurrent->parameters.push_back(&p);
      return 0;
    };
  }
  ~ProductTessellationDouble() {
    ProductTessellationServices() = m_oSaved;
    s_pCurrent = nullptr;
  }
  // A copy would restore the table in its own destructor while the first object was still
  // recording.
  ProductTessellationDouble(const ProductTessellationDouble&) = delete;
  ProductTessellationDouble& operator=(const ProductTessellationDouble&) = delete;

  std::vector<QmPartDefinition*> computed;
  std::vector<QmPartDefinition*> created;
  std::vector<QmProductDefinition*> definitions;
  // Shared by createForPart and createForDefinition in call order; compute adds nothing here. The
  // addresses are stored without ownership, so read through them only while the caller's objects
  // live.
  std::vector<const QmReadParameters*> parameters;

 private:
  static inline ProductTessellationDouble* s_pCurrent = nullptr;
  QmProductTessellationServices m_oSaved;
};

// The parts of the read tree, each once.
inline std::vector<QmPartDefinition*> PartsOf(QmModelFile& model) {
  std::vector<QmPartDefinition*> parts;
  std::vector<QmProductOccurrence*> pending;
  for (uint32_t i = 0; i < model.GetRootOccurrences().GetCount(); ++i) pending.push_back(model.GetRootOccurrences().GetAt(i));
  // An explicit stack replaces recursion; an occurrence without a part is still expanded, since
  // its children may have one.
  while (!pending.empty()) {
    QmProductOccurrence* o = pending.back();
    pending.pop_back();
    // Several occurrences can share one part, so two that use the same part add one entry.
    if (QmPartDefinition* part = o->GetPartDefinition();
        part != nullptr && std::find(parts.begin(), parts.end(), part) == parts.end())
      parts.push_back(part);
    for (uint32_t i = 0; i < o->GetChildren().GetCount(); ++i) pending.push_back(o->GetChildren().GetAt(i));
  }
  // The result is ordered by address, not by tree position, so sort a recorded list the same way
  // before comparing.
  std::sort(parts.begin(), parts.end());
  return parts;
}

}  // namespace tesstest
