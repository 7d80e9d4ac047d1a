#pragma once
// The body operations a curve item calls. A curve item keeps its curve in a
// one-edge wire body, whose members and operations belong to the B-rep
// topology (kernel/topology), and its box and tessellation to the
// tessellation services: those areas register their functions here. An
// entry that is not registered answers 22 (not implemented), null or the
// neutral value noted beside it.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmCstPtr.h"
#include "qmkgeom/QmgBox.h"
#include "qmkgeom/QmgInterval.h"

class QmgCurve;
class QmBody;
class QmSingleWireBody;
class QmWireEdge;
class QmTopoContext;
class QmTransformation3d;
class QmRepresentationItem;
class QmCurve;
class QmGraphicParameters;
class QmProductTessellation;
class QmExtractParameters;
struct QmTessellationRequest;

struct QmCurveBodyServices {
  // QmSingleWireBody::Create (context or null, behaviour byte, out): the
  // body joins the context, or one of its own. Hands out count 0.
  uint32_t (*createWireBody)(QmTopoContext* context, uint8_t behaviour, QmSingleWireBody*& out) = nullptr;
  // QmTopoContext::GetBehaviour. Unregistered: 0.
  uint8_t (*contextBehaviour)(const QmTopoContext& context) = nullptr;
  // A new wire edge over the curve with the empty interval (count 0).
  QmWireEdge* (*newWireEdge)(QmgCurve& curve) = nullptr;
  uint32_t (*setWireEdge)(QmSingleWireBody& body, QmWireEdge* edge) = nullptr;
  // The body's wire edge (loads delayed content); null without one.
  QmWireEdge* (*getWireEdge)(const QmSingleWireBody& body) = nullptr;
  QmgCurve* (*edgeCurve)(const QmWireEdge& edge) = nullptr;
  // QmWireEdge::GetInterval: the curve's own interval when the stored one
  // is empty or coincides with it within 1e-12, else the stored one.
  QmgInterval (*edgeInterval)(const QmWireEdge& edge) = nullptr;
  // QmWireEdge::SetInterval: -1 when outside the curve's own interval.
  uint32_t (*setEdgeInterval)(QmWireEdge& edge, const QmgInterval& interval) = nullptr;
  // QmWireEdge::IsCurveInterval. Unregistered: true.
  bool (*isCurveInterval)(const QmWireEdge& edge) = nullptr;
  // QmSingleWireBody::IsBodyEmpty. Unregistered: true.
  bool (*isBodyEmpty)(const QmSingleWireBody& body) = nullptr;
  // CopyWireBody: a deep copy (count 0), null when it cannot be made.
  QmSingleWireBody* (*copyWireBody)(const QmSingleWireBody& body) = nullptr;
  // The body's owner and scale are the topology table's entries
  // (BrepDataServices(): setOwnerItem, getScale, setScale).
  // ScaleBody: may replace the body by a copy when its context is shared.
  uint32_t (*scaleBody)(QmCstPtr<QmSingleWireBody>& body, double factor) = nullptr;
  // TransformBody (body, transformation, the real value passed on).
  uint32_t (*transformBody)(QmBody& body, const QmTransformation3d& t, double value) = nullptr;
  // QmTopoContext::SetCompressed. Unregistered: nothing.
  void (*setCompressed)(QmTopoContext& context, bool compressed) = nullptr;
  // QmSingleWireBody::RestrictCurveToInterval.
  uint32_t (*restrictCurveToInterval)(QmSingleWireBody& body) = nullptr;

  // The curve item's box, tessellation and parameter extraction.
  // Unregistered: 22 (the box: 200 when the item has no curve).
  uint32_t (*computeBoundingBox)(QmCurve& item, QmgBox& box, int32_t flag) = nullptr;
  uint32_t (*computeTessellation)(QmCurve& item, QmGraphicParameters& parameters) = nullptr;
  uint32_t (*tessellate)(QmCurve& item, uint32_t options, QmProductTessellation& job) = nullptr;
  uint32_t (*convertTessellation)(QmCurve& item, QmTessellationRequest& request) = nullptr;
  uint32_t (*extractParameters)(QmCurve& item, QmExtractParameters& parameters) = nullptr;
};

// The process-wide table (all entries null until their owners register).
QM_KERNEL_API QmCurveBodyServices& CurveBodyServices();
