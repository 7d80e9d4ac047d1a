// A writer module for the writer plug-in tests: it writes the model file,
// B-rep models, planes, plain QmSteps, Cartesian transformations, pure
// faces and colour tables of format 12, and Pdf's model file. Each function records what it
// was given and answers a value of its own; the B-rep writer fails.
#include <atomic>
#include <cstdint>

// Calls may come from several threads at once (the tests write through the
// module while another thread reloads the table).
namespace {
std::atomic<void*> g_lastEntity = nullptr;
std::atomic<void*> g_lastData = nullptr;
std::atomic<int> g_calls = 0;

int32_t Record(void* entity, void* data, int32_t answer) {
  g_lastEntity = entity;
  g_lastData = data;
  ++g_calls;
  return answer;
}
}  // namespace

#define WRITER_FUNCTION(Name, Answer) \
  extern "C" __attribute__((visibility("default"))) int32_t Name(void* e, void* d) { return Record(e, d, Answer); }

WRITER_FUNCTION(QmModelFileWriterStl, 1201)
WRITER_FUNCTION(QmBrepModelWriterStl, -4711)
WRITER_FUNCTION(QmPlaneWriterStl, 1211)
WRITER_FUNCTION(QmStepWriterStl, 1200)
WRITER_FUNCTION(QmCartesianTransformation3dWriterStl, 1215)
WRITER_FUNCTION(QmNewPureFaceWriterStl, 1279)
WRITER_FUNCTION(QmRgbColorsWriterStl, 1203)
WRITER_FUNCTION(QmModelFileWriterPdf, 3202)
WRITER_FUNCTION(QmBrepModelWriterPdf, 3275)

extern "C" __attribute__((visibility("default"))) int WriterModCalls() { return g_calls; }
extern "C" __attribute__((visibility("default"))) void* WriterModLastEntity() { return g_lastEntity; }
extern "C" __attribute__((visibility("default"))) void* WriterModLastData() { return g_lastData; }
