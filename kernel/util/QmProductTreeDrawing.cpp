/*
 * Writes a product tree as text records, P for a point and L for a line segment, depth first from
 * the root. DumpProductTreeDrawing opens the file and hands it to a Drawing, whose Node draws one
 * occurrence at the thread's cursor, then moves the cursor and calls itself for external data,
 * prototype and sons. The code that moves the cursor puts it back afterwards. Two maps live as
 * long as the drawing: positions, which let placed occurrences be skipped and give dashed links
 * their ends, and sub-tree sizes, which space the sons.
 */
#include "util/QmProductTreeDrawing.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/QmCountedPtrLists.h"
#include "product/QmPartDefinition.h"
#include "product/QmProductOccurrence.h"
#include "qmos/File.h"

namespace {

struct Point {
  double x = 0, y = 0, z = 0;
};

// Where the next drawing of this thread starts.
thread_local Point t_cursor;

class Drawing {
 public:
  explicit Drawing(std::FILE* file) : m_file(file) {}

  bool Ok() const { return m_ok; }

  void Node(QmProductOccurrence& o, uint32_t depth) {
    if (depth > kQmTreeDrawingMaxDepth) return;
    const Point at = t_cursor;
    PointRecord(at);
    // Load level 5 gets a cross in place of the part and external data symbols; its prototype and
    // sons are still drawn.
    if (o.m_sLoadState.m_iLoadLevel == 5) {
      Line({at.x - 4, at.y + 4, at.z}, {at.x + 4, at.y - 4, at.z});
      Line({at.x - 4, at.y - 4, at.z}, {at.x + 4, at.y + 4, at.z});
    } else {
      if (o.GetPartDefinition() != nullptr) {
        Line(at, {at.x, at.y - 5, at.z});
        Line({at.x, at.y - 5, at.z - 2}, {at.x, at.y - 5, at.z + 2});
        Line({at.x, at.y - 5, at.z + 2}, {at.x, at.y - 9, at.z + 2});
        Line({at.x, at.y - 9, at.z + 2}, {at.x, at.y - 9, at.z - 2});
        Line({at.x, at.y - 9, at.z - 2}, {at.x, at.y - 5, at.z - 2});
      }
      if (QmProductOccurrence* external = o.GetExternalData()) {
        Line(at, {at.x, at.y - 5, at.z});
        Line({at.x, at.y - 5, at.z}, {at.x, at.y - 7, at.z + 2});
        Line({at.x, at.y - 7, at.z + 2}, {at.x, at.y - 9, at.z});
        Line({at.x, at.y - 9, at.z}, {at.x, at.y - 7, at.z - 2});
        Line({at.x, at.y - 7, at.z - 2}, {at.x, at.y - 5, at.z});
        if (m_positions.count(external) == 0) {
          // The external occurrence starts at the centre of the diamond, whose corners lie at y -
          // 5 and y - 9.
          t_cursor.y = at.y - 7;
          Node(*external, depth + 1);
          t_cursor = at;
        }
      }
    }
    // Recorded before the prototype and sons are walked, so that one leading back here finds the
    // position and is not drawn again.
    m_positions.emplace(&o, at);
    if (QmProductOccurrence* prototype = o.GetPrototype()) {
      const auto known = m_positions.find(prototype);
      if (known != m_positions.end()) {
        Dashed(at, known->second);
      } else {
        // A prototype without a position yet is drawn 100 lower in z, where this dashed link ends.
        Dashed(at, {at.x, at.y, at.z - 100});
        t_cursor.z = at.z - 100;
        Node(*prototype, depth + 1);
        t_cursor = at;
      }
    }
    const QmCountedPtrArray<QmProductOccurrence>& sons = o.GetChildren();
    const uint32_t n = sons.GetCount();
    if (n == 0) return;
    Line(at, {at.x + 50, at.y, at.z});
    const double x = at.x + 50;
    double y = FirstRow(at.y, sons);
    for (uint32_t i = 0; i < n; ++i) {
      QmProductOccurrence* son = sons.GetAt(i);
      if (i > 0) {
        // Each descendant of the previous son widens the gap by 50: after a son with two leaves
        // the next row is 150 lower.
        const double step = 50.0 * static_cast<double>(Size(*sons.GetAt(i - 1), depth + 1)) + 50.0;
        Line({x, y, at.z}, {x, y - step, at.z});
        y -= step;
      }
      Line({x, y, at.z}, {x + 50, y, at.z});
      if (son != nullptr && m_positions.count(son) == 0) {
        t_cursor = {x + 50, y, at.z};
        Node(*son, depth + 1);
      }
    }
    t_cursor = at;
  }

