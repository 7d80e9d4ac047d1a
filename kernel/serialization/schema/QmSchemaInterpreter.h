#pragma once
// QmSchemaInterpreter: runs a schema description's token list (see
// QmSchemaToken.h) against a PRC reader, reading and dropping the data it
// describes. Only the first construct of the list runs (a description is
// one outermost block).
//
// A run is bounded whatever the list holds: constructs nest at most
// kMaxDepth deep, variable numbers stay below kMaxVariable, and at most
// kMaxSteps constructs are evaluated (repeats included); beyond, the run
// fails. The constructs evaluated are also bounded by the input: each
// token of the list and each value read earns a run some steps, so a
// construct that reads nothing cannot be repeated more often than the
// list and the data read pay for (a repeat count read from the data
// costs no more than the data itself). The entities a run reads run their own types' schemas inside it:
// those runs count against the depth and steps of the outermost run of the
// thread, and at most kMaxNestedRuns runs are open at once. Dividing by zero, or the smallest integer by -1, fails too. A
// version block whose version this library already knows is passed over
// without reading.
#include <cstdint>

#include "base/QmKernelExport.h"

class QmDeserialization;

class QM_KERNEL_API QmSchemaInterpreter {
 public:
  static constexpr uint32_t kMaxDepth = 256;
  static constexpr uint32_t kMaxVariable = 4096;
  static constexpr uint64_t kMaxSteps = 1u << 24;
  static constexpr uint32_t kMaxNestedRuns = 16;

  // Non-zero when the construct ran; false (traced) on a failed read or
  // a malformed list. An empty list throws QmStrongAssertFailed.
  static bool Execute(QmDeserialization& reader, const uint32_t* tokens, uint32_t count);
};
