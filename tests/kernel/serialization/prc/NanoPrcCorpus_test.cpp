// The second writer's corpus read through the built-in PRC reader: every
// PRC file, the PRC stream of its 3D PDF and every model written again by
// our writer (plain and with compressed tessellation) give the manifest's
// facts: the kind of the tessellation, its point, triangle and face counts
// and its box; plain meshes hold the source vertices and triangles
// exactly, compressed ones hold every source vertex as near as the second
// writer's own reader puts it (the manifest's largest distance) and the
// source triangles, whose winding is no fact of this corpus.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "../StartedKernelTest.h"

#include "../MiniJson.h"
#include "base/QmString.h"
#include "base/TPrintFunctions.h"
#include "core/QmCstPtr.h"
#include "graphic/QmMaterialGeneric.h"
#include "model/QmModelFile.h"
#include "product/QmKernelStart.h"
#include "product/QmPartDefinition.h"
#include "product/QmProductOccurrence.h"
#include "product/QmStepSession.h"
#include "readers/QmInfoLoadFile.h"
#include "representation/QmRepresentationItem.h"
#include "representation/QmTessellationRequest.h"
#include "serialization/prc/PrcReaderEntry.h"
#include "serialization/prc/QmModelFileWriterDataPrc.h"
#include "serialization/prc/QmPRCExport.h"
#include "serialization/stream/QmSerializationHelper.h"
#include "support/PdfTestReader.h"
#include "support/ScratchDirectory.h"
#include "support/UntessellatedRead.h"
#include "tessellation/Qm3DTessData.h"
#include "tessellation/QmFacePrimitiveWalk.h"
#include "tessellation/QmFaceTessData.h"
#include "tessellation/anytessdata/QmAnyTessData.h"
#include "../compressedtess/CompressedTessTestFiles.h"

