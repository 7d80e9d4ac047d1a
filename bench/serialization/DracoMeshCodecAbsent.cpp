// Without Draco's development package the benchmark has no peer to
// measure: the rows report our own figures only.
#include "DracoMeshCodec.h"

#ifndef QM_BENCH_WITH_DRACO
DracoMeshResult DracoAtError(const std::vector<float>&, const std::vector<float>&, const std::vector<uint32_t>&,
                             double, double (*)(const float*, std::size_t)) {
  return {};
}
double DracoDecodeSeconds(const DracoMeshResult&, std::size_t) { return 0; }
double DracoFileDecodeSeconds(const std::string&, std::size_t) { return 0; }
#endif
