// The assembly of the pieces of an exact section. The partner searches go
// through indexes (the piece ends by face for the adjacency pass, a grid
// of the end points for the proximity pass), so one search costs about
// the size of a face's neighbourhood rather than the number of pieces.
#include "topology/tools/QmSectionContext.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <tuple>
#include <unordered_map>
#include <utility>

#include "core/QmFatherList.h"
#include "core/QmGraphics.h"
#include "core/QmSourceForQmg.h"
#include "qmkgeom/QmgCompositeCurve.h"
#include "qmkgeom/QmgTypeIds.h"
#include "representation/QmBrepModel.h"
#include "representation/QmCurve.h"
#include "topology/QmBrepData.h"
#include "topology/QmCoEdge.h"
#include "topology/QmFace.h"
#include "topology/QmLoop.h"
#include "topology/QmShell.h"
#include "topology/QmTopoContext.h"
#include "topology/tools/QmCoEdgesAroundVertex.h"
#include "topology/tools/QmPointGridCells.h"
#include "topology/tools/QmToolGuard.h"

namespace {

using QmKernelTools::Section::SectionContext;
using QmKernelTools::Section::SectionPiece;

constexpr const char16_t* kUnit = u"topology/tools/sectioncontext";

uint32_t Fail(uint32_t status, int32_t line) { return QmToolTrace(status, kUnit, line); }

double Distance(const QmgVector3d& a, const QmgVector3d& b) { return std::sqrt((a - b).SquaredLength()); }

// A partner found by a search: the piece j, the end e of the searching
// piece and the end f of j.
struct Partner {
  uint32_t j = 0;
  uint8_t e = 0;
  uint8_t f = 0;
};

// The chains of preferences are followed at most this deep.
uint32_t DepthBound(size_t pieces) { return static_cast<uint32_t>(std::min<size_t>(pieces + 2, 100)); }

// Offers every piece that still has a curve to the step, in order, until a
// whole sweep makes no join (each join takes one piece away).
template <class Step>
void SweepUntilNoJoin(const std::vector<SectionPiece>& pieces, Step step) {
  bool joined = true;
  while (joined) {
    joined = false;
    for (uint32_t i = 0; i < pieces.size(); ++i) {
      if (!pieces[i].m_pCurve) continue;
      bool changed = false;
      step(i, changed);
      joined = joined || changed;
    }
  }
}

// Joins piece j into piece k, k's end e meeting j's end f. false when the
// composite cannot be made or grown (both pieces are then as they were).
bool Join(SectionPiece& k, SectionPiece& j, uint8_t e, uint8_t f, double tolerance, bool takeFaces) {
  if (k.m_pCurve->GetType() != kQmgTypeCompositeCurve) {
    QmgCurve* part = k.m_pCurve.Get();
    QmgCountedPtr<QmgCompositeCurve> composite;
    if (QmgCompositeCurve::Create(&part, nullptr, 1, &composite) != 0 || !composite) return false;
    k.m_pCurve = composite.Get();
  }
  auto* composite = static_cast<QmgCompositeCurve*>(k.m_pCurve.Get());
  const double gap = Distance(k.m_aEnds[1 - e], j.m_aEnds[1 - f]);
  if (composite->AddCurve(j.m_pCurve.Get(), e != f, e == 0) != 0) return false;
  if (gap < tolerance) composite->m_bClosed = true;
  j.m_pCurve.Reset();
  k.m_aEnds[e] = j.m_aEnds[1 - f];
  if (takeFaces) k.m_apFaces[e] = j.m_apFaces[1 - f];
  return true;
}

// The adjacency pass: pieces of one shell whose end faces touch.
class AdjacencyPass {
 public:
  AdjacencyPass(std::vector<SectionPiece>& pieces, double scale, double tolerance)
      : m_pieces(pieces), m_dScale(scale), m_dTolerance(tolerance) {
    for (uint32_t i = 0; i < pieces.size(); ++i)
      for (uint8_t end = 0; end < 2; ++end) m_endsByFace[pieces[i].m_apFaces[end]].push_back({i, end});
  }

