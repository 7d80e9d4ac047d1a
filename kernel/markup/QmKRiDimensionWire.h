#pragma once
// QmKRiDimensionWire: an extension line of a dimension drawing item, a
// polyline of the item plane that gaps may interrupt, that may end in a
// connector to an anchor given in model space, that can be switched off,
// and that carries the type code of the dimension owning it. No type
// identity. QmKRiDimensionWireRadius is the form of dimensions measured on
// circles: with the construction points of an arc it draws the line as an
// arc about that centre.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "base/QmTArray.h"
#include "core/QmMemoryManageableObject.h"
#include "core/QmTypeIdentity.h"
#include "qmkgeom/QmgVector2d.h"
#include "qmkgeom/QmgVector3d.h"

class QmMarkupDrawingState;
class QmMarkupTessData;
class QmMarkupTessParam;
class QmMatrix;

class QM_KERNEL_API QmKRiDimensionWire : public QmMemoryManageableObject {
  QM_WITHOUT_IDENTITY(QmKRiDimensionWire)

 public:
  // No point, no gap, anchor unset, visible, type 0, a colour of three
  // zero bytes.
  QmKRiDimensionWire();
  // The points, gaps, anchor, visibility, type and colour copied; the
  // construction points are not (a copied radius wire draws straight).
  QmKRiDimensionWire(const QmKRiDimensionWire& other);
  // As the copy; the target keeps its construction points.
  QmKRiDimensionWire& operator=(const QmKRiDimensionWire& other);
  ~QmKRiDimensionWire() override;

  // The point at index; an index not below the count ends in
  // ThrowStrongAssertFailed.
  QmgVector2d* GetPoint(uint32_t index);

  // Appends a point; the straight wire drops a point closer than 1e-12 to
  // the last one.
  virtual void AddPoint(const QmgVector2d& point);
  // Appends a gap (start and end distance along the polyline).
  virtual void AddGap(double start, double end);
  virtual void AddSecondaryPoint(const QmgVector2d& point);
  // Draws the wire: current maps plane coordinates to the output (the
  // drawing matrix), placement places the plane in model space (the
  // connector's anchor is brought into the plane by its inverse).
  virtual void Draw(QmMarkupTessData& output, const QmMarkupTessParam& parameters, const QmMatrix& current,
                    const QmMatrix& placement) const;
  // The same through the drawing state's current matrix.
  void Draw(QmMarkupTessData& output, const QmMarkupTessParam& parameters, QmMarkupDrawingState& state,
            const QmMatrix& placement) const;
  // Moves the first point along the first segment by distance (only when
  // the segment is longer); a negative distance lengthens the wire.
  virtual void TrimStart(float distance);
  // Moves the last point along the last segment by distance.
  virtual void ExtendEnd(float distance);

  QmTArray<QmgVector2d> m_aPoints;
  QmTArray<double> m_aGaps;
  QmgVector3d m_sAnchor{0.0, 0.0, 0.0};
  uint8_t m_bAnchorSet = 0;
  uint8_t* m_pColor = nullptr;
  uint8_t m_bVisible = 1;
  uint32_t m_uiDimensionType = 0;
  QmTArray<QmgVector2d> m_aSecondaryPoints;

 protected:
  // The construction without a colour (the radius wire's).
  struct NoColour {};
  explicit QmKRiDimensionWire(NoColour);
  // The polyline with its gaps, then the connector.
  void DrawStraight(QmMarkupTessData& output, const QmMatrix& current, const QmMatrix& placement) const;
  void DrawConnector(QmMarkupTessData& output, const QmMatrix& current, const QmMatrix& placement) const;
};

class QM_KERNEL_API QmKRiDimensionWireRadius : public QmKRiDimensionWire {
  QM_WITHOUT_IDENTITY(QmKRiDimensionWireRadius)

 public:
  // As the straight wire, without a colour.
  QmKRiDimensionWireRadius();
  // The same wire; the argument is not read.
  explicit QmKRiDimensionWireRadius(uint32_t unused);
  QmKRiDimensionWireRadius(const QmKRiDimensionWireRadius&) = default;
  ~QmKRiDimensionWireRadius() override;

  // Every point appended, duplicates included.
  void AddPoint(const QmgVector2d& point) override;
  void AddSecondaryPoint(const QmgVector2d& point) override;
  // With one point and two construction points (centre, arc start): the arc
  // of at most half a turn between them, then the connector. With two
  // points and three construction points (two arc ends, centre): the arc,
  // then the straight part. Otherwise as a straight wire.
  void Draw(QmMarkupTessData& output, const QmMarkupTessParam& parameters, const QmMatrix& current,
            const QmMatrix& placement) const override;
  // In the arc-alone form the arc start (TrimStart) or end (ExtendEnd)
  // moves along the circle by the arc length; otherwise as a straight wire.
  void TrimStart(float distance) override;
  void ExtendEnd(float distance) override;
};
