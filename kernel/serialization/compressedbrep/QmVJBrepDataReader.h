#pragma once
// QmVJBrepDataReader: the reader of one compressed body into an empty
// QmBrepData. It reads the content (tolerance, index width, the header's
// vertex and edge counts), lets the face records build connexes, shells,
// faces, loops, co-edges, edges and vertices, completes the edges and
// surfaces that the stream leaves implicit, restores the faces' order in
// their shells and reads the faces' base content. The destructor detaches
// the coder records from the body's faces and edges.
#include <cstdint>
#include <vector>

#include "base/QmKernelExport.h"
#include "core/QmMemoryManageableObject.h"
#include "core/QmTypeIdentity.h"

class QmBrepData;
class QmConnex;
class QmEdge;
class QmFace;
class QmLoop;
class QmShell;
class QmCoEdge;
class QmVJDeserialization;

class QM_KERNEL_API QmVJBrepDataReader : public QmMemoryManageableObject {
  QM_WITHOUT_IDENTITY(QmVJBrepDataReader)

 public:
  QmVJBrepDataReader() = default;
  QmVJBrepDataReader(QmVJDeserialization& state, QmBrepData& body) : m_pState(&state), m_pBody(&body) {}
  QmVJBrepDataReader(const QmVJBrepDataReader&) = delete;
  QmVJBrepDataReader& operator=(const QmVJBrepDataReader&) = delete;
  ~QmVJBrepDataReader() override;

  // The content after the body's base content. 1 on success, 0 with the
  // stream error set (1 bad data, 2 no memory, 4 end of the data).
  int32_t Read();

 private:
  bool ReadConnexes();
  bool ReadShell(QmShell& shell, std::vector<uint8_t>& isoBits);
  bool ReadFace(QmFace& face, uint8_t& orientation);
  // The topology the records built is whole: every loop has a co-edge,
  // every co-edge an edge that received its record (two vertices), every
  // vertex its point, and no edge more than two co-edges. A stream that
  // names an edge or a vertex by index and never gives it fails here.
  bool CheckTopology();
  bool CompleteFaces();
  bool CompleteEdgeCurve(QmEdge& edge, QmCoEdge& coEdge);
  bool RestoreFaceOrder(QmShell& shell, const std::vector<uint8_t>& isoBits);

  QmVJDeserialization* m_pState = nullptr;
  QmBrepData* m_pBody = nullptr;
  // Per shell in reading order: the iso bit of every face.
  std::vector<std::vector<uint8_t>> m_aIsoBits;
  std::vector<QmShell*> m_aShells;
};
