#pragma once
// QmVJDecodedItems: what the read-back of a PRC writer's compressed items
// produced, kept with the writer (QmSerialization::GetVJDecodedItems):
// with verification on, each body written compressed is read back from its
// own compressed stream before anything of it is written; a body that does
// not read back is written in the plain form. The pairs (written item,
// decoded twin) are kept for ApplyVJDecodedItems, which puts the decoded
// copies in place of the written items so that the model in memory holds
// exactly what the stream holds.
#include <cstdint>
#include <vector>

#include "base/QmKernelExport.h"
#include "core/QmCstPtr.h"

class QmBrepData;
class QmCurve;
class QmSerialization;
class QmSingleWireBody;

class QM_KERNEL_API QmVJDecodedItems {
 public:
  QmVJDecodedItems();
  QmVJDecodedItems(const QmVJDecodedItems&) = delete;
  QmVJDecodedItems& operator=(const QmVJDecodedItems&) = delete;
  ~QmVJDecodedItems();

  // Adds the pair unless the written item is held already: false then.
  bool AddBody(QmBrepData* written, QmBrepData* decoded);
  bool AddCurve(QmCurve* written, QmCurve* decoded);
  bool AddWireBody(QmSingleWireBody* written, QmSingleWireBody* decoded);

  // Read back the compressed items the writer writes (off by default).
  bool m_bVerify = false;
  // Parallel lists: entry i of the first pairs with entry i of the second.
  // The verified bodies carry their flag (true: read back).
  std::vector<QmCstPtr<QmBrepData>> m_aVerifiedBodies;
  std::vector<uint8_t> m_aVerifiedFlags;
  std::vector<QmCstPtr<QmBrepData>> m_aDecodedBodies;
  std::vector<QmCstPtr<QmCurve>> m_aWrittenCurves;
  std::vector<QmCstPtr<QmCurve>> m_aDecodedCurves;
  std::vector<QmCstPtr<QmSingleWireBody>> m_aWrittenWireBodies;
  std::vector<QmCstPtr<QmSingleWireBody>> m_aDecodedWireBodies;
};

// After a whole write with verification: a verified body owned by a B-rep
// model is replaced in the model by its decoded twin (owner links moved,
// pure faces rebuilt); a written curve item takes its twin's curve; a
// written wire body takes the curve of its twin's wire edge (when both
// have one). The contexts of the curve items' bodies and of the wire
// bodies are marked compressed. The lists stay as they are. 0.
QM_KERNEL_API int32_t ApplyVJDecodedItems(QmSerialization& writer);
