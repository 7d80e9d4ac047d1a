/*
 * Intersects the surfaces of two faces over their parameter boxes and turns the parts common to
 * both faces into kernel curves. Each intersection curve gets two classifiers, one per face;
 * CollectCommonPieces aligns them and walks them in step, and a piece running along an edge goes
 * through the side test, which relies on FindFaceUseOnEdge for orientations. The exported
 * functions are guards that turn exceptions into -1 around the working functions in the unnamed
 * namespace. Library curves are held by raw pointer, so small owner structs or explicit deletes
 * cover each early return until the conversion at the end.
 */
#include "zrlibwrapper/IntersectGxFaces.h"

#include <cmath>
#include <memory>

#include "geomlib/adapters/GxQmgCurveConversion.h"
#include "geomlib/adapters/GxQmgValueConversion.h"
#include "geomlib/curves/GxBSplineCurve.h"
#include "geomlib/curves/GxCurve.h"
#include "geomlib/curves/GxSolutionArray.h"
#include "geomlib/solvers/GxTsectPnt.h"
#include "geomlib/surfaces/GxBSplineSurface.h"
#include "geomlib/surfaces/GxSurface.h"
#include "geomlib/topology/GxCurveClass.h"
#include "geomlib/topology/GxEdge.h"
#include "geomlib/topology/GxEdgeuse.h"
#include "geomlib/topology/GxFace.h"
#include "geomlib/topology/GxFaceuse.h"
#include "geomlib/topology/GxLoopuse.h"
#include "geomlib/topology/GxRegion.h"
#include "geomlib/topology/GxShell.h"
#include "qmkgeom/QmKGeomTrace.h"
#include "qmkgeom/QmgCountedPtr.h"
#include "qmkgeom/QmgCurve.h"

