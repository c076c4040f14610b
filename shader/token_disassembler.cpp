/*
 * Walks a shader token stream from the version token to the end token and writes each statement as
 * assembler text. Run reads the version to pick a version column, then alternates comment blocks,
 * whose source-line records go into lines_, and instructions. Each instruction resolves its form
 * from the opcode, reads its operands through an OperandCursor into predicate_ and operands_, and
 * takes its mnemonic word from a cache that checks each new word against the assembler's own
 * reading. A failed check throws StreamFault at the token's offset, leaving the text appended so
 * far in the output.
 */
#include "shader/token_disassembler.h"

#include <bit>
#include <cmath>
#include <cstdio>
#include <unordered_map>

#include "d3d/d3d9_shader_tokens.h"
#include "shader/comment_block_text.h"
#include "shader/float_literal_text.h"
#include "shader/instruction_catalog.h"
#include "shader/operand_text.h"
#include "d3d/shader_version_column.h"

namespace {

constexpr std::uint32_t EndToken = D3DSIO_END;
constexpr std::uint32_t ReservedInstructionBits = 0xA0000000;  // bits 29 and 31
constexpr std::uint32_t CommentReservedBit = 0x80000000;
// The top bit every dcl token must carry; it is masked off before the declaration's fields are
// read.
constexpr std::uint32_t DeclarationBit = 0x80000000;

// Indexed by version column; also names the version in fault messages.
constexpr const char* VersionNames[VersionColumnCount] = {
    "vs_1_1", "vs_2_0", "vs_2_x", "vs_2_sw", "vs_3_0",  "vs_3_sw", "ps_1_1", "ps_1_2",
    "ps_1_3", "ps_1_4", "ps_2_0", "ps_2_x",  "ps_2_sw", "ps_3_0",  "ps_3_sw"};

// Indexed by the three control bits of ifc, breakc and setp; 0 and 7 have no name and are
// rejected.
constexpr const char* Comparisons[8] = {nullptr, "gt", "eq", "ge", "lt", "ne", "le", nullptr};
// Indexed by the low four bits of a dcl token; the two null entries get no suffix.
constexpr const char* Usages[16] = {"position",   "blendweight", "blendindices", "normal",
                                    "psize",      "texcoord",    "tangent",      "binormal",
                                    "tessfactor", "positiont",   "color",        "fog",
                                    "depth",      "sample",      nullptr,        nullptr};
// Indexed by bits 27 to 30 of a dcl token; a zero or unnamed type falls back to the usage suffix.
constexpr const char* SamplerTypes[16] = {nullptr, nullptr, "2d", "cube", "volume"};

// Mnemonic suffixes for the result modifier bits of a destination.
struct ResultSuffix {
  std::uint32_t bits;
  const char* text;
};
// Matched against the whole shift field, since the values share bits: 0x03000000 (_x8) also has
// every bit of 0x01000000 (_x2).
constexpr ResultSuffix Shifts[] = {{0x01000000, "_x2"}, {0x02000000, "_x4"}, {0x03000000, "_x8"},
                                   {0x0F000000, "_d2"}, {0x0E000000, "_d4"}, {0x0D000000, "_d8"}};
// Independent bits, appended in this order after any shift.
constexpr ResultSuffix ResultFlags[] = {
    {0x00100000, "_sat"}, {0x00200000, "_pp"}, {0x00400000, "_centroid"}};
constexpr std::uint32_t ShiftField = 0x0F000000;

bool HasComparison(std::uint32_t opcode) {
  return opcode == D3DSIO_IFC || opcode == D3DSIO_BREAKC || opcode == D3DSIO_SETP;
}

// Operand counts of a shape: destination, sources (values for def forms).
struct Operands {
  bool destination;
  int sources;
};
Operands OperandsOf(char shape) {
  switch (shape) {
    case 'F':
    case 'I':
      return {true, 4};
    case 'B':
      return {true, 1};
    case 'S':
      return {false, 1};
    case 'T':
      return {false, 2};
    case '0':
      return {false, 0};
    default:
      // A digit shape counts a destination plus sources: '3' is a destination and two sources, '1'
      // a destination alone.
      return {true, shape - '1'};
  }
}

// Operands follow the mnemonic after a space and are separated by commas.
void StartOperand(std::string& operands) {
  operands += operands.empty() ? " " : ", ";
}

// What identifies the mnemonic word of one instruction: opcode and control
// bits, the destination's result modifiers and the declaration.
std::uint64_t WordKey(std::uint32_t instruction, std::uint32_t resultModifiers,
                      std::uint32_t declaration) {
  // Bits 0 to 23 hold opcode and control, the modifiers shifted down by 20 start at bit 24, and
  // the declaration fills bits 32 to 63; length, predication and co-issue bits are left out
  // because they are written apart from the word.
  return (instruction & 0x00FFFFFF) | (std::uint64_t{resultModifiers >> 20} << 24) |
         (std::uint64_t{declaration} << 32);
}

class TokenDisassembler {
 public:
  TokenDisassembler(const std::uint32_t* tokens, std::uint32_t count, std::string& out)
      : tokens_(tokens), count_(count), out_(out) {}

