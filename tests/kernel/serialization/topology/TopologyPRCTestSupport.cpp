/*
 * Turns a B-rep body into plain text, and carries bodies through an in-memory geometry stream and
 * back, so that a test can compare a body with its reread copy by comparing two strings. The text
 * walks connexes, shells, faces, loops and co-edges in stored order and samples curves and
 * surfaces at fixed fractions. Objects are named by the order in which they are first met, so
 * sharing shows up in the text while memory addresses do not. The writer can work on write data
 * lent by the caller, which keeps the registered contexts for later checks; the reader builds its
 * own read data on every call.
 */
#include "kernel/serialization/topology/TopologyPRCTestSupport.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>
#include <sstream>

#include "core/QmCountedPtrLists.h"
#include "qmkgeom/QmgCurve.h"
#include "qmkgeom/QmgMemoryInputStream.h"
#include "qmkgeom/QmgMemoryOutputStream.h"
#include "qmkgeom/QmgSurface.h"
#include "serialization/topology/QmContextSerialData.h"
#include "serialization/topology/QmContextSerializationHelper.h"
#include "serialization/stream/QmDeserialization.h"
#include "serialization/stream/QmDeserializationHelper.h"
#include "serialization/stream/QmSerialization.h"
#include "serialization/stream/QmSerializationHelper.h"
#include "topology/QmBrepData.h"
#include "topology/QmCoEdge.h"
#include "topology/QmConnex.h"
#include "topology/QmEdge.h"
#include "topology/QmFace.h"
#include "topology/QmLoop.h"
#include "topology/QmShell.h"
#include "topology/QmTopoContext.h"
#include "topology/QmVertex.h"