namespace {

constexpr const char16_t* kSource = u"zrlibwrapper/IntersectGxFaces";
constexpr double kPi = 3.14159265358979323846;
// The projections of the side test.
constexpr double kOtherFaceProjection = 1e-8;
// Used both for the foot on the edge's curve and for the edge face's own surface, and looser than
// the projection onto the other face.
constexpr double kEdgeProjection = 1e-5;

constexpr QmKGeomUnitTrace<int32_t> Traced{kSource};

// Add's outcome is read from the count: if the array has not grown by one, the value was not
// stored and a pointer still belongs to the caller.
template <typename T>
bool AppendTo(GxTA<T>& array, const T& value) {
  const uint32_t count = array.GetCount();
  array.Add(value);
  return array.GetCount() == count + 1;
}

// Setting the size to 0 after the deletes keeps a second call, or an owner's destructor, from
// deleting the same curves again.
void DeleteCurves(GxTA<GxCurve*>& curves) {
  for (uint32_t i = 0; i < curves.GetCount(); ++i) delete curves[i];
  curves.SetSize(0);
}

// Owns the pieces collected until they are handed on.
struct OwnedCurves {
  // Copying is disabled because two owners of the same raw pointers would delete each curve twice.
  GxTA<GxCurve*> curves;
  OwnedCurves() = default;
  OwnedCurves(const OwnedCurves&) = delete;
  OwnedCurves& operator=(const OwnedCurves&) = delete;
  ~OwnedCurves() { DeleteCurves(curves); }
};

// Owns the work lists of the surface intersection.
struct IntersectionLists {
  // The three lists run in parallel: uvA[i] and uvB[i] belong to curves[i].
  GxTA<GxCurve*> curves, uvA, uvB;
  GxTA<GxTsectCurveType> kinds;
  GxTA<double> values;
  IntersectionLists() = default;
  IntersectionLists(const IntersectionLists&) = delete;
  IntersectionLists& operator=(const IntersectionLists&) = delete;
  ~IntersectionLists() {
    DeleteCurves(curves);
    DeleteCurves(uvA);
    DeleteCurves(uvB);
  }
};

// The face's first use and its mate's shell regions decide, without a
// flag; a flag names the side wanted.
GxFaceuse* ChooseFaceuse(const GxFace& face, const uint32_t* flag) {
  GxFaceuse* first = face.GetFaceuse();
  if (first == nullptr) return nullptr;
  GxFaceuse* mate = first->GetMate();
  if (flag != nullptr) {
    // Any value but 1 means side 2. With a first use on side 2, flag 1 gives the mate and flag 0
    // the first use. The mate may be null, so the caller has to test the answer.
    const uint32_t side = *flag == 1 ? 1u : 2u;
    return first->GetSide() == side ? first : mate;
  }
  const GxShell* shell = first->GetShell();
  const GxRegion* region = shell != nullptr ? shell->GetRegion() : nullptr;
  // A missing shell, region or mate falls back to the first use, so without a flag the answer is
  // null only for a face that has no use.
  if (region != nullptr && region->IsVoid() != 0 && mate != nullptr) return mate;
  return first;
}

// The piece's copy trimmed to its interval: a B-spline copy of a B-spline
// curve, else the curve's own copy.
int32_t CopyPiece(const GxCurve& curve, const GxExtent1d& interval, GxCurve** out) {
  *out = nullptr;
  // Starts as null so that the delete on the failing path is harmless when Copy has made nothing.
  GxCurve* copy = nullptr;
  if (curve.IsKindOf(kGxClassBSplineCurve)) {
    copy = new (GxBridgeContext()) GxBSplineCurve(static_cast<const GxBSplineCurve&>(curve));
    if (copy == nullptr) return 1006;
  } else if (curve.Copy(GxBridgeContext(), &copy) != kGxSuccess || copy == nullptr) {
    delete copy;
    return 1006;
  }
  // Trim works on the copy in place; the source curve stays whole for the other pieces cut from
  // it.
  if (copy->Trim(interval) != kGxSuccess) {
    delete copy;
    return -1;
  }
  *out = copy;
  return 0;
}

// A range test on the enumeration: it holds only while the decided kinds lie together, from
// outside to on-edge.
bool IsDecided(uint32_t kind) { return kind >= kGxClassOutside && kind <= kGxClassOnEdge; }

// The middle point of piece i of the classification, with its tangent.
bool PieceMiddle(const GxCurveClass& classifier, uint32_t i, GxVector3d* point) {
  const GxClassInterval* piece = classifier.GetPiece(i);
  if (piece == nullptr || classifier.GetCurve() == nullptr) return false;
  // The middle in parameter, not in arc length: an interval from 2 to 6 is evaluated at 4.
  const double t = 0.5 * (piece->m_oInterval.m_dMin + piece->m_oInterval.m_dMax);
  // Two slots, because an evaluation of order 1 writes the point and the first derivative.
  GxVector3d values[2];
  if (classifier.GetCurve()->Evaluate(t, 1, false, values) != kGxSuccess) return false;
  *point = values[0];
  return true;
}

// The first projection of the point onto the surface over its natural
// domain.
bool ProjectOnto(const GxSurface& surface, const GxVector3d& point, double tolerance, double* u, double* v) {
  // The search covers the surface's natural domain and not the face's parameter box, and of
  // several solutions the first is taken.
  GxSolutionArray solutions;
  if (surface.SolvePointDistance(surface.GetNaturalUVDomain(), kGxProblemNearest, point, tolerance, nullptr, false,
                                 solutions) != kGxSuccess ||
      solutions.GetCount() == 0)
    return false;
  *u = solutions[0].a.t1;
  *v = solutions[0].a.t2;
  return true;
}

// Works out the other face's normal at the piece's middle, then the edge's direction and the edge
// face's normal there, and compares them in one triple product. A step that cannot be had ends in
// -1, which is kept apart from a piece that is merely not accepted.
int32_t SideTest(double threshold, uint32_t optionB, GxFace* edgeFace, GxFace* otherFace, uint32_t edgeFlag,
                 uint32_t otherFlag, const GxCurveClass& edgeClass, uint32_t piece, GxTA<GxVector3d>& points,
                 bool& accepted) {
  accepted = false;
  if (edgeFace == nullptr || otherFace == nullptr) return -1;
  uint32_t otherSide = 0, rank = 0, sense = 0;
  // Without an edge only the side is looked up; rank and sense come back as 0 and are filled by
  // the second lookup.
  if (FindFaceUseOnEdge(otherFace, nullptr, otherSide, rank, sense, optionB != 0 ? &otherFlag : nullptr) != 0)
    return -1;
  const GxSurface* otherSurface = otherFace->GetSurface();
  if (otherSurface == nullptr || !otherSurface->IsKindOf(kGxClassBSplineSurface)) return -1;
  GxVector3d p;
  if (!PieceMiddle(edgeClass, piece, &p)) return -1;
  double u = 0.0, v = 0.0;
  if (!ProjectOnto(*otherSurface, p, kOtherFaceProjection, &u, &v)) return -1;
  GxVector3d otherNormal;
  if (otherSurface->ComputeUnitNormal(u, v, 1, 1, &otherNormal) != kGxSuccess) return -1;
  // The two normals are turned by opposite rules: this one is reversed for side 1, the edge face's
  // for side 2.
  if (otherSide == 1) otherNormal = -1.0 * otherNormal;

  const GxClassInterval* record = edgeClass.GetPiece(piece);
  // The classification names the topology the piece lies on; the cast below is valid only once
  // that is known to be an edge.
  GxTopology* on = record != nullptr ? record->m_oInside.m_pTopology : nullptr;
  if (on == nullptr || !on->IsKindOf(kGxClassEdge)) return -1;
  auto* edge = static_cast<GxEdge*>(on);
  uint32_t edgeSide = 0;
  if (FindFaceUseOnEdge(edgeFace, edge, edgeSide, rank, sense, optionB != 0 ? &edgeFlag : nullptr) != 0) return -1;
  const GxCurve* edgeCurve = edge->GetCurve();
  if (edgeCurve == nullptr) return -1;
  GxExtent1d range;
  edgeCurve->GetNaturalInterval(&range);
  GxSolutionArray feet;
  // The foot of P on the edge's curve gives the parameter at which the tangent is taken, since P
  // comes from the intersection curve and not from the edge.
  if (edgeCurve->SolvePointDistance(range, kGxProblemNearest, p, kEdgeProjection, nullptr, nullptr, 0, feet) !=
          kGxSuccess ||
      feet.GetCount() == 0 || feet[0].kind != kGxSolutionPoint)
    return -1;
  GxVector3d foot[2];
  if (edgeCurve->Evaluate(feet[0].a.t1, 1, false, foot) != kGxSuccess) return -1;
  GxVector3d tangent = foot[1];
  // With a unit tangent and unit normals the product below stays between -1 and 1, so its
  // threshold does not depend on the curve's parametrization.
  if (tangent.Normalize() != kGxSuccess) return -1;
  // The curve's own direction is turned into the direction in which the loop runs the edge.
  if (sense != 1) tangent = -1.0 * tangent;

  const GxSurface* edgeSurface = edgeFace->GetSurface();
  if (edgeSurface == nullptr || !edgeSurface->IsKindOf(kGxClassBSplineSurface)) return -1;
  // When P does not project onto the edge face's surface within the tolerance, the foot on the
  // edge's curve is tried instead. u and v are overwritten here; the other face's normal has
  // already been computed from the old values.
  if (!ProjectOnto(*edgeSurface, p, kEdgeProjection, &u, &v) &&
      !ProjectOnto(*edgeSurface, foot[0], kEdgeProjection, &u, &v))
    return -1;
  GxVector3d edgeNormal;
  if (edgeSurface->ComputeUnitNormal(u, v, 1, 1, &edgeNormal) != kGxSuccess) return -1;
  if (edgeSide == 2) edgeNormal = -1.0 * edgeNormal;

  // With edgeNormal (0,0,1) and tangent (1,0,0) the cross product is (0,1,0): an otherNormal of
  // (0,1,0) gives 1 and is accepted, while (0,0,1), a face tangent to this one, gives 0 and is
  // not.
  accepted = Dot(otherNormal, Cross(edgeNormal, tangent)) > threshold;
  if (!accepted) {
    const uint32_t n = points.GetCount();
    // A piece along edges of both faces is tested twice with the same middle point; the exact
    // comparison with the last entry keeps it from being listed twice.
    const bool repeated = n != 0 && (points[n - 1] - p).SquaredLength() == 0.0;
    if (!repeated && !AppendTo(points, p)) return -1;
  }
  return 0;
}

// Pieces made before a failure stay in the array; CollectCommonPieces deletes them.
int32_t CollectPieces(GxFace* a, GxFace* b, uint32_t optionA, uint32_t optionB, uint32_t flagA, uint32_t flagB,
                      GxCurveClass& classA, GxCurveClass& classB, GxTA<GxCurve*>& pieces,
                      GxTA<GxVector3d>& points, uint32_t& result) {
  // The order matters: the classifications are first unified, then short pieces are dropped from
  // both, and only equal counts allow one index to address the same piece in each.
  if (classA.Unify(classB) != kGxSuccess || classB.RemoveShortPiecesInBoth(classA) != kGxSuccess ||
      classA.GetPieceCount() != classB.GetPieceCount() || classA.GetCurve() == nullptr)
    return -1;
  // A classifier tolerance of 0.001 gives a threshold of 0.004.
  const double threshold = 4.0 * classA.GetTolerance();
  // A touch never overwrites a cross, whichever is found first.
  const auto touch = [&result] {
    if (result != kQmGxFacesCross) result = kQmGxFacesTouch;
  };
  for (uint32_t k = 0; k < classA.GetPieceCount(); ++k) {
    const GxClassInterval* pa = classA.GetPiece(k);
    const GxClassInterval* pb = classB.GetPiece(k);
    const uint32_t codeA = pa->m_oInside.m_uiKind, codeB = pb->m_oInside.m_uiKind;
    // A piece that is undecided or outside for either face is passed over without changing the
    // result word.
    if (!IsDecided(codeA) || !IsDecided(codeB) || codeA == kGxClassOutside || codeB == kGxClassOutside) continue;
    bool keep = true;
    if ((codeA == kGxClassOnEdge || codeB == kGxClassOnEdge) && optionA != 1) {
      // Both start as true, so a face on whose edge the piece does not lie has no say. When both
      // are tested, both must accept.
      bool fromA = true, fromB = true;
      // A piece on an edge of one face is tested from that face.
      if (codeB == kGxClassOnEdge &&
          SideTest(threshold, optionB, b, a, flagB, flagA, classB, k, points, fromB) != 0)
        return -1;
      if (codeA == kGxClassOnEdge &&
          SideTest(threshold, optionB, a, b, flagA, flagB, classA, k, points, fromA) != 0)
        return -1;
      keep = fromA && fromB;
    }
    if (!keep) {
      touch();
      continue;
    }
    GxCurve* copy = nullptr;
    // Curve and interval come from classA alone, which stands for both classifications once they
    // are unified.
    if (const int32_t status = CopyPiece(*classA.GetCurve(), pa->m_oInterval, &copy); status != 0) return status;
    if (!AppendTo(pieces, copy)) {
      delete copy;
      return 1006;
    }
    result = kQmGxFacesCross;
  }
  return 0;
}

// Empties the caller's curve array, releasing the references it held.
void ReleaseCurves(QmTArray<QmgCurve*>& curves) {
  // The references are given back before the array is emptied, since its elements are plain
  // pointers.
  for (uint32_t i = 0; i < curves.GetCount(); ++i) QmgCountedObject::Release(curves[i]);
  curves.SetCapacity(0);
}

int32_t Intersect(GxFace* a, GxFace* b, uint32_t optionA, uint32_t optionB, uint32_t flagA, uint32_t flagB,
                  double tolerance, double angleDegrees, QmTArray<QmgCurve*>& curves, QmTArray<QmgVector3d>* points,
                  uint32_t* result) {
  // Done ahead of the argument check, so a call refused for a missing face also leaves no old
  // curves behind.
  ReleaseCurves(curves);
  if (a == nullptr || b == nullptr || result == nullptr || a->GetSurface() == nullptr || b->GetSurface() == nullptr)
    return Traced(200, __LINE__);
  IntersectionLists lists;
  // The surface intersection receives radians: 180 degrees become pi.
  const double angle = angleDegrees * kPi / 180.0;
  const uint32_t flags[2] = {1, 1};
  if (a->GetSurface()->IntersectSurface(GxBridgeContext(), a->GetParameterBox(), *b->GetSurface(),
                                        b->GetParameterBox(), flags, &tolerance, &angle, &lists.curves, &lists.uvA,
                                        &lists.uvB, &lists.kinds, &lists.values) != kGxSuccess)
    return -1;
  bool transversal = false;
  for (uint32_t i = 0; i < lists.kinds.GetCount(); ++i) transversal |= lists.kinds[i] == kGxTsectCurveTransversal;
  // Without a transversal curve the call succeeds with no curves, and the result word keeps the
  // value the caller gave it.
  if (!transversal) return 0;

  // Gathers the pieces of all curves, so that conversion starts only after every curve has gone
  // through.
  OwnedCurves collected;
  GxTA<GxCurve*>& all = collected.curves;
  int32_t status = 0;
  for (uint32_t i = 0; i < lists.curves.GetCount() && status == 0; ++i) {
    const GxCurve* curve = lists.curves[i];
    if (curve == nullptr) continue;
    GxExtent1d natural;
    curve->GetNaturalInterval(&natural);
    // A parameter curve list shorter than the curve list is accepted; the classifier then receives
    // null.
    const GxCurve* onA = i < lists.uvA.GetCount() ? lists.uvA[i] : nullptr;
    const GxCurve* onB = i < lists.uvB.GetCount() ? lists.uvB[i] : nullptr;
    std::unique_ptr<GxCurveClass> classA(new (GxBridgeContext())
                                             GxCurveClass(curve, natural, onA, tolerance, 0, nullptr));
    // Each classifier has to start as one piece over the whole curve; the classification against
    // the face divides it afterwards.
    if (classA == nullptr || classA->GetPieceCount() != 1) {
      status = Traced(200, __LINE__);
      break;
    }
    std::unique_ptr<GxCurveClass> classB(new (GxBridgeContext())
                                             GxCurveClass(curve, natural, onB, tolerance, 0, nullptr));
    if (classB == nullptr || classB->GetPieceCount() != 1) {
      status = Traced(200, __LINE__);
      break;
    }
    // A curve that cannot be classified against one of the faces adds no pieces, and the loop goes
    // on with the next.
    if (a->ClassifyCurve(1, *classA) == kGxSuccess && b->ClassifyCurve(1, *classB) == kGxSuccess) {
      GxTA<GxCurve*> pieces;
      GxTA<GxVector3d> contacts;
      if (CollectCommonPieces(a, b, optionA, optionB, flagA, flagB, *classA, *classB, pieces, contacts, *result) !=
          0) {
        status = -1;
      } else {
        // Each piece either moves into the common list or is deleted here. After one failed append
        // the status is no longer 0, so the remaining pieces are deleted too.
        for (uint32_t k = 0; k < pieces.GetCount(); ++k) {
          if (status == 0 && AppendTo(all, pieces[k])) continue;
          delete pieces[k];
          status = -1;
        }
        // Only the pointers are forgotten: their curves now belong to the common list or are gone.
        pieces.SetSize(0);
        if (points != nullptr && status == 0)
          for (uint32_t k = 0; k < contacts.GetCount(); ++k)
            points->Append(QmgVector3d(contacts[k].x, contacts[k].y, contacts[k].z));
      }
    }
  }
  if (status != 0) return status;
  // One kernel curve per piece, in order; the caller's array holds exactly
  // as many when it must grow.
  if (curves.GetCapacity() < all.GetCount()) curves.SetCapacity(all.GetCount());
  // A piece that does not convert fails the call: no curve is handed out
  // short of the pieces found.
  for (uint32_t i = 0; i < all.GetCount(); ++i) {
    QmgCountedPtr<QmgCurve> kernel;
    if (ConvertGxCurveToKernel(all[i], &kernel) != kGxConvOk || !kernel) {
      ReleaseCurves(curves);
      return -1;
    }
    // Detach hands the counted pointer's reference over to the caller's array, so the count is not
    // lowered at the end of the pass.
    curves.Append(kernel.Detach());
  }
  return 0;
}

}  // namespace