  void Run();

 private:
  void ReadVersion();
  void ReadComment();
  void ReadInstruction();
  const InstructionForm& FormOf(std::uint32_t instruction);
  void AppendOperands(const InstructionForm& form, std::uint32_t instruction, OperandCursor& cursor,
                      std::uint32_t* resultModifiers);
  void AppendValues(const InstructionForm& form, OperandCursor& cursor, std::string& operands);
  const std::string& MnemonicWord(std::uint32_t at, const InstructionForm& form,
                                  std::uint32_t instruction, std::uint32_t resultModifiers,
                                  std::uint32_t declaration);
  std::string BuildWord(std::uint32_t at, const InstructionForm& form, std::uint32_t instruction,
                        std::uint32_t resultModifiers, std::uint32_t declaration);

  const std::uint32_t* tokens_;
  std::uint32_t count_;
  std::string& out_;
  // Offset of the token being read; advanced only once a whole comment or instruction is read.
  std::uint32_t at_ = 0;
  // Set by ReadVersion; every lookup and check after it depends on it.
  int column_ = NoVersionColumn;
  // Source positions from comment blocks, looked up by byte offset for each instruction.
  SourceLines lines_;
  // Node-based, so the references MnemonicWord returns stay valid as the map grows.
  std::unordered_map<std::uint64_t, std::string> words_;
  std::string predicate_;  // "(p0) " of the instruction at hand, or empty
  std::string operands_;   // " r0, r1" of the instruction at hand
};

// About what a statement of the shortest instructions takes, so that the
// text grows without copying in most streams.
constexpr std::size_t TextBytesPerToken = 6;

void TokenDisassembler::Run() {
  // Reserves about TextBytesPerToken per token on top of what text already holds.
  out_.reserve(out_.size() + std::size_t{count_} * TextBytesPerToken);
  ReadVersion();
  while (at_ < count_) {
    const std::uint32_t token = tokens_[at_];
    if (token == EndToken) {
      // The end token must be last: with 10 tokens and the end token at 8, the fault names token 9
      // and counts 1 extra.
      if (at_ + 1 != count_) {
        FailAt(at_ + 1, "tokens follow the end token (%u)", count_ - at_ - 1);
      }
      return;
    }
    // Comment tokens are recognised by their low 16 bits alone; their size lives in the high half.
    if ((token & 0xFFFF) == D3DSIO_COMMENT) {
      ReadComment();
    } else {
      ReadInstruction();
    }
  }
  // Running out of tokens without an end token faults at count_, one past the last token.
  FailAt(count_, "the stream has no end token");
}

void TokenDisassembler::ReadVersion() {
  if (count_ == 0) FailAt(0, "the stream is empty: no version token");
  const std::uint32_t version = tokens_[0];
  // The version token alone picks the column; an unknown one faults at token 0 before any text is
  // written.
  column_ = VersionColumnOf(version);
  if (column_ == NoVersionColumn) FailAt(0, "unknown shader version token 0x%08x", version);
  out_ += VersionNames[column_];
  out_ += '\n';
  at_ = 1;
}

void TokenDisassembler::ReadComment() {
  const std::uint32_t token = tokens_[at_];
  if ((token & CommentReservedBit) != 0) {
    FailAt(at_, "comment token 0x%08x has its top bit set", token);
  }
  // Bits 16 to 30, counting tokens after the comment token itself.
  const std::uint32_t size = (token >> 16) & 0x7FFF;
  // count_ - at_ - 1 cannot wrap, as at_ < count_; e.g. 5 tokens with a comment of size 3 at 2
  // leaves only 2 and faults.
  if (size > count_ - at_ - 1) {
    FailAt(at_, "comment block of %u tokens runs past the end of the stream (tokens left: %u)",
           size, count_ - at_ - 1);
  }
  AppendCommentBlock(tokens_ + at_ + 1, size, out_, lines_);
  at_ += 1 + size;
}

const InstructionForm& TokenDisassembler::FormOf(std::uint32_t instruction) {
  const std::uint32_t opcode = instruction & 0xFFFF;
  const std::uint32_t control = (instruction >> 16) & 0xFF;
  // Only texld's projection and bias forms carry control bits in the opcode;
  // the comparison of ifc, breakc and setp goes into the mnemonic.
  std::uint32_t key = opcode;
  if (opcode == D3DSIO_TEX) {
    key |= control << 16;
  } else if (HasComparison(opcode)) {
    // Control must be 1 to 6 with nothing above the low three bits: 7 has no name, 9 has bit 3
    // set.
    if (Comparisons[control & 7] == nullptr || (control & ~7u) != 0) {
      FailAt(at_, "comparison %u of opcode %u is not one of gt, eq, ge, lt, ne, le", control,
             opcode);
    }
  } else if (control != 0) {
    FailAt(at_, "opcode %u takes no control bits (0x%02x)", opcode, control);
  }
  // texld's key carries its control bits, so each of its forms is a separate entry for the column.
  const InstructionForm* form = FindInstruction(column_, key);
  if (form == nullptr) {
    FailAt(at_, "unknown opcode %u (control 0x%02x) in %s", opcode, control, VersionNames[column_]);
  }
  // Only the legacy pixel columns accept opcode sub.
  if (opcode == D3DSIO_SUB && !IsLegacyPixelColumn(column_)) {
    FailAt(at_, "sub is written as add in %s; opcode 3 has no assembly form there",
           VersionNames[column_]);
  }
  return *form;
}

void TokenDisassembler::AppendValues(const InstructionForm& form, OperandCursor& cursor,
                                     std::string& operands) {
  const int values = OperandsOf(form.shape).sources;
  for (int i = 0; i < values; ++i) {
    // Recorded before Take so a fault names the value's own token.
    const std::uint32_t at = cursor.next;
    const std::uint32_t value = cursor.Take();
    StartOperand(operands);
    if (form.shape == 'B') {
      if (value > 1) FailAt(at, "defb value %u is neither 0 nor 1", value);
      operands += value != 0 ? "true" : "false";
    } else if (form.shape == 'I') {
      // 12 bytes hold the longest value, "-2147483648", and its terminator.
      char text[12];
      std::snprintf(text, sizeof text, "%d", static_cast<std::int32_t>(value));
      operands += text;
    } else {
      const auto number = std::bit_cast<float>(value);
      if (std::isnan(number)) FailAt(at, "def value 0x%08x is not a number", value);
      AppendFloatLiteral(number, operands);
    }
  }
}

void TokenDisassembler::AppendOperands(const InstructionForm& form, std::uint32_t instruction,
                                       OperandCursor& cursor, std::uint32_t* resultModifiers) {
  const std::uint32_t opcode = instruction & 0xFFFF;
  const Operands shape = OperandsOf(form.shape);
  const bool vs11 = column_ == ColumnVs11;
  // Token order is destination, then the predicate token if the instruction is predicated, then
  // the sources or def values.
  if (shape.destination) {
    const bool matrixRows =
        vs11 && (opcode == D3DSIO_M4x3 || opcode == D3DSIO_M3x3 || opcode == D3DSIO_M3x2);
    StartOperand(operands_);
    AppendDestination(cursor, matrixRows, operands_, resultModifiers);
  }
  // The predicate goes into predicate_, which ReadInstruction writes before the mnemonic, not
  // among the operands.
  if ((instruction & D3DSHADER_INSTRUCTION_PREDICATED) != 0) AppendPredicate(cursor, predicate_);
  // def forms take literal values, not source registers.
  if (form.shape == 'F' || form.shape == 'I' || form.shape == 'B') {
    AppendValues(form, cursor, operands_);
    return;
  }
  const bool scalarRead =
      vs11 && (opcode == D3DSIO_RCP || opcode == D3DSIO_RSQ || opcode == D3DSIO_EXP ||
               opcode == D3DSIO_LOG || opcode == D3DSIO_EXPP || opcode == D3DSIO_LOGP);
  for (int i = 0; i < shape.sources; ++i) {
    StartOperand(operands_);
    AppendSource(cursor, scalarRead ? SourceUse::Vs11Scalar : SourceUse::Plain, operands_);
  }
}

std::string TokenDisassembler::BuildWord(std::uint32_t at, const InstructionForm& form,
                                         std::uint32_t instruction, std::uint32_t resultModifiers,
                                         std::uint32_t declaration) {
  // Suffixes are appended in the order comparison, declaration, shift, flags.
  std::string word = form.mnemonic;
  std::uint32_t control = 0;
  const std::uint32_t opcode = instruction & 0xFFFF;
  if (HasComparison(opcode)) {
    // FormOf has already checked this is 1 to 6, so the table entry is named.
    control = (instruction >> 16) & 7;
    word += '_';
    word += Comparisons[control];
  }
  if (opcode == D3DSIO_DCL) {
    // Bits 27 to 30 give the sampler type, 0 to 3 the usage and 16 to 19 its index: 0x80050003
    // gives usage 3 and index 5, "dcl_normal5"; 0x90000000 gives sampler type 2, "dcl_2d".
    control = declaration & ~DeclarationBit;
    const std::uint32_t samplerType = (control >> 27) & 0xF;
    const std::uint32_t usage = control & 0xF;
    const std::uint32_t index = (control >> 16) & 0xF;
    if (samplerType != 0 && SamplerTypes[samplerType] != nullptr) {
      word += '_';
      word += SamplerTypes[samplerType];
    } else if (Usages[usage] != nullptr && (control != 0 || IsVertexColumn(column_))) {
      word += '_';
      word += Usages[usage];
      // Index 0 is left out: dcl_texcoord, not dcl_texcoord0.
      if (index != 0) word += std::to_string(index);
    }
  }
  for (const ResultSuffix& shift : Shifts) {
    // E.g. modifiers 0x01100000 append "_x2" here and "_sat" below.
    if ((resultModifiers & ShiftField) == shift.bits) word += shift.text;
  }
  for (const ResultSuffix& flag : ResultFlags) {
    if ((resultModifiers & flag.bits) != 0) word += flag.text;
  }
  // The word must read back in this column as the same opcode, modifiers and control; control is
  // the comparison or declaration bits, otherwise 0.
  if (!MnemonicReadsAs(word.c_str(), column_, form.opcode, resultModifiers, control)) {
    FailAt(at, "%s with result modifiers 0x%08x and control 0x%08x has no assembly form in %s",
           form.mnemonic, resultModifiers, control, VersionNames[column_]);
  }
  return word;
}

// The word is built and checked against the assembler's own reading once per
// distinct instruction form of the stream.
const std::string& TokenDisassembler::MnemonicWord(std::uint32_t at, const InstructionForm& form,
                                                   std::uint32_t instruction,
                                                   std::uint32_t resultModifiers,
                                                   std::uint32_t declaration) {
  const std::uint64_t key = WordKey(instruction, resultModifiers, declaration);
  const auto found = words_.find(key);
  if (found != words_.end()) return found->second;
  // Only words that passed the check are stored, since a failing BuildWord throws before emplace.
  return words_.emplace(key, BuildWord(at, form, instruction, resultModifiers, declaration))
      .first->second;
}

void TokenDisassembler::ReadInstruction() {
  // at_ stays on the instruction token until the end, so faults and the source lookup name it.
  const std::uint32_t at = at_;
  const std::uint32_t instruction = tokens_[at];
  if ((instruction & ReservedInstructionBits) != 0) {
    FailAt(at, "instruction token 0x%08x has reserved bits set", instruction);
  }
  const InstructionForm& form = FormOf(instruction);
  const std::uint32_t length = (instruction >> D3DSI_INSTLENGTH_SHIFT) & 0xF;
  // Without a length field, operands may run up to the end of the stream.
  OperandCursor cursor{tokens_, at + 1, count_, column_, "the stream ends inside an instruction"};
  if (HasInstructionLength(column_)) {
    if (length > count_ - at - 1) {
      FailAt(at, "instruction length %u runs past the end of the stream (tokens left: %u)", length,
             count_ - at - 1);
    }
    // With one, operands are fenced to the length field; a length past the stream faults first.
    cursor.limit = at + 1 + length;
    cursor.shortage = "the instruction's operands run past its length field";
  } else if (length != 0) {
    FailAt(at, "instruction token 0x%08x has a length field, which %s does not have", instruction,
           VersionNames[column_]);
  }
  // Co-issue, written as '+' before the statement, is only in the legacy pixel columns.
  if ((instruction & D3DSI_COISSUE) != 0 && !IsLegacyPixelColumn(column_)) {
    FailAt(at, "co-issue is not in %s", VersionNames[column_]);
  }
  if ((instruction & D3DSHADER_INSTRUCTION_PREDICATED) != 0 &&
      (column_ <= ColumnVs20 || (column_ >= ColumnPs11 && column_ <= ColumnPs20))) {
    FailAt(at, "predication is not in %s", VersionNames[column_]);
  }
  std::uint32_t declaration = 0;
  // dcl's declaration token comes before its register operand and must carry the top bit.
  if ((instruction & 0xFFFF) == D3DSIO_DCL) {
    const std::uint32_t declarationAt = cursor.next;
    declaration = cursor.Take();
    if ((declaration & DeclarationBit) == 0) {
      FailAt(declarationAt, "declaration token 0x%08x lacks its top bit", declaration);
    }
  }
  // Cleared for each instruction, since AppendOperands appends to them.
  predicate_.clear();
  operands_.clear();
  std::uint32_t resultModifiers = 0;
  AppendOperands(form, instruction, cursor, &resultModifiers);
  // E.g. a length field of 3 with operands taking 2 tokens faults here, naming 3 and 2.
  if (HasInstructionLength(column_) && cursor.next != cursor.limit) {
    FailAt(at, "instruction length field says %u tokens, its operands take %u", length,
           cursor.next - at - 1);
  }
  const std::string& word = MnemonicWord(at, form, instruction, resultModifiers, declaration);
  if ((instruction & D3DSI_COISSUE) != 0) out_ += '+';
  out_ += predicate_;
  out_ += word;
  out_ += operands_;
  // lines_ is keyed by byte offset, so token 7 is looked up at 28.
  if (const SourceLine* line = lines_.Find(at * 4)) AppendSourcePosition(*line, out_);
  out_ += '\n';
  // The next item starts right after the last operand; with a length field this equals the limit.
  at_ = cursor.next;
}

}  // namespace

// Each call uses a fresh disassembler, so no cached words or source lines carry over between
// streams.
void DisassembleStream(const std::uint32_t* tokens, std::uint32_t count, std::string& text) {
  TokenDisassembler(tokens, count, text).Run();
}
