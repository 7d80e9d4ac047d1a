// The product tessellation of the parts of a read model: each B-rep item
// gets a stored mesh with one face record per face and a box; a face the
// tessellator cannot mesh (a blend surface, which the geometry library
// cannot evaluate) is left without triangles while the body's other faces
// are meshed, and a body of such faces only gets no mesh and a status. A
// default read makes these tessellations itself; a read with them switched
// off makes none.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tessellation/QmProductTessellation.h"
#include "qmkgeom/QmgSurface.h"
#include "qmkgeom/QmgTypeIds.h"
#include "serialization/prc/QmReadPrcParameters.h"
#include "tessellation/anytessdata/QmAnyTessData.h"
#include "tessellation/anytessdata/QmStoredFaceTessData.h"
#include "tessellation/tessellationi/QmPartTessellation.h"
#include "kernel/tessellation/tessellationi/TessellatorTestSupport.h"
#include "support/UntessellatedRead.h"
#include "topology/QmFace.h"

namespace {

struct ReadItem {
  QmBrepModel* item = nullptr;
  bool partTessellated = false;
};

// Every part the file's product tree reaches gets its product tessellation
// computed; the B-rep items of those parts.
std::vector<ReadItem> TessellateBrepItems(const QmModelFile& model) {
  std::vector<ReadItem> out;
  tesstest::ForEachPart(model, [&](QmPartDefinition& part) {
    if (part.GetProductTessellation() == nullptr) {
      QmCstPtr<QmProductTessellation> job(new QmProductTessellation);
      EXPECT_EQ(ComputePartTessellation(*job, part), 0u);
      part.SetProductTessellation(job.Get());
    }
    for (uint32_t i = 0; i < part.m_aRepresentationItems.GetCount(); ++i) {
      QmRepresentationItem* item = part.m_aRepresentationItems.GetAt(i);
      if (item != nullptr && item->IsKindOf(qm::ident::QmBrepModel::id))
        out.push_back({static_cast<QmBrepModel*>(item), part.GetProductTessellation() != nullptr});
    }
  });
  return out;
}

TEST(PartTessellationOfReadModels, PartsGetMeshesAndBoxesAndBlendFacesStayEmpty) {
  tesstest::KernelScope kernel;
  ASSERT_TRUE(kernel.Started());
  const struct {
    const char* file;
    uint32_t blendFaces;  // faces on blend surfaces in the whole file
  } cases[] = {
      {"supp_surfaces.prc", 2},
      {"sphere_analytic.prc", 0},
      {"cylinder_disk.prc", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    QmCstPtr<QmModelFile> model(new QmModelFile);
    QmReadPrcParameters parameters;
    parameters.m_oTessellation.m_usMode = 0;  // the parts are tessellated below
    QmInfoLoadFile info;
    info.m_pReadParameters = &parameters;
    info.m_oFileName = QmString((std::string(QM_TEST_DATA_DIR) + "/prc/" + c.file).c_str());
    ASSERT_EQ(PrcLoad(info, *model), 0);
    const std::vector<ReadItem> items = TessellateBrepItems(*model);
    ASSERT_FALSE(items.empty());
    uint32_t blends = 0, meshedFaces = 0;
    for (const ReadItem& r : items) {
      EXPECT_TRUE(r.partTessellated);
      QmBrepData* body = r.item->GetBrepData();
      ASSERT_NE(body, nullptr);
      std::vector<bool> blendFace;
      for (uint32_t f = 0; f < body->CountFaces(); ++f) {
        const QmFace* face = body->GetFace(f, nullptr, nullptr);
        ASSERT_NE(face, nullptr);
        blendFace.push_back(face->GetSurface() != nullptr && face->GetSurface()->GetType() == kQmgTypeBlendXt);
      }
      QmgBox box;
      const uint32_t boxStatus = r.item->ComputeBoundingBox(box, 0);
      const QmAnyTessData* stored = r.item->GetStoredTessellation();
      uint32_t count = 0;
      const QmStoredFaceTessData* records = stored != nullptr ? stored->GetFaces(&count) : nullptr;
      // A body made of blend faces only has no mesh at all, and no box
      // (neither its faces nor its surfaces can be evaluated): a status,
      // never a crash.
      if (stored == nullptr) {
        EXPECT_NE(boxStatus, 0u);
        for (bool blend : blendFace) EXPECT_TRUE(blend);
        blends += static_cast<uint32_t>(blendFace.size());
        continue;
      }
      EXPECT_EQ(boxStatus, 0u);
      EXPECT_FALSE(box.IsEmpty());
      ASSERT_EQ(count, body->CountFaces());
      for (uint32_t f = 0; f < count; ++f) {
        const uint32_t triangles = records[f].GetTriangleCount();
        if (blendFace[f]) {
          ++blends;
          EXPECT_EQ(triangles, 0u) << "face " << f;
        } else {
          EXPECT_GT(triangles, 0u) << "face " << f;
          ++meshedFaces;
        }
      }
    }
    EXPECT_EQ(blends, c.blendFaces);
    EXPECT_GT(meshedFaces, 0u);
  }
}

}  // namespace

// A read with the default parameters gives every part it reads a product
// tessellation: each B-rep item of the part gets a stored mesh (one face
// record per face), and the part's product tessellation lists exactly those
// meshes. With the flag byte that asks for product tessellations cleared the
// parts come back as the file holds them: no product tessellation and no
// mesh on any B-rep item.
TEST(PartTessellationOfReadModels, ADefaultReadTessellatesThePartsAndAReadWithItOffDoesNot) {
  tesstest::KernelScope kernel;
  ASSERT_TRUE(kernel.Started());
  const struct {
    const char* what;
    bool off;
  } cases[] = {{"default read", false}, {"product tessellation off", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    QmReadPrcParameters parameters;
    if (c.off) prctest::SwitchOffProductTessellation(parameters);
    QmCstPtr<QmModelFile> model(new QmModelFile);
    QmInfoLoadFile info;
    // The default read goes through the process-wide parameters.
    if (c.off) info.m_pReadParameters = &parameters;
    info.m_oFileName = QmString((std::string(QM_TEST_DATA_DIR) + "/prc/cylinder_disk.prc").c_str());
    ASSERT_EQ(PrcLoad(info, *model), 0);
    uint32_t brepItems = 0;
    tesstest::ForEachPart(*model, [&](QmPartDefinition& part) {
      const QmProductTessellation* job = part.GetProductTessellation();
      if (c.off) {
        EXPECT_EQ(job, nullptr);
      } else {
        ASSERT_NE(job, nullptr);
        EXPECT_EQ(job->m_uiTessellationForm, 0u) << "a stored tessellation per item";
      }
      std::vector<const QmMemoryManageableObject*> stored;
      for (uint32_t i = 0; i < part.m_aRepresentationItems.GetCount(); ++i) {
        QmRepresentationItem* item = part.m_aRepresentationItems.GetAt(i);
        if (item == nullptr || !item->IsKindOf(qm::ident::QmBrepModel::id)) continue;
        ++brepItems;
        const QmAnyTessData* mesh = item->GetStoredTessellation();
        if (c.off) {
          EXPECT_EQ(mesh, nullptr);
          continue;
        }
        ASSERT_NE(mesh, nullptr);
        uint32_t faces = 0;
        const QmStoredFaceTessData* records = mesh->GetFaces(&faces);
        QmBrepData* body = static_cast<QmBrepModel*>(item)->GetBrepData();
        ASSERT_NE(body, nullptr);
        ASSERT_EQ(faces, body->CountFaces());
        for (uint32_t f = 0; f < faces; ++f) EXPECT_GT(records[f].GetTriangleCount(), 0u) << "face " << f;
        stored.push_back(mesh);
      }
      if (job == nullptr) return;
      ASSERT_EQ(job->m_aEntities.m_uiCount, stored.size());
      for (uint32_t i = 0; i < job->m_aEntities.m_uiCount; ++i) EXPECT_EQ(job->m_aEntities.m_pData[i].Get(), stored[i]);
    });
    EXPECT_EQ(brepItems, 2u);
  }
}