int32_t FindFaceUseOnEdge(GxFace* face, GxEdge* edge, uint32_t& faceuseSide, uint32_t& loopuseRank,
                          uint32_t& edgeuseSense, const uint32_t* flag) {
  // Zeroed first so that a failure leaves no values from an earlier lookup.
  faceuseSide = loopuseRank = edgeuseSense = 0;
  if (face == nullptr) return -1;
  try {
    GxFaceuse* use = ChooseFaceuse(*face, flag);
    if (use == nullptr) return -1;
    if (edge == nullptr) {
      faceuseSide = use->GetSide();
      return 0;
    }
    GxTA<GxEdgeuse*> ownUses, edgeUses;
    use->GetEdgeuses(ownUses);
    if (edge->GetEdgeuses(edgeUses) != kGxSuccess) return -1;
    for (uint32_t i = 0; i < ownUses.GetCount(); ++i) {
      bool shared = false;
      // Edge-uses are matched by address. The outer loop runs over the face-use's own list, so its
      // order decides which match wins when the face uses the edge twice, as at a seam.
      for (uint32_t k = 0; k < edgeUses.GetCount() && !shared; ++k) shared = edgeUses[k] == ownUses[i];
      if (!shared) continue;
      if (ownUses[i]->GetParentKind() != kGxClassLoopuse || ownUses[i]->GetParent() == nullptr) return -1;
      faceuseSide = use->GetSide();
      loopuseRank = static_cast<const GxLoopuse*>(ownUses[i]->GetParent())->GetRank();
      edgeuseSense = ownUses[i]->GetSense();
      return 0;
    }
    return -1;
  } catch (...) {
    return -1;
  }
}

