/*
 * Builds the side faces of one swept profile in the stored tessellation. BuildSweepStripFaces
 * makes a row of station images per profile point, writes the rows to the coordinates, and joins
 * neighbouring rows or, after transposing, neighbouring stations into strips. Rows, columns and
 * strips hold copies of the same entries: the vector is shared but the offset is copied, so
 * coordinates must be written before anything is copied from the rows.
 */
#include "tessellation/sweeptessellator/QmSweepStripFaces.h"

#include <algorithm>

#include "base/QmStrongAssertFailed.h"
#include "tessellation/anytessdata/QmStoredFaceTessData.h"
#include "tessellation/anytessdata/QmStoredSTessData.h"

namespace {

constexpr uint16_t kNoStyle = 0xFFFF;

}  // namespace

void BuildSweepRows(const std::vector<QmgVector3d>& profile, const std::vector<QmSweepFrame>& frames,
                    std::vector<SweepRow>& rows) {
  std::vector<QmgVector3d> points = profile;
  // A closed profile's last point repeats its first, exactly or up to the
  // last bits of its evaluation: a point a billionth of the profile's size
  // from the first is the same point, and kept it would give a strip of no
  // width and a cap loop that turns on itself.
  QmgVector3d low = points.empty() ? QmgVector3d() : points.front(), high = low;
  for (const QmgVector3d& p : points) {
    low = QmgVector3d(std::min(low.m_dX, p.m_dX), std::min(low.m_dY, p.m_dY), std::min(low.m_dZ, p.m_dZ));
    high = QmgVector3d(std::max(high.m_dX, p.m_dX), std::max(high.m_dY, p.m_dY), std::max(high.m_dZ, p.m_dZ));
  }
  // Squared, like the distance it is compared with: a box diagonal of 100 gives 1e-14, a gap of
  // 1e-7. Several trailing points may go, but one always stays.
  const double same = 1e-18 * (high - low).SquaredLength();
  while (points.size() > 1 && (points.back() - points.front()).SquaredLength() <= same) points.pop_back();
  rows.clear();
  for (const QmgVector3d& p : points) {
    SweepRow row;
    // The offset 0 is a placeholder until WritePointsWithIndex runs. Copies of this entry share
    // its vector, which lets a closed strip recognise its seam.
    for (const QmSweepFrame& f : frames) row.push_back({std::make_shared<QmgVector3d>(f.Apply(p)), 0});
    rows.push_back(std::move(row));
  }
}

int WritePointsWithIndex(SweepRow& row, QmTArray<float>& coordinates) {
  for (VectorWithIndex& v : row) {
    // Taken before the appends, so it is the place of the x value.
    v.m_uiIndex = coordinates.GetCount();
    coordinates.Append(static_cast<float>(v.m_pVector->m_dX));
    coordinates.Append(static_cast<float>(v.m_pVector->m_dY));
    coordinates.Append(static_cast<float>(v.m_pVector->m_dZ));
  }
  return 0;
}

void CollectRowFirstIndices(const std::vector<SweepRow>& rows, bool closing, QmTArray<int>& loop) {
  loop.m_uiCount = 0;
  for (const SweepRow& r : rows)
    if (!r.empty()) loop.Append(static_cast<int>(r.front().m_uiIndex));
  // With four stations and coordinates empty beforehand, four rows start at 0, 12, 24 and 36, and
  // the closed loop is 0, 12, 24, 36, 0. Without stations there is no first offset to repeat.
  if (closing && loop.GetCount() != 0) loop.Append(loop[0]);
}

void CollectRowLastIndices(const std::vector<SweepRow>& rows, bool closing, QmTArray<int>& loop) {
  loop.m_uiCount = 0;
  for (const SweepRow& r : rows)
    if (!r.empty()) loop.Append(static_cast<int>(r.back().m_uiIndex));
  if (closing && loop.GetCount() != 0) loop.Append(loop[0]);
}

void AppendRowToColumns(const SweepRow& row, std::vector<SweepRow>& columns) {
  // A row shorter than the first leaves the later columns short instead of being read past its
  // end.
  const size_t n = std::min(row.size(), columns.size());
  for (size_t k = 0; k < n; ++k) columns[k].push_back(row[k]);
}

void TransposeSweepRows(const std::vector<SweepRow>& rows, bool closing, std::vector<SweepRow>& columns) {
  columns.clear();
  if (rows.empty()) return;
  columns.resize(rows[0].size());
  for (const SweepRow& r : rows) AppendRowToColumns(r, columns);
  // Repeats row 0's own entries, not new points, so the seam normals of a strip across the path
  // get merged.
  if (closing) AppendRowToColumns(rows[0], columns);
}

