#pragma once
// QmSchemaToken: the words of the schema token language. A construct is
// one token followed inline by its operand words and nested constructs:
//   Entity T, EntityOfCategory C, DeclareVariable N, Variable N,
//   Constant K, Description D (1 + string index): one operand word;
//   AssignVariable N c, DefineVariable N c, Labelled K c: operand, construct;
//   Repeat count body; RepeatUnsigned body;
//   If condition then [Else else];
//   BeginBlock c... EndBlock; BeginVersionBlock V c... EndBlock;
//   Multiply to NotEqual: left construct, right construct.
// Any word above Labelled is no token.
#include <cstdint>

enum class QmSchemaToken : uint32_t {
  Bit = 0,
  Double = 1,
  Character = 2,
  UnsignedInteger = 3,
  Integer = 4,
  String = 5,
  Entity = 6,
  Vector2d = 7,
  Vector3d = 8,
  Interval = 9,
  Domain = 10,
  Box = 11,
  EntityOfCategory = 12,
  Surface = 13,
  Curve = 14,
  Repeat = 15,
  RepeatUnsigned = 16,
  If = 17,
  Else = 18,
  BeginBlock = 19,
  BeginVersionBlock = 20,
  EndBlock = 21,
  DeclareVariable = 22,
  AssignVariable = 23,
  DefineVariable = 24,
  Variable = 25,
  Constant = 26,
  LoopIndex = 27,
  ReadingFlag = 28,
  Multiply = 29,
  Divide = 30,
  Add = 31,
  Subtract = 32,
  Less = 33,
  LessOrEqual = 34,
  Greater = 35,
  GreaterOrEqual = 36,
  Equal = 37,
  NotEqual = 38,
  Description = 39,
  Labelled = 40,
};

inline constexpr uint32_t kQmSchemaTokenLast = static_cast<uint32_t>(QmSchemaToken::Labelled);

constexpr uint32_t QmSchemaWord(QmSchemaToken token) { return static_cast<uint32_t>(token); }