int32_t TestPieceSideOnEdge(double threshold, uint32_t optionB, GxFace* edgeFace, GxFace* otherFace,
                            uint32_t edgeFlag, uint32_t otherFlag, const GxCurveClass& edgeClass, uint32_t piece,
                            GxTA<GxVector3d>& points, bool& accepted) {
  try {
    return SideTest(threshold, optionB, edgeFace, otherFace, edgeFlag, otherFlag, edgeClass, piece, points, accepted);
  } catch (...) {
    accepted = false;
    return -1;
  }
}

int32_t CollectCommonPieces(GxFace* a, GxFace* b, uint32_t optionA, uint32_t optionB, uint32_t flagA,
                            uint32_t flagB, GxCurveClass& classA, GxCurveClass& classB, GxTA<GxCurve*>& pieces,
                            GxTA<GxVector3d>& points, uint32_t& result) {
  // Only the size is reset: curves still in the array are not deleted, so the caller must have
  // taken them over before. The result word is not reset, which lets a cross found on one curve
  // outlast a touch on the next.
  pieces.SetSize(0);
  points.SetSize(0);
  int32_t status = -1;
  try {
    status = CollectPieces(a, b, optionA, optionB, flagA, flagB, classA, classB, pieces, points, result);
  } catch (...) {
    status = -1;
  }
  // Covers exceptions as well, as the pieces already appended are still in the array then.
  if (status != 0) DeleteCurves(pieces);
  return status;
}

int32_t IntersectGxFaces(GxFace* a, GxFace* b, uint32_t optionA, uint32_t optionB, uint32_t flagA, uint32_t flagB,
                         double tolerance, double angleDegrees, QmTArray<QmgCurve*>& curves,
                         QmTArray<QmgVector3d>* points, uint32_t* result) {
  try {
    // Curves held by the owner structs are deleted while an exception unwinds to this handler.
    return Intersect(a, b, optionA, optionB, flagA, flagB, tolerance, angleDegrees, curves, points, result);
  } catch (...) {
    return -1;
  }
}
