// mesh_items: reads a PRC file as it is stored, meshes every B-rep item
// and prints per item its triangles and points, whether the mesh is closed
// (every edge of a triangle shared by exactly two triangles, by point
// index), the largest distance of the triangles from the faces' surfaces
// and the chord height in the body's units and in world units. Mesh-only
// items print the triangles and points the file holds.
//
//   mesh_items model.prc [chord-height [flags]]
//
// The chord height is in the body's units (0 or none: the item's box
// diagonal divided by 600); flags are the request's method bits (0x80 the
// iterative method, 0x1000 its grid preset, 0x40 the refinement mesh).
// Exit codes: 0 done (items that cannot be meshed are reported), 1 usage,
// 2 the file could not be read, 3 a meshed item gave a mesh that cannot be
// exported.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <map>
#include <string>
#include <utility>

#include "ExampleSupport.h"
#include "core/QmCstPtr.h"
#include "model/QmModelFile.h"
#include "product/QmKernelStart.h"
#include "product/QmPartDefinition.h"
#include "product/QmProductOccurrence.h"
#include "representation/QmBrepModel.h"
#include "representation/QmCoordinateSystem.h"
#include "representation/QmPolyBrepModel.h"
#include "representation/QmTessellationRequest.h"
#include "tessellation/Qm3DTessData.h"
#include "tessellation/QmArrayOfTessData.h"
#include "tessellation/QmSolidFaceTessData.h"
#include "tessellation/QmTessDeviation.h"
#include "tessellation/QmTessMeshDescription.h"
#include "topology/QmBrepData.h"
#include "topology/QmFace.h"
#include "transformation/QmMatrix.h"
#include "transformation/QmTransformation3d.h"

