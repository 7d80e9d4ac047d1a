#pragma once
// The boolean benchmark's second peer, Manifold (its WebAssembly build from
// npm, run by node): the demo-mesh pairs written as operand files, the
// script manifold/ManifoldBooleans.mjs run on them once our rows are done,
// its times and result volumes read back. Where node or the package is not
// installed, or the script fails, the rows are not measured and the reason
// is given; nothing here fails the program.
#include <map>
#include <string>
#include <vector>

#include "BooleanMeshes.h"

namespace booleanbench {

struct ManifoldRow {
  double seconds = 0;  // per call, the median of the repetitions
  double volume = 0;
  double triangles = 0;  // of the result
};

// The rows by "<pair>/<operation>"; false, with the reason in why, when
// none could be measured. A pair Manifold refuses is named in refused.
bool RunManifoldRows(const std::vector<const MeshPair*>& pairs, int repetitions, double minimumSeconds,
                     std::map<std::string, ManifoldRow>& rows, std::string& refused, std::string& why);

}  // namespace booleanbench