namespace {

const std::string kNano = std::string(QM_TEST_DATA_DIR) + "/prc-nanoprc/";

using Triangle = std::array<uint32_t, 3>;

using prctest::Utf8;

// One tessellation as the model holds it after reading.
struct Mesh {
  bool compressed = false;  // read from the compressed form
  std::vector<float> points;
  std::vector<Triangle> triangles;  // point numbers, as wound
  std::vector<uint32_t> trianglesPerFace;
  double box[6] = {0, 0, 0, 0, 0, 0};
};

// What a read gives: the status, the tree as text and the tessellations of
// the items in tree order.
struct ModelFacts {
  int32_t status = -1;
  std::string tree;
  std::vector<Mesh> meshes;
};

// The mesh of a PRC form (compressed: read from the compressed form).
bool TakeMesh(Qm3DTessData& tess, bool compressed, Mesh& mesh) {
  mesh.compressed = compressed;
  const QmTArray<float>& points = tess.GetCoordinatesForWrite();
  mesh.points.assign(points.GetData(), points.GetData() + points.GetCount());
  if (tess.ComputeBoundingBox(mesh.box, nullptr) != 0) return false;
  const uint32_t* entries = tess.m_aTriangulatedIndexes.GetData();
  const uint64_t entryCount = tess.m_aTriangulatedIndexes.GetCount();
  bool ok = true;
  for (uint32_t f = 0; f < tess.GetNumberOfFaces(); ++f) {
    const QmFaceTessData& face = *tess.GetFaceTessData(f);
    uint32_t count = 0;
    qmtess::ForEachPrimitive(face, [&](const qmtess::FacePrimitive& p) {
      const uint64_t first = face.m_uiStartTriangulated + p.firstEntry;
      if (first + p.EntryCount() > entryCount) return ok = false;
      qmtess::ForEachTriangleOfPrimitive(p, [&](uint32_t a, uint32_t b, uint32_t c) {
        mesh.triangles.push_back(
            {entries[first + p.PointEntry(a)] / 3, entries[first + p.PointEntry(b)] / 3, entries[first + p.PointEntry(c)] / 3});
        ++count;
      });
      return true;
    });
    mesh.trianglesPerFace.push_back(count);
  }
  return ok;
}

// The mesh of an item: its PRC form, else its stored form through the PRC
// form it makes.
bool TakeItemMesh(const QmRepresentationItem& item, std::vector<Mesh>& meshes) {
  QmBaseTessData* prc = item.GetTessellation();
  QmAnyTessData* stored = item.GetStoredTessellation();
  if (prc != nullptr && prc->IsKindOf(qm::ident::TypeOf<qm::ident::Qm3DTessData>())) {
    meshes.emplace_back();
    // Flag 0x80: read from the compressed form.
    return TakeMesh(static_cast<Qm3DTessData&>(*prc), (prc->m_usFlags & 0x80) != 0, meshes.back());
  }
  if (stored == nullptr) return prc == nullptr;
  QmTessellationRequest request;
  request.m_ucKeepStoredForm = 1;
  request.m_ucFirstFlag = 0;
  Qm3DTessData* made = nullptr;
  if (stored->CreateBaseTessData(request, &made) != 0 || made == nullptr) return false;
  QmCstPtr<Qm3DTessData> held(made);
  meshes.emplace_back();
  return TakeMesh(*made, stored->IsCompressed(), meshes.back());
}

// The tree from the roots, depth first: each occurrence with its name and
// part (numbered by first meeting), each part once with its name and items.
ModelFacts Facts(QmModelFile& model) {
  ModelFacts facts;
  facts.status = 0;
  std::ostringstream out;
  out << "'" << Utf8(model.GetName()) << "' unit " << model.GetUnit() << "\n";
  std::map<const QmPartDefinition*, int> parts;
  std::vector<std::pair<QmProductOccurrence*, int>> pending;
  for (uint32_t r = model.GetRootOccurrences().GetCount(); r-- > 0;)
    pending.emplace_back(model.GetRootOccurrences().GetAt(r), 0);
  while (!pending.empty()) {
    auto [o, depth] = pending.back();
    pending.pop_back();
    out << std::string(2 * depth, ' ') << "'" << Utf8(o->GetName()) << "'" << (o->GetLocation() ? " placed" : "");
    if (QmPartDefinition* part = o->GetPartDefinition()) {
      const bool first = parts.count(part) == 0;
      if (first) parts[part] = static_cast<int>(parts.size());
      out << " part " << parts[part];
      if (first) {
        out << " '" << Utf8(part->GetName()) << "'";
        for (uint32_t i = 0; i < part->m_aRepresentationItems.GetCount(); ++i) {
          QmRepresentationItem* item = part->m_aRepresentationItems.GetAt(i);
          out << " [" << item->GetPRCType() << " '" << Utf8(item->GetName()) << "']";
          if (!TakeItemMesh(*item, facts.meshes)) facts.status = -1;
        }
      }
    }
    out << "\n";
    for (uint32_t c = o->GetChildren().GetCount(); c-- > 0;) pending.emplace_back(o->GetChildren().GetAt(c), depth + 1);
  }
  facts.tree = out.str();
  return facts;
}

// The source mesh of a compressed file: the points and triangles its plain
// twin stores (the source vertices exactly).
struct Source {
  std::vector<double> points;
  std::vector<Triangle> triangles;
};

Source PlainTwin(const std::string& name) {
  Source source;
  uint32_t version = 0, count = 0, type = 0;
  const std::vector<uint8_t> section =
      vjtesstest::TessellationSectionBytes(vjtesstest::ReadFileBytes(kNano + name), &version);
  auto reader = vjtesstest::OpenFirstTessellation(section, version, &count);
  std::vector<uint32_t> triangulated;
  if (reader == nullptr || !reader->ReadUnsignedInteger(&type) || type != 172 ||
      !vjtesstest::ReadPlainMesh(*reader, source.points, triangulated))
    return {};
  for (std::size_t t = 0; t + 2 < triangulated.size(); t += 3)
    source.triangles.push_back({triangulated[t] / 3, triangulated[t + 1] / 3, triangulated[t + 2] / 3});
  return source;
}

// The triangle turned to start at its smallest point (winding kept), or
// sorted (winding dropped).
Triangle Oriented(Triangle t) {
  std::rotate(t.begin(), std::min_element(t.begin(), t.end()), t.end());
  return t;
}
Triangle Unoriented(Triangle t) {
  std::sort(t.begin(), t.end());
  return t;
}

// The mesh against the source within the allowance: every point matched
// to its nearest source point, one to one, and the triangles through the
// match the source triangles (with their winding when asked).
void ExpectSourceMesh(const Mesh& mesh, const Source& source, double allowance, bool winding) {
  const std::size_t n = mesh.points.size() / 3;
  ASSERT_EQ(source.points.size(), mesh.points.size());
  // Nearest source point through a grid of cells a little larger than the
  // allowance (the meshes reach 10000 points).
  const double cell = std::max(allowance * 4, 1e-9);
  std::map<std::array<int64_t, 3>, std::vector<uint32_t>> grid;
  auto key = [&](double x, double y, double z) {
    return std::array<int64_t, 3>{static_cast<int64_t>(std::floor(x / cell)), static_cast<int64_t>(std::floor(y / cell)),
                                  static_cast<int64_t>(std::floor(z / cell))};
  };
  for (uint32_t j = 0; j < n; ++j)
    grid[key(source.points[3 * j], source.points[3 * j + 1], source.points[3 * j + 2])].push_back(j);
  std::vector<uint32_t> match(n, UINT32_MAX);
  std::set<uint32_t> used;
  double worst = 0.0;
  for (uint32_t i = 0; i < n; ++i) {
    const double p[3] = {mesh.points[3 * i], mesh.points[3 * i + 1], mesh.points[3 * i + 2]};
    const auto k = key(p[0], p[1], p[2]);
    double best = 1e300;
    for (int64_t dx = -1; dx <= 1; ++dx)
      for (int64_t dy = -1; dy <= 1; ++dy)
        for (int64_t dz = -1; dz <= 1; ++dz) {
          auto it = grid.find({k[0] + dx, k[1] + dy, k[2] + dz});
          if (it == grid.end()) continue;
          for (uint32_t j : it->second) {
            const double ex = p[0] - source.points[3 * j], ey = p[1] - source.points[3 * j + 1],
                         ez = p[2] - source.points[3 * j + 2];
            const double d = std::sqrt(ex * ex + ey * ey + ez * ez);
            if (d < best) {
              best = d;
              match[i] = j;
            }
          }
        }
    ASSERT_NE(match[i], UINT32_MAX) << "no source point near point " << i;
    worst = std::max(worst, best);
    used.insert(match[i]);
  }
  EXPECT_LE(worst, allowance);
  EXPECT_EQ(used.size(), n) << "one to one";
  std::multiset<Triangle> expected, got;
  for (const Triangle& t : source.triangles) expected.insert(winding ? Oriented(t) : Unoriented(t));
  for (const Triangle& t : mesh.triangles) {
    ASSERT_TRUE(t[0] < n && t[1] < n && t[2] < n);
    const Triangle m{match[t[0]], match[t[1]], match[t[2]]};
    got.insert(winding ? Oriented(m) : Unoriented(m));
  }
  EXPECT_TRUE(expected == got) << (winding ? "triangles with their winding" : "triangles");
}

// The distance to its source vertex that a point of the entry's mesh may
// have: for a compressed file the largest distance the second writer's own
// reader gives (the manifest) and the float rounding of the output, 0 for
// a plain one, plus what a later compressed write adds.
double Allowance(const minijson::Value& entry, double added) {
  const minijson::Value& t = entry["tessellations"][0];
  return (t["type_code"].number == 173 ? entry["nanoprc_decode"]["max_distance_to_source"].number + 1e-6 : 0.0) +
         added;
}

// The tessellation facts of one manifest entry against a read. The box is
// the source box within the allowance.
void ExpectManifestMeshes(const minijson::Value& entry, const ModelFacts& facts, bool compressedRead,
                          double allowance) {
  ASSERT_EQ(facts.status, 0);
  const minijson::Value& listed = entry["tessellations"];
  ASSERT_EQ(facts.meshes.size(), listed.Size());
  const minijson::Value& bbox = entry["source_mesh"]["bbox"];
  for (std::size_t m = 0; m < listed.Size(); ++m) {
    const minijson::Value& t = listed[m];
    const Mesh& mesh = facts.meshes[m];
    EXPECT_EQ(mesh.compressed, compressedRead) << "the kind read";
    EXPECT_EQ(mesh.points.size(), 3 * static_cast<std::size_t>(t["points"].number));
    EXPECT_EQ(mesh.triangles.size(), static_cast<std::size_t>(t["triangles"].number));
    ASSERT_EQ(mesh.trianglesPerFace.size(), static_cast<std::size_t>(t["faces"].number));
    if (t.Has("triangles_per_face")) {
      std::map<std::string, uint32_t> perFace;
      for (uint32_t c : mesh.trianglesPerFace) ++perFace[std::to_string(c)];
      EXPECT_EQ(perFace.size(), t["triangles_per_face"].Size());
      for (const auto& [count, faces] : t["triangles_per_face"].members)
        EXPECT_EQ(perFace[count], static_cast<uint32_t>(faces.number)) << "faces of " << count << " triangles";
    }
    for (int c = 0; c < 3; ++c) {
      EXPECT_NEAR(mesh.box[c], bbox[0][c].number, allowance) << "box minimum " << c;
      EXPECT_NEAR(mesh.box[3 + c], bbox[1][c].number, allowance) << "box maximum " << c;
    }
  }
}

// Without product tessellation: the model holds what the file holds.
int32_t LoadPath(const std::string& path, QmModelFile& model) {
  prctest::UntessellatedReadParameters parameters;
  QmInfoLoadFile info;
  info.m_pReadParameters = &parameters;
  Utf8ToQmString(path.c_str(), info.m_oFileName);
  return PrcLoad(info, model);
}

// The manifest entries of the folder's PRC files.
std::vector<const minijson::Value*> PrcEntries(const minijson::Value& manifest) {
  std::vector<const minijson::Value*> out;
  for (const minijson::Value& entry : manifest["files"].items) {
    const std::string& name = entry["file"].text;
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".prc") == 0) out.push_back(&entry);
  }
  return out;
}