  void Run() {
    SweepUntilNoJoin(m_pieces, [this](uint32_t i, bool& changed) {
      if (m_pieces[i].m_pShell != m_pMapShell) MapCoEdges(m_pieces[i].m_pShell);
      Merge(i, i, 0, 0, 0.0, changed, 0);
    });
  }

 private:
  using FaceTable = std::unordered_map<const QmFace*, double>;

  // Every co-edge of the shell to the index of its face.
  void MapCoEdges(const QmShell* shell) {
    m_pMapShell = shell;
    m_faceOfCoEdge.clear();
    if (shell == nullptr) return;
    for (uint32_t f = 0; f < shell->GetNumberOfFaces(); ++f) {
      const QmFace* face = shell->GetFace(f);
      if (face == nullptr) continue;
      for (uint32_t l = 0; l < face->GetNumberOfLoops(); ++l) {
        const QmLoop* loop = face->GetLoop(l);
        if (loop == nullptr) continue;
        for (uint32_t c = 0; c < loop->GetCoEdgeCount(); ++c) m_faceOfCoEdge[loop->GetCoEdge(c)] = f;
      }
    }
  }

  // The face with the face tolerance, and the faces met around the
  // vertices of its loops with the edge tolerances (the largest kept).
  void CollectNeighbourhood(const QmShell* shell, const QmFace* face, FaceTable& table) {
    if (face == nullptr) return;
    const double own = face->GetTolerance() * m_dScale;
    if (auto [at, added] = table.emplace(face, own); !added) at->second = std::min(at->second, own);
    if (shell == nullptr) return;
    for (uint32_t l = 0; l < face->GetNumberOfLoops(); ++l) {
      const QmLoop* loop = face->GetLoop(l);
      if (loop == nullptr) continue;
      for (uint32_t c = 0; c < loop->GetCoEdgeCount(); ++c) {
        QmCoEdge* coEdge = loop->GetCoEdge(c);
        if (coEdge == nullptr) continue;
        QmCountedPtrArray<QmCoEdge> fan;
        QmTArray<uint8_t> atEnd;
        QmBrepDataTools::GetCoEdgesAroundVertex(QmCstPtr<QmCoEdge>(coEdge), coEdge->GetOrientation() == 1 ? 1 : 0,
                                                fan, atEnd);
        const double value = coEdge->GetEdgeTolerance() * m_dScale;
        for (uint32_t k = 0; k < fan.GetCount(); ++k) {
          const QmCoEdge* other = fan.GetAt(k);
          if (other == coEdge) continue;
          const auto index = m_faceOfCoEdge.find(other);
          if (index == m_faceOfCoEdge.end()) continue;
          const QmFace* neighbour = shell->GetFace(index->second);
          if (neighbour == nullptr) continue;
          if (auto [at, added] = table.emplace(neighbour, value); !added) at->second = std::max(at->second, value);
        }
      }
    }
  }

