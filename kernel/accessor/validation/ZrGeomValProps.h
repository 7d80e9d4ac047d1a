#pragma once
// ZrGeomValProps: the geometric validation properties of a representation
// item or of the items of an occurrence summed together: volume, areas,
// the weighted centres, curve length, point centres, counts and the
// bounding box.
#include <array>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>

#include "accessor/validation/ZrValProps.h"
#include "base/QmKernelExport.h"

class QmMatrix;
class QmPRCAllBase;

// A centre with the measure it averages (volume, area or length).
struct ZrWeightedCentre {
  ZrValPoint m_oPoint;
  double m_dWeight = 0.0;
};

class QM_KERNEL_API ZrGeomValProps : public ZrValProps {
 public:
  explicit ZrGeomValProps(double scale = 1.0) : ZrValProps(scale) {}
  ZrGeomValProps(const ZrGeomValProps& other) = default;
  ZrGeomValProps& operator=(const ZrGeomValProps& other) = default;
  ~ZrGeomValProps() override = default;

  bool IsGeom() const override { return true; }

  // This is the read record, other the computed one: the checked and
  // errors lists are refilled; true when every compared property agrees.
  // False at once, with empty lists, when no tolerance table is set.
  bool operator==(const ZrGeomValProps& other);
  bool operator!=(const ZrGeomValProps& other) { return !(*this == other); }
  // Sums other into this record (the items of one occurrence).
  ZrGeomValProps& operator+=(const ZrGeomValProps& other);

  // The centre comparison of codes 4, 6 and 8: the distance times this
  // record's scale, written to distance (0 when not measured).
  bool ComparePoint(const ZrValPoint& read, const ZrValPoint& computed, double threshold, ETypeErrorValProps code,
                    double& distance);

  // Volume times s^3, areas times s^2, curve length times s; then every
  // centre and the box go through the uniform scaling by s.
  void Scale(double s);
  // Every present point goes through the matrix; the box through its
  // placement and per-axis scale (unchanged when the matrix has none).
  void Transform(const QmMatrix& matrix);

  // Stored form: reads the "geometric validation property" attribute (else
  // the "tessellated validation property" one); true when found.
  bool ReadFromAttributes(const QmPRCAllBase* entity);
  // Writes this record as the entity's "geometric validation property";
  // false for an entity that is neither a representation item nor an
  // occurrence.
  bool WriteToEntity(QmPRCAllBase* entity) const;
  static void RemoveAttributes(QmPRCAllBase* entity);
  static bool HasAttributes(const QmPRCAllBase* entity);

  // Report text: the cells of a data line of a category of geometry kind
  // kind (with the prefix when id is not 0), and the category's columns
  // (suffix "_COMP" when computed, else "_READ"; the list header first
  // when prefix).
  void Print(uint32_t kind, uint32_t id, const std::string& name, bool passed, std::ostream& out) const;
  static void WriteReportHeader(uint32_t kind, const std::string& category, std::ostream& out, bool computed,
                                bool prefix);

  double m_dVolume = 0.0;
  double m_dSurfaceArea = 0.0;
  double m_dWettedArea = 0.0;
  ZrWeightedCentre m_oCentreOfGravity;
  ZrWeightedCentre m_oIndependentSurfaceCentroid;
  ZrWeightedCentre m_oIndependentCurveCentroid;
  uint32_t m_uiIndependentPoints = 0;
  ZrValPoint m_oIndependentPointsCentre;
  ZrValPoint m_oPointSetCentre;
  uint32_t m_uiFacets = 0;
  uint32_t m_uiSegments = 0;
  // min x, y, z, max x, y, z.
  std::optional<std::array<double, 6>> m_oBox;

  // The independent surface area and curve length are the weights of their
  // centroids.
  double GetIndependentSurfaceArea() const { return m_oIndependentSurfaceCentroid.m_dWeight; }
  double GetIndependentCurveLength() const { return m_oIndependentCurveCentroid.m_dWeight; }
};
