/*
 * Counts nesting depth and remaining evaluations per thread; the outermost scope fills the count
 * and its end clears it.
 */
#include "geomlib/solvers/GxIntegrationBudget.h"

namespace {

struct BudgetState {
  uint32_t depth = 0;
  uint64_t remaining = 0;
};

thread_local BudgetState t_budget;

}  // namespace

GxIntegrationBudget::GxIntegrationBudget() : m_bOpen(t_budget.depth < kMaxNesting) {
  if (!m_bOpen) return;
  if (t_budget.depth == 0) t_budget.remaining = kEvaluations;
  ++t_budget.depth;
}

GxIntegrationBudget::~GxIntegrationBudget() {
  // A refused scope never raised the depth, so it must not lower it.
  if (!m_bOpen) return;
  if (--t_budget.depth == 0) t_budget.remaining = 0;
}

bool GxIntegrationBudget::Spend() {
  if (t_budget.depth == 0) return true;
  if (t_budget.remaining == 0) return false;
  --t_budget.remaining;
  return true;
}