  // The best neighbour of piece k nearer than best (ties within a relative
  // 1e-12 go to the later candidate).
  bool FindBest(uint32_t k, Partner& out, double& best) {
    const SectionPiece& piece = m_pieces[k];
    FaceTable tables[2];
    for (uint8_t e = 0; e < 2; ++e) {
      CollectNeighbourhood(piece.m_pShell, piece.m_apFaces[e], tables[e]);
      tables[e][piece.m_apFaces[e]] = 0.0;
    }
    // The candidates in piece order, then by the ends.
    std::vector<std::tuple<uint32_t, uint8_t, uint8_t, double>> candidates;
    for (uint8_t e = 0; e < 2; ++e)
      for (const auto& [face, value] : tables[e]) {
        const auto ends = m_endsByFace.find(face);
        if (ends == m_endsByFace.end()) continue;
        for (const auto& [j, f] : ends->second) {
          const SectionPiece& other = m_pieces[j];
          if (j == k || !other.m_pCurve || other.m_pShell != piece.m_pShell || other.m_apFaces[f] != face) continue;
          candidates.emplace_back(j, e, f, value);
        }
      }
    std::sort(candidates.begin(), candidates.end());
    candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());
    bool found = false;
    for (const auto& [j, e, f, value] : candidates) {
      double t = std::max(m_dTolerance, value);
      if (100 * t > 1)
        t = 0.01;
      else if (t > 10000 * m_dTolerance)
        t = t / 80;
      const double d = Distance(piece.m_aEnds[e], m_pieces[j].m_aEnds[f]);
      if (d <= 100 * t && d - best <= 1e-12 * best) {
        best = d;
        out = {j, e, f};
        found = true;
      }
    }
    return found;
  }

  // Joins k with its best neighbour when they prefer each other; follows
  // the chain of preferences otherwise. 1 when a join failed or the
  // partner's search found nothing.
  uint32_t Merge(uint32_t k, uint32_t j, uint8_t e, uint8_t f, double distance, bool& changed, uint32_t depth) {
    if (depth > DepthBound(m_pieces.size())) return 0;
    changed = false;
    if (j == k) {
      Partner partner;
      distance = DBL_MAX;
      if (!FindBest(k, partner, distance)) return 0;
      j = partner.j;
      e = partner.e;
      f = partner.f;
    }
    Partner back;
    double backDistance = distance;
    if (!FindBest(j, back, backDistance)) return 1;
    if (back.j != k) return Merge(j, back.j, back.e, back.f, backDistance, changed, depth + 1);
    if (!Join(m_pieces[k], m_pieces[j], e, f, m_dTolerance, true)) return 1;
    m_endsByFace[m_pieces[k].m_apFaces[e]].push_back({k, e});
    changed = true;
    return 0;
  }

  std::vector<SectionPiece>& m_pieces;
  double m_dScale;
  double m_dTolerance;
  std::unordered_map<const QmFace*, std::vector<std::pair<uint32_t, uint8_t>>> m_endsByFace;
  const QmShell* m_pMapShell = nullptr;
  std::unordered_map<const QmCoEdge*, uint32_t> m_faceOfCoEdge;
};

// The proximity pass: any pieces whose ends lie within the reach.
class ProximityPass {
 public:
  ProximityPass(std::vector<SectionPiece>& pieces, double reach)
      : m_pieces(pieces), m_dReach(reach), m_dCell(reach > 0 && std::isfinite(reach) ? reach : 1.0) {
    for (uint32_t i = 0; i < pieces.size(); ++i)
      if (pieces[i].m_pCurve)
        for (uint8_t end = 0; end < 2; ++end) Index(i, end);
  }

  void Run() {
    SweepUntilNoJoin(m_pieces, [this](uint32_t i, bool& changed) { Merge(i, i, 0, 0, changed, 0); });
  }

 private:
  int64_t Coordinate(double v) const { return QmPointGridCells::Coordinate(v, m_dCell); }
  static uint64_t Key(int64_t i, int64_t j, int64_t k) { return QmPointGridCells::Key(i, j, k); }
  void Index(uint32_t piece, uint8_t end) {
    const QmgVector3d& p = m_pieces[piece].m_aEnds[end];
    m_cells[Key(Coordinate(p.m_dX), Coordinate(p.m_dY), Coordinate(p.m_dZ))].push_back({piece, end});
  }

