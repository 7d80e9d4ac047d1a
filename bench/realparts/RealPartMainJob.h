#pragma once
// The main job on a real part: a PRC file written from the part's kernel
// model, read as the main job reads its input (default read parameters)
// and meshed and measured as its mesh report does (MeshReportRun.h). The
// report's measure must take no longer than its meshing on the largest
// parts (those of at least kMainJobLargestFaces faces).
#include <cstdint>
#include <string>

namespace realparts {

inline constexpr uint32_t kMainJobLargestFaces = 100;
// Runs of the job a part; the fastest one's times are kept.
inline constexpr int kMainJobRuns = 3;

struct MainJobFigures {
  double meshSeconds = 0.0, measureSeconds = 0.0;
  uint64_t triangles = 0, faces = 0;
  double largest = 0.0;  // the largest distance the report measured
};

// The job on the converted part (by name); false with the reason when the
// file cannot be written or read, or the report refuses a face record.
bool RunMainJob(const std::string& name, MainJobFigures& out, std::string& why);

}  // namespace realparts
