/*
 * Decides which loop is the outer one, stores its index in the face, and then runs the edge
 * tessellation taken from a service table. The index and the context bit are set before the
 * tessellation starts, and the context's byte is restored afterwards.
 */
#include "topology/tools/QmComputeFaceEdgeTessellation.h"

#include "representation/QmCompressionPreparationServices.h"
#include "topology/QmFace.h"
#include "topology/QmTopoContext.h"
#include "topology/tools/QmToolGuard.h"

namespace {

constexpr const char16_t* kUnit = u"topology/tools/faceedgetessellation";

// The context's behaviour byte with the outer-loop-first bit as asked, put
// back whatever way the tessellation ends.
class OuterLoopFirstForTheCall {
 public:
  OuterLoopFirstForTheCall(QmTopoContext& context, bool on) : m_rContext(context), m_ucSaved(context.GetBehaviour()) {
    // With on false nothing is cleared: a bit the context already had stays in force during the
    // call.
    if (on) context.SetOuterLoopFirst(true);
  }
  OuterLoopFirstForTheCall(const OuterLoopFirstForTheCall&) = delete;
  OuterLoopFirstForTheCall& operator=(const OuterLoopFirstForTheCall&) = delete;
  ~OuterLoopFirstForTheCall() { m_rContext.SetBehaviour(m_ucSaved); }

 private:
  QmTopoContext& m_rContext;
  uint8_t m_ucSaved;
};

uint32_t EdgeTessellation(QmFace& face, QmTopoContext& context) {
  // The table entry may be null, which gives 0xFFFFFFFF.
  auto* compute = CompressionPreparationServices().computeEdgeTessellation;
  return compute != nullptr ? compute(face, context) : 0xFFFFFFFFu;
}

}  // namespace

namespace QmKernelTools {

static uint32_t stComputeFaceEdgeTessellation(QmFace& face, QmTopoContext& context) {
  const uint32_t loops = face.GetNumberOfLoops();
  if (loops == 0) return 0;
  if (loops == 1) {
    face.SetOuterLoopIndex(0);
    const OuterLoopFirstForTheCall bit(context, true);
    return EdgeTessellation(face, context);
  }
  int16_t index = -1;
  const uint32_t status = face.FindOuterLoopIndex(context, index);
  // Stored whatever the status was, so a search that leaves the index at -1 also replaces an older
  // index in the face.
  face.SetOuterLoopIndex(index);
  const OuterLoopFirstForTheCall bit(context, index == 0);
  EdgeTessellation(face, context);
  return status;
}

}  // namespace QmKernelTools

namespace QmKernelTools {

uint32_t ComputeFaceEdgeTessellation(QmFace& face, QmTopoContext& context) {
  return QmToolGuarded(kUnit, [&] { return stComputeFaceEdgeTessellation(face, context); });
}

}  // namespace QmKernelTools