  // The nearest piece within the reach (ties go to the later candidate);
  // a piece with none is marked done.
  bool FindNearest(uint32_t k, Partner& out, double& best) {
    SectionPiece& piece = m_pieces[k];
    best = DBL_MAX;
    if (piece.m_bDone) return false;
    std::vector<std::tuple<uint32_t, uint8_t, uint8_t>> candidates;
    for (uint8_t e = 0; e < 2; ++e) {
      const QmgVector3d& p = piece.m_aEnds[e];
      const int64_t x = Coordinate(p.m_dX), y = Coordinate(p.m_dY), z = Coordinate(p.m_dZ);
      for (int64_t i = x - 1; i <= x + 1; ++i)
        for (int64_t j = y - 1; j <= y + 1; ++j)
          for (int64_t l = z - 1; l <= z + 1; ++l) {
            const auto cell = m_cells.find(Key(i, j, l));
            if (cell == m_cells.end()) continue;
            for (const auto& [other, f] : cell->second)
              if (other != k && m_pieces[other].m_pCurve && !m_pieces[other].m_bDone)
                candidates.emplace_back(other, e, f);
          }
    }
    std::sort(candidates.begin(), candidates.end());
    candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());
    bool found = false;
    for (const auto& [j, e, f] : candidates) {
      const double d = Distance(piece.m_aEnds[e], m_pieces[j].m_aEnds[f]);
      if (d <= m_dReach && d <= best) {
        best = d;
        out = {j, e, f};
        found = true;
      }
    }
    if (!found) piece.m_bDone = true;
    return found;
  }

  uint32_t Merge(uint32_t k, uint32_t j, uint8_t e, uint8_t f, bool& changed, uint32_t depth) {
    if (depth > DepthBound(m_pieces.size())) return 0;
    changed = false;
    if (j == k) {
      Partner partner;
      double distance = 0;
      if (!FindNearest(k, partner, distance)) return 0;
      j = partner.j;
      e = partner.e;
      f = partner.f;
    }
    Partner back;
    double backDistance = 0;
    if (!FindNearest(j, back, backDistance)) return 1;
    if (back.j != k) return Merge(j, back.j, back.e, back.f, changed, depth + 1);
    if (!Join(m_pieces[k], m_pieces[j], e, f, m_dReach, false)) return 1;
    Index(k, e);
    changed = true;
    return 0;
  }

  std::vector<SectionPiece>& m_pieces;
  double m_dReach;
  double m_dCell;
  std::unordered_map<uint64_t, std::vector<std::pair<uint32_t, uint8_t>>> m_cells;
};

// The curve's point halfway along its parameter range.
bool MidPoint(const QmgCurve& curve, QmgVector3d& point) {
  const QmgInterval range = curve.GetInterval();
  return curve.EvaluatePoint(0.5 * (range.m_dMin + range.m_dMax), &point) == 0;
}

// An edge lying in the plane comes from each face it bounds (and from a
// face lying in the plane): the copies after the first are dropped, a
// copy being a piece of the same shell with the same ends (either way
// round) and the same middle within the tolerance. Heights are taken
// along a direction no section plane is likely to hold (so that pieces in
// one plane do not tie): a copy's lower end and its higher end lie within
// twice the tolerance of the piece's, so pieces are filed by the band of
// their lower end's height and, within it, by their higher end's height,
// and each is compared only with the pieces filed near both of its
// heights (at most kCopyWindow of them, which bounds the work where many
// pieces share both ends). Of a set of copies the piece with the lowest
// end, then the first given, is kept.
constexpr uint32_t kCopyWindow = 64;