namespace topoprc {

namespace {

// Nine significant digits hide rounding noise in the last places: 1/3 becomes 0.333333333.
// Negative zero compares equal to 0.0 and is replaced by it, so "-0" never makes two equal bodies
// differ.
std::string Number(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%.9g", value == 0.0 ? 0.0 : value);
  return text;
}

std::string Point(const QmgVector3d& p) { return "(" + Number(p.m_dX) + " " + Number(p.m_dY) + " " + Number(p.m_dZ) + ")"; }

std::string CurveText(const QmgCurve* curve, const QmgInterval* within) {
  if (curve == nullptr) return "no curve";
  // A null or inverted interval falls back to the curve's own; one of zero length is kept. For 2
  // to 4 the samples lie at 2, 2.74 and 4. The uneven middle fraction reveals a reversed closed
  // curve, whose end points alone would look the same.
  QmgInterval interval = within != nullptr && !(within->m_dMax < within->m_dMin) ? *within : curve->GetInterval();
  std::string text = "curve " + std::to_string(curve->GetType());
  for (double f : {0.0, 0.37, 1.0}) {
    QmgVector3d point;
    curve->Evaluate(interval.m_dMin + f * (interval.m_dMax - interval.m_dMin), 0.0, 0, &point);
    text += " " + Point(point);
  }
  return text;
}

std::string SurfaceText(const QmgSurface* surface, const QmgDomain& stored) {
  if (surface == nullptr) return "no surface";
  const QmgDomain domain = stored.IsEmpty() ? surface->GetDomain() : stored;
  std::string text = "surface " + std::to_string(surface->GetType());
  for (double f : {0.25, 0.6}) {
    QmgVector3d point;
    const double u = domain.m_min.m_dX + f * (domain.m_max.m_dX - domain.m_min.m_dX);
    // v runs against u: on a unit domain the samples are (0.25, 0.75) and (0.6, 0.4). With equal
    // fractions, a surface with u and v exchanged could give the same text.
    const double v = domain.m_min.m_dY + (1 - f) * (domain.m_max.m_dY - domain.m_min.m_dY);
    surface->Evaluate(QmgVector2d(u, v), &point);
    text += " " + Point(point);
  }
  return text;
}

}  // namespace

std::string Describe(QmBrepData& body) {
  std::ostringstream out;
  std::map<const QmEdge*, int> edges;
  std::map<const QmVertex*, int> vertices;
  std::map<const QmCoEdge*, int> coEdges;
  std::vector<const QmCoEdge*> order;
  const QmTopoContext* context = body.GetTopoContext();
  if (context != nullptr)
    out << "context " << int(context->GetBehaviour() & 7) << " " << Number(context->GetGranularity()) << " "
        << Number(context->GetTolerance()) << " " << Number(context->GetSmallestFaceThickness()) << " "
        << Number(context->GetScale()) << "\n";
  out << "body box bits " << int(body.GetFlags() & 0x30) << "\n";
  if ((body.GetFlags() & 0x30) != 0)
    for (float value : body.m_afBox) out << Number(value) << " ";
  auto vertexText = [&](const QmVertex* vertex) -> std::string {
    if (vertex == nullptr) return "none";
    // The map's size is taken before the insertion, so numbering starts at v0. A vertex already
    // present keeps its number and is printed without its point, tolerance and type.
    auto [it, added] = vertices.emplace(vertex, static_cast<int>(vertices.size()));
    std::string text = "v" + std::to_string(it->second);
    if (added) {
      QmgVector3d p;
      text += " " + Point(vertex->GetPoint(p)) + " tol " + Number(vertex->GetTolerance()) + " type " +
              std::to_string(vertex->GetType());
    }
    return text;
  };
  for (uint32_t c = 0; c < body.m_aConnexes.m_uiCount; ++c) {
    const QmConnex* connex = body.m_aConnexes.m_pData[c].Get();
    out << "connex " << connex->GetNumberOfShells() << "\n";
    for (uint32_t s = 0; s < connex->GetNumberOfShells(); ++s) {
      const QmShell* shell = connex->GetShell(s);
      out << " shell closed " << shell->IsClosed() << " faces " << shell->GetNumberOfFaces() << "\n";
      for (uint32_t f = 0; f < shell->GetNumberOfFaces(); ++f) {
        const QmFace* face = shell->GetFace(f);
        out << "  face orientation " << int(shell->GetFaceOrientation(f)) << " outer " << face->GetOuterLoopIndexSigned()
            << " tol " << Number(face->GetTolerance()) << " loops " << face->GetNumberOfLoops() << " "
            << SurfaceText(face->GetSurface(), face->GetStoredUVDomain()) << "\n";
        for (uint32_t l = 0; l < face->GetNumberOfLoops(); ++l) {
          const QmLoop* loop = face->GetLoop(l);
          out << "   loop " << loop->GetType() << " orientation " << int(loop->GetOrientation()) << " co-edges "
              << loop->GetCoEdgeCount() << "\n";
          for (uint32_t k = 0; k < loop->GetCoEdgeCount(); ++k) {
            const QmCoEdge* coEdge = loop->GetCoEdge(k);
            // A co-edge met again keeps its first number, but is still appended to the order list,
            // so its ring would be printed once per visit.
            coEdges.emplace(coEdge, static_cast<int>(coEdges.size()));
            order.push_back(coEdge);
            out << "    co-edge " << int(coEdge->GetOrientation()) << " uv " << int(coEdge->GetUVOrientation()) << " "
                << CurveText(coEdge->GetUVCurve(), nullptr);
            const QmEdge* edge = coEdge->GetEdge();
            if (edge == nullptr) {
              out << " no edge\n";
              continue;
            }
            auto [it, added] = edges.emplace(edge, static_cast<int>(edges.size()));
            out << " e" << it->second;
            // Start is numbered before end, because chained output operators evaluate from left to
            // right since C++17. A later co-edge on the same edge prints just the edge number.
            if (added)
              out << " tol " << Number(edge->GetTolerance()) << " " << vertexText(edge->GetStartVertex()) << " -> "
                  << vertexText(edge->GetEndVertex()) << " " << CurveText(edge->GetCurve(), &edge->GetStoredInterval());
            out << "\n";
          }
        }
      }
    }
  }
  // Rings by the positions of their members.
  for (const QmCoEdge* coEdge : order) {
    // Rings need a second pass, as a neighbour may belong to a loop visited later and would have
    // no number yet. A member found in none of the body's loops prints as -1.
    QmCountedPtrArray<QmCoEdge> ring;
    coEdge->GetNeighbours(ring);
    out << "ring " << coEdges[coEdge] << ":";
    for (uint32_t i = 0; i < ring.GetCount(); ++i) {
      auto it = coEdges.find(ring.GetAt(i));
      out << " " << (it != coEdges.end() ? it->second : -1);
    }
    out << "\n";
  }
  return out.str();
}

std::vector<uint8_t> WriteGeometry(const std::vector<QmBody*>& bodies, QmSerializationHelper* data) {
  std::vector<uint8_t> bytes;
  QmSerializationHelper own;
  QmSerializationHelper& writeData = data != nullptr ? *data : own;
  QmgMemoryOutputStream out(bytes);
  QmSerialization writer(&out);
  writer.SetFileWriteData(&writeData);
  // The helper is handed no bodies when it serializes, so each one has to be prepared with this
  // write data first.
  for (QmBody* body : bodies) body->PrepareSerializationPRC(writer);
  writeData.GetContextHelper().SerializeGeometry(writer);
  writer.Flush();
  return bytes;
}

ReadResult ReadGeometry(const std::vector<uint8_t>& bytes) {
  ReadResult result;
  QmDeserializationHelper readData;
  QmgMemoryInputStream in(bytes.data(), bytes.size());
  QmDeserialization reader(&in, 0, false);
  reader.SetFileReadData(&readData);
  QmContextSerializationHelper& helper = readData.GetContextHelper();
  result.status = helper.DeserializeGeometry(reader);
  result.error = reader.GetError();
  // Body indices start at 1, so body 1 lands at position 0 of the result. Bodies come from the
  // first context's record alone; without that record the list stays empty, while status and error
  // are still reported.
  if (const QmContextSerialData* record = helper.GetRecord(0); record != nullptr)
    for (uint32_t b = 1; b <= record->GetBodyCount(); ++b) result.bodies.emplace_back(record->GetBody(b));
  return result;
}

}  // namespace topoprc