 private:
  // Height of the first son's row, chosen to spread the rows around the father. Three leaves at y
  // = 0 start at 50 and follow at 0 and -50; two leaves start at 25, then -25.
  double FirstRow(double y, const QmCountedPtrArray<QmProductOccurrence>& sons) {
    const uint32_t n = sons.GetCount();
    if (n == 1) return y;
    const double s0 = sons.GetAt(0) != nullptr ? 25.0 * static_cast<double>(Size(*sons.GetAt(0), 0)) : 0.0;
    if (n % 2 == 1) return y + static_cast<double>((n - 1) / 2) * 50.0 + s0;
    return y + s0 - 25.0 + static_cast<double>(n / 2) * 50.0;
  }

  // The number of descendants through own sons, each sub-tree counted once.
  uint64_t Size(QmProductOccurrence& o, uint32_t depth) {
    if (const auto known = m_sizes.find(&o); known != m_sizes.end()) return known->second;
    m_sizes.emplace(&o, 0);  // a son met again inside its own sub-tree adds nothing
    uint64_t size = 0;
    if (depth <= kQmTreeDrawingMaxDepth) {
      const QmCountedPtrArray<QmProductOccurrence>& sons = o.GetChildren();
      for (uint32_t i = 0; i < sons.GetCount(); ++i)
        if (QmProductOccurrence* son = sons.GetAt(i)) size += 1 + Size(*son, depth + 1);
    }
    // Looked up afresh, since the recursion may have rehashed the map.
    m_sizes[&o] = size;
    return size;
  }

  void Number(std::string& out, double value) {
    // Room for the longest double in fixed notation: 309 digits, sign, point and six decimals.
    char buffer[400];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 6);
    out.append(buffer, result.ec == std::errc() ? result.ptr : buffer);
  }

  // After the first short write nothing more is written, and Ok stays false.
  void Write(const std::string& record) {
    if (m_ok && qmos::WriteFile(m_file, record.data(), record.size()) != record.size()) m_ok = false;
  }

  void PointRecord(const Point& p) {
    std::string record = "P ";
    Number(record, p.x);
    record += ' ';
    Number(record, p.y);
    record += ' ';
    Number(record, p.z);
    record += '\n';
    Write(record);
  }

  void Line(const Point& a, const Point& b) {
    std::string record = "L ";
    for (double v : {a.x, a.y, a.z, b.x, b.y, b.z}) {
      Number(record, v);
      record += ' ';
    }
    record.back() = '\n';
    Write(record);
  }

  // Dashes of length 2 every 4 units from p towards t.
  void Dashed(const Point& p, const Point& t) {
    const double dx = t.x - p.x, dy = t.y - p.y, dz = t.z - p.z;
    const double d = std::sqrt(dx * dx + dy * dy + dz * dz);
    // Written so that NaN fails too; too short or non-finite links get no dashes.
    if (!(d >= 4.0) || !std::isfinite(d)) return;
    const double units = std::floor(d);
    const double m = std::floor(units / 2.0) - 1.0;
    const double dashes = std::ceil(m / 2.0);
    // Beyond the dash limit only every stride-th dash is drawn. At d = 100, m is 49 and, with
    // stride 1, dashes run 0 to 2, 4 to 6, up to 96 to 98.
    const double stride = dashes > kQmTreeDrawingMaxDashes ? std::ceil(dashes / kQmTreeDrawingMaxDashes) : 1.0;
    for (double k = 0; k < m; k += 2.0 * stride) {
      const double a = 2.0 * k / d, b = (2.0 * k + 2.0) / d;
      Line({p.x + a * dx, p.y + a * dy, p.z + a * dz}, {p.x + b * dx, p.y + b * dy, p.z + b * dz});
    }
  }

  std::FILE* m_file;
  bool m_ok = true;
  std::unordered_map<const QmProductOccurrence*, Point> m_positions;
  std::unordered_map<const QmProductOccurrence*, uint64_t> m_sizes;
};

}  // namespace

bool DumpProductTreeDrawing(QmProductOccurrence* root, const char16_t* path) {
  if (root == nullptr || path == nullptr || path[0] == 0) return false;
  std::FILE* file = qmos::OpenFile(std::u16string_view(path), "w");
  if (file == nullptr) return false;
  Drawing drawing(file);
  const Point start = t_cursor;
  drawing.Node(*root, 0);
  t_cursor = start;
  // Closed even after a failed write; a failed close also makes the result false.
  const bool closed = qmos::CloseFile(file) == 0;
  return drawing.Ok() && closed;
}