void DropCopiedPieces(std::vector<SectionPiece>& pieces, double tolerance) {
  struct Entry {
    double low, high, band;
    uint32_t piece;
    QmgVector3d start, end, middle;
  };
  const QmgVector3d d(0.4645, 0.5773, 0.6715);  // about unit length, off the axes and their diagonals
  const auto height = [&d](const QmgVector3d& p) { return p.m_dX * d.m_dX + p.m_dY * d.m_dY + p.m_dZ * d.m_dZ; };
  const double reach = 2.0 * std::max(tolerance, 0.0);
  // A band at least twice the reach wide: a copy's band is the piece's or
  // a neighbour.
  const double bandWidth = reach > 0.0 ? 2.0 * reach : 1.0;
  std::vector<Entry> entries;
  entries.reserve(pieces.size());
  for (uint32_t i = 0; i < pieces.size(); ++i) {
    const SectionPiece& piece = pieces[i];
    Entry entry;
    if (!piece.m_pCurve || !MidPoint(*piece.m_pCurve, entry.middle)) continue;
    entry.start = piece.m_aEnds[0];
    entry.end = piece.m_aEnds[1];
    const double a = height(entry.start), b = height(entry.end);
    entry.low = std::min(a, b);
    entry.high = std::max(a, b);
    entry.band = std::floor(entry.low / bandWidth);
    if (!std::isfinite(entry.low) || !std::isfinite(entry.high) || !std::isfinite(entry.band)) continue;
    entry.piece = i;
    entries.push_back(entry);
  }
  // The order of keeping: by the lower end's height, then as given.
  std::sort(entries.begin(), entries.end(),
            [](const Entry& l, const Entry& r) { return std::tie(l.low, l.piece) < std::tie(r.low, r.piece); });
  // The filing: by band, then the higher end's height; rank is the
  // position in the order of keeping.
  std::vector<uint32_t> filed(entries.size());
  for (uint32_t i = 0; i < filed.size(); ++i) filed[i] = i;
  std::sort(filed.begin(), filed.end(), [&entries](uint32_t l, uint32_t r) {
    return std::tie(entries[l].band, entries[l].high, l) < std::tie(entries[r].band, entries[r].high, r);
  });
  const auto same = [tolerance](const Entry& l, const Entry& r) {
    const bool ends = (Distance(l.start, r.start) <= tolerance && Distance(l.end, r.end) <= tolerance) ||
                      (Distance(l.start, r.end) <= tolerance && Distance(l.end, r.start) <= tolerance);
    return ends && Distance(l.middle, r.middle) <= tolerance;
  };
  for (uint32_t i = 0; i < entries.size(); ++i) {
    const SectionPiece& kept = pieces[entries[i].piece];
    if (!kept.m_pCurve) continue;
    uint32_t compared = 0;
    for (const double band : {entries[i].band - 1.0, entries[i].band, entries[i].band + 1.0}) {
      // The first filed entry of the band whose higher end reaches this
      // one's from below.
      const auto first = std::lower_bound(filed.begin(), filed.end(), std::make_pair(band, entries[i].high - reach),
                                          [&entries](uint32_t f, const std::pair<double, double>& key) {
                                            return std::tie(entries[f].band, entries[f].high) <
                                                   std::tie(key.first, key.second);
                                          });
      for (auto it = first; it != filed.end() && compared < kCopyWindow; ++it) {
        const Entry& other = entries[*it];
        if (other.band != band || other.high > entries[i].high + reach) break;
        ++compared;
        if (*it <= i) continue;
        SectionPiece& copy = pieces[other.piece];
        if (!copy.m_pCurve || copy.m_pShell != kept.m_pShell || std::fabs(other.low - entries[i].low) > reach)
          continue;
        if (same(entries[i], other)) copy.m_pCurve = QmgCountedPtr<QmgCurve>();
      }
    }
  }
}

// A new curve item on the curve in the context, placed and styled.
uint32_t AppendResult(SectionContext& context, QmgCurve* curve, const QmgCurve& styleSource, QmTopoContext* topo,
                      const QmCoordinateSystem* coordinateSystem) {
  QmCurve* item = nullptr;
  if (const uint32_t status = QmCurve::Create(curve, nullptr, topo, item); status != 0 || item == nullptr)
    return Fail(status != 0 ? status : kQmToolMissing, __LINE__);
  QmCstPtr<QmCurve> held(item);
  item->SetCoordinateSystem(coordinateSystem);
  if (context.m_bWithStyles) QmKernelTools::Section::SetSectionCurveGraphics(context, styleSource, *item);
  context.m_aResults.Append(item);
  return 0;
}