// The plain twin of a compressed file ("" for none): the same mesh written
// as triangles.
std::string TwinOf(const std::string& name) {
  const std::string tail = "_compressed.prc";
  if (name.size() <= tail.size() || name.compare(name.size() - tail.size(), tail.size(), tail) != 0) return "";
  const std::string twin = name.substr(0, name.size() - tail.size()) + "_triangles.prc";
  return vjtesstest::ReadFileBytes(kNano + twin).empty() ? "" : twin;
}

// The kernel is started for the session's graphics tables; the callback
// table is restored.
class NanoPrcCorpusTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_oSavedTable = g_PrintFunctions;
    ASSERT_EQ(StartKernel(0, nullptr), 0u);
    m_oManifest = minijson::ParseFile(kNano + "manifest.json");
  }
  void TearDown() override {
    StopKernel();
    g_PrintFunctions = m_oSavedTable;
  }

  ModelFacts Read(const std::string& path) {
    QmModelFile model;
    ModelFacts facts;
    facts.status = LoadPath(path, model);
    if (facts.status == 0) facts = Facts(model);
    return facts;
  }

  // The model read from path, written by our writer (compressed
  // tessellation when asked) and read again.
  ModelFacts ReadWrittenAgain(const std::string& path, bool compressed) {
    QmModelFile model;
    ModelFacts facts;
    if ((facts.status = LoadPath(path, model)) != 0) return facts;
    QmSerializationHelper data;
    data.GetOptions().SetTessellationCompressed(compressed);
    QmModelFileWriterDataPrc writerData;
    writerData.m_pFileWriteData = &data;
    writerData.m_ucIntoMemory = 1;
    if ((facts.status = QmWriteModelFilePRC(model, writerData)) != 0) return facts;
    const std::string name = compressed ? "compressed.prc" : "plain.prc";
    if (!m_oScratch.WriteFile(name, std::string(writerData.m_aBytes.begin(), writerData.m_aBytes.end()))) {
      facts.status = -1;
      return facts;
    }
    return Read(m_oScratch.File(name));
  }

  // The facts of a file against its manifest entry: the meshes, and for a
  // compressed file with a plain twin its points and triangles against
  // the twin's; for a plain file its own stored points and triangles.
  void ExpectFileFacts(const minijson::Value& entry, const ModelFacts& facts, bool compressedRead,
                       double added = 0.0) {
    const double allowance = Allowance(entry, added);
    ExpectManifestMeshes(entry, facts, compressedRead, allowance);
    if (facts.meshes.size() != 1) return;
    // A PDF's mesh is that of the PRC file its stream equals.
    const std::string name =
        entry.Has("pdf") ? entry["pdf"]["stream_3d"]["identical_to"].text : entry["file"].text;
    const bool compressedFile = entry["tessellations"][0]["type_code"].number == 173;
    const std::string twin = compressedFile ? TwinOf(name) : name;
    if (twin.empty()) return;
    const Source source = PlainTwin(twin);
    ASSERT_FALSE(source.points.empty()) << twin;
    ExpectSourceMesh(facts.meshes[0], source, allowance, !compressedFile);
  }

  TPrintFunctions m_oSavedTable;
  minijson::Value m_oManifest;
  ScratchDirectory m_oScratch{"nanoprccorpus"};
};

