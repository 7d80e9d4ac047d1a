/*
 * Measures the peer by handing meshes to a child process and parsing what it prints.
 * RunManifoldRows first checks that node and the package are there, then writes two operand files
 * per pair, adds each pair's name to one command line, and reads the child's output line by line
 * until it ends. Only then is the exit status known, so rows may already be filled when the call
 * returns false.
 */
#include "ManifoldPeer.h"

#include <sys/wait.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace booleanbench {

namespace {

// One operand as the script reads it: "QMBM", the point and triangle
// counts, the points as float triples (the floats both other sides are
// given), the triangles as point numbers, little-endian (as this host).
bool WriteOperand(const BenchMesh& mesh, const std::filesystem::path& path) {
  // Written under a temporary name and renamed once the stream is closed, so the final path does
  // not receive a half-written operand.
  const std::filesystem::path partial = path.string() + ".part";
  {
    std::ofstream out(partial, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    const uint32_t counts[2] = {static_cast<uint32_t>(mesh.points.size()), static_cast<uint32_t>(mesh.triangles.size())};
    // The header takes 12 bytes, then 12 per point and 12 per triangle: a box of 8 points and 12
    // triangles makes 252 bytes.
    out.write("QMBM", 4);
    out.write(reinterpret_cast<const char*>(counts), sizeof counts);
    for (const auto& p : mesh.points) {
      const float f[3] = {static_cast<float>(p[0]), static_cast<float>(p[1]), static_cast<float>(p[2])};
      out.write(reinterpret_cast<const char*>(f), sizeof f);
    }
    for (const auto& t : mesh.triangles) out.write(reinterpret_cast<const char*>(t.data()), 3 * sizeof(uint32_t));
    // A failed write leaves the stream in a failed state, so this one test covers all the writes
    // above as well as the flush.
    if (!out.flush()) {
      out.close();
      std::error_code ignored;
      std::filesystem::remove(partial, ignored);
      return false;
    }
  }
  std::error_code error;
  std::filesystem::rename(partial, path, error);
  return !error;
}

// The argument quoted for the shell.
std::string Quoted(const std::string& text) {
  // A single quote cannot stand inside single quotes, so it closes them, adds an escaped quote and
  // reopens them: a'b becomes 'a'\''b'.
  std::string out = "'";
  for (const char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

}  // namespace

bool RunManifoldRows(const std::vector<const MeshPair*>& pairs, int repetitions, double minimumSeconds,
                     std::map<std::string, ManifoldRow>& rows, std::string& refused, std::string& why) {
  rows.clear();
  refused.clear();
#if !defined(QM_BENCH_NODE)
  (void)pairs, (void)repetitions, (void)minimumSeconds;
  why = "node was not found at configure (scripts/install-deps.sh --bench installs nodejs and npm, then configure again)";
  return false;
#else
  const std::filesystem::path modules(QM_BENCH_MANIFOLD_MODULES);
  if (!std::filesystem::exists(modules / "node_modules" / "manifold-3d" / "manifold.js")) {
    why = "the npm package manifold-3d is not installed in " + modules.string() +
          " (scripts/install-deps.sh --bench installs it)";
    return false;
  }
  if (pairs.empty()) {
    why = "its rows were not selected";
    return false;
  }
  const std::filesystem::path data(QM_BENCH_MANIFOLD_DATA);
  std::error_code error;
  std::filesystem::create_directories(data, error);
  std::string command = Quoted(QM_BENCH_NODE) + " " + Quoted(QM_BENCH_MANIFOLD_SCRIPT) + " " + Quoted(modules.string()) +
                        " " + Quoted(data.string()) + " " + std::to_string(repetitions) + " " +
                        std::to_string(minimumSeconds);
  for (const MeshPair* pair : pairs) {
    if (!WriteOperand(pair->a, data / (pair->name + ".a.bin")) || !WriteOperand(pair->b, data / (pair->name + ".b.bin"))) {
      why = "cannot write the operands under " + data.string();
      return false;
    }
    command += " " + Quoted(pair->name);
  }
  // Puts our buffered output out before the child can write messages of its own.
  std::fflush(stdout);
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) {
    why = "cannot start node";
    return false;
  }
  char line[512];
  while (std::fgets(line, sizeof line, pipe) != nullptr) {
    std::istringstream in(line);
    std::string kind, pair, operation;
    in >> kind >> pair;
    if (kind == "refused") {
      std::string status;
      in >> status;
      refused += (refused.empty() ? "" : ", ") + pair + " (" + status + ")";
      continue;
    }
    ManifoldRow row;
    // Lines of another kind, or with a field that does not parse, are passed over; a repeated key
    // keeps the last row.
    if (kind == "row" && (in >> operation >> row.seconds >> row.volume >> row.triangles))
      rows[pair + "/" + operation] = row;
  }
  const int status = pclose(pipe);
  if (status != 0) {
    // A child that did not exit normally, such as one ended by a signal, is reported as -1.
    why = "node ended with status " + std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : -1) +
          " (its message above)";
    return false;
  }
  // Reached also when every pair was refused; refused then holds their names although the result
  // is false.
  if (rows.empty()) {
    why = "the script printed no row";
    return false;
  }
  return true;
#endif
}

}  // namespace booleanbench
