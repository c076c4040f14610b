/*
 * Inverts the assembler's instruction and register tables for the disassembler: per version
 * column, an opcode maps to an InstructionForm and a register type to the names that can write it.
 * Both lookup tables are function-local statics, built on the first call of FindInstruction or
 * FindRegister and only read afterwards. Mnemonic checks go through the assembler's own
 * classifier, so a word counts only when the assembler would read it back the same way.
 */
#include "shader/instruction_catalog.h"

#include <array>
#include <vector>

#include "d3d/d3d9_shader_tokens.h"
#include "d3d/shader_instruction_table.h"
#include "d3d/shader_version_column.h"
#include "shader/assembly_terminal.h"
#include "shader/mnemonic_table.h"
#include "shader/register_name_table.h"

namespace {

// Opcodes below this are looked up directly; the few above it by slot.
constexpr std::uint32_t DirectOpcodes = 128;
// texldp and texldb carry control bits above the opcode byte, so they get their own slots past the
// direct range; with phase that makes three extra slots.
constexpr std::uint32_t TexldProjected = D3DSIO_TEX | D3DSI_TEXLD_PROJECT;
constexpr std::uint32_t TexldBiased = D3DSIO_TEX | D3DSI_TEXLD_BIAS;
constexpr std::uint32_t OpcodeSlots = DirectOpcodes + 3;

// Opcodes 0 to 127 map to themselves, phase to 128, texldp to 129, texldb to 130, and anything
// else to -1.
int SlotOf(std::uint32_t opcode) {
  if (opcode < DirectOpcodes) return static_cast<int>(opcode);
  if (opcode == D3DSIO_PHASE) return DirectOpcodes;
  if (opcode == TexldProjected) return DirectOpcodes + 1;
  if (opcode == TexldBiased) return DirectOpcodes + 2;
  return -1;
}

// A row of the instruction table in one version column; the comparison
// forms carry the plain mnemonic (if, break), written with their suffix.
InstructionForm FormOf(const ShaderInstruction& row, int column) {
  return {row.mnemonic, row.opcode, static_cast<char>(row.ShapeIn(column))};
}

using OpcodeColumn = std::array<InstructionForm, OpcodeSlots>;

std::array<OpcodeColumn, VersionColumnCount> BuildOpcodeColumns() {
  std::array<OpcodeColumn, VersionColumnCount> columns{};
  for (int column = 0; column < VersionColumnCount; ++column) {
    // '.' marks an empty slot, and FindInstruction returns null for it, so an opcode that no row
    // fills in a version reads as absent.
    for (InstructionForm& form : columns[column]) form = {nullptr, 0, '.'};
    for (const ShaderInstruction& row : ShaderInstructions()) {
      const int slot = SlotOf(row.opcode);
      // texcoord and texcrd, tex and texld share opcodes in different versions.
      if (slot < 0 || !row.AllowedIn(column)) continue;
      // A later row with the same slot that is allowed in this column overwrites an earlier one.
      columns[column][slot] = FormOf(row, column);
    }
  }
  return columns;
}

// Only register types 0 to 19 are kept; table rows with a type outside that range are skipped when
// the columns are built.
constexpr std::int32_t RegisterTypes = 20;
constexpr std::int32_t ConstType = 2;
constexpr std::int32_t FirstBankType = 11;  // const2; const3 and const4 follow
constexpr std::int32_t LastBankType = 13;
constexpr std::uint32_t BankSize = 2048;

struct RegisterEntry {
  RegisterForm form;
  bool fixed;
  std::uint32_t fixedNumber;
};

using TypeColumn = std::array<std::vector<RegisterEntry>, RegisterTypes>;

std::array<TypeColumn, VersionColumnCount> BuildRegisterColumns() {
  std::array<TypeColumn, VersionColumnCount> columns;
  for (int column = 0; column < VersionColumnCount; ++column) {
    for (int row = 0; row < RegisterRowCount(); ++row) {
      const RegisterNameEntry entry = RegisterRowIn(row, column);
      // Rows with count -1 are not in this version and are skipped; count 0 marks a name that is
      // written without a number.
      if (entry.count == -1 || entry.type < 0 || entry.type >= RegisterTypes) continue;
      const RegisterForm form{entry.name, entry.count, entry.scalar, entry.count == 0};
      // Entries keep table order within a type. FindRegister returns the first non-fixed entry it
      // meets, so a fixed-number entry is only found if it comes before that entry.
      columns[column][entry.type].push_back({form, entry.fixed, entry.fixedNumber});
    }
  }
  return columns;
}

}  // namespace

int InstructionRowCount() {
  return static_cast<int>(ShaderInstructions().size());
}

InstructionForm InstructionRowIn(int row, int column) {
  return FormOf(ShaderInstructions()[static_cast<std::size_t>(row)], column);
}

const InstructionForm* FindInstruction(int column, std::uint32_t opcode) {
  static const auto columns = BuildOpcodeColumns();
  const int slot = SlotOf(opcode);
  if (slot < 0 || column < 0 || column >= VersionColumnCount) return nullptr;
  const InstructionForm& form = columns[column][slot];
  // The pointer points into the static table and stays valid for the rest of the program.
  return form.shape == '.' ? nullptr : &form;
}

bool MnemonicReadsAs(const char* word, int column, std::uint32_t opcode,
                     std::uint32_t resultModifiers, std::uint32_t control) {
  MnemonicClass read;
  std::uint32_t pending = 0;
  // The pending value the classifier fills in is discarded. Only the terminal kind and the decoded
  // opcode, result modifiers and control are compared.
  const int terminal = ClassifyMnemonic(word, column, &read, &pending);
  return IsInstructionTerminal(terminal) && read.opcode == opcode &&
         read.resultModifiers == resultModifiers && read.control == control;
}

bool IsMnemonicWord(const char* word, int column) {
  MnemonicClass read;
  std::uint32_t pending = 0;
  return IsInstructionTerminal(ClassifyMnemonic(word, column, &read, &pending));
}

const RegisterForm* FindRegister(int column, std::int32_t type, std::uint32_t number,
                                 std::uint32_t* writtenNumber) {
  static const auto columns = BuildRegisterColumns();
  if (column < 0 || column >= VersionColumnCount || type < 0 || type >= RegisterTypes) {
    return nullptr;
  }
  *writtenNumber = number;
  // Types 11 to 13 are const registers in further banks. For example, number 5 of type 12 is
  // written as 5 + 2048 * 2 = 4101 and looked up under type 2.
  if (type >= FirstBankType && type <= LastBankType) {
    *writtenNumber = number + BankSize * static_cast<std::uint32_t>(type - FirstBankType + 1);
    type = ConstType;
  }
  for (const RegisterEntry& entry : columns[column][type]) {
    if (!entry.fixed) return &entry.form;
    // A fixed entry matches only its one number, and the written number is reset to 0 for it.
    if (entry.fixedNumber == number) {
      *writtenNumber = 0;
      return &entry.form;
    }
  }
  // Null is returned when the type has no entries in this column, or only fixed entries for other
  // numbers.
  return nullptr;
}

int RegisterNameCount() {
  return RegisterRowCount();
}

RegisterNameEntry RegisterNameIn(int row, int column) {
  return RegisterRowIn(row, column);
}
