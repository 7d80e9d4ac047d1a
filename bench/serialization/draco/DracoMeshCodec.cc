// Draco's encode and decode of one mesh, for the read-road benchmark.
#include "../DracoMeshCodec.h"

#include <algorithm>
#include <chrono>
#include <fstream>
#include <iterator>
#include <memory>

#include <draco/compression/decode.h>
#include <draco/compression/encode.h>
#include <draco/mesh/mesh.h>

namespace {

// Builds a mesh in which point i owns value i of every attribute. Passing true to AddAttribute
// asks for this identity mapping, so the triangle indices can be used as point indices unchanged.
std::unique_ptr<draco::Mesh> MakeMesh(const std::vector<float>& points, const std::vector<float>& normals,
                                      const std::vector<uint32_t>& triangles) {
  auto mesh = std::make_unique<draco::Mesh>();
  const uint32_t n = static_cast<uint32_t>(points.size() / 3);
  mesh->set_num_points(n);
  auto add = [&](draco::GeometryAttribute::Type type, const std::vector<float>& values) {
    draco::GeometryAttribute a;
    a.Init(type, nullptr, 3, draco::DT_FLOAT32, false, sizeof(float) * 3, 0);
    const int id = mesh->AddAttribute(a, true, n);
    for (uint32_t i = 0; i < n; ++i)
      mesh->attribute(id)->SetAttributeValue(draco::AttributeValueIndex(i), &values[3 * i]);
  };
  add(draco::GeometryAttribute::POSITION, points);
  // Normals are added only when there is one for each point; otherwise the mesh carries positions
  // alone.
  if (normals.size() == points.size()) add(draco::GeometryAttribute::NORMAL, normals);
  // The bound drops an incomplete last triangle: with 7 indices t takes the values 0 and 3, and
  // the seventh index is ignored.
  for (std::size_t t = 0; t + 2 < triangles.size(); t += 3)
    mesh->AddFace({draco::PointIndex(triangles[t]), draco::PointIndex(triangles[t + 1]),
                   draco::PointIndex(triangles[t + 2])});
  return mesh;
}

// Only Draco's decoding is timed; copying the points to out comes after t1. The time is optional:
// seconds may be null.
bool DecodedPoints(const draco::EncoderBuffer& buffer, std::vector<float>& out, double* seconds) {
  const auto t0 = std::chrono::steady_clock::now();
  draco::DecoderBuffer in;
  in.Init(buffer.data(), buffer.size());
  draco::Decoder decoder;
  auto decoded = decoder.DecodeMeshFromBuffer(&in);
  const auto t1 = std::chrono::steady_clock::now();
  if (!decoded.ok()) return false;
  if (seconds != nullptr) *seconds = std::chrono::duration<double>(t1 - t0).count();
  const std::unique_ptr<draco::Mesh> mesh = std::move(decoded).value();
  const draco::PointAttribute* p = mesh->GetNamedAttribute(draco::GeometryAttribute::POSITION);
  if (p == nullptr) return false;
  out.resize(3 * mesh->num_points());
  // Points are fetched through the attribute's mapping because several points may share one stored
  // value. They come in the decoded mesh's order, which need not be the order of the input.
  for (draco::PointIndex i(0); i < mesh->num_points(); ++i) p->GetMappedValue(i, &out[3 * i.value()]);
  return true;
}

}  // namespace

// Tries position bits upwards from 8 and keeps the first setting whose measured error is within
// the limit. If 12 bits give 1.2e-4 and 13 give 6e-5, a limit of 1e-4 selects 13. A result with
// available unset means that encoding or decoding failed.
DracoMeshResult DracoAtError(const std::vector<float>& points, const std::vector<float>& normals,
                             const std::vector<uint32_t>& triangles, double error,
                             double (*measure)(const float* points, std::size_t count)) {
  DracoMeshResult result;
  const std::unique_ptr<draco::Mesh> mesh = MakeMesh(points, normals, triangles);
  std::vector<float> decoded;
  for (int bits = 8; bits <= 24; ++bits) {
    draco::Encoder encoder;
    encoder.SetAttributeQuantization(draco::GeometryAttribute::POSITION, bits);
    encoder.SetAttributeQuantization(draco::GeometryAttribute::NORMAL, 10);
    encoder.SetSpeedOptions(5, 5);
    draco::EncoderBuffer buffer;
    if (!encoder.EncodeMeshToBuffer(*mesh, &buffer).ok()) return result;
    if (!DecodedPoints(buffer, decoded, nullptr)) return result;
    const double e = measure(decoded.data(), decoded.size() / 3);
    // At 24 bits the result is accepted whatever its error, so a caller has to compare
    // largestError with its limit.
    if (e > error && bits < 24) continue;
    // The shortest of five decodes is kept, as the one least disturbed by other load on the
    // machine.
    double best = 1e300;
    for (int run = 0; run < 5; ++run) {
      double s = 0;
      if (!DecodedPoints(buffer, decoded, &s)) return result;
      best = std::min(best, s);
    }
    result.available = true;
    result.positionBits = bits;
    result.bytes = buffer.size();
    result.decodeSeconds = best;
    result.largestError = e;
    // The encoded bytes are kept so that DracoDecodeSeconds can time further decodes without
    // encoding again.
    result.encoded.assign(buffer.data(), buffer.data() + buffer.size());
    return result;
  }
  return result;
}

// Returns 0 when there is no coded mesh and -1 when decoding fails or gives another number of
// points, so only a positive result is a time.
double DracoDecodeSeconds(const DracoMeshResult& coded, std::size_t points) {
  if (!coded.available) return 0;
  draco::EncoderBuffer buffer;
  buffer.buffer()->assign(coded.encoded.begin(), coded.encoded.end());
  std::vector<float> decoded;
  double seconds = 0;
  if (!DecodedPoints(buffer, decoded, &seconds) || decoded.size() != 3 * points) return -1;
  return seconds;
}

// Unlike DracoDecodeSeconds, the time includes opening and reading the file. Any failure gives -1,
// a wrong point count among them.
double DracoFileDecodeSeconds(const std::string& path, std::size_t points) {
  const auto t0 = std::chrono::steady_clock::now();
  std::ifstream in(path, std::ios::binary);
  if (!in) return -1;
  const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (bytes.empty()) return -1;
  draco::DecoderBuffer buffer;
  buffer.Init(bytes.data(), bytes.size());
  draco::Decoder decoder;
  auto decoded = decoder.DecodeMeshFromBuffer(&buffer);
  const auto t1 = std::chrono::steady_clock::now();
  if (!decoded.ok() || decoded.value()->num_points() != points) return -1;
  return std::chrono::duration<double>(t1 - t0).count();
}
