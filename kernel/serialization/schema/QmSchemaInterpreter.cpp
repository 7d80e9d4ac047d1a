/*
 * Runs the first construct of a schema token list against a reader, consuming the data it
 * describes and keeping none of it. Execute opens a run on the thread's budget, and
 * stEvaluateSchemaConstruct charges a step and a depth level for each construct before Evaluate
 * dispatches on its token. Evaluate and its helpers call back into stEvaluateSchemaConstruct for
 * nested constructs, all moving one cursor through the words. The language has no jump lengths, so
 * a branch that must not run is still walked in skip mode, which moves the cursor but reads no
 * data and changes no variable.
 */
#include "serialization/schema/QmSchemaInterpreter.h"

#include <limits>
#include <vector>

#include "base/QmStrongAssertFailed.h"
#include "base/QmString.h"
#include "qmkgeom/QmKGeomTrace.h"
#include "qmkgeom/QmKGeomVersion.h"
#include "qmkgeom/QmgCountedPtr.h"
#include "qmkgeom/QmgCurve.h"
#include "qmkgeom/QmgSurface.h"
#include "serialization/stream/QmDeserialization.h"
#include "serialization/schema/QmSchemaEntityReaders.h"
#include "serialization/schema/QmSchemaToken.h"

namespace {

constexpr const char16_t* kSource = u"serialization/deserializationschema";

void Trace(int line) { QmKGeomTraceError(0xFFFFFFFFu, kSource, line, 0); }

using T = QmSchemaToken;

// Variables of one open block. values and defined have the same size; defined tells a declared
// variable from a zero entry made when the table grew, so that a lookup can go on to the parent.
struct Scope {
  Scope* parent = nullptr;
  std::vector<int32_t> values;
  std::vector<uint8_t> defined;
  std::vector<uint32_t> loopIndexes;  // used on the outermost scope only
};

// The limits of a run hold for the runs it starts: an entity that a
// schema asks for runs its own type's schema inside the run that reads it,
// and those runs share the depth and the steps of the outermost one.
//
// The steps a run may take are earned: each token of a list that runs,
// and each value the run reads, adds to the allowance. A construct that
// reads nothing, repeated a count of times that the data gives, runs out
// of it long before kMaxSteps: what a run costs follows its input.
struct Budget {
  uint32_t depth = 0;
  uint64_t steps = 0;
  uint64_t allowance = 0;
  uint32_t runs = 0;
};

// For example, the five words BeginBlock RepeatUnsigned BeginBlock EndBlock EndBlock earn 80 steps
// and the count read earns 64, so 144 in all. The outer block and the repeat take one each and
// every pass over the empty body one more, so a count up to 142 runs through and a larger one
// fails.
constexpr uint64_t kStepsPerToken = 16;
constexpr uint64_t kStepsPerRead = 64;
// A variable table grows by whole entries: every so many entries made
// cost a step.
constexpr uint64_t kEntriesPerStep = 16;

// Points into the BudgetScope of this thread's outermost run, null when no run is open; a nested
// Execute finds the shared budget through it.
thread_local Budget* t_budget = nullptr;

struct Run {
  QmDeserialization* reader;
  uint8_t readingFlag;
  const uint32_t* end;
  Budget* budget;
};

// Opens a run on the budget of the thread's outermost run, or a new one.
class BudgetScope {
 public:
  BudgetScope() : m_bOuter(t_budget == nullptr) {
    if (m_bOuter) t_budget = &m_oOwn;
    ++t_budget->runs;
  }
  ~BudgetScope() {
    --t_budget->runs;
    if (m_bOuter) t_budget = nullptr;
  }
  BudgetScope(const BudgetScope&) = delete;
  BudgetScope& operator=(const BudgetScope&) = delete;
  Budget* Get() const { return t_budget; }

