// Every corpus file of both writers, read and written again, keeps what its
// graphics and geometry say: each occurrence, part, item and tessellation
// face record resolves to the same style, material and colours after the
// rewrite; every material written names four colours of the written table;
// and the model's box is the box its manifest gives.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "../CorpusFiles.h"
#include "../MiniJson.h"
#include "../StartedKernelTest.h"
#include "accessor/visitor/QmModelFileBox.h"
#include "core/QmGraphics.h"
#include "graphic/QmCategory1LineStyle.h"
#include "graphic/QmMaterial.h"
#include "graphic/QmMaterialGeneric.h"
#include "model/QmModelFile.h"
#include "product/QmPartDefinition.h"
#include "product/QmProductOccurrence.h"
#include "product/QmStepSession.h"
#include "representation/QmRepresentationItem.h"
#include "representation/QmSet.h"
#include "serialization/graphics/QmFileGraphicsTables.h"
#include "serialization/stream/QmSerializationHelper.h"
#include "support/PrcModelBytes.h"
#include "support/ScratchDirectory.h"
#include "tessellation/Qm3DTessData.h"
#include "tessellation/QmFaceTessData.h"
#include "tessellation/anytessdata/QmAnyTessData.h"
#include "tessellation/anytessdata/QmStoredFaceTessData.h"

