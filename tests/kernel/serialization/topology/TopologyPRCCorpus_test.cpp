// The bodies of the PRC corpus: the geometry section of every file with
// bodies reads; its plain bodies read through the registered section reader
// into topology that passes the consistency checks, with the kinds of
// faces the manifest lists, and the surfaces evaluate onto the geometry
// the manifest describes.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "model/QmFileStructureSection.h"
#include "model/QmFileStructureSectionServices.h"
#include "platform/qmkgeom/QmgCorpusManifest.h"
#include "platform/qmkgeom/QmgCorpusWalker.h"
#include "qmkgeom/QmgBSplineSurface.h"
#include "qmkgeom/QmgBox.h"
#include "qmkgeom/QmgMemoryInputStream.h"
#include "qmkgeom/QmgTypeIds.h"
#include "serialization/topology/QmContextSerialData.h"
#include "serialization/topology/QmContextSerializationHelper.h"
#include "serialization/stream/QmDeserialization.h"
#include "serialization/stream/QmDeserializationHelper.h"
#include "topology/QmBrepData.h"
#include "topology/QmConnex.h"
#include "topology/QmFace.h"
#include "topology/QmShell.h"
#include "topology/QmSingleWireBody.h"
#include "topology/QmWireEdge.h"

namespace {

using qmgcorpus::JsonValue;

// These names must match the manifest's face strings letter for letter, because both end up in the
// multisets compared by the first test. A type without a case becomes "type" plus its number, so a
// failed comparison shows which id was read.
std::string KindName(uint32_t type) {
  switch (type) {
    case kQmgTypeBSplineSurface: return "SURF_NURBS";
    case kQmgTypeCylinder: return "SURF_Cylinder";
    case kQmgTypeSphere: return "SURF_Sphere";
    case kQmgTypeRuledSurface: return "SURF_Ruled";
    default: return "type " + std::to_string(type);
  }
}

// Walks connexes, then their shells, then the shells' faces. The pointers are borrowed from the
// body and are only good while it lives.
std::vector<const QmFace*> FacesOf(const QmBrepData& body) {
  std::vector<const QmFace*> out;
  for (uint32_t c = 0; c < body.m_aConnexes.m_uiCount; ++c) {
    const QmConnex* connex = body.m_aConnexes.m_pData[c].Get();
    for (uint32_t s = 0; s < connex->GetNumberOfShells(); ++s)
      for (uint32_t f = 0; f < connex->GetShell(s)->GetNumberOfFaces(); ++f)
        out.push_back(connex->GetShell(s)->GetFace(f));
  }
  return out;
}

// What a corpus file's geometry section reads into.
struct ReadFile {
  // Stays 0 when the file is empty or its section does not open with code 306. The first test
  // takes 1 as success.
  int status = 0;
  // Holds the bodies after the reading helper, a local of ReadCorpusGeometry, is gone. Raw face
  // and surface pointers taken from them depend on this struct staying alive.
  std::vector<QmCstPtr<QmBody>> bodies;
  // Runs parallel to bodies: entry i is the serial type of bodies[i], and 156 marks a compressed
  // one.
  std::vector<uint32_t> serialTypes;
};

ReadFile ReadCorpusGeometry(const std::string& name) {
  ReadFile result;
  const std::vector<uint8_t> file = qmgtest::ReadAll(qmgtest::kCorpusDir + name);
  if (file.empty()) return result;
  const std::vector<uint8_t> section = qmgcorpus::GeometrySection(file);
  QmDeserializationHelper readData(8137);
  QmgMemoryInputStream in(section.data(), section.size());
  QmDeserialization reader(&in, 0, false);
  // The same helper is queried for its context records after the read, so it has to be attached
  // before anything is deserialized.
  reader.SetFileReadData(&readData);
  uint32_t code = 0;
  // The code is taken off the stream here, so the registered reader starts just behind it.
  if (!reader.ReadUnsignedInteger(&code) || code != 306) return result;
  QmCstPtr<QmFileStructureGeometry> geometry(new QmFileStructureGeometry());
  result.status = static_cast<int>(FileStructureSectionServices().geometryDeserializePRC(*geometry, reader));
  QmContextSerializationHelper& helper = readData.GetContextHelper();
  // Bodies are collected whatever status the reader gave, so a caller that needs a complete read
  // must check status itself.
  for (uint32_t r = 0; r < helper.GetRecordCount(); ++r)
    for (uint32_t b = 1; b <= helper.GetRecord(r)->GetBodyCount(); ++b) {
      // Bodies are numbered from 1 but the serial types are indexed from 0: body 1 pairs with
      // entry 0, hence the b - 1 below.
      result.bodies.emplace_back(helper.GetRecord(r)->GetBody(b));
      result.serialTypes.push_back(helper.GetRecord(r)->GetSerialTypes()[b - 1]);
    }
  return result;
}

// Takes fu and fv as fractions of the surface's domain, so the tests need not know its parameter
// ranges. With u running from 2 to 6, fu = 0.25 evaluates at u = 3.
QmgVector3d At(const QmgSurface& surface, double fu, double fv) {
  const QmgDomain d = surface.GetDomain();
  QmgVector3d p;
  surface.Evaluate(QmgVector2d(d.m_min.m_dX + fu * (d.m_max.m_dX - d.m_min.m_dX),
                               d.m_min.m_dY + fv * (d.m_max.m_dY - d.m_min.m_dY)),
                   &p);
  return p;
}

double Length(const QmgVector3d& v) { return std::sqrt(v.m_dX * v.m_dX + v.m_dY * v.m_dY + v.m_dZ * v.m_dZ); }

// The box of a B-spline surface's control points (dehomogenised).
QmgBox ControlBox(const QmgBSplineSurface& surface) {
  QmgBox box;
  const uint32_t stride = surface.Stride();
  for (uint32_t k = 0; k < surface.GetControlPointCount(); ++k) {
    // The coefficients lie in one flat array with stride doubles to a point, so point 2 at a
    // stride of 4 starts at index 8.
    const double* c = &surface.m_coefficients[k * stride];
    // A rational point is stored multiplied by its weight: (2, 4, 6) with weight 2 stands for (1,
    // 2, 3). Without weights the divisor 1 leaves the coordinates alone.
    const double w = surface.IsRational() ? c[3] : 1.0;
    const QmgVector3d p(c[0] / w, c[1] / w, c[2] / w);
    // The first point replaces the empty box with one of zero size; the later points only widen
    // it.
    if (box.IsEmpty())
      box = QmgBox(p.m_dX, p.m_dY, p.m_dZ, p.m_dX, p.m_dY, p.m_dZ);
    else
      box.Extend(p);
  }
  return box;
}

// Gives null for an index out of range, an empty body, another kind of body, or a face count other
// than one. The kind test also guards the cast below. The surface belongs to the body, so callers
// keep the ReadFile in a named variable while they use it.
const QmgSurface* OnlySurface(const ReadFile& read, std::size_t body) {
  if (body >= read.bodies.size() || !read.bodies[body] || !read.bodies[body]->IsKindOf(1000012)) return nullptr;
  const std::vector<const QmFace*> faces = FacesOf(static_cast<const QmBrepData&>(*read.bodies[body]));
  return faces.size() == 1 ? faces[0]->GetSurface() : nullptr;
}

}  // namespace

