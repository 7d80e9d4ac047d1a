#pragma once
// QmNativeRepresentationItems: the native records of the representation
// items that keep one, each the type id then the content:
//   every item  the QmStep base content; from version 4350 the CAD
//               identifier (UnsignedInteger) when the block's persistent
//               identifier is 0; Boolean has-placement, Integer its index
//               in the file's coordinate systems (-1: the coordinate
//               system's content follows); from 4181 the tessellation
//               reference (number + 1 in the file's tessellation table, 0
//               none or not written)
//   1000062 coordinate system: item content, Boolean has-transformation
//               and its record (1000061); below 3101 a final Boolean
//               (an old placement, which the reader composes in)
//   1000051 point: item content; below 2309 the three Doubles (a point
//               item without point cannot be written), from 2309 Boolean
//               has-point and the Doubles
//   1000052 curve (below 6300): item content, Boolean has-curve; from
//               6174 Boolean compressed, then the curve record (plain, or
//               compressed by the compressed B-rep coder when the writer
//               compresses B-rep)
//   1000064 direction (below 6300; below 3017 written as a curve): curve
//               content, Boolean has-origin, origin, vector
//   1000054 geometric set (below 6300): item content, the points (point
//               content), curves, surfaces and other items (records), Bit
//               has-box and the box
// B-rep models, poly B-rep models, sets, point sets and poly-wires have no
// native record. The readers are registered with QmNativeEntityFactory
// and read the content after the type id.
#include <cstdint>

#include "base/QmKernelExport.h"

class QmRepresentationItem;
class QmCoordinateSystem;
class QmCurve;
class QmSerialization;
class QmDeserialization;

class QM_KERNEL_API QmNativeRepresentationItems {
 public:
  static constexpr uint32_t kTessellationVersion = 4181;
  static constexpr uint32_t kCADIdentifierVersion = 4350;
  static constexpr uint32_t kOldPlacementVersion = 3101;
  static constexpr uint32_t kOptionalPointVersion = 2309;
  static constexpr uint32_t kCompressedFlagVersion = 6174;
  static constexpr uint32_t kDirectionVersion = 3017;
  static constexpr uint32_t kDirectionCurveVersion = 3052;

  // The content every item record starts with.
  static uint32_t WriteItemContent(QmRepresentationItem& item, QmSerialization& writer);
  static int ReadItemContent(QmRepresentationItem& item, QmDeserialization& reader);
  // The base pre-pass, the placement and the tessellation registered.
  static uint32_t PrepareItem(QmRepresentationItem& item, QmSerialization& writer);

  // The coordinate system's content (no type id).
  static uint32_t WriteCoordinateSystemContent(QmCoordinateSystem& cs, QmSerialization& writer);
  static int ReadCoordinateSystem(QmCoordinateSystem& cs, QmDeserialization& reader);
  // The curve's content (no type id; also the content of the legacy
  // composite curves and poly-lines).
  static uint32_t WriteCurveContent(QmCurve& curve, QmSerialization& writer);
  static int ReadCurveContent(QmCurve& curve, QmDeserialization& reader);
  // A legacy poly-line whose curve came back from the compressed coder as
  // a line or a cubic B-spline gets its poly-line again (through the end
  // points, or control points 0, 3, 6, ...). Other items and curves stay;
  // false for a B-spline of another degree or a poly-line not made.
  static bool RestoreOldPolyLine(QmCurve& curve);
};