namespace {

constexpr int kMaxDepth = 256;

struct Options {
  double chord = 0.0;
  uint32_t flags = 0;
};

// [placement]
// The matrix of an occurrence's son: the matrix so far (from the root
// down) times the son's location, when it has one.
QmMatrix Below(const QmMatrix& above, const QmProductOccurrence& occurrence) {
  QmMatrix location;
  if (occurrence.GetLocation() == nullptr || occurrence.GetLocation()->GetMatrix(location) != 0) return above;
  return above * location;
}

// The world matrix of an item: the occurrences' matrix times the item's
// own coordinate system (with its parents), when it has one. It takes the
// body's coordinates into world coordinates (column-major: m[12], m[13],
// m[14] are the translation).
QmMatrix WorldMatrix(const QmMatrix& occurrences, const QmRepresentationItem& item) {
  QmMatrix own;
  if (item.GetCoordinateSystem() == nullptr || item.GetCoordinateSystem()->GetGlobalMatrix(own) != 0)
    return occurrences;
  return occurrences * own;
}

// How long a unit of the body's length is in the world: the longest image
// of the three unit axes. A chord height of h body units is h times this
// in world units; a world tolerance w asks for w / WorldScale body units.
double WorldScale(const QmMatrix& world) {
  double largest = 0.0;
  for (int axis = 0; axis < 3; ++axis)
    largest = std::fmax(largest, std::hypot(world.At(0, axis), world.At(1, axis), world.At(2, axis)));
  return largest;
}
// [placement]

// [closed]
// Edges of triangles used other than twice, counted on point numbers.
uint32_t CountOpenEdges(const QmTessMeshDescription& mesh) {
  std::map<std::pair<uint32_t, uint32_t>, uint32_t> uses;
  const auto& index = mesh.m_aPointIndexes;
  for (std::size_t t = 0; t + 2 < index.size(); t += 3) {
    for (int k = 0; k < 3; ++k) {
      // Point indexes are offsets into the coordinate floats: divide by 3
      // for the point's number.
      const uint32_t a = index[t + k] / 3;
      const uint32_t b = index[t + (k + 1) % 3] / 3;
      ++uses[std::minmax(a, b)];
    }
  }
  uint32_t open = 0;
  for (const auto& entry : uses)
    if (entry.second != 2) ++open;
  return open;
}
// [closed]

// The largest distance of the face meshes from their surfaces, measured
// from the face records the request received; faces counts the faces
// without a measurable mesh.
double LargestDistance(QmBrepModel& item, const QmTessellationRequest& request, uint32_t& faces) {
  const QmBrepData* body = item.GetBrepData();
  const QmArrayOfTessData* records = request.m_oParameters.GetFaceTessellations();
  double largest = 0.0;
  faces = 0;
  for (uint32_t i = 0; i < body->CountFaces(); ++i) {
    const QmFace* face = body->GetFace(i, nullptr, nullptr);
    const QmTessData* record = records != nullptr && i < records->GetCount() ? records->GetAt(i) : nullptr;
    QmTessDeviation deviation;
    if (face == nullptr || face->GetSurface() == nullptr || record == nullptr ||
        !record->IsKindOf(qm::ident::QmSolidFaceTessData::id) ||
        QmMeasureTessDeviation(*static_cast<const QmSolidFaceTessData*>(record), *face->GetSurface(),
                               item.GetScale(), deviation) != 0) {
      ++faces;
      continue;
    }
    largest = std::fmax(largest, deviation.m_dLargest);
  }
  return largest;
}

// [mesh]
// Meshes one item into a tessellation of our own (the item keeps what it
// holds) and prints what came out. False when a mesh could not be exported.
bool MeshItem(QmBrepModel& item, const std::string& path, const Options& options, const QmMatrix& world) {
  const QmBrepData* body = item.GetBrepData();
  std::printf("%s: ", path.c_str());
  if (body == nullptr || body->CountFaces() == 0) {
    std::printf("no faces\n");
    return true;
  }
  QmTessellationRequest request;
  request.m_oParameters.m_dChordHeight = options.chord;  // body units; 0: diagonal / 600
  request.m_oParameters.m_dAngle = 40.0;                 // degrees
  request.m_oParameters.m_uiFlags |= options.flags;
  QmCstPtr<Qm3DTessData> mesh(new Qm3DTessData());
  const uint32_t status = item.TessellateBody(request, mesh.Get());
  if (status != 0) {
    std::printf("%u face(s), not meshed (status %u)\n", body->CountFaces(), status);
    return true;
  }
  QmTessMeshDescription flat;
  if (mesh->ExportMesh(flat, nullptr) != 0) {
    std::printf("the mesh cannot be exported\n");
    return false;
  }
  uint32_t unmeasured = 0;
  const double largest = LargestDistance(item, request, unmeasured);
  const uint32_t open = CountOpenEdges(flat);
  std::printf("%u face(s), %zu triangles, %zu points, %s, largest distance %.3g (chord %.3g, %.3g in world units)",
              body->CountFaces(), flat.m_aPointIndexes.size() / 3, flat.m_aCoordinates.size() / 3,
              open == 0 ? "closed" : (std::to_string(open) + " open edges").c_str(), largest,
              request.m_oParameters.m_dChordHeight, request.m_oParameters.m_dChordHeight * WorldScale(world));
  if (request.m_oParameters.m_uiFaceSkipStatus != 0 || unmeasured != 0)
    std::printf(", %u face(s) without mesh", unmeasured);
  std::printf("\n");
  return true;
}
// [mesh]

// [mesh-only]
// A mesh-only item holds the triangles the file gave in their stored
// form: ConvertTessellation makes the computed form GetTessellation
// answers (null until then). False when the mesh cannot be exported.
bool PrintMeshOnlyItem(QmPolyBrepModel& item, const std::string& path) {
  std::printf("%s: ", path.c_str());
  QmTessellationRequest request;
  if (item.GetTessellation() == nullptr && item.ConvertTessellation(request) != 0) {
    std::printf("mesh only, no triangles\n");
    return true;
  }
  QmBaseTessData* tessellation = item.GetTessellation();
  QmTessMeshDescription flat;
  if (tessellation == nullptr || !tessellation->IsKindOf(qm::ident::TypeOf<qm::ident::Qm3DTessData>()) ||
      static_cast<Qm3DTessData*>(tessellation)->ExportMesh(flat, nullptr) != 0) {
    std::printf("the mesh cannot be exported\n");
    return false;
  }
  const uint32_t open = CountOpenEdges(flat);
  std::printf("mesh only, %zu triangles, %zu points, %s\n", flat.m_aPointIndexes.size() / 3,
              flat.m_aCoordinates.size() / 3, open == 0 ? "closed" : (std::to_string(open) + " open edges").c_str());
  return true;
}
// [mesh-only]

bool MeshOccurrence(QmProductOccurrence& occurrence, const QmMatrix& above, const std::string& path, int depth,
                    const Options& options) {
  if (depth > kMaxDepth) return true;
  const std::string here = path + "/" + example::Narrow(occurrence.FindName());
  const QmMatrix matrix = Below(above, occurrence);
  bool exported = true;
  if (QmCstPtr<QmPartDefinition>* held = occurrence.FindPartDefinition()) {
    if (QmPartDefinition* part = held->Get()) {
      for (uint32_t i = 0; i < part->m_aRepresentationItems.GetCount(); ++i) {
        QmRepresentationItem* item = part->m_aRepresentationItems.GetAt(i);
        if (item == nullptr) continue;
        if (item->IsKindOf(qm::ident::TypeOf<qm::ident::QmBrepModel>()))
          exported &= MeshItem(static_cast<QmBrepModel&>(*item), here, options, WorldMatrix(matrix, *item));
        else if (item->IsKindOf(qm::ident::TypeOf<qm::ident::QmPolyBrepModel>()))
          exported &= PrintMeshOnlyItem(static_cast<QmPolyBrepModel&>(*item), here);
      }
    }
  }
  QmCountedPtrArray<QmProductOccurrence> sons;
  occurrence.CollectSons(sons);
  for (uint32_t i = 0; i < sons.GetCount(); ++i)
    if (QmProductOccurrence* son = sons.GetAt(i)) exported &= MeshOccurrence(*son, matrix, here, depth + 1, options);
  return exported;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argc > 4) {
    std::fprintf(stderr, "usage: mesh_items model.prc [chord-height [flags]]\n");
    return 1;
  }
  Options options;
  if (argc > 2) options.chord = std::strtod(argv[2], nullptr);
  if (argc > 3) options.flags = static_cast<uint32_t>(std::strtoul(argv[3], nullptr, 0));
  if (!std::isfinite(options.chord) || options.chord < 0) {
    std::fprintf(stderr, "mesh_items: the chord height must be 0 or positive\n");
    return 1;
  }
  QmKernelStarter kernel;
  QmModelFile model;
  std::string message;
  // Read as stored: a read-time mesh would only be handed back.
  const int32_t status = example::ReadPrcFile(argv[1], model, false, message);
  if (status != 0) {
    std::fprintf(stderr, "%s: read status %d%s%s\n", argv[1], status, message.empty() ? "" : ": ", message.c_str());
    return 2;
  }
  bool exported = true;
  for (uint32_t i = 0; i < model.GetRootOccurrences().GetCount(); ++i)
    if (QmProductOccurrence* root = model.GetRootOccurrences().GetAt(i))
      exported &= MeshOccurrence(*root, QmMatrix(), "", 0, options);
  return exported ? 0 : 3;
}