// Alternating the rows gives triangles (first0, second0, first1), (first1, second0, second1).
// Their normals point along (step from first to second) x (step along the row), so swapping the
// rows turns the strip over.
void BuildStripBetweenRows(const void*, const SweepRow& first, const SweepRow& second, SweepStrip& strip) {
  const size_t n = std::min(first.size(), second.size());
  for (size_t i = 0; i < n; ++i) {
    strip.AddPoint(first[i]);
    strip.AddPoint(second[i]);
  }
}

void BuildStripsFromRows(const void* context, const std::vector<SweepRow>& rows, bool closed,
                         std::vector<SweepStrip>& strips) {
  for (size_t i = 1; i < rows.size(); ++i) {
    SweepStrip strip;
    BuildStripBetweenRows(context, rows[i - 1], rows[i], strip);
    strips.push_back(strip);
  }
  // Going from the last row to the first continues the direction of the other pairs and keeps the
  // same side outward. Four closed rows give four strips, four open ones three.
  if (closed && !rows.empty()) {
    SweepStrip strip;
    BuildStripBetweenRows(context, rows.back(), rows.front(), strip);
    strips.push_back(strip);
  }
}

int AddSweepStripFace(const QmCstPtr<QmStoredArrayOfSolidFaceTessData>& stored, SweepStrip& strip, int faceIndex) {
  if (!stored) ThrowStrongAssertFailed();
  QmStoredArrayOfSolidFaceTessData& t = *stored;
  if (faceIndex >= 0 && static_cast<size_t>(faceIndex) >= t.m_aFaces.size()) ThrowStrongAssertFailed();
  // Must precede GetIndices, which reads the offsets assigned here.
  strip.WriteNormals(t.GetNormalsForWrite());
  QmTArray<uint32_t> indices;
  strip.GetIndices(indices);
  QmTArray<uint32_t>& all = t.GetTriangulatedIndicesForWrite();
  QmStoredFaceTessData record;
  // Read before this strip's indices are appended, so it marks where they begin.
  record.m_uiTriangulatedStart = all.GetCount();
  record.m_usUsedEntities = static_cast<uint16_t>(strip.m_uiKind);
  record.m_aTriangulatedSizes.Append(1);
  record.m_aTriangulatedSizes.Append(strip.m_uiCountWord);
  record.m_aStyles.Append(kNoStyle);
  for (uint32_t i = 0; i < indices.GetCount(); ++i) all.Append(indices[i]);
  // Replacing a record leaves the arrays as they are; normals and indices used by the old record
  // stay in them.
  if (faceIndex < 0)
    t.m_aFaces.push_back(record);
  else
    t.m_aFaces[static_cast<size_t>(faceIndex)] = record;
  return 0;
}

int BuildSweepStripFaces(const SweepParameters& parameters, const std::vector<QmgVector3d>& profile,
                         const std::vector<QmSweepFrame>& frames,
                         const QmCstPtr<QmStoredArrayOfSolidFaceTessData>& stored, QmTArray<int>& startLoop,
                         QmTArray<int>& endLoop) {
  if (!stored) ThrowStrongAssertFailed();
  std::vector<SweepRow> rows;
  BuildSweepRows(profile, frames, rows);
  for (SweepRow& r : rows) WritePointsWithIndex(r, stored->GetCoordinatesForWrite());
  // Both loops are filled before the early return, so without stations the caller gets them
  // emptied.
  CollectRowFirstIndices(rows, true, startLoop);
  CollectRowLastIndices(rows, true, endLoop);
  // No station (or no profile point) gives empty rows and no strip face.
  if (rows.empty() || rows[0].empty()) return 0;

  std::vector<SweepStrip> strips;
  const void* context = parameters.m_aucStripContext;
  if (parameters.m_iStripMode == 1) {
    BuildStripsFromRows(context, rows, true, strips);
  } else if (parameters.m_iStripMode == 0) {
    std::vector<SweepRow> columns;
    TransposeSweepRows(rows, true, columns);
    // Strips across the path step from station to station, not from profile point to profile
    // point. Running the stations backwards makes up for that exchange and keeps the normals on
    // the same side as in mode 1.
    std::reverse(columns.begin(), columns.end());
    BuildStripsFromRows(context, columns, false, strips);
    // Puts the strips back in order from the path's start to its end.
    std::reverse(strips.begin(), strips.end());
  }
  // Faces of earlier profiles keep their places: with 5 present, 4 strips fill 5 to 8.
  const size_t first = stored->m_aFaces.size();
  stored->m_aFaces.resize(first + strips.size());
  for (size_t k = 0; k < strips.size(); ++k) {
    // Sets the kind and count word that the face record copies.
    strips[k].ComputeNormals();
    AddSweepStripFace(stored, strips[k], static_cast<int>(first + k));
  }
  return 0;
}
