// The pieces of whole curves (of a surface intersection, say) that lie in
// a face or on its boundary.
#include <cmath>

#include "geomlib/curves/GxBSplineCurve.h"
#include "geomlib/curves/GxCurve.h"
#include "geomlib/topology/GxClassRecord.h"
#include "geomlib/topology/GxCurveClass.h"
#include "geomlib/topology/GxFace.h"

namespace {

constexpr uint32_t kPieceRoom = 20;

// The pieces made so far, deleted unless handed to the caller.
struct Pieces {
  GxTA<GxCurve*> parameterCurves;
  GxTA<GxCurve*> curves;
  bool kept = false;
  ~Pieces() {
    if (kept) return;
    for (uint32_t i = 0; i < parameterCurves.GetCount(); ++i) delete parameterCurves[i];
    for (uint32_t i = 0; i < curves.GetCount(); ++i) delete curves[i];
  }
};

// A copy of the curve restricted to the interval, appended to the list.
GxStatus stAppendPiece(GxContext* context, const GxCurve& curve, const GxExtent1d& interval, GxTA<GxCurve*>& list) {
  GxCurve* copy = nullptr;
  GxStatus status = curve.Copy(context, &copy);
  if (status == kGxSuccess && copy == nullptr) status = kGxOutOfMemory;
  if (status == kGxSuccess) status = copy->Trim(interval);
  if (status != kGxSuccess) {
    delete copy;
    return status;
  }
  list.Add(copy);
  return kGxSuccess;
}

bool stYieldsPiece(const GxClassInterval& piece) {
  const double t0 = piece.m_oInterval.m_dMin, t1 = piece.m_oInterval.m_dMax;
  const uint32_t kind = piece.m_oInside.m_uiKind;
  return t1 - t0 >= (std::fabs(t1) + 1.0) * 1e-12 && (kind == kGxClassInside || kind == kGxClassOnEdge);
}

}  // namespace

GxStatus GxFace::TrimCurves(GxContext* context, const double* tolerance, const GxTA<GxCurve*>* parameterCurves,
                            const GxTA<GxCurve*>* curves, GxTA<GxCurve*>* outParameterCurves,
                            GxTA<GxCurve*>* outCurves) {
  const double used = tolerance != nullptr ? std::fmax(m_dTolerance, *tolerance) : m_dTolerance;
  const bool spatial = curves != nullptr;
  const GxTA<GxCurve*>* driving = spatial ? curves : parameterCurves;
  Pieces pieces;
  const uint32_t count = driving != nullptr ? driving->GetCount() : 0;
  if (spatial && parameterCurves != nullptr && parameterCurves->GetCount() < count) return kGxBadArgument;
  for (uint32_t i = 0; i < count; ++i) {
    const GxCurve* image = parameterCurves != nullptr ? (*parameterCurves)[i] : nullptr;
    const GxCurve* spaceCurve = spatial ? (*curves)[i] : nullptr;
    const GxCurve* classified = spatial ? (image != nullptr ? image : spaceCurve) : image;
    if (classified == nullptr) return kGxOutOfMemory;
    GxExtent1d natural;
    classified->GetNaturalInterval(&natural);
    if (classified->IsClosed(natural, used)) continue;
    GxClassInterval room[kPieceRoom];
    GxCurveClass classifier(classified, natural, spaceCurve, used, kPieceRoom, room);
    if (GxStatus status = ClassifyCurve(1, classifier); status != kGxSuccess) return status;
    for (uint32_t k = 0; k < classifier.GetPieceCount(); ++k) {
      const GxClassInterval& piece = *classifier.GetPiece(k);
      if (!stYieldsPiece(piece)) continue;
      if (image != nullptr && (outParameterCurves != nullptr || !spatial))
        if (GxStatus status = stAppendPiece(context, *image, piece.m_oInterval, pieces.parameterCurves);
            status != kGxSuccess)
          return status;
      if (!spatial) continue;
      if (spaceCurve != nullptr && spaceCurve->IsKindOf(kGxClassBSplineCurve)) {
        if (GxStatus status = stAppendPiece(context, *spaceCurve, piece.m_oInterval, pieces.curves);
            status != kGxSuccess)
          return status;
      } else {
        pieces.curves.Add(nullptr);
      }
    }
  }
  pieces.kept = true;
  if (outCurves != nullptr) {
    outCurves->SetSize(0);
    outCurves->Append(pieces.curves);
  } else {
    for (uint32_t i = 0; i < pieces.curves.GetCount(); ++i) delete pieces.curves[i];
  }
  if (outParameterCurves != nullptr) {
    outParameterCurves->SetSize(0);
    outParameterCurves->Append(pieces.parameterCurves);
  } else {
    for (uint32_t i = 0; i < pieces.parameterCurves.GetCount(); ++i) delete pieces.parameterCurves[i];
  }
  return kGxSuccess;
}
