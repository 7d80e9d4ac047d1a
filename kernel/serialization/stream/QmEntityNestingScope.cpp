#include "serialization/stream/QmEntityNestingScope.h"

#include "qmkgeom/QmKGeomTrace.h"
#include "qmkgeom/QmgStream.h"
#include "serialization/stream/QmSerialization.h"

namespace {

// One depth per side: a read may run inside a write (an entity written
// through its snapshot reads it back) without the two adding up.
thread_local uint32_t t_auiDepth[3] = {0, 0, 0};

uint32_t& DepthOf(QmEntityNestingScope::Side side) { return t_auiDepth[static_cast<uint8_t>(side)]; }

}  // namespace

QmEntityNestingScope::QmEntityNestingScope(Side side) : m_eSide(side), m_uiDepth(++DepthOf(side)) {}

QmEntityNestingScope::~QmEntityNestingScope() { --DepthOf(m_eSide); }

bool QmEntityNestingScope::FailsWrite(QmSerialization& writer, const char16_t* source, int line) const {
  if (!IsTooDeep()) return false;
  if (QmgOutputStream* stream = writer.GetStream()) stream->SetErrorOnce(kQmgStreamCorrupt);
  QmKGeomTraceError(kQmgStreamCorrupt, source, line, 0);
  return true;
}