TEST(TopologyPRCCorpus, EveryPlainBodyReadsIntoConsistentTopologyOfTheListedKinds) {
  const JsonValue& files = qmgcorpus::CorpusManifest()["files"];
  ASSERT_EQ(files.kind, JsonValue::Kind::Array);
  int readFiles = 0;
  for (const JsonValue& entry : files.items) {
    const std::string name = entry["file"].text;
    SCOPED_TRACE(name);
    const JsonValue& kinds = entry["representation_item_kinds"];
    const auto count = [&](const char* key) { return static_cast<std::size_t>(kinds[key].number); };
    const std::size_t wires = count("RI_Curve / SingleWireBody"), plain = count("RI_BrepModel / BrepData"),
                      compressed = count("RI_BrepModel / BrepDataCompress");
    // Files without bodies are skipped before they are counted, so the total at the end covers
    // only files that were really read.
    if (wires + plain + compressed == 0) continue;
    ++readFiles;
    const ReadFile read = ReadCorpusGeometry(name);
    ASSERT_EQ(read.status, 1);
    std::size_t brepCount = 0, wireCount = 0, compressedCount = 0;
    // Multisets ignore order but keep repeats: two listed spheres against one read sphere is a
    // mismatch.
    std::multiset<std::string> readKinds, listedKinds;
    ASSERT_EQ(read.serialTypes.size(), read.bodies.size());
    for (std::size_t i = 0; i < read.bodies.size(); ++i) {
      const QmCstPtr<QmBody>& body = read.bodies[i];
      ASSERT_TRUE(body);
      // Tested before the kinds, so a compressed body counts only here and adds nothing to
      // readKinds.
      if (read.serialTypes[i] == 156) {
        // Read by the compressed coder, which has its own tests.
        ++compressedCount;
        EXPECT_TRUE(body->GetTopoContext()->IsCompressed());
        continue;
      }
      if (body->IsKindOf(1000018)) {
        ++wireCount;
        const auto& wire = static_cast<const QmSingleWireBody&>(*body);
        ASSERT_NE(wire.GetWireEdge(), nullptr);
        EXPECT_NE(wire.GetWireEdge()->GetCurve(), nullptr);
        continue;
      }
      ASSERT_TRUE(body->IsKindOf(1000012));
      ++brepCount;
      auto& brep = static_cast<QmBrepData&>(*const_cast<QmBody*>(body.Get()));
      // The corpus writer leaves the faces' orientations in their shells
      // undetermined (2): that is the only problem the check may find.
      QmConsistencyReport report;
      const uint32_t status = brep.CheckConsistency(0, &report);
      EXPECT_TRUE(status == 0 || status == 5) << status;
      for (uint32_t i = 1; i < report.GetCount(); ++i) EXPECT_EQ(report[i].m_uiCode, 5u);
      for (const QmFace* face : FacesOf(brep)) {
        ASSERT_NE(face->GetSurface(), nullptr);
        readKinds.insert(KindName(face->GetSurface()->GetType()));
      }
    }
    EXPECT_EQ(brepCount, plain);
    EXPECT_EQ(wireCount, wires);
    EXPECT_EQ(compressedCount, compressed);
    const JsonValue& items = entry["representation_items"];
    // Kinds are compared only when both sides are whole. Compressed bodies leave no faces in
    // readKinds, and an entry that spells out 3 of 10 items would leave listedKinds short.
    if (compressed != 0 ||
        items.items.size() != static_cast<std::size_t>(entry["representation_item_count"].number))
      continue;
    for (const JsonValue& item : items.items)
      for (const JsonValue& face : item["faces"].items) listedKinds.insert(face.text);
    EXPECT_EQ(readKinds, listedKinds);
  }
  // Twelve files of the manifest hold bodies.
  EXPECT_EQ(readFiles, 12);
}

