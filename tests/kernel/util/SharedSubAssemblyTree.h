#pragma once
// A product tree of the util tests whose sub-assemblies are shared: each
// level holds two sons whose prototype is the next level, the second one
// placed one unit further along x; the last level holds what the caller
// puts there. Walked once per path, levels levels make 2^levels paths.
#include <cstdint>
#include <functional>
#include <vector>

#include "core/QmCstPtr.h"
#include "product/QmProductOccurrence.h"
#include "qmkgeom/QmgAxis2Placement.h"
#include "transformation/QmCartesianTransformation3d.h"

namespace utiltest {

// The levels, top first (the top is the tree's root); bottom fills the
// last one.
inline std::vector<QmCstPtr<QmProductOccurrence>> BuildSharedLevels(
    uint32_t levels, const std::function<void(QmProductOccurrence&)>& bottom) {
  std::vector<QmCstPtr<QmProductOccurrence>> out(levels + 1);
  for (uint32_t i = levels + 1; i-- > 0;) {
    out[i] = new QmProductOccurrence;
    if (i == levels) {
      bottom(*out[i]);
      continue;
    }
    for (int son = 0; son < 2; ++son) {
      QmCstPtr<QmProductOccurrence> s(new QmProductOccurrence);
      s->SetPrototype(out[i + 1].Get());
      QmgAxis2Placement placement;
      placement.m_origin = QmgVector3d(son, 0.0, 0.0);
      s->SetLocation(new QmCartesianTransformation3d(placement, false, 1.0));
      out[i]->AddChild(s.Get());
    }
  }
  return out;
}

}  // namespace utiltest
