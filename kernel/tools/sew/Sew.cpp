// The sewing driver: preparation, the merge passes at growing tolerances,
// the imprint pass, then one oriented model per connected shell.
#include "tools/sew/Sew.h"

#include <cmath>
#include <optional>
#include <set>
#include <string>

#include "base/TPrintFunctions.h"
#include "base/TProgress.h"
#include "core/QmGraphics.h"
#include "core/QmHandOut.h"
#include "qmkgeom/QmgAdditionalData.h"
#include "qmkgeom/QmgArrayOfAdditionalData.h"
#include "representation/QmBrepModel.h"
#include "representation/QmNewPureFace.h"
#include "tools/sew/ImprintVerticeOnEdges.h"
#include "tools/sew/JoinBreakPieces.h"
#include "tools/sew/OrientSewnShells.h"
#include "tools/sew/Sewer.h"
#include "tools/sew/SewingShared.h"
#include "topology/QmBrepData.h"
#include "topology/QmCoEdge.h"
#include "topology/QmConnex.h"
#include "topology/QmConsistencyCodes.h"
#include "topology/QmConsistencyReport.h"
#include "topology/QmEdge.h"
#include "topology/QmFace.h"
#include "topology/QmLoop.h"
#include "topology/QmShell.h"
#include "topology/QmTopoContext.h"
#include "topology/tools/QmShellConnectivity.h"
#include "topology/tools/QmToolDebugEvent.h"
#include "topology/tools/QmToolGuard.h"
#include "topology/tools/QmToolStatus.h"

