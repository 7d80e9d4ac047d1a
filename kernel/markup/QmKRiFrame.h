#pragma once
// QmKRiFrame: the frame drawn around the text of a markup drawing item: a
// box (x, y, width, height) or a circle (centre, radius), a shape code
// (0 none, 1 rectangle, 2 square, 3 circle ... 76 hexagon with its
// diagonal; 51 to 71 the shapes of code - 50 sized by the drafting
// standard's frame definitions), its own placement with an origin and a
// pivot. It builds its outline, draws it, gives the points where leaders
// attach and the direction they leave in, its extent, and where lines
// cross it. All coordinates lie in the item's text plane (z = 0) before
// the drawing state maps them. It also keeps the line width, margin and
// corner size a reader gives (-1.0: not given). No type identity.
#include <cstdint>
#include <vector>

#include "base/QmKernelExport.h"
#include "core/QmCstPtr.h"
#include "core/QmMemoryManageableObject.h"
#include "core/QmTypeIdentity.h"
#include "markup/QmKRiFrameParam.h"
#include "markup/QmKRiPlacement.h"
#include "qmkgeom/QmgVector3d.h"

class QmMarkupDrawingState;
class QmMarkupTessData;
class QmMarkupTessParam;
class QmMatrix;

// No attach position.
inline constexpr uint32_t kQmNoFramePosition = 0xFFFFFFFFu;

class QM_KERNEL_API QmKRiFrame : public QmMemoryManageableObject {
  QM_WITHOUT_IDENTITY(QmKRiFrame)

 public:
  // Kind 0; line width, margin and corner size -1.0; an unset box.
  QmKRiFrame() = default;
  QmKRiFrame(const QmKRiFrame&) = default;
  // Box, circle form, type, placement, origin and pivot (not the
  // half-height nor the suppressed flag); nothing on self-assignment.
  QmKRiFrame& operator=(const QmKRiFrame& other);
  ~QmKRiFrame() override;

  void SetFrameType(uint32_t code) { m_uiFrameType = code; }
  // Shape index 0 to 9 of balloons and references: 3, 2, 72, 73, 4, 10, 6,
  // 74, 75, 76; any other index 3.
  void SetFrameTypeFromShape(uint32_t index);
  // Balloon shape codes 1 to 9: 2, 72, 73, 4, 10, 6, 74, 75, 76; other 3.
  void SetShapeFromBalloon(uint32_t shape);
  void SetSuppressed(bool suppressed) { m_ucSuppressed = suppressed ? 1 : 0; }
  uint32_t GetEffectiveFrameType() const { return m_ucSuppressed ? 0u : m_uiFrameType; }
  uint32_t GetShownFrameType() const { return GetEffectiveFrameType(); }
  void SetPivot(const double point[3]);
  void SetPlacement(const QmCstPtr<QmKRiPlacement>& placement) { m_pPlacement = placement; }
  void SetBox(float x, float y, float width, float height);
  void SetCircle(double cx, double cy, float radius);
  // False for the types 3, 4, 5 and 6 only.
  static bool IsGrowable(uint32_t type) { return type < 3 || type > 6; }
  // Circle form: radius + m; box form: corner - m, size + 2m (growable
  // types only).
  void Grow(float margin);
  // Radius > 0 in circle form, width and height > 0 in box form (NaN is
  // not a size).
  bool IsValid() const;
  float GetWidth() const { return m_ucCircleForm ? 2.0f * m_fRadius : m_fWidth; }
  void GetCentre(double& cx, double& cy) const;
  // The smallest box holding this one and the other's (both sizes set);
  // an unset size takes the other frame.
  void Enclose(const QmKRiFrame& other);