TEST(TopologyPRCCorpus, SurfacesEvaluateOntoTheDescribedGeometry) {
  // The analytic sphere of radius 1 about the origin.
  {
    const ReadFile read = ReadCorpusGeometry("sphere_analytic.prc");
    const QmgSurface* sphere = OnlySurface(read, 0);
    ASSERT_NE(sphere, nullptr);
    ASSERT_EQ(sphere->GetType(), static_cast<uint32_t>(kQmgTypeSphere));
    // The length of a point is its distance from the origin, so it must equal the radius at
    // whichever parameters are tried.
    for (double fu : {0.0, 0.3, 0.8})
      for (double fv : {0.1, 0.5, 0.9}) EXPECT_NEAR(Length(At(*sphere, fu, fv)), 1.0, 1e-12);
  }
  // The cylinder of radius 1 around the z axis, v from 0 to 1.
  {
    const ReadFile read = ReadCorpusGeometry("cylinder_disk.prc");
    const QmgSurface* cylinder = OnlySurface(read, 0);
    ASSERT_NE(cylinder, nullptr);
    ASSERT_EQ(cylinder->GetType(), static_cast<uint32_t>(kQmgTypeCylinder));
    for (double fu : {0.0, 0.25, 0.7}) {
      // Both points share u and differ only in v. Equal x and y show that the line between them
      // runs along the z axis, and the z difference is the height; the base's own z is not
      // checked.
      const QmgVector3d low = At(*cylinder, fu, 0.0), high = At(*cylinder, fu, 1.0);
      EXPECT_NEAR(std::hypot(low.m_dX, low.m_dY), 1.0, 1e-12);
      EXPECT_NEAR(high.m_dX, low.m_dX, 1e-12);
      EXPECT_NEAR(high.m_dY, low.m_dY, 1e-12);
      EXPECT_NEAR(high.m_dZ - low.m_dZ, 1.0, 1e-12);
    }
  }
  // The Bezier patch's 16 control points span (0,0,-5)-(30,30,10); the
  // four NURBS patches of the sphere span (-30,-30,-15)-(30,30,15).
  struct BoxCase {
    const char* file;
    std::size_t bodies;
    QmgBox box;
  };
  const BoxCase boxes[] = {{"patch_bezier_plain.prc", 1, QmgBox(0, 0, -5, 30, 30, 10)},
                           {"sphere_nurbs.prc", 4, QmgBox(-30, -30, -15, 30, 30, 15)}};
  for (const BoxCase& c : boxes) {
    SCOPED_TRACE(c.file);
    const ReadFile read = ReadCorpusGeometry(c.file);
    ASSERT_EQ(read.bodies.size(), c.bodies);
    // Gathers the boxes of all the file's bodies, since the expected box describes them together
    // and not one by one.
    QmgBox all;
    for (std::size_t b = 0; b < c.bodies; ++b) {
      const QmgSurface* surface = OnlySurface(read, b);
      ASSERT_NE(surface, nullptr);
      ASSERT_EQ(surface->GetType(), static_cast<uint32_t>(kQmgTypeBSplineSurface));
      const auto& nurbs = static_cast<const QmgBSplineSurface&>(*surface);
      // The count of 16 holds for the single patch; the four-body file is checked by its box
      // alone.
      if (c.bodies == 1) { EXPECT_EQ(nurbs.GetControlPointCount(), 16u); }
      const QmgBox box = ControlBox(nurbs);
      if (all.IsEmpty())
        all = box;
      else
        all.Extend(box);
    }
    // The distance between the corners covers all three coordinates in one check.
    EXPECT_NEAR(Length(all.m_min - c.box.m_min), 0.0, 1e-6);
    EXPECT_NEAR(Length(all.m_max - c.box.m_max), 0.0, 1e-6);
  }
}