TEST_F(NanoPrcCorpusTest, EveryFileGivesTheMeshOfItsManifest) {
  const auto entries = PrcEntries(m_oManifest);
  ASSERT_EQ(entries.size(), 7u);
  for (const minijson::Value* entry : entries) {
    SCOPED_TRACE((*entry)["file"].text);
    const ModelFacts facts = Read(kNano + (*entry)["file"].text);
    ExpectFileFacts(*entry, facts, (*entry)["tessellations"][0]["type_code"].number == 173);
  }
}

// The material gives ambient, diffuse and specular the first colour; its
// emissive index 1 is no colour's start and reads as no colour.
TEST_F(NanoPrcCorpusTest, TheMaterialKeepsItsColours) {
  QmModelFile model;
  ASSERT_EQ(LoadPath(kNano + "cube_triangles.prc", model), 0);
  QmStepSession* session = GetGlobalSession();
  const minijson::Value& colour = m_oManifest["files"][0]["globals"]["colour_table"][0];
  bool found = false;
  for (uint32_t m = 0; m < session->m_oMaterials.GetCount(); ++m) {
    const auto* material = dynamic_cast<const QmMaterialGeneric*>(session->m_oMaterials.GetAt(m));
    if (material == nullptr) continue;
    float rgb[3][3];
    const int32_t indexes[3] = {material->m_iAmbient, material->m_iDiffuse, material->m_iSpecular};
    bool all = true;
    for (int k = 0; k < 3 && all; ++k) {
      all = indexes[k] >= 0 && session->m_oColors.GetColor(static_cast<uint32_t>(indexes[k]), rgb[k]);
      for (int c = 0; c < 3 && all; ++c) all = std::abs(rgb[k][c] - colour[c].number) < 1e-6;
    }
    if (!all) continue;
    found = true;
    EXPECT_EQ(material->m_iEmissive, -1);
  }
  EXPECT_TRUE(found);
}