 private:
  bool m_bOuter;
  Budget m_oOwn;
};

struct Cursor {
  const uint32_t* at;
};

bool TakeWord(Run& run, Cursor& c, uint32_t& word) {
  if (c.at >= run.end) return false;  // unterminated list
  word = *c.at++;
  return true;
}

bool PeekIs(const Run& run, const Cursor& c, T token) { return c.at < run.end && *c.at == QmSchemaWord(token); }

Scope* Outermost(Scope* scope) {
  while (scope != nullptr && scope->parent != nullptr) scope = scope->parent;
  return scope;
}

// n must be below kMaxVariable, which the callers check, so n + 1u cannot wrap. Growing an empty
// table for n = 100 adds 101 entries and costs 101 / 16 = 6 steps. Defining a number again in the
// same scope overwrites its value.
void stDefineSchemaVariable(Run& run, Scope& scope, uint32_t n, int32_t value) {
  if (scope.values.size() < n + 1u) {
    run.budget->steps += (n + 1u - scope.values.size()) / kEntriesPerStep;
    scope.values.resize(n + 1u, 0);
    scope.defined.resize(n + 1u, 0);
  }
  scope.values[n] = value;
  scope.defined[n] = 1;
}

Scope* stFindSchemaVariable(Scope* scope, uint32_t n) {
  for (; scope != nullptr; scope = scope->parent)
    if (n < scope->values.size() && scope->defined[n] != 0) return scope;
  return nullptr;
}

// Changes the nearest enclosing definition; an assignment to a number that no scope defines is
// dropped without failing the run.
void stAssignSchemaVariable(Scope* scope, uint32_t n, int32_t value) {
  if (Scope* s = stFindSchemaVariable(scope, n)) s->values[n] = value;
}

bool stEvaluateSchemaConstruct(Run& run, Cursor& c, int32_t& value, bool skip, Scope* scope);

// A value read earns the run its steps; a failed read earns nothing.
bool Earn(Run& run, bool read) {
  if (read) run.budget->allowance += kStepsPerRead;
  return read;
}

// Reads with the reader's primitives when not skipping.
bool ReadDoubles(Run& run, int n, bool skip) {
  if (skip) return true;
  for (int i = 0; i < n; ++i) {
    double d;
    if (!Earn(run, run.reader->ReadDouble(&d))) return false;
  }
  return true;
}

bool stReadAndDropEntity(QmDeserialization& reader, uint32_t type, bool /*typeRead*/, bool& handled) {
  return QmSchemaEntityReaders::ReadAndDrop(reader, type, handled);
}

// The library's own objects are read into holders of their family, so
// the library never writes through a destination of another kind.
bool ReadLibraryObjectOfType(QmDeserialization& reader, uint32_t type) {
  if (type > 10 && type <= 26) {
    QmgCountedPtr<QmgCurve> curve;
    return reader.ReadObjectOfType(type, &curve);
  }
  if (type > 75 && type <= 94) {
    QmgCountedPtr<QmgSurface> surface;
    return reader.ReadObjectOfType(type, &surface);
  }
  return reader.ReadObjectOfType(type, nullptr);
}

bool stReadEntityOfType(Run& run, uint32_t type, int32_t& value) {
  value = 0;
  bool handled = false;
  if (!stReadAndDropEntity(*run.reader, type, true, handled)) return false;
  if (handled) return true;
  return ReadLibraryObjectOfType(*run.reader, type);
}

bool stReadEntityOfCategory(Run& run, uint32_t category, int32_t& value) {
  value = 0;
  return run.reader->ReadEntityOfCategory(category);
}

// Reads or evaluates the count, then runs the body that many times by setting the cursor back to
// its first word before each pass. After the last pass the cursor stands behind the body.
bool stRepeatSchemaConstruct(Run& run, Cursor& c, int32_t& value, bool skip, Scope* scope, bool unsignedCount) {
  if (scope == nullptr) return false;
  if (unsignedCount) {
    uint32_t n = 0;
    if (!skip && !Earn(run, run.reader->ReadUnsignedInteger(&n))) {
      Trace(__LINE__);
      return false;
    }
    value = static_cast<int32_t>(n);
  } else if (!stEvaluateSchemaConstruct(run, c, value, skip, scope)) {
    Trace(__LINE__);
    return false;
  }
  const uint32_t count = skip ? 0 : static_cast<uint32_t>(value);
  Scope* outer = Outermost(scope);
  // Nested repeats push on the same stack, so LoopIndex gives the innermost index. The push and
  // the pop must pair on failure as well.
  outer->loopIndexes.push_back(0);
  const Cursor body = c;
  bool ok = true;
  // With no pass to run, the body is still walked once in skip mode; otherwise the cursor would
  // stay on its first word and the caller would take the body for the next construct.
  if (count == 0) {
    int32_t scratch = 0;
    ok = stEvaluateSchemaConstruct(run, c, scratch, true, scope);
  } else {
    while (ok && outer->loopIndexes.back() < count) {
      c = body;
      int32_t scratch = 0;
      ok = stEvaluateSchemaConstruct(run, c, scratch, false, scope);
      ++outer->loopIndexes.back();
    }
  }
  outer->loopIndexes.pop_back();
  if (!ok) Trace(__LINE__);
  return ok;
}

// Both branches are walked, at most one of them for real. With condition 0, then is skipped and
// else runs; with 7, then runs and else is skipped; inside a skipped part neither runs.
bool stEvaluateIf(Run& run, Cursor& c, int32_t& value, bool skip, Scope* scope) {
  int32_t condition = 0;
  if (!stEvaluateSchemaConstruct(run, c, condition, skip, scope) ||
      !stEvaluateSchemaConstruct(run, c, value, skip || condition == 0, scope)) {
    Trace(__LINE__);
    return false;
  }
  if (PeekIs(run, c, T::Else)) {
    ++c.at;
    if (!stEvaluateSchemaConstruct(run, c, value, skip || condition != 0, scope)) {
      Trace(__LINE__);
      return false;
    }
  }
  return true;
}

bool stEvaluateBlock(Run& run, Cursor& c, int32_t& value, bool skip, Scope* scope) {
  // Variables defined in the block live in inner and end with it. In the outermost block parent is
  // null, which makes inner the scope that holds the loop indexes.
  Scope inner;
  inner.parent = scope;
  if (PeekIs(run, c, T::EndBlock)) {
    ++c.at;
    return true;
  }
  // The block's value is the last one that its constructs set. A missing EndBlock ends the loop
  // too: at the end of the list the next construct finds no word and fails.
  for (;;) {
    if (!stEvaluateSchemaConstruct(run, c, value, skip, &inner)) {
      Trace(__LINE__);
      return false;
    }
    if (PeekIs(run, c, T::EndBlock)) {
      ++c.at;
      return true;
    }
  }
}

bool stEvaluateOperator(Run& run, Cursor& c, int32_t& value, bool skip, Scope* scope, T op) {
  int32_t l = 0, r = 0;
  if (!stEvaluateSchemaConstruct(run, c, l, skip, scope) || !stEvaluateSchemaConstruct(run, c, r, skip, scope)) {
    Trace(__LINE__);
    return false;
  }
  // 64-bit operands hold any sum, difference or product of two 32-bit values, so nothing overflows
  // before the cast cuts the result to its low 32 bits: 65536 * 65536 gives 0.
  const int64_t a = l, b = r;
  switch (op) {
    case T::Multiply: value = static_cast<int32_t>(static_cast<uint32_t>(a * b)); break;
    case T::Divide:
      // Operands of a skipped part are not real values, often 0, so a zero divisor there must not
      // fail the run.
      if (skip) {
        value = 0;
        break;
      }
      if (b == 0 || (a == std::numeric_limits<int32_t>::min() && b == -1)) return false;
      value = static_cast<int32_t>(a / b);
      break;
    case T::Add: value = static_cast<int32_t>(static_cast<uint32_t>(a + b)); break;
    case T::Subtract: value = static_cast<int32_t>(static_cast<uint32_t>(a - b)); break;
    case T::Less: value = a < b; break;
    case T::LessOrEqual: value = a <= b; break;
    case T::Greater: value = a > b; break;
    case T::GreaterOrEqual: value = a >= b; break;
    case T::Equal: value = a == b; break;
    default: value = a != b; break;
  }
  return true;
}

bool Evaluate(Run& run, Cursor& c, int32_t& value, bool skip, Scope* scope) {
  uint32_t word = 0;
  if (!TakeWord(run, c, word) || word > kQmSchemaTokenLast) return false;
  const T token = static_cast<T>(word);
  QmDeserialization& reader = *run.reader;
  uint32_t operand = 0;
  switch (token) {
    case T::Bit: {
      if (skip) return true;
      bool b = false;
      if (!Earn(run, reader.ReadBit(&b))) break;
      value = b ? 1 : 0;
      return true;
    }
    case T::Double: if (ReadDoubles(run, 1, skip)) return true; break;
    case T::Character: {
      if (skip) return true;
      char ch = 0;
      if (!Earn(run, reader.ReadCharacter(&ch))) break;
      value = ch;
      return true;
    }
    case T::UnsignedInteger: {
      if (skip) return true;
      uint32_t u;
      if (!Earn(run, reader.ReadUnsignedInteger(&u))) break;
      value = static_cast<int32_t>(u);
      return true;
    }
    case T::Integer: {
      if (skip) return true;
      int32_t i;
      if (!Earn(run, reader.ReadInteger(&i))) break;
      value = i;
      return true;
    }
    case T::String: {
      if (skip) return true;
      QmString text;
      if (Earn(run, reader.ReadWideString(text))) return true;
      break;
    }
    case T::Entity:
      if (!TakeWord(run, c, operand)) return false;
      if (skip || Earn(run, stReadEntityOfType(run, operand, value))) return true;
      break;
    case T::Vector2d: case T::Interval: if (ReadDoubles(run, 2, skip)) return true; break;
    case T::Vector3d: if (ReadDoubles(run, 3, skip)) return true; break;
    case T::Domain: if (ReadDoubles(run, 4, skip)) return true; break;
    case T::Box: if (ReadDoubles(run, 6, skip)) return true; break;
    case T::EntityOfCategory:
      if (!TakeWord(run, c, operand)) return false;
      if (skip || Earn(run, stReadEntityOfCategory(run, operand, value))) return true;
      break;
    case T::Surface: {
      if (skip) return true;
      QmgCountedPtr<QmgSurface> surface;
      if (Earn(run, reader.DeserializeSurface(&surface))) return true;
      break;
    }
    case T::Curve: {
      if (skip) return true;
      QmgCountedPtr<QmgCurve> curve;
      if (Earn(run, reader.DeserializeCurve(&curve))) return true;
      break;
    }
    case T::Repeat: return stRepeatSchemaConstruct(run, c, value, skip, scope, false);
    case T::RepeatUnsigned: return stRepeatSchemaConstruct(run, c, value, skip, scope, true);
    case T::If: return stEvaluateIf(run, c, value, skip, scope);
    // If and block evaluation take these two words themselves, so meeting one here means that the
    // list is malformed.
    case T::Else: case T::EndBlock: return false;
    case T::BeginBlock: return stEvaluateBlock(run, c, value, skip, scope);
    case T::BeginVersionBlock:
      if (!TakeWord(run, c, operand)) return false;
      // Data of a version this library knows was read by the class itself.
      return stEvaluateBlock(run, c, value, skip || operand <= QmKGeomGetCurrentPRCVersion(), scope);
    case T::DeclareVariable:
      if (!TakeWord(run, c, operand) || scope == nullptr || operand >= QmSchemaInterpreter::kMaxVariable)
        return false;
      if (!skip) stDefineSchemaVariable(run, *scope, operand, 0);
      return true;
    case T::AssignVariable: case T::DefineVariable:
      if (!TakeWord(run, c, operand) || scope == nullptr || operand >= QmSchemaInterpreter::kMaxVariable)
        return false;
      // The new value is computed before the variable is stored, so it can use the old one:
      // DefineVariable in an inner block can read the outer variable of the same number before
      // hiding it.
      if (!stEvaluateSchemaConstruct(run, c, value, skip, scope)) {
        Trace(__LINE__);
        return false;
      }
      if (!skip) {
        if (token == T::DefineVariable)
          stDefineSchemaVariable(run, *scope, operand, value);
        else
          stAssignSchemaVariable(scope, operand, value);
      }
      return true;
    case T::Variable: {
      if (!TakeWord(run, c, operand) || scope == nullptr) return false;
      // An unknown variable reads as 0. The operand needs no check against kMaxVariable, as the
      // lookup compares it with each table's size.
      Scope* s = skip ? nullptr : stFindSchemaVariable(scope, operand);
      value = s != nullptr ? s->values[operand] : 0;
      return true;
    }
    case T::Constant: case T::Description:
      if (!TakeWord(run, c, operand)) return false;
      value = static_cast<int32_t>(operand);
      return true;
    case T::LoopIndex: {
      if (scope == nullptr) return false;
      const Scope* outer = Outermost(scope);
      value = outer->loopIndexes.empty() ? 0 : static_cast<int32_t>(outer->loopIndexes.back());
      return true;
    }
    case T::ReadingFlag: value = run.readingFlag; return true;
    case T::Labelled:
      if (!TakeWord(run, c, operand)) return false;
      // The label is only a default: a construct that sets a value replaces it, while one like
      // String leaves it standing.
      value = static_cast<int32_t>(operand);
      if (stEvaluateSchemaConstruct(run, c, value, skip, scope)) return true;
      break;
    default: return stEvaluateOperator(run, c, value, skip, scope, token);
  }
  Trace(__LINE__);
  return false;
}

// Constructs, nested or not, are evaluated through this function, so the limits are checked in one
// place and before any data is read. The depth is given back on failure too.
bool stEvaluateSchemaConstruct(Run& run, Cursor& c, int32_t& value, bool skip, Scope* scope) {
  Budget& budget = *run.budget;
  if (budget.depth >= QmSchemaInterpreter::kMaxDepth || ++budget.steps > QmSchemaInterpreter::kMaxSteps ||
      budget.steps > budget.allowance)
    return false;
  ++budget.depth;
  const bool ok = Evaluate(run, c, value, skip, scope);
  --budget.depth;
  return ok;
}

bool stExecuteSchemaTokens(Run& run, const uint32_t* tokens) {
  Cursor c{tokens};
  int32_t scratch = 0;
  if (!stEvaluateSchemaConstruct(run, c, scratch, false, nullptr)) {
    Trace(__LINE__);
    return false;
  }
  return true;
}

}  // namespace

bool QmSchemaInterpreter::Execute(QmDeserialization& reader, const uint32_t* tokens, uint32_t count) {
  if (tokens == nullptr || count == 0) throw QmStrongAssertFailed();
  BudgetScope budget;
  // The run is already counted here, so the 17th open run is the first one refused; BudgetScope
  // takes it off the count again on return.
  if (budget.Get()->runs > kMaxNestedRuns) {
    Trace(__LINE__);
    return false;
  }
  Run run{&reader, 1, tokens + count, budget.Get()};
  run.budget->allowance += kStepsPerToken * count;
  return stExecuteSchemaTokens(run, tokens);
}