  // The frame measures; true when a frame definition of the standard was
  // applied.
  bool ComputeParam(const QmMarkupTessParam& parameters, QmKRiFrameParam& param) const;
  // The outline through the state (breaks: the index of the last point of
  // each polyline but the last).
  void BuildOutline(std::vector<QmgVector3d>& points, std::vector<int>& breaks, QmMarkupDrawingState& state,
                    const QmMarkupTessParam& parameters, bool applyPlacement) const;
  // The outline as polylines into the drawing, each point mapped by the
  // state (dashed types inside a line-stipple block).
  void Draw(QmMarkupTessData& tess, QmMarkupDrawingState& state, const QmMarkupTessParam& parameters) const;
  // The attach point of a grid position (0, 1, 2, 10, 11, 12, 20, 21,
  // 22) mapped by the state; false (out unchanged) when there is none.
  bool ComputeAttachPoint(uint32_t position, QmgVector3d& out, QmMarkupDrawingState& state,
                          const QmMarkupTessParam& parameters) const;
  // The direction a leader leaves the frame at a position, mapped by the
  // state's rotation and normalised; the centre keeps the given direction.
  void ComputeAttachDirection(uint32_t position, QmMarkupDrawingState& state, const QmMarkupTessParam& parameters,
                              QmgVector3d& direction) const;
  // [min x, min y, max x, max y] about the frame centre.
  void ComputeExtent(double out[4], const QmMarkupTessParam& parameters) const;
  // From p toward q: p + (gap + t) u, t the farthest outline point along
  // u; false when q is p or the outline lies behind p.
  bool ComputeExitPoint(QmMarkupDrawingState& state, const QmMarkupTessParam& parameters, const QmgVector3d& from,
                        const QmgVector3d& toward, QmgVector3d& out, double gap) const;
  // Crossings of the line a-b (segmentOnly: the segment) with the outline;
  // see the source for the modes.
  bool IntersectLine(const QmgVector3d& a, const QmgVector3d& b, std::vector<QmgVector3d>& out,
                     QmMarkupDrawingState& state, const QmMarkupTessParam& parameters, bool segmentOnly,
                     bool allCrossings, bool everyCrossing, bool applyPlacement, bool frameSpace,
                     bool* inside) const;
  // The pieces of the counter-clockwise arc (radius, centre, start, end)
  // outside the frame box, appended as pairs of 2D points (x, y, x, y).
  void ClipArc(double radius, const double centre[2], const double start[2], const double end[2],
               std::vector<double>& pieces) const;
  // Where the box (rotated about the origin by angle degrees, moved by
  // offset) lies along a -> b: 1 before, 2 after, 3 across the start, 4
  // over the whole segment, 5 across both ends ... (see the source).
  int ClassifyAgainstSegment(const QmgVector3d& a, const QmgVector3d& b, double angle, const QmgVector3d& offset,
                             double& min, double& max) const;
  void GetBox(QmgVector3d& min, QmgVector3d& max, const QmMatrix* matrix) const;
  bool ContainsPoint(const QmgVector3d& point) const;
  void GetLeftMiddle(QmgVector3d& out, const QmMatrix* matrix) const;
  void GetRightMiddle(QmgVector3d& out, const QmMatrix* matrix) const;

  // As a reader gives them.
  uint32_t m_uiKind = 0;
  float m_fLineWidth = -1.0f;
  float m_fMargin = -1.0f;
  float m_fCornerSize = -1.0f;
  uint32_t m_uiFlags = 0;

  float m_fX = 0.0f;
  float m_fY = 0.0f;
  float m_fWidth = -1.0f;
  float m_fHeight = -1.0f;
  double m_dCentreX = 0.0;
  double m_dCentreY = 0.0;
  float m_fRadius = 0.0f;
  float m_fHalfHeight = -1.0f;
  uint8_t m_ucCircleForm = 0;
  uint32_t m_uiFrameType = 0;
  uint8_t m_ucSuppressed = 0;
  QmCstPtr<QmKRiPlacement> m_pPlacement;
  double m_adOrigin[3] = {0.0, 0.0, 0.0};
  double m_adPivot[3] = {0.0, 0.0, 0.0};
  uint8_t m_ucHasPivot = 0;

 private:
  // Pushes the placement (origin, pivot rotation) into the state when the
  // frame has one and apply is set; whether it pushed.
  bool PushPlacement(QmMarkupDrawingState& state, const QmMarkupTessParam& parameters, bool apply) const;
  // The attach point in frame coordinates.
  bool LocalAttachPoint(uint32_t position, const QmKRiFrameParam& p, double& x, double& y) const;
};
