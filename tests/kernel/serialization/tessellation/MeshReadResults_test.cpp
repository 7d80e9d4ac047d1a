// The meshes of the corpus files that hold them, read whole, pinned: a digest of
// each tessellation's points, normals, texture coordinates, index entries
// and face records (styles, sizes, colours, behaviours), as the reader
// gives them. Faster reading must not change what is read: a digest that
// moves names the file.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>

#include "../StartedKernelTest.h"

#include "base/QmString.h"
#include "model/QmModelFile.h"
#include "product/QmPartDefinition.h"
#include "product/QmProductOccurrence.h"
#include "readers/QmInfoLoadFile.h"
#include "representation/QmRepresentationItem.h"
#include "representation/QmRepresentationItemServices.h"
#include "representation/QmSet.h"
#include "serialization/prc/PrcReaderEntry.h"
#include "tessellation/Qm3DTessData.h"
#include "tessellation/QmFaceTessData.h"
#include "tessellation/QmGraphicParameters.h"
#include "tessellation/QmSharedFloatArray.h"

namespace id = qm::ident;

namespace {

class MeshReadResultsTest : public prctest::StartedKernelTest {};

// FNV-1a over the bytes given.
struct Digest {
  uint64_t h = 1469598103934665603ull;
  void Bytes(const void* p, std::size_t n) {
    const auto* b = static_cast<const uint8_t*>(p);
    for (std::size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
  }
  template <class T>
  void Array(const QmTArray<T>& a) {
    const uint32_t n = a.GetCount();
    Bytes(&n, sizeof n);
    if (n != 0) Bytes(a.GetData(), sizeof(T) * n);
  }
  void Floats(const QmSharedFloatArray* a) {
    if (a != nullptr) Array(a->m_aValues);
    else Bytes("-", 1);
  }
};

void DigestTessellation(const Qm3DTessData& t, Digest& d) {
  d.Floats(t.m_pCoordinates);
  d.Floats(t.m_pNormals);
  d.Floats(t.m_pTextureCoordinates);
  d.Array(t.m_aTriangulatedIndexes);
  d.Array(t.m_aWireIndexes);
  d.Bytes(&t.m_usFlags, sizeof t.m_usFlags);
  d.Bytes(&t.m_ucMustRecalculateNormals, 1);
  for (uint32_t f = 0; f < t.GetNumberOfFaces(); ++f) {
    const QmFaceTessData& r = *t.GetFaceTessData(f);
    d.Array(r.m_aStyles);
    d.Array(r.m_aSizesTriangulated);
    d.Array(r.m_aSizesWire);
    d.Array(r.m_aucRGBAVertices);
    for (uint32_t v : {uint32_t{r.m_usUsedEntitiesFlag}, r.m_uiStartTriangulated, r.m_uiStartWire,
                       uint32_t{r.m_usNumberOfTextureCoordinateIndexes}, uint32_t{r.m_usBehaviour}})
      d.Bytes(&v, sizeof v);
  }
}

void DigestItem(QmRepresentationItem* item, Digest& d, uint32_t& meshes, int depth) {
  if (item == nullptr || depth > 64) return;
  if (QmAnyTessData* stored = item->GetStoredTessellation()) {
    QmBaseTessData* computed = nullptr;
    if (RepresentationItemServices().createBaseTessData(*stored, QmGraphicParameters(), computed) == 0 &&
        computed != nullptr) {
      QmCstPtr<QmBaseTessData> held(computed);
      if (computed->IsKindOf(id::TypeOf<id::Qm3DTessData>())) {
        DigestTessellation(*static_cast<Qm3DTessData*>(computed), d);
        ++meshes;
      }
    }
  }
  if (item->IsKindOf(id::TypeOf<id::QmSet>())) {
    QmSet* set = static_cast<QmSet*>(item);
    for (uint32_t i = 0; i < set->m_aItems.GetCount(); ++i) DigestItem(set->m_aItems.GetAt(i), d, meshes, depth + 1);
  }
}

void DigestOccurrence(QmProductOccurrence* o, Digest& d, uint32_t& meshes, int depth) {
  if (o == nullptr || depth > 64) return;
  for (QmProductOccurrence* p = o; p != nullptr; p = p->GetPrototype()) {
    if (QmPartDefinition* part = p->GetPartDefinition())
      for (uint32_t i = 0; i < part->m_aRepresentationItems.GetCount(); ++i)
        DigestItem(part->m_aRepresentationItems.GetAt(i), d, meshes, 0);
    if (p->GetPrototype() == o) break;
  }
  for (uint32_t i = 0; i < o->GetChildren().GetCount(); ++i) DigestOccurrence(o->GetChildren().GetAt(i), d, meshes, depth + 1);
}

}  // namespace

TEST_F(MeshReadResultsTest, EveryCorpusMeshReadsAsPinned) {
  // File, meshes it holds, digest of what they read as.
  struct Pin {
    const char* file;
    uint32_t meshes;
    uint64_t digest;
  };
  const Pin pins[] = {
#include "MeshReadResults.inc"
  };
  for (const Pin& pin : pins) {
    SCOPED_TRACE(pin.file);
    QmModelFile model;
    QmInfoLoadFile info;
    Utf8ToQmString((std::string(QM_TEST_DATA_DIR) + "/" + pin.file).c_str(), info.m_oFileName);
    ASSERT_EQ(PrcLoad(info, model), 0);
    Digest d;
    uint32_t meshes = 0;
    for (uint32_t r = 0; r < model.GetRootOccurrences().GetCount(); ++r)
      DigestOccurrence(model.GetRootOccurrences().GetAt(r), d, meshes, 0);
    EXPECT_EQ(meshes, pin.meshes);
    EXPECT_EQ(d.h, pin.digest) << "0x" << std::hex << d.h;
  }
}