TEST_F(NanoPrcCorpusTest, ThePdfCarriesThePrcStreamOfItsModel) {
  const minijson::Value* pdfEntry = nullptr;
  for (const minijson::Value& entry : m_oManifest["files"].items)
    if (entry.Has("pdf")) pdfEntry = &entry;
  ASSERT_NE(pdfEntry, nullptr);
  const std::string bytes = ScratchDirectory::ReadFile(kNano + (*pdfEntry)["file"].text);
  pdftest::Reader pdf;
  ASSERT_TRUE(pdf.Parse(bytes)) << pdf.Error();
  // Catalog > pages > the page's annotations > the 3D annotation's stream.
  const pdftest::Value* catalog = pdf.Resolve(pdf.Trailer().Find("Root"));
  ASSERT_NE(catalog, nullptr);
  const pdftest::Value* pages = pdf.Resolve(catalog->Find("Pages"));
  ASSERT_NE(pages, nullptr);
  const pdftest::Value* kids = pdf.Resolve(pages->Find("Kids"));
  ASSERT_TRUE(kids != nullptr && kids->items.size() == 1);
  const pdftest::Value* page = pdf.Resolve(&kids->items[0]);
  ASSERT_NE(page, nullptr);
  const pdftest::Value* annotations = pdf.Resolve(page->Find("Annots"));
  ASSERT_NE(annotations, nullptr);
  const pdftest::Object* stream = nullptr;
  int annotations3d = 0;
  for (const pdftest::Value& a : annotations->items) {
    const pdftest::Value* annotation = pdf.Resolve(&a);
    const pdftest::Value* subtype = annotation != nullptr ? annotation->Find("Subtype") : nullptr;
    if (subtype == nullptr || subtype->text != "3D") continue;
    ++annotations3d;
    const pdftest::Value* data = annotation->Find("3DD");
    ASSERT_TRUE(data != nullptr && data->kind == pdftest::Value::Ref);
    stream = pdf.Get(data->ref);
  }
  EXPECT_EQ(annotations3d, 1);
  ASSERT_TRUE(stream != nullptr && stream->hasStream);
  const pdftest::Value* subtype = stream->value.Find("Subtype");
  ASSERT_NE(subtype, nullptr);
  EXPECT_EQ(subtype->text, (*pdfEntry)["pdf"]["stream_3d"]["subtype"].text);
  std::string prc;
  ASSERT_TRUE(pdf.DecodedStream(*stream, prc));
  EXPECT_EQ(prc.size(), static_cast<std::size_t>((*pdfEntry)["pdf"]["stream_3d"]["length"].number));

  // The stream read as a PRC file gives the facts of the PRC file it
  // equals.
  ASSERT_TRUE(m_oScratch.WriteFile("stream.prc", prc));
  const ModelFacts fromPdf = Read(m_oScratch.File("stream.prc"));
  ExpectFileFacts(*pdfEntry, fromPdf, true);
  const std::string same = (*pdfEntry)["pdf"]["stream_3d"]["identical_to"].text;
  const ModelFacts fromPrc = Read(kNano + same);
  ASSERT_EQ(fromPrc.status, 0);
  EXPECT_EQ(fromPdf.tree, fromPrc.tree);
  ASSERT_EQ(fromPdf.meshes.size(), fromPrc.meshes.size());
  for (std::size_t m = 0; m < fromPdf.meshes.size(); ++m) {
    EXPECT_EQ(fromPdf.meshes[m].points, fromPrc.meshes[m].points);
    EXPECT_EQ(fromPdf.meshes[m].triangles, fromPrc.meshes[m].triangles);
  }
}