namespace {

using prctest::CorpusFile;
using prctest::CorpusFiles;

std::string Path(const CorpusFile& file) { return prctest::CorpusPath(file); }

// A colour as readers see it: a material colour that is absent is black,
// the colour it is written with.
void AppendColour(std::ostringstream& out, bool known, const float rgb[3]) {
  out << '(';
  for (int c = 0; c < 3; ++c) out << (c != 0 ? "," : "") << (known ? std::lround(rgb[c] * 255.0f) : 0);
  out << ')';
}

// What a style index resolves to in the session: width, transparency and
// either its colour or its material's four colours, shininess and alphas.
std::string Resolve(uint16_t styleIndex) {
  if (styleIndex == kQmNoStyle) return "none";
  const QmStepSession& session = *GetGlobalSession();
  const QmCategory1LineStyle* style = session.m_oLineStyles.GetStyle(styleIndex);
  if (style == nullptr) return "missing style";
  std::ostringstream out;
  out << "width " << style->m_fWidth << " transparency "
      << (style->IsTransparencyDefined() ? static_cast<int>(style->GetTransparency()) : -1);
  float rgb[3] = {0, 0, 0};
  if (!style->IsMaterial()) {
    out << " colour ";
    AppendColour(out, session.m_oColors.GetColor(style->m_uiColourOrMaterial, rgb), rgb);
    return out.str();
  }
  const int32_t m = style->GetMaterialIndex();
  if (m < 0 || static_cast<uint32_t>(m) >= session.m_oMaterials.GetCount()) return out.str() + " missing material";
  const QmMaterial& material = *session.m_oMaterials.GetAt(static_cast<uint32_t>(m));
  out << " material";
  const bool ambient = material.GetAmbientColor(rgb);
  AppendColour(out, ambient, rgb);
  const bool diffuse = material.GetDiffuseColor(rgb);
  AppendColour(out, diffuse, rgb);
  const bool emissive = material.GetEmissiveColor(rgb);
  AppendColour(out, emissive, rgb);
  const bool specular = material.GetSpecularColor(rgb);
  AppendColour(out, specular, rgb);
  out << " shininess " << material.GetShininess() << " alphas " << material.GetAmbientAlpha() << ' '
      << material.GetDiffuseAlpha() << ' ' << material.GetEmissiveAlpha() << ' ' << material.GetSpecularAlpha();
  return out.str();
}

uint16_t StyleOf(const QmStep* step) {
  const QmGraphics* graphics = step != nullptr ? step->GetGraphics() : nullptr;
  return graphics != nullptr ? graphics->m_usStyle : kQmNoStyle;
}

void CollectItem(QmRepresentationItem& item, const std::string& path, std::vector<std::string>& out) {
  out.push_back(path + " item " + item.GetClassName() + ": " + Resolve(StyleOf(&item)));
  if (QmBaseTessData* tessellation = item.GetTessellation();
      tessellation != nullptr && tessellation->IsKindOf(qm::ident::TypeOf<qm::ident::Qm3DTessData>())) {
    const auto& mesh = static_cast<const Qm3DTessData&>(*tessellation);
    for (uint32_t f = 0; f < mesh.m_uiFaceRecordCount; ++f) {
      const QmFaceTessData& face = mesh.m_pFaceRecords[f];
      for (uint32_t s = 0; s < face.m_aStyles.GetCount(); ++s)
        out.push_back(path + " face record " + std::to_string(f) + " style " + std::to_string(s) + ": " +
                      Resolve(face.m_aStyles.GetData()[s]));
    }
  }
  if (const QmAnyTessData* stored = item.GetStoredTessellation()) {
    uint32_t count = 0;
    const QmStoredFaceTessData* faces = stored->GetFaces(&count);
    for (uint32_t f = 0; faces != nullptr && f < count; ++f)
      for (uint32_t s = 0; s < faces[f].m_aStyles.GetCount(); ++s)
        out.push_back(path + " face record " + std::to_string(f) + " style " + std::to_string(s) + ": " +
                      Resolve(faces[f].m_aStyles.GetData()[s]));
  }
  if (item.IsKindOf(qm::ident::TypeOf<qm::ident::QmSet>())) {
    QmSet& set = static_cast<QmSet&>(item);
    for (uint32_t i = 0; i < set.m_aItems.GetCount(); ++i)
      if (QmRepresentationItem* member = set.m_aItems.GetAt(i)) CollectItem(*member, path + "/set", out);
  }
}

void CollectOccurrence(QmProductOccurrence& o, const std::string& path, std::vector<std::string>& out) {
  out.push_back(path + ": " + Resolve(StyleOf(&o)));
  if (QmPartDefinition* part = o.GetPartDefinition()) {
    out.push_back(path + " part: " + Resolve(StyleOf(part)));
    for (uint32_t i = 0; i < part->m_aRepresentationItems.GetCount(); ++i)
      if (QmRepresentationItem* item = part->m_aRepresentationItems.GetAt(i))
        CollectItem(*item, path + " #" + std::to_string(i), out);
  }
  for (uint32_t c = 0; c < o.GetChildren().GetCount(); ++c)
    if (QmProductOccurrence* son = o.GetChildren().GetAt(c)) CollectOccurrence(*son, path + "/" + std::to_string(c), out);
}

// One line per entity that carries graphics, with what its style resolves to.
std::vector<std::string> ResolvedGraphics(QmModelFile& model) {
  std::vector<std::string> out;
  for (uint32_t r = 0; r < model.GetRootOccurrences().GetCount(); ++r)
    if (QmProductOccurrence* root = model.GetRootOccurrences().GetAt(r))
      CollectOccurrence(*root, "root " + std::to_string(r), out);
  return out;
}

class PrcCorpusRewriteTest : public prctest::StartedKernelTest {
 protected:
  // Writes the model into the scratch folder and reads it back.
  void Rewrite(QmModelFile& model, QmSerializationHelper& data, QmModelFile& back) {
    std::vector<uint8_t> bytes;
    ASSERT_EQ(prctest::WriteModelToBytes(model, data, bytes), 0);
    ASSERT_TRUE(m_oScratch.WriteFile("rewritten.prc", std::string(bytes.begin(), bytes.end())));
    ASSERT_EQ(prctest::LoadModelFile(m_oScratch.File("rewritten.prc"), back), 0);
  }
  ScratchDirectory m_oScratch{"corpus-rewrite"};
};

TEST_F(PrcCorpusRewriteTest, EveryEntityResolvesToTheSameGraphicsAfterTheRewrite) {
  for (const CorpusFile& file : CorpusFiles()) {
    SCOPED_TRACE(Path(file));
    QmModelFile model;
    ASSERT_EQ(prctest::LoadModelFile(Path(file), model), 0);
    const std::vector<std::string> before = ResolvedGraphics(model);
    QmSerializationHelper data;
    QmModelFile back;
    Rewrite(model, data, back);
    const std::vector<std::string> after = ResolvedGraphics(back);
    ASSERT_EQ(after.size(), before.size());
    for (std::size_t i = 0; i < before.size(); ++i) EXPECT_EQ(after[i], before[i]);
  }
}

// Readers expect each material to name four colours that start a colour of
// the table (an index that is a multiple of 3 below the table's size).
TEST_F(PrcCorpusRewriteTest, EveryWrittenMaterialNamesFourColoursOfTheTable) {
  for (const CorpusFile& file : CorpusFiles()) {
    SCOPED_TRACE(Path(file));
    QmModelFile model;
    ASSERT_EQ(prctest::LoadModelFile(Path(file), model), 0);
    QmSerializationHelper data;
    QmModelFile back;
    Rewrite(model, data, back);
    const QmFileGraphicsTables& tables = data.GetFileStructureWriteData(0)->GetGraphicsTables();
    for (uint32_t k = 0; k < tables.m_oMaterials.GetCount(); ++k) {
      const auto* generic = dynamic_cast<const QmMaterialGeneric*>(tables.m_oMaterials.GetAt(k));
      if (generic == nullptr) continue;
      for (int32_t c : {generic->m_iAmbient, generic->m_iDiffuse, generic->m_iEmissive, generic->m_iSpecular}) {
        EXPECT_GE(c, 0) << "material " << k;
        EXPECT_EQ(c % 3, 0) << "material " << k;
        EXPECT_LT(static_cast<uint32_t>(c) + 2, tables.m_oColours.GetFloatCount()) << "material " << k;
      }
    }
  }
}

// The manifest's box and the tolerance to compare it within: the first
// writer lists both, the box rounded to four decimals (so half a unit of
// the fourth decimal joins its tolerance); the second gives the box of its
// source mesh, exact for plain triangles and within twice the stored
// tolerance for compressed ones.
void ManifestBox(const minijson::Value& entry, double box[6], double& tolerance) {
  const minijson::Value& listed = entry.Has("bbox") ? entry["bbox"] : entry["source_mesh"]["bbox"];
  for (int k = 0; k < 6; ++k) box[k] = listed[static_cast<std::size_t>(k / 3)][static_cast<std::size_t>(k % 3)].number;
  if (entry.Has("bbox_tolerance"))
    tolerance = entry["bbox_tolerance"].number + 5e-5;
  else if (entry.Has("writer_tolerance"))
    tolerance = 2.0 * entry["writer_tolerance"]["stored_tolerance"].number;
  else
    tolerance = 1e-6;
}

TEST_F(PrcCorpusRewriteTest, TheModelBoxIsTheManifestBox) {
  for (const CorpusFile& file : CorpusFiles()) {
    SCOPED_TRACE(Path(file));
    QmModelFile model;
    ASSERT_EQ(prctest::LoadModelFile(Path(file), model), 0);
    double expected[6];
    double tolerance = 0.0;
    ManifestBox(file.entry, expected, tolerance);
    const QmgBox box = ComputeModelFileBox(model, QmCstPtr<QmPRCAllBase>(), true);
    ASSERT_TRUE(box.IsValid());
    const double got[6] = {box.m_min.m_dX, box.m_min.m_dY, box.m_min.m_dZ, box.m_max.m_dX, box.m_max.m_dY, box.m_max.m_dZ};
    for (int k = 0; k < 6; ++k) EXPECT_NEAR(got[k], expected[k], tolerance) << "value " << k;
  }
}

}  // namespace