namespace QmKernelTools::Sewing {

namespace {

// The cap counts distinct names, and an empty name takes a place too although it is not printed.
// Run tests it before taking a source's name: with twelve sources of different names, ten go in
// and the eleventh ends the walk.
constexpr size_t kMostNamesListed = 10;

// The co-edge a consistency record names, or null.
QmCoEdge* stRecordCoEdge(QmBrepData& body, const QmConsistencyRecord& record) {
  // An index is compared with its count before it is used, from the connex down to the co-edge,
  // and a null on the way passes through to the result. The caller skips a record that gives null.
  const auto& connexes = body.GetConnexArray();
  if (record.m_uiConnex >= connexes.m_uiCount) return nullptr;
  QmConnex* connex = connexes.m_pData[record.m_uiConnex].Get();
  QmShell* shell = connex != nullptr && record.m_uiShell < connex->GetNumberOfShells() ? connex->GetShell(record.m_uiShell)
                                                                                       : nullptr;
  QmFace* face = shell != nullptr && record.m_uiFace < shell->GetNumberOfFaces() ? shell->GetFace(record.m_uiFace)
                                                                                 : nullptr;
  QmLoop* loop = face != nullptr && record.m_uiLoop < face->GetNumberOfLoops() ? face->GetLoop(record.m_uiLoop)
                                                                               : nullptr;
  return loop != nullptr && record.m_uiCoEdge < loop->GetCoEdgeCount() ? loop->GetCoEdge(record.m_uiCoEdge)
                                                                         : nullptr;
}

// Co-edges that run the same way as their neighbour leave the ring with an
// edge of their own. Whether something was unsewn.
bool stUnsewBadlyOrientedCoEdges(QmBrepData& body) {
  // The co-edges are gathered first and changed only afterwards: the records name them by their
  // place in the body, and the counted pointers hold them while rings and edges change.
  QmConsistencyReport report;
  body.CheckConsistency(0, &report);
  std::vector<QmCstPtr<QmCoEdge>> unsew;
  for (uint32_t i = 1; i < report.GetCount(); ++i) {
    if (report[i].m_uiCode != kQmConsistencyOrientation) continue;
    QmToolDebugEvent("SEW_UNSEW_TO_AVOID_COEDGE_BAD_ORIENTATION");
    QmCoEdge* coEdge = stRecordCoEdge(body, report[i]);
    // A co-edge without a neighbour, or one that is its own neighbour, has no partner in a ring,
    // so there is nothing to part.
    if (coEdge == nullptr || coEdge->GetNextNeighbour() == nullptr || coEdge->GetNextNeighbour() == coEdge) continue;
    unsew.emplace_back(coEdge);
  }
  for (const QmCstPtr<QmCoEdge>& coEdge : unsew) {
    const QmEdge* edge = coEdge->GetEdge();
    if (edge == nullptr || coEdge->RemoveFromRing() != 0) continue;
    // The new edge takes the vertices, curve, interval and tolerance of the shared one, so the
    // geometry stays and only the sharing ends. It is built before the co-edge lets go of the old
    // edge, because it reads that edge.
    QmCstPtr<QmEdge> own(new QmEdge(edge->GetStartVertex(), edge->GetEndVertex(), edge->GetCurve(), edge->GetInterval(),
                                    edge->GetTolerance()));
    coEdge->SetEdge(nullptr);
    coEdge->SetEdge(own.Get());
  }
  // The co-edges now have other edges than before, so a map built earlier would still pair them
  // with the old ones.
  if (!unsew.empty()) body.ClearEdgeCoEdgeMap();
  return !unsew.empty();
}

// The name a model sewn from one source model takes: the source's own, or,
// when that is empty and the source is one face, the name its face's
// graphics hold.
const char16_t* stSingleSourceName(QmBrepModel& source) {
  // The result can be null or empty, when the model has no name and the fallback finds no face
  // graphics or does not apply. The fallback needs a model with exactly one geometric entity.
  const char16_t* name = source.GetName();
  if (name != nullptr && name[0] != u'\0') return name;
  QmCstPtr<QmNewPureFace> pure;
  source.GetPureFace(pure, 0);
  if (!pure || source.GetNumberOfGeometricEntities() != 1) return name;
  const QmFace* face = pure->GetFace(nullptr);
  if (face == nullptr || face->GetGraphics() == nullptr) return name;
  return face->GetGraphics()->GetName();
}

// The text printed as it stands: per cent signs are doubled for the print
// function's format.
std::u16string stPlainFormat(const std::u16string& text) {
  // "50% done" becomes "50%% done", which a printf-style function prints as "50% done". A single
  // sign would be read as the start of a conversion, for which no argument is passed.
  std::u16string out;
  for (char16_t c : text) {
    out += c;
    if (c == u'%') out += u'%';
  }
  return out;
}

}  // namespace

// Run calls this before it reads m_dRatioFactor, which decides whether there is more than one pass
// and how fast the tolerance grows between them.
void Sewer::InitPassSchedule() { m_dRatioFactor = m_pOptions->m_dRatioFactor; }

// The stages hand their data on through members: the passes and the imprint work on
// m_aWorkingBodies, while m_oMergeGroups and m_oBodyToModel tell which inputs a body came from. A
// stage with a non-zero status ends the run with that status, and new models reach m_aResultModels
// only after the last stage that can fail this way.
uint32_t Sewer::Run() {
  SewTimer total(Timed(m_oTimings.m_iTotalSew), false);
  InitPassSchedule();
  {
    SewTimer preparation(Timed(m_oTimings.m_iPreparation), false);
    if (const uint32_t r = PrepareData(); r != 0) return QmToolTrace(r, kSewUnit, __LINE__);
  }
  Log("[SEW] Nb input solid: %d\n\n", static_cast<int32_t>(m_aResultModels.GetCount()));

  // A factor that would not grow the ratio runs one pass.
  const bool growing = std::isfinite(m_dRatioFactor) && m_dRatioFactor > 1.0;
  // Each working body starts as a group of its own, so that a body that merges with no other still
  // finds its source model when the shells are collected.
  for (uint32_t i = 0; i < m_aWorkingBodies.GetCount(); ++i) m_oMergeGroups[m_aWorkingBodies.GetAt(i)] = {m_aWorkingBodies.GetAt(i)};
  const double finalTolerance = m_pOptions->m_dFinalTolerance;
  SewTimer passTimer(Timed(m_oTimings.m_iTotalPass), false);
  uint32_t totals[3] = {0, 0, 0};
  // One merge pass, timed, counted and logged.
  auto timedPass = [&](TProgress* progress) -> uint32_t {
    uint32_t counts[3] = {0, 0, 0};
    int32_t time = 0;
    {
      // The timer writes its count in its destructor, so it has a block of its own that ends
      // before the time is stored in m_aPasses.
      SewTimer pass(Timed(time), false);
      if (const uint32_t r = MergePass(&counts[0], &counts[1], &counts[2], progress); r != 0) return r;
    }
    m_oTimings.m_aPasses.push_back(time);
    for (int i = 0; i < 3; ++i) totals[i] += counts[i];
    Log("[SEW] Pass %d, Merged Vertices: %d, Merged CoEdges: %d, Deleted Edge: %d\n\n", m_iPassNumber, counts[0],
        counts[1], counts[2]);
    return 0;
  };
  // The passes take 70 ticks of the host's progress: the first pass half
  // of them, the others share the other half.
  int32_t passCount = 0;
  // This loop only counts the passes, to share out the progress. With a factor of 10 and an end
  // ratio of 0.5 the ratios are 0.0001, 0.001, 0.01 and 0.1, so four passes. The limit of 1000
  // bounds the count, not the passes that are run.
  for (double ratio = 1e-4; ratio <= m_dEndRatio && passCount < 1000; ratio *= m_dRatioFactor) {
    ++passCount;
    if (!growing) break;
  }
  std::optional<TProgress> passesRange;
  SewOpenRange(passesRange, m_pProgress, 70, 100);
  bool stopped = false;
  for (m_dPassRatio = 1e-4; m_dPassRatio <= m_dEndRatio; m_dPassRatio *= m_dRatioFactor) {
    if (SewStopRequested(m_pProgress)) {
      stopped = true;
      break;
    }
    std::optional<TProgress> passRange;
    // An empty m_aPasses marks the first pass. With four passes it gets 50 ticks and the others 50
    // / 3 = 16 each; the test for fewer than two passes keeps the divisor from being zero.
    SewOpenRange(passRange, SewRange(passesRange),
                 m_oTimings.m_aPasses.empty() || passCount < 2 ? 50 : 50 / (passCount - 1), 100);
    // With a final tolerance of 0.01 and an m_dScale of 10, the first pass gets 0.01 * 0.0001 / 10
    // = 1e-7. The imprint's tolerance is divided by the same scale.
    m_dCurrentTolerance = finalTolerance * m_dPassRatio / m_dScale;
    if (const uint32_t r = timedPass(SewRange(passRange)); r != 0) return QmToolTrace(r, kSewUnit, __LINE__);
    if (!growing) break;
  }
  // The range of the passes is closed before the imprint opens its own on the same progress.
  passesRange.reset();
  if (stopped) return QmToolTrace(kQmToolStopped, kSewUnit, __LINE__);

  if (m_pOptions->m_bImprint) {
    std::optional<TProgress> imprintRange;
    SewOpenRange(imprintRange, m_pProgress, 25, 100);
    uint32_t imprints = 0;
    {
      std::optional<TProgress> inner;
      SewOpenRange(inner, SewRange(imprintRange), 50, 100);
      SewTimer imprint(Timed(m_oTimings.m_iImprint), false);
      std::vector<QmCstPtr<QmBrepData>> bodies;
      for (uint32_t i = 0; i < m_aWorkingBodies.GetCount(); ++i) bodies.emplace_back(m_aWorkingBodies.GetAt(i));
      if (const uint32_t r = ImprintVerticeOnEdges(bodies.data(), static_cast<uint32_t>(bodies.size()),
                                                   finalTolerance / m_dScale, true, &imprints, m_pLogger.get(),
                                                   SewRange(inner));
          r != 0)
        return QmToolTrace(r, kSewUnit, __LINE__);
    }
    Log("[SEW] Imprint. Tolerance: %e, Nb Imprinted: %d\n\n", finalTolerance, static_cast<int32_t>(imprints));
    // Without an imprint there is nothing new to merge and the extra pass is left out. With one,
    // the maps are cleared first, so that the pass does not work from maps made before the
    // imprint.
    if (imprints != 0) {
      for (uint32_t i = 0; i < m_aWorkingBodies.GetCount(); ++i) m_aWorkingBodies.GetAt(i)->ClearEdgeCoEdgeMap();
      std::optional<TProgress> lastRange;
      SewOpenRange(lastRange, SewRange(imprintRange), 50, 100);
      // m_dCurrentTolerance is not set again here; it keeps the value of the last pass in the loop
      // above.
      if (const uint32_t r = timedPass(SewRange(lastRange)); r != 0) return QmToolTrace(r, kSewUnit, __LINE__);
    }
  }
  Log("[SEW] FINAL: Pass %d, Merged Vertices: %d, Merged CoEdges: %d, Deleted Edge: %d\n\n", m_iPassNumber,
      totals[0], totals[1], totals[2]);
  uint32_t rejoined = 0;
  for (uint32_t i = 0; i < m_aWorkingBodies.GetCount(); ++i) {
    uint32_t joined = 0;
    // This comes after the last pass, when a piece that is still free can no longer find a partner
    // by merging.
    if (const uint32_t r = JoinFreeBreakPieces(*m_aWorkingBodies.GetAt(i), m_oBreakCuts, &joined); r != 0)
      return QmToolTrace(r, kSewUnit, __LINE__);
    rejoined += joined;
  }
  if (rejoined != 0) Log("[SEW] Free pieces joined again at breaks: %d\n\n", static_cast<int32_t>(rejoined));

  // The shells, each with the input models it was sewn from.
  struct SourcedShell {
    QmCstPtr<QmShell> shell;
    std::set<QmBrepModel*> sources;
  };
  std::vector<SourcedShell> shells;
  // A shell that turns up more than once is taken once, with the sources of the first body that
  // lists it.
  std::set<QmShell*> seen;
  for (uint32_t b = 0; b < m_aWorkingBodies.GetCount(); ++b) {
    QmBrepData* body = m_aWorkingBodies.GetAt(b);
    std::set<QmBrepModel*> sources;
    // The sources are those of the whole merge group. They are not narrowed down later, so pieces
    // split from one shell all carry the same set.
    for (QmBrepData* member : m_oMergeGroups[body])
      if (auto it = m_oBodyToModel.find(member); it != m_oBodyToModel.end()) sources.insert(it->second);
    QmCountedPtrArray<QmShell> own;
    body->GetShells(own);
    for (uint32_t i = 0; i < own.GetCount(); ++i)
      if (seen.insert(own.GetAt(i)).second) shells.push_back({own.GetAt(i), sources});
  }
  Log("[SEW] Nb shells before split non connex shells: %d\n", static_cast<int32_t>(shells.size()));
  std::vector<SourcedShell> pieces;
  for (SourcedShell& s : shells) {
    QmCountedPtrArray<QmShell> further;
    // The shell itself keeps one connected part and the others come back in the list: three
    // separate parts give the shell and two further ones, three pieces in all.
    if (const uint32_t r = SplitShellIntoConnectedShells(s.shell.Get(), false, further); r != 0)
      return QmToolTrace(r, kSewUnit, __LINE__);
    pieces.push_back(s);
    for (uint32_t i = 0; i < further.GetCount(); ++i) pieces.push_back({further.GetAt(i), s.sources});
  }
  Log("[SEW] Nb Final shells: %d\n", static_cast<int32_t>(pieces.size()));

  // The new models are held here until every one is made.
  QmCountedPtrArray<QmBrepModel> made;
  // The list grows when an unsewn shell falls apart; each piece is a new
  // shell of the finite face set, so the walk ends.
  for (size_t p = 0; p < pieces.size(); ++p) {
    QmShell* shell = pieces[p].shell.Get();
    // A piece does not record which connex held it, so all of them are asked. The counted pointer
    // in the list keeps the shell alive once its connex lets go.
    for (uint32_t b = 0; b < m_aWorkingBodies.GetCount(); ++b) {
      // The shell leaves the working body that held it.
      auto& connexes = m_aWorkingBodies.GetAt(b)->GetConnexArray();
      for (uint32_t c = 0; c < connexes.m_uiCount; ++c)
        if (QmConnex* connex = connexes.m_pData[c].Get(); connex != nullptr) connex->RemoveChild(shell);
    }
    // The flag must be fresh here, because IsClosed chooses below between the solid and the open
    // kind of model.
    shell->UpdateClosedFlag();
    QmCstPtr<QmConnex> connex(new QmConnex());
    connex->AddShell(shell);
    QmBrepData* created = nullptr;
    // A call that reports success but gives no body is turned into kQmToolMissing, so that Run
    // never returns 0 without its models.
    if (const uint32_t r = QmBrepData::Create(m_pContext.Get(), m_pContext ? m_pContext->GetBehaviour() : 0, created);
        r != 0 || created == nullptr)
      return QmToolTrace(r != 0 ? r : kQmToolMissing, kSewUnit, __LINE__);
    QmCstPtr<QmBrepData> body(created);
    body->AddConnex(connex);
    QmBrepModel* model = nullptr;
    if (const uint32_t r = QmBrepModel::Create(body.Get(), shell->IsClosed() ? kSewLegacySolid : kSewLegacyOpen, model);
        r != 0 || model == nullptr)
      return QmToolTrace(r != 0 ? r : kQmToolMissing, kSewUnit, __LINE__);
    made.Append(model);
    {
      // This timer accumulates, since it runs once per piece and the report wants the sum.
      SewTimer orientate(Timed(m_oTimings.m_iOrientate), true);
      if (const uint32_t r = OrientBrepModel(*model); r != 0) return QmToolTrace(r, kSewUnit, __LINE__);
    }
    const std::set<QmBrepModel*>& sources = pieces[p].sources;
    if (sources.size() == 1) {
      model->SetNameW(stSingleSourceName(**sources.begin()));
    } else if (!sources.empty()) {
      // The set drops repeated names and lists the rest in sorted order, whatever the order of the
      // sources.
      std::set<std::u16string> names;
      bool tooMany = false;
      for (QmBrepModel* source : sources) {
        if (names.size() > kMostNamesListed - 1) {
          tooMany = true;
          break;
        }
        if (const char16_t* name = source->GetName(); name != nullptr) names.insert(name);
      }
      std::u16string line = u"New model sewed from: ";
      bool first = true;
      for (const std::u16string& name : names) {
        if (name.empty()) continue;
        if (!first) line += u", ";
        line += name;
        first = false;
      }
      if (tooMany) line += u"... (too many linked)";
      line += u"\n";
      if (g_PrintFunctions.m_message != nullptr) g_PrintFunctions.m_message(stPlainFormat(line).c_str());
    }
    // The source models' additional data items, shared.
    for (QmBrepModel* source : sources) {
      const QmgArrayOfAdditionalData* items = source->GetAdditionalDataConst();
      for (uint32_t i = 0; items != nullptr && i < items->GetCount(); ++i)
        if (QmgAdditionalData* item = items->GetAt(i); item != nullptr) model->AddAdditionalData(item);
    }
    // The check follows OrientBrepModel so that it sees the orientations just set. Unsewing can
    // cut the last link between two parts of the shell, hence the second split.
    if (stUnsewBadlyOrientedCoEdges(*body)) {
      QmCountedPtrArray<QmShell> further;
      if (const uint32_t r = SplitShellIntoConnectedShells(shell, false, further); r != 0)
        return QmToolTrace(r, kSewUnit, __LINE__);
      for (uint32_t i = 0; i < further.GetCount(); ++i) {
        // The further pieces leave this body for models of their own.
        connex->RemoveChild(further.GetAt(i));
        pieces.push_back({further.GetAt(i), sources});
      }
    }
  }
  // Publishing waits until all pieces have succeeded; on an earlier return the local list drops
  // the new models and m_aResultModels has gained none.
  for (uint32_t i = 0; i < made.GetCount(); ++i) m_aResultModels.Append(made.GetAt(i));
  // The local list ends with this function, so the member takes over holding the new models for as
  // long as the sewer lives.
  m_oMadeModels = made;
  // The ray test judges a shell against all result models, so it can run only once the list is
  // complete.
  if (m_pOptions->m_bPreferOpenShellOrientation) PreferOpenShellOrientation(m_aResultModels);
  return 0;
}

uint32_t Sew(const QmTArray<QmBrepModel*>& inputs, const double& tolerance, QmCountedPtrArray<QmBrepModel>& output,
             bool preferOpenShellOrientation, TProgress* progress) {
  if (progress != nullptr) progress->SetRange(100);
  // Written as a negated comparison so that a NaN is refused too, since comparing it with 0.0
  // gives false. The return comes before the output is touched.
  if (!(tolerance > 0.0) || !std::isfinite(tolerance)) return kQmToolBadArgument;
  // The options are declared outside the guarded call and so outlive the sewer, which reads them
  // through a pointer.
  SewingOptions options;
  options.m_dFinalTolerance = tolerance;
  options.m_bPreferOpenShellOrientation = preferOpenShellOrientation;
  const uint32_t status = QmToolGuarded(kSewUnit, __LINE__, [&]() -> uint32_t {
    Sewer sewer(inputs, &options, progress);
    const uint32_t r = sewer.Run();
    if (r != 0) return r;
    // Each result held by the output; the new models' other holder, the
    // sewer, lets them go when it ends.
    output.Clear();
    for (uint32_t i = 0; i < sewer.m_aResultModels.GetCount(); ++i) output.Append(sewer.m_aResultModels[i]);
    return 0;
  });
  if (status != 0) {
    // A failure can also strike while the results are being appended, so a partly filled output is
    // emptied here.
    output.Clear();
    return QmToolTrace(status, kSewUnit, __LINE__);
  }
  return 0;
}

}  // namespace QmKernelTools::Sewing