// Written again, a model keeps its tree. A plain mesh written plain keeps
// its points and triangles exactly; a mesh written with compressed
// tessellation, or read from the compressed form (which the writer keeps),
// reads as compressed with the manifest's facts, its points within the
// tolerance our coder chooses when none is registered: min(0.01,
// diagonal / 1000). The source winding of a plain file is kept.
TEST_F(NanoPrcCorpusTest, EveryModelWrittenAgainKeepsItsFacts) {
  for (const minijson::Value* entry : PrcEntries(m_oManifest)) {
    const std::string name = (*entry)["file"].text;
    const bool compressedFile = (*entry)["tessellations"][0]["type_code"].number == 173;
    const ModelFacts first = Read(kNano + name);
    ASSERT_EQ(first.status, 0) << name;
    const double coderTolerance = std::min(0.01, (*entry)["source_mesh"]["bbox_diagonal"].number / 1000);
    for (const bool compressed : {false, true}) {
      SCOPED_TRACE(name + (compressed ? " written with compressed tessellation" : " written plain"));
      const ModelFacts again = ReadWrittenAgain(kNano + name, compressed);
      ASSERT_EQ(again.status, 0);
      EXPECT_EQ(again.tree, first.tree);
      const bool compressedRead = compressed || compressedFile;
      ExpectFileFacts(*entry, again, compressedRead, compressedRead ? coderTolerance : 0.0);
      if (compressedRead || again.meshes.size() != first.meshes.size()) continue;
      for (std::size_t m = 0; m < again.meshes.size(); ++m) {
        EXPECT_EQ(again.meshes[m].points, first.meshes[m].points);
        EXPECT_EQ(again.meshes[m].triangles, first.meshes[m].triangles);
      }
    }
  }
}

}  // namespace
