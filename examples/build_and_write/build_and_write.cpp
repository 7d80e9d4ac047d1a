// build_and_write: builds a box and a cylinder through the kernel's
// topology classes, puts them in a small assembly, writes it as PRC (plain
// and with compressed B-rep) and as a one-page 3D PDF, reads both PRC files
// back and compares them with what was built.
//
//   build_and_write [output-folder]
//
// Files go into the folder given (default: the current folder):
// box_and_cylinder.prc, box_and_cylinder_compressed.prc and
// box_and_cylinder.pdf. Exit codes: 0 written and matching, 2 a body could
// not be built, 3 a write failed, 4 a file read back differs.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "ExampleSupport.h"
#include "core/QmCstPtr.h"
#include "model/QmModelFile.h"
#include "product/QmKernelStart.h"
#include "product/QmPartDefinition.h"
#include "product/QmProductOccurrence.h"
#include "qmkgeom/QmKGeomCurveCreation.h"
#include "qmkgeom/QmgAxis2Placement.h"
#include "qmkgeom/QmgBox.h"
#include "qmkgeom/QmgCylinder.h"
#include "qmkgeom/QmgPlane.h"
#include "representation/QmBrepModel.h"
#include "serialization/prc/QmModelFileWriterDataPrc.h"
#include "serialization/prc/QmPRCExport.h"
#include "serialization/stream/QmSerializationHelper.h"
#include "topology/QmBrepData.h"
#include "topology/QmCoEdge.h"
#include "topology/QmConnex.h"
#include "topology/QmEdge.h"
#include "topology/QmFace.h"
#include "topology/QmLoop.h"
#include "topology/QmShell.h"
#include "topology/QmVertex.h"

namespace {

using Vec3 = QmgVector3d;

// [frame]
// A right-handed frame at origin with x and y as its first two axes.
QmgAxis2Placement Frame(const Vec3& origin, const Vec3& x, const Vec3& y) {
  QmgAxis2Placement frame;
  frame.m_origin = origin;
  frame.m_xAxis = x;
  frame.m_yAxis = y;
  frame.m_zAxis = x.Cross(y);
  frame.Update();
  return frame;
}
// [frame]

// Geometry from the sibling library comes in its own counted pointer; the
// kernel's topology holds it in a QmCstPtr.
QmCstPtr<QmgCurve> Kept(const QmgCountedPtr<QmgCurve>& curve) { return QmCstPtr<QmgCurve>(curve.Get()); }

QmCstPtr<QmgCurve> Line(const Vec3& a, const Vec3& b, uint32_t dimension) {
  QmgCountedPtr<QmgCurve> curve;
  QmKGeomCreateLineCurve(a, b, dimension, &curve);
  return Kept(curve);
}

QmCstPtr<QmgCurve> Circle(const QmgAxis2Placement& frame, double radius, uint32_t dimension) {
  QmgCountedPtr<QmgCurve> curve;
  QmKGeomCreateCircleCurve(frame, radius, &curve, 0.0, 360.0, dimension);
  return Kept(curve);
}

// [builder]
// Builds one body: vertices, edges, co-edges (each joined to the ring of
// its edge's other co-edges), loops, faces in one shell, one connex.
class BodyBuilder {
 public:
  QmVertex* Vertex(const Vec3& point) {
    m_aVertices.emplace_back(new QmUniqueVertex(point, 0.0));
    return m_aVertices.back().Get();
  }
  // An edge on the whole of its 3D curve.
  QmEdge* Edge(QmVertex* start, QmVertex* end, const QmCstPtr<QmgCurve>& curve) {
    m_aEdges.emplace_back(new QmEdge(start, end, curve.Get(), QmgInterval(), 0.0));
    return m_aEdges.back().Get();
  }
  // A use of the edge on a face: orientation 1 runs with the edge, 0
  // against it; the UV curve runs in the co-edge's own sense.
  QmCstPtr<QmCoEdge> Use(QmEdge* edge, uint8_t orientation, const QmCstPtr<QmgCurve>& uvCurve) {
    QmCstPtr<QmCoEdge> coEdge(new QmCoEdge(orientation, nullptr, uvCurve.Get(), 1, edge));
    auto first = m_oFirstUse.find(edge);
    if (first == m_oFirstUse.end())
      m_oFirstUse.emplace(edge, coEdge.Get());
    else
      first->second->SetNeighbour(coEdge.Get());
    return coEdge;
  }
  // A face on the surface (its normal pointing out of the material), its
  // first loop the outer one, with the UV domain its loops span.
  void Face(const QmgCountedPtr<QmgSurface>& surface, const QmgDomain& domain,
            const std::vector<QmCstPtr<QmCoEdge>>& outerLoop) {
    QmCstPtr<QmLoop> loop(new QmLoop(1));
    for (const QmCstPtr<QmCoEdge>& coEdge : outerLoop) loop->AddCoEdge(coEdge.Get());
    QmCstPtr<QmFace> face(new QmFace(surface.Get(), 1, 0, QmgDomain(), 0.0));
    face->AddLoop(loop);
    face->SetUVDomain(domain);
    m_pShell->AddFace(face, 1);
  }
  // The body, with reference count 0: the caller's first counted pointer
  // owns it. Null when it cannot be made.
  QmBrepData* Finish() {
    QmBrepData* body = nullptr;
    if (QmBrepData::Create(nullptr, 0, body) != 0 || body == nullptr) return nullptr;
    QmCstPtr<QmBrepData> held(body);
    m_pShell->UpdateClosedFlag();
    QmCstPtr<QmConnex> connex(new QmConnex());
    connex->AddShell(m_pShell.Get());
    held->AddConnex(connex);
    held->SetTolerance(1e-6);
    // Hand the body over with count 0: take a reference, let the holder
    // go, and give the reference back without deleting.
    body->AddReference();
    held.Reset();
    body->m_uiCount = 0;
    return body;
  }

