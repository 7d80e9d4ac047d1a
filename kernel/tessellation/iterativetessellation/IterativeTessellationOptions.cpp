/*
 * Builds the tessellator's options from defaults and environment variables, keeps one record per
 * thread, and derives from it the options of a single call. The host edits the record through the
 * pointer it gets; resolving a call compares that record with a fresh read to tell whether
 * something has changed since it was filled.
 */
#include "tessellation/iterativetessellation/IterativeTessellationOptions.h"

#include <cctype>
#include <cstring>

#include "base/TEnvSwitch.h"

namespace {

// Folds the case of value alone, so word must be given in lower case.
bool EqualsIgnoringCase(const char* value, const char* word) {
  for (; *value != '\0' && *word != '\0'; ++value, ++word)
    if (std::tolower(static_cast<unsigned char>(*value)) != *word) return false;
  // Both strings must end together, so "tru" or "trueish" does not match "true".
  return *value == '\0' && *word == '\0';
}

void ReadOffSwitch(const char* name, bool& field) {
  const TEnvSwitch variable(name);
  const char* value = variable.GetValue().c_str();
  if (variable.IsSet() && (EqualsIgnoringCase(value, "false") || std::strcmp(value, "0") == 0)) field = false;
}

void ReadOnSwitch(const char* name, bool& field) {
  const TEnvSwitch variable(name);
  const char* value = variable.GetValue().c_str();
  if (variable.IsSet() && (EqualsIgnoringCase(value, "true") || std::strcmp(value, "1") == 0)) field = true;
}

// Kept per thread: each thread reads the environment at its first use and
// a host's change reaches the calls of the thread that made it.
IterativeTessellationOptions& ProcessOptions() {
  thread_local IterativeTessellationOptions options = [] {
    IterativeTessellationOptions o;
    ReadIterativeTessellationOptions(o);
    return o;
  }();
  return options;
}

// Filled when the library loads.
[[maybe_unused]] const IterativeTessellationOptions& g_loadTimeOptions = ProcessOptions();

}  // namespace

void ReadIterativeTessellationOptions(IterativeTessellationOptions& out) {
  // Starts from the defaults so that nothing the caller had in out survives. GridMode,
  // MaxGridSegmentLength and GridTriangleAngleCriteria have no variable and always come out as
  // defaults.
  out = IterativeTessellationOptions();
  ReadOffSwitch("ITERATIVETESSELLATION_OPTIONS_POINTONEDGECHORDS", out.PointOnEdgeChords);
  ReadOnSwitch("ITERATIVETESSELLATION_OPTIONS_PREFEREDSQUARETRIANGLESORIENTATION",
               out.PreferedSquareTrianglesOrientation);
  ReadOnSwitch("ITERATIVETESSELLATION_OPTIONS_GRIDANGLECRITERIA", out.GridAngleCriteria);
  ReadOnSwitch("ITERATIVETESSELLATION_OPTIONS_GRIDDISTANCECRITERIA", out.GridDistanceCriteria);
  ReadOffSwitch("ITERATIVETESSELLATION_OPTIONS_FACEBYFACE", out.FaceByFace);
  ReadOnSwitch("ITERATIVETESSELLATION_OPTIONS_INSERTEDGETESSPOINTSONGRID", out.InsertEdgeTessPointsOnGrid);
  ReadOnSwitch("ITERATIVETESSELLATION_OPTIONS_REMOVENOMOREUSEFULEDGETESSPOINTS",
               out.RemoveNoMoreUsefulEdgeTessPoints);
}

// The pointer leads to the calling thread's own record; a change made through it does not reach
// calls resolved on other threads.
IterativeTessellationOptions* GetIterativeTessellationOptions() { return &ProcessOptions(); }

IterativeTessellationOptions ResolveIterativeTessellationOptions(uint32_t requestFlags, double bodyScale,
                                                                double maxSegmentLength) {
  IterativeTessellationOptions fresh;
  ReadIterativeTessellationOptions(fresh);
  const IterativeTessellationOptions& process = ProcessOptions();
  // Inequality means that the host edited the record or the environment changed after this thread
  // first read it. Either way the record wins and the preset flag is ignored.
  if (fresh == process) {
    if ((requestFlags & kQmIterativeGridPresetFlag) != 0) {
      fresh.PointOnEdgeChords = false;
      fresh.GridMode = true;
      fresh.PreferedSquareTrianglesOrientation = true;
      fresh.MaxGridSegmentLength = maxSegmentLength;
      fresh.GridAngleCriteria = true;
      fresh.GridDistanceCriteria = true;
      fresh.GridTriangleAngleCriteria = false;
      fresh.FaceByFace = false;
      fresh.InsertEdgeTessPointsOnGrid = true;
      fresh.RemoveNoMoreUsefulEdgeTessPoints = false;
    }
    return fresh;
  }
  IterativeTessellationOptions copy = process;
  // Divides in the copy, so repeated calls do not shrink the thread's record: a length of 10 at
  // body scale 2 gives 5 each time. The default of -1 is left as it is, and a zero scale skips the
  // division.
  if (bodyScale != 0.0 && copy.MaxGridSegmentLength > 0.0) copy.MaxGridSegmentLength /= bodyScale;
  return copy;
}
