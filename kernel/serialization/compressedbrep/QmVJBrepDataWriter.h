#pragma once
// QmVJBrepDataWriter: the writer of one compressed body, working on a copy
// of it. The preparation checks the copy, chooses every face's record
// (QmVJFaceAnalysis.h), numbers the edges and vertices and makes sure
// every edge curve can be coded, so that the content, once begun, is
// written whole. The destructor detaches the records and releases the
// copy.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmCstPtr.h"
#include "core/QmMemoryManageableObject.h"
#include "core/QmTypeIdentity.h"
#include "topology/QmBrepData.h"

class QmCoEdge;
class QmgSerialization;
class QmFace;
class QmShell;
class QmVJSerialization;

class QM_KERNEL_API QmVJBrepDataWriter : public QmMemoryManageableObject {
  QM_WITHOUT_IDENTITY(QmVJBrepDataWriter)

 public:
  QmVJBrepDataWriter() = default;
  // The writer takes a reference on the copy.
  QmVJBrepDataWriter(QmVJSerialization& state, QmBrepData* copy);
  QmVJBrepDataWriter(const QmVJBrepDataWriter&) = delete;
  QmVJBrepDataWriter& operator=(const QmVJBrepDataWriter&) = delete;
  ~QmVJBrepDataWriter() override;

  // 0 ready; negative: the body cannot be compressed; positive: the
  // status of the body check.
  int32_t Prepare(double baseTolerance);
  // The records of the content: tolerance, index width, counts and the
  // topology with every face's record. False as soon as a record cannot be
  // written whole: the body is then refused, so the stream written to must
  // be a scratch one (QmVJScratchWriter).
  bool WriteRecords();
  // The base content of the faces, which follows the records.
  void WriteFaceBaseContents(QmgSerialization& stream);

  double GetBaseTolerance() const { return m_dBaseTolerance; }

 private:
  bool RegisterEdge(QmCoEdge& coEdge, uint8_t implied);
  bool WriteShell(QmShell& shell);

  QmVJSerialization* m_pState = nullptr;
  QmCstPtr<QmBrepData> m_pBody;
  uint32_t m_uiEdgeRecords = 0;
  uint32_t m_uiVertexRecords = 0;
  uint32_t m_uiVertexCountA = 0;
  uint32_t m_uiEdgeCountB = 0;
  double m_dBaseTolerance = 0.0;
};
