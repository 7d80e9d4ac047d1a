// Without Open CASCADE's development packages the mesh benchmark has no
// peer: its rows report our own figures only.
#include "MeshPeer.h"

#ifndef QM_BENCH_WITH_OCCT
#ifndef QM_BENCH_OCCT_MESH_NOTE
#define QM_BENCH_OCCT_MESH_NOTE "its development packages are not installed"
#endif
namespace meshpeer {
const char* PeerName() { return ""; }
const char* PeerAbsence() { return QM_BENCH_OCCT_MESH_NOTE; }
std::unique_ptr<PeerMesher> MakePeerMesher(Solid, const std::vector<NurbsFace>*, double, double, std::string& failure) {
  failure = std::string("no Open CASCADE comparison in this build: ") + QM_BENCH_OCCT_MESH_NOTE;
  return nullptr;
}
std::unique_ptr<PeerMesher> MakePeerMesherOfFile(const std::string&, double, double, std::string& failure) {
  failure = std::string("no Open CASCADE comparison in this build: ") + QM_BENCH_OCCT_MESH_NOTE;
  return nullptr;
}
}  // namespace meshpeer
#endif
