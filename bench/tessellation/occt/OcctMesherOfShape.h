#pragma once
// The peer mesher of a shape already read (by Open CASCADE's readers of
// other formats, say), for the peer sources that hold Open CASCADE's types.
#include <TopoDS_Shape.hxx>

#include <memory>
#include <string>

#include "../MeshPeer.h"

namespace meshpeer {

// A mesher of a copy of the shape (its geometry copied too, so that the
// mesh and its drop leave the shape as it was) at the linear deflection
// and angle; null when the copy fails (why goes to failure).
std::unique_ptr<PeerMesher> MakePeerMesherOfShape(const TopoDS_Shape& shape, double deflection, double angleRadians,
                                                  std::string& failure);

}  // namespace meshpeer
