#pragma once
// QmCurve: a curve item (type id 1000052, PRC 233). The item does not hold
// its curve directly: it owns a one-edge wire body (counted; null when the
// item has no curve) whose wire edge holds the sibling library's curve and
// the parameter interval in use (empty: the whole curve), and the wire
// tessellation computed from it (counted). The scale of a curve item is
// its body's scale (1.0 without body). The body operations are those of
// representation/QmCurveBodyServices.h.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmCstPtr.h"
#include "core/QmTypeIdentity.h"
#include "qmkgeom/QmgInterval.h"
#include "representation/QmRepresentationItem.h"
#include "tessellation/Qm3DWireTessData.h"
#include "topology/QmSingleWireBody.h"

class QmgCurve;
class QmTopoContext;
class QmTransformation3d;
class QmWireEdge;

// The curve of a curve item with its interval and the context of its body
// (a plain value, nothing counted); the interval starts empty.
struct QmCurveRecord {
  QmgCurve* m_pCurve = nullptr;
  double m_dStart = 1.0;
  double m_dEnd = -1.0;
  QmTopoContext* m_pContext = nullptr;
};

// The record's context scale, 1.0 without context.
QM_KERNEL_API double GetCurveRecordContextScale(const QmCurveRecord& record);

class QM_KERNEL_API QmCurve : public QmRepresentationItem {
  QM_IDENTITY(QmCurve)

 public:
  QmCurve() = default;
  // Without curve the item has no body; otherwise a new wire body (in the
  // context, or in one of its own) whose edge uses the whole curve.
  QmCurve(QmgCurve* curve, QmTopoContext* context);
  // The base copy; a deep copy of the body, owned by the copy; no
  // tessellation.
  QmCurve(const QmCurve& other);
  QmCurve& operator=(const QmCurve&) = delete;
  ~QmCurve() override;

  // A new curve item (count 0) over the curve, restricted to the interval
  // when one is given. 200 (traced) for a null curve; the edge's status
  // (traced) when the interval does not fit, and no item.
  static uint32_t Create(QmgCurve* curve, const QmgInterval* interval, QmTopoContext* context, QmCurve*& out);
  static QmCurveRecord GetCurveAndInterval(const QmCurve& item);

  uint32_t ComputeBoundingBox(QmgBox& box, int32_t flag) override;
  uint32_t ComputeTessellation(QmGraphicParameters& parameters) override;
  uint32_t Tessellate(uint32_t options, QmProductTessellation& job) override;
  bool HasNoGeometry() const override;
  QmCurve* Clone() const override;
  QmCurve* DeepClone() const override { return Clone(); }
  uint32_t ExtractParameters(QmExtractParameters& parameters) override;
  uint32_t ConvertTessellation(QmTessellationRequest& request) override;
  // Null removes; anything but a wire tessellation is refused (200,
  // traced). 0.
  uint32_t SetTessellation(QmBaseTessData* tessellation) override;
  uint32_t RemoveTessellation(bool force) override;
  QmBaseTessData* GetTessellation() const override { return m_pTessellation.Get(); }
  // Appends the body (not counted) when there is one.
  uint32_t CollectGeometry(QmTArray<QmBody*>& geometry) override;
  uint32_t Accept(ZRVQVisitor& visitor) override;

  // Null drops the body; the same curve does nothing; otherwise the curve
  // is used whole (the earlier interval is not kept).
  virtual uint32_t SetCurve(QmgCurve* curve);
  // The curve of the wire edge (not counted); null without body or edge.
  virtual QmgCurve* GetCurve() const;
  virtual double GetScale() const;
  // 200 (traced) without body; otherwise the body's status.
  virtual uint32_t SetScale(const double* scale);

  QmgInterval GetInterval() const;
  bool IsComposite() const;
  bool IsPolyLine() const;
  bool IsTrimmed() const;
  // Scales the body so that its scale becomes GetScale() x factor; nothing
  // when that is 1 within 1e-12. 200 (traced) without body.
  uint32_t ScaleGeometry(double factor);
  uint32_t TransformGeometry(const QmTransformation3d& t, double value);
  void SetCompressed(bool compressed);
  uint32_t RestrictCurveToInterval();

  QmSingleWireBody* GetBody() const { return m_pBody.Get(); }

  QmCstPtr<QmSingleWireBody> m_pBody;
  QmCstPtr<Qm3DWireTessData> m_pTessellation;

 protected:
  QmWireEdge* GetWireEdge() const;

 private:
  void TakeBodyOwnership();
};
