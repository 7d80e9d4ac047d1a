/*
 * Keeps one thread-local record that the getters read and two kinds of scope write; each kind
 * saves and restores only its own slots, so scopes of one kind must end in reverse order, on the
 * thread that made them.
 */
#include "tessellation/QmRefinementContext.h"

namespace {

struct Context {
  QmRefinementBoundaryPointMap* boundary = nullptr;
  void* values[5] = {nullptr, nullptr, nullptr, nullptr, nullptr};
};

thread_local Context t_context;

}  // namespace

QmRefinementBoundaryPointMap* GetRefinementBoundaryPointMap() { return t_context.boundary; }
void* GetRefinementContextA() { return t_context.values[0]; }
void* GetRefinementContextB() { return t_context.values[1]; }
void* GetRefinementContextC() { return t_context.values[2]; }
void* GetRefinementMap1() { return t_context.values[3]; }
void* GetRefinementMap2() { return t_context.values[4]; }

// A null map is valid: it hides an outer scope's map until this scope ends.
QmRefinementBoundaryScope::QmRefinementBoundaryScope(QmRefinementBoundaryPointMap* map)
    : m_pPrevious(t_context.boundary) {
  t_context.boundary = map;
}

QmRefinementBoundaryScope::~QmRefinementBoundaryScope() { t_context.boundary = m_pPrevious; }

QmRefinementRetriangulationScope::QmRefinementRetriangulationScope(void* record, void* edges, void* pool, void* map1,
                                                                   void* map2) {
  // This order must match the getters' indices: slot 0 answers GetRefinementContextA, slot 3
  // GetRefinementMap1.
  void* const next[5] = {record, edges, pool, map1, map2};
  for (int i = 0; i < 5; ++i) {
    m_previous[i] = t_context.values[i];
    t_context.values[i] = next[i];
  }
}

QmRefinementRetriangulationScope::~QmRefinementRetriangulationScope() {
  for (int i = 0; i < 5; ++i) t_context.values[i] = m_previous[i];
}
