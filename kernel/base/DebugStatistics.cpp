#include "base/DebugStatistics.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "qmos/Env.h"
#include "qmos/Format.h"
#include "qmos/Text.h"

namespace {

constexpr char kVariable[] = "ZRVQ_DEBUG_STATISTICS";
constexpr std::size_t kLineBytes = 1000;

struct DebugStatisticsRegistry {
  bool enabled = false;
  bool recordAll = false;
  bool verbose = false;
  std::vector<std::string> prefixes;  // sorted
  std::vector<std::string> printed;   // sorted
};

DebugStatisticsRegistry& Registry() {
  static DebugStatisticsRegistry registry;
  return registry;
}

// Built when the library is loaded.
const bool g_registryBuilt = (RebuildDebugStatistics(), true);

bool ShouldPrint(DebugStatisticsRegistry& r, const std::string& name) {
  if (r.verbose) return true;
  for (const std::string& prefix : r.prefixes)
    if (name.compare(0, prefix.size(), prefix) == 0) return true;
  if (!r.recordAll) return false;
  auto at = std::lower_bound(r.printed.begin(), r.printed.end(), name);
  if (at != r.printed.end() && *at == name) return false;
  r.printed.insert(at, name);
  return true;
}

void Record(std::FILE* stream, TDebugStatisticsWidePrint widePrint,
            TDebugStatisticsNarrowPrint narrowPrint, const std::string& name, const double* value) {
  DebugStatisticsRegistry& r = Registry();
  if (!ShouldPrint(r, name)) return;
  char line[kLineBytes];
  line[0] = '\0';
  if (value != nullptr)
    qmos::FormatNarrow(line, sizeof line, "\nDEBUG_STATISTICS VALUE %s %lf\n", name.c_str(),
                       *value);
  else
    qmos::FormatNarrow(line, sizeof line, "\nDEBUG_STATISTICS %s\n", name.c_str());
  // The line is handed over as an argument, never as a format: names may
  // hold '%'.
  if (stream != nullptr) {
    std::fprintf(stream, "%s", line);
  } else if (widePrint != nullptr) {
    const std::u16string wide = qmos::Widen(line);
    widePrint(u"%s", wide.c_str());
  } else if (narrowPrint != nullptr) {
    narrowPrint("%s", line);
  }
}

}  // namespace

bool AreDebugStatisticsEnabled() { return Registry().enabled; }

void RebuildDebugStatistics() {
  DebugStatisticsRegistry& r = Registry();
  r = DebugStatisticsRegistry{};
  // An empty variable counts as unset: the original platform cannot hold one.
  const std::optional<std::string> value = qmos::GetEnv(kVariable);
  r.enabled = value.has_value() && !value->empty();

  const std::size_t stem = sizeof kVariable - 1;
  for (const std::string& entry : qmos::EnvironmentBlock()) {
    const std::size_t equals = entry.find('=');
    if (equals == std::string::npos || equals + 1 == entry.size()) continue;
    if (entry.compare(0, stem, kVariable) != 0 || equals < stem) continue;
    std::size_t begin = stem;
    if (begin < equals && entry[begin] == '_') ++begin;
    const std::string suffix = entry.substr(begin, equals - begin);
    if (suffix.empty())
      r.recordAll = true;
    else if (suffix == "VERBOSE")
      r.verbose = true;
    else
      r.prefixes.push_back(suffix);
  }
  std::sort(r.prefixes.begin(), r.prefixes.end());
}

void RecordDebugStatistic(std::FILE* stream, TDebugStatisticsWidePrint widePrint,
                          TDebugStatisticsNarrowPrint narrowPrint, const char* name,
                          const char* suffix, const double* value) {
  (void)g_registryBuilt;
  if (!AreDebugStatisticsEnabled() || name == nullptr) return;
  if (suffix != nullptr)
    Record(stream, widePrint, narrowPrint, std::string(name) + "_" + suffix, nullptr);
  Record(stream, widePrint, narrowPrint, name, value);
}