uint32_t AssembleUnguarded(SectionContext& context, const QmBrepModel& model, double tolerance,
                           const QmCoordinateSystem* coordinateSystem) {
  std::vector<SectionPiece>& pieces = context.m_aPieces;
  if (pieces.empty()) return 0;
  const double scale = model.GetScale();
  if (pieces.size() == 1) {
    QmgCurve* curve = pieces.front().m_pCurve.Get();
    if (curve == nullptr) return Fail(kQmToolMissing, __LINE__);
    return AppendResult(context, curve, *curve, nullptr, coordinateSystem);
  }
  DropCopiedPieces(pieces, tolerance);
  AdjacencyPass(pieces, scale, tolerance).Run();
  ProximityPass(pieces, tolerance).Run();
  // The results' context: the body's, its lengths scaled.
  QmCstPtr<QmTopoContext> topo;
  if (const QmBrepData* body = model.GetBrepData(); body != nullptr) {
    if (QmTopoContext::CreateFrom(body->GetTopoContext(), topo) != 0 || !topo) return Fail(kQmToolMissing, __LINE__);
    const double values[4] = {topo->GetGranularity() * scale, topo->GetTolerance() * scale,
                              topo->GetSmallestFaceThickness() * scale, 1.0};
    topo->SetTolerances(values);
  }
  for (SectionPiece& piece : pieces) {
    if (!piece.m_pCurve) continue;
    const QmgCurve* source = piece.m_pCurve.Get();
    if (source->GetType() == kQmgTypeCompositeCurve) {
      const auto* composite = static_cast<const QmgCompositeCurve*>(source);
      if (composite->GetCount() == 1 && composite->GetCurve(0) != nullptr) source = composite->GetCurve(0);
    }
    QmgCountedPtr<QmgCurve> clone(source->Clone());
    if (!clone) return Fail(kQmToolMissing, __LINE__);
    if (const uint32_t status = AppendResult(context, clone.Get(), *source, topo.Get(), coordinateSystem);
        status != 0)
      return status;
  }
  return 0;
}

}  // namespace

namespace QmKernelTools::Section {

uint32_t MakeSectionPiece(QmgCurve* curve, const QmShell* shell, const QmFace* face, SectionPiece& out) {
  out = SectionPiece();
  if (curve == nullptr) return Fail(kQmToolMissing, __LINE__);
  QmgVector3d ends[2];
  if (curve->GetEndPoints(&ends[0], &ends[1]) != 0) return Fail(kQmToolMissing, __LINE__);
  out.m_pCurve = curve;
  out.m_pShell = shell;
  out.m_apFaces[0] = out.m_apFaces[1] = face;
  out.m_aEnds[0] = ends[0];
  out.m_aEnds[1] = ends[1];
  return 0;
}

uint32_t AssembleSectionCurves(SectionContext& context, const QmBrepModel& model, double tolerance,
                               const QmCoordinateSystem* coordinateSystem) {
  return QmToolGuarded(kUnit, __LINE__, [&] { return AssembleUnguarded(context, model, tolerance, coordinateSystem); });
}

void SetSectionCurveGraphics(const SectionContext& context, const QmgCurve& curve, QmCurve& item) {
  if (context.m_usStyle == kNoSectionStyle) return;
  uint16_t style = context.m_usStyle;
  if (curve.GetType() != kQmgTypeCompositeCurve)
    if (const auto* source = dynamic_cast<const QmSourceForQmg*>(GetPointerAttribute10000(&curve)); source != nullptr)
      style = source->m_oGraphics.m_usStyle;
  auto* graphics = new QmGraphics();
  graphics->m_usStyle = style;
  item.SetGraphics(graphics);
}

}  // namespace QmKernelTools::Section