 private:
  QmCstPtr<QmShell> m_pShell{new QmShell(0)};
  std::vector<QmCstPtr<QmVertex>> m_aVertices;
  std::vector<QmCstPtr<QmEdge>> m_aEdges;
  std::map<const QmEdge*, QmCoEdge*> m_oFirstUse;
};
// [builder]

// A box [0, a] x [0, b] x [0, c]: six planar faces whose frames look out of
// the box, each bounded by four co-edges counterclockwise in its plane.
QmBrepData* BuildBox(double a, double b, double c) {
  BodyBuilder builder;
  std::vector<Vec3> corners;
  std::vector<QmVertex*> vertices;
  for (int k = 0; k < 2; ++k)
    for (int j = 0; j < 2; ++j)
      for (int i = 0; i < 2; ++i) {
        corners.emplace_back(i * a, j * b, k * c);
        vertices.push_back(builder.Vertex(corners.back()));
      }
  struct Side {
    int corner;  // the frame's origin
    Vec3 x, y;
    int loop[4];
  };
  const Side sides[6] = {
      {0, Vec3(0, 1, 0), Vec3(1, 0, 0), {0, 2, 3, 1}},  // bottom, -z
      {0, Vec3(1, 0, 0), Vec3(0, 0, 1), {0, 1, 5, 4}},  // front, -y
      {2, Vec3(0, 0, 1), Vec3(1, 0, 0), {2, 6, 7, 3}},  // back, +y
      {0, Vec3(0, 0, 1), Vec3(0, 1, 0), {0, 4, 6, 2}},  // left, -x
      {1, Vec3(0, 1, 0), Vec3(0, 0, 1), {1, 3, 7, 5}},  // right, +x
      {4, Vec3(1, 0, 0), Vec3(0, 1, 0), {4, 5, 7, 6}},  // top, +z
  };
  std::map<std::pair<int, int>, QmEdge*> edges;  // from the lower corner to the higher
  for (const Side& side : sides) {
    const QmgAxis2Placement frame = Frame(corners[side.corner], side.x, side.y);
    QmgCountedPtr<QmgSurface> plane;
    if (QmgPlane::Create(frame, &plane) != 0) return nullptr;
    auto uv = [&](int corner) {
      const Vec3 d = corners[corner] - frame.m_origin;
      return Vec3(d.Dot(frame.m_xAxis), d.Dot(frame.m_yAxis), 0);
    };
    std::vector<QmCstPtr<QmCoEdge>> loop;
    QmgDomain domain;
    for (int k = 0; k < 4; ++k) {
      const int from = side.loop[k], to = side.loop[(k + 1) % 4];
      const std::pair<int, int> key(std::min(from, to), std::max(from, to));
      QmEdge*& edge = edges[key];
      if (edge == nullptr)
        edge = builder.Edge(vertices[key.first], vertices[key.second],
                            Line(corners[key.first], corners[key.second], 3));
      loop.push_back(builder.Use(edge, from < to ? 1 : 0, Line(uv(from), uv(to), 2)));
      const Vec3 p = uv(from);
      MergeUVDomain(domain, QmgDomain(p.m_dX, p.m_dY, p.m_dX, p.m_dY));
    }
    builder.Face(plane, domain, loop);
  }
  return builder.Finish();
}

// A cylinder of the radius round the z axis from z = 0 to the height: the
// lateral face bounded by the bottom circle, the seam, the top circle and
// the seam again; two planar caps looking down and up.
QmBrepData* BuildCylinder(double radius, double height) {
  BodyBuilder builder;
  const QmgAxis2Placement base = Frame(Vec3(0, 0, 0), Vec3(1, 0, 0), Vec3(0, 1, 0));
  const QmgAxis2Placement top = Frame(Vec3(0, 0, height), Vec3(1, 0, 0), Vec3(0, 1, 0));
  QmgCountedPtr<QmgSurface> lateral, bottomCap, topCap;
  if (QmgCylinder::Create(base, radius, &lateral) != 0 ||
      QmgPlane::Create(Frame(Vec3(0, 0, 0), Vec3(1, 0, 0), Vec3(0, -1, 0)), &bottomCap) != 0 ||
      QmgPlane::Create(top, &topCap) != 0)
    return nullptr;
  const double u0 = lateral->GetDomain().m_min.m_dX, u1 = lateral->GetDomain().m_max.m_dX;
  QmVertex* low = builder.Vertex(Vec3(radius, 0, 0));
  QmVertex* high = builder.Vertex(Vec3(radius, 0, height));
  QmEdge* bottomCircle = builder.Edge(low, low, Circle(base, radius, 3));
  QmEdge* topCircle = builder.Edge(high, high, Circle(top, radius, 3));
  QmEdge* seam = builder.Edge(low, high, Line(Vec3(radius, 0, 0), Vec3(radius, 0, height), 3));
  builder.Face(lateral, QmgDomain(u0, 0.0, u1, height),
               {builder.Use(bottomCircle, 1, Line(Vec3(u0, 0, 0), Vec3(u1, 0, 0), 2)),
                builder.Use(seam, 1, Line(Vec3(u1, 0, 0), Vec3(u1, height, 0), 2)),
                builder.Use(topCircle, 0, Line(Vec3(u1, height, 0), Vec3(u0, height, 0), 2)),
                builder.Use(seam, 0, Line(Vec3(u0, height, 0), Vec3(u0, 0, 0), 2))});
  // The bottom cap's frame looks down, so the circle runs clockwise in its
  // parameters: its co-edge runs against the edge.
  builder.Face(bottomCap, QmgDomain(-radius, -radius, radius, radius),
               {builder.Use(bottomCircle, 0, Circle(base, radius, 2))});
  builder.Face(topCap, QmgDomain(-radius, -radius, radius, radius),
               {builder.Use(topCircle, 1, Circle(base, radius, 2))});
  return builder.Finish();
}

// [assembly]
// A part showing one named B-rep model over the body.
QmCstPtr<QmPartDefinition> PartOf(const char16_t* name, QmBrepData* body) {
  QmBrepModel* created = nullptr;
  if (body == nullptr || QmBrepModel::Create(body, 0, created) != 0) return QmCstPtr<QmPartDefinition>();
  QmCstPtr<QmBrepModel> item(created);
  item->SetNameW(name);
  QmCstPtr<QmPartDefinition> part(new QmPartDefinition);
  part->SetNameW(name);
  part->AddRepresentationItem(item.Get());
  return part;
}

QmCstPtr<QmProductOccurrence> OccurrenceOf(const char16_t* name, QmPartDefinition* part) {
  QmCstPtr<QmProductOccurrence> occurrence(new QmProductOccurrence);
  occurrence->SetNameW(name);
  if (part != nullptr) occurrence->SetPartDefinition(part);
  return occurrence;
}
// [assembly]

// [write]
// Writes the model as PRC, or as a 3D PDF when box is given (the box the
// PDF's default view frames: min x, y, z, max x, y, z).
int32_t Write(QmModelFile& model, const std::string& path, bool compressBrep, const double* box) {
  QmSerializationHelper data;
  data.GetOptions().SetBrepCompressed(compressBrep);
  QmModelFileWriterDataPrc writer;
  writer.m_pFileWriteData = &data;
  writer.m_pPdfParameters = box;
  Utf8ToQmString(path.c_str(), writer.m_oOutputPath);
  return box != nullptr ? QmWriteModelFilePDF(model, writer) : QmWriteModelFilePRC(model, writer);
}
// [write]

// What the comparison looks at: per root son, its name, its item's name,
// face count and box.
struct Fact {
  std::string occurrence, item;
  uint32_t faces = 0;
  QmgBox box;
};

std::vector<Fact> FactsOf(QmModelFile& model) {
  std::vector<Fact> facts;
  if (model.GetRootOccurrences().GetCount() != 1) return facts;
  QmCountedPtrArray<QmProductOccurrence> sons;
  model.GetRootOccurrences().GetAt(0)->CollectSons(sons);
  for (uint32_t i = 0; i < sons.GetCount(); ++i) {
    Fact fact;
    fact.occurrence = example::Narrow(sons.GetAt(i)->FindName());
    QmCstPtr<QmPartDefinition>* part = sons.GetAt(i)->FindPartDefinition();
    if (part != nullptr && part->Get() != nullptr && part->Get()->m_aRepresentationItems.GetCount() == 1) {
      QmRepresentationItem* item = part->Get()->m_aRepresentationItems.GetAt(0);
      fact.item = example::Narrow(item->GetName());
      if (item->IsKindOf(qm::ident::TypeOf<qm::ident::QmBrepModel>())) {
        QmBrepModel& brep = static_cast<QmBrepModel&>(*item);
        fact.faces = brep.GetBrepData() != nullptr ? brep.GetBrepData()->CountFaces() : 0;
        brep.ComputeBoundingBox(fact.box, 0);
      }
    }
    facts.push_back(fact);
  }
  return facts;
}

bool Same(const std::vector<Fact>& built, const std::vector<Fact>& read, double tolerance) {
  if (built.size() != read.size()) return false;
  for (std::size_t i = 0; i < built.size(); ++i) {
    const Fact& a = built[i];
    const Fact& b = read[i];
    if (a.occurrence != b.occurrence || a.item != b.item || a.faces != b.faces || !b.box.IsValid()) return false;
    const double d[6] = {a.box.m_min.m_dX - b.box.m_min.m_dX, a.box.m_min.m_dY - b.box.m_min.m_dY,
                         a.box.m_min.m_dZ - b.box.m_min.m_dZ, a.box.m_max.m_dX - b.box.m_max.m_dX,
                         a.box.m_max.m_dY - b.box.m_max.m_dY, a.box.m_max.m_dZ - b.box.m_max.m_dZ};
    for (double v : d)
      if (!(std::fabs(v) <= tolerance)) return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string folder = argc > 1 ? argv[1] : ".";
  QmKernelStarter kernel;

  QmCstPtr<QmPartDefinition> box = PartOf(u"Box", BuildBox(2.0, 3.0, 5.0));
  QmCstPtr<QmPartDefinition> cylinder = PartOf(u"Cylinder", BuildCylinder(1.0, 4.0));
  if (!box || !cylinder) {
    std::fprintf(stderr, "build_and_write: a body could not be built\n");
    return 2;
  }
  QmModelFile model;
  QmCstPtr<QmProductOccurrence> root = OccurrenceOf(u"Assembly", nullptr);
  root->AddChild(OccurrenceOf(u"Box", box.Get()).Get());
  root->AddChild(OccurrenceOf(u"Cylinder", cylinder.Get()).Get());
  model.AddRootOccurrence(root.Get(), true);
  const std::vector<Fact> built = FactsOf(model);

  const std::string plain = folder + "/box_and_cylinder.prc";
  const std::string compressed = folder + "/box_and_cylinder_compressed.prc";
  const std::string pdf = folder + "/box_and_cylinder.pdf";
  const double pdfBox[6] = {-1, -1, 0, 2, 3, 5};
  const struct {
    const std::string& path;
    bool compress;
    const double* box;
  } writes[3] = {{plain, false, nullptr}, {compressed, true, nullptr}, {pdf, false, pdfBox}};
  for (const auto& w : writes) {
    const int32_t status = Write(model, w.path, w.compress, w.box);
    std::printf("%s: %s\n", w.path.c_str(), status == 0 ? "written" : "not written");
    if (status != 0) {
      std::fprintf(stderr, "build_and_write: writing %s gave status %d\n", w.path.c_str(), status);
      return 3;
    }
  }
  // The compressed B-rep keeps its points on a grid of the body's
  // tolerance; the plain form keeps them as they are.
  const struct {
    const std::string& path;
    double tolerance;
  } reads[2] = {{plain, 1e-12}, {compressed, 1e-5}};
  for (const auto& r : reads) {
    QmModelFile back;
    std::string message;
    const int32_t status = example::ReadPrcFile(r.path.c_str(), back, false, message);
    if (status != 0 || !Same(built, FactsOf(back), r.tolerance)) {
      std::fprintf(stderr, "build_and_write: %s reads back %s (status %d%s%s)\n", r.path.c_str(),
                   status == 0 ? "different" : "with an error", status, message.empty() ? "" : ": ",
                   message.c_str());
      return 4;
    }
    std::printf("%s: reads back with the same tree, faces and boxes\n", r.path.c_str());
  }
  return 0;
}
