#pragma once
// GxIntegrationBudget: the evaluation budget that integrations nested in
// one another share on one thread. An area integrates, at each point of
// its outer integral, an inner integral; each is bounded in steps, but
// their product is not, so every integrand evaluation at any depth is
// spent from one budget that the outermost integration grants. A scope
// marks one integration: the outermost one on the thread grants the
// budget, nested ones share it, and each restores the state it found.
// Scopes nested deeper than kMaxNesting are refused. The state is the
// thread's own: integrations on other threads never meet it.
#include <cstdint>

#include "geomlib/base/GxExport.h"

class QM_GEOMLIB_API GxIntegrationBudget {
 public:
  // Integrand evaluations granted to an outermost integration and all the
  // integrations nested in it.
  static constexpr uint64_t kEvaluations = uint64_t{1} << 24;
  static constexpr uint32_t kMaxNesting = 8;

  GxIntegrationBudget();
  ~GxIntegrationBudget();
  GxIntegrationBudget(const GxIntegrationBudget&) = delete;
  GxIntegrationBudget& operator=(const GxIntegrationBudget&) = delete;

  // False when the scope was refused for its depth.
  bool IsOpen() const { return m_bOpen; }
  // Spends one evaluation; false once the budget is spent. Without an
  // open scope on the thread evaluations are not counted.
  static bool Spend();

 private:
  bool m_bOpen;
};
