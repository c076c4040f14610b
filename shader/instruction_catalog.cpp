#include "shader/instruction_catalog.h"

#include <array>
#include <string_view>
#include <vector>

#include "shader/assembly_terminal.h"
#include "shader/mnemonic_table.h"
#include "shader/register_name_table.h"
#include "shader/shader_version.h"

namespace {

// Opcodes below this are looked up directly; the few above it by slot.
constexpr std::uint32_t DirectOpcodes = 128;
constexpr std::uint32_t PhaseOpcode = 0xFFFD;
constexpr std::uint32_t TexldProjected = 0x10042;
constexpr std::uint32_t TexldBiased = 0x20042;
constexpr std::uint32_t OpcodeSlots = DirectOpcodes + 3;

int SlotOf(std::uint32_t opcode) {
  if (opcode < DirectOpcodes) return static_cast<int>(opcode);
  if (opcode == PhaseOpcode) return DirectOpcodes;
  if (opcode == TexldProjected) return DirectOpcodes + 1;
  if (opcode == TexldBiased) return DirectOpcodes + 2;
  return -1;
}

// The mnemonic as written: if_c and break_c are if and break with a suffix.
const char* WrittenMnemonic(const char* rowName) {
  const std::string_view name(rowName);
  if (name == "if_c") return "if";
  if (name == "break_c") return "break";
  return rowName;
}

using OpcodeColumn = std::array<InstructionForm, OpcodeSlots>;

std::array<OpcodeColumn, VersionColumnCount> BuildOpcodeColumns() {
  std::array<OpcodeColumn, VersionColumnCount> columns{};
  for (int column = 0; column < VersionColumnCount; ++column) {
    for (InstructionForm& form : columns[column]) form = {nullptr, 0, '.'};
    for (int row = 0; row < MnemonicRowCount(); ++row) {
      const MnemonicShape entry = MnemonicRowIn(row, column);
      const int slot = SlotOf(entry.opcode);
      // texcoord and texcrd, tex and texld share opcodes in different versions.
      if (slot < 0 || entry.shape == '.') continue;
      columns[column][slot] = {WrittenMnemonic(entry.name), entry.opcode, entry.shape};
    }
  }
  return columns;
}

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
      if (entry.count == -1 || entry.type < 0 || entry.type >= RegisterTypes) continue;
      const RegisterForm form{entry.name, entry.count, entry.scalar, entry.count == 0};
      columns[column][entry.type].push_back({form, entry.fixed, entry.fixedNumber});
    }
  }
  return columns;
}

}  // namespace

int InstructionRowCount() {
  return MnemonicRowCount();
}

InstructionForm InstructionRowIn(int row, int column) {
  const MnemonicShape entry = MnemonicRowIn(row, column);
  return {WrittenMnemonic(entry.name), entry.opcode, entry.shape};
}

const InstructionForm* FindInstruction(int column, std::uint32_t opcode) {
  static const auto columns = BuildOpcodeColumns();
  const int slot = SlotOf(opcode);
  if (slot < 0 || column < 0 || column >= VersionColumnCount) return nullptr;
  const InstructionForm& form = columns[column][slot];
  return form.shape == '.' ? nullptr : &form;
}

bool MnemonicReadsAs(const char* word, int column, std::uint32_t opcode,
                     std::uint32_t resultModifiers, std::uint32_t control) {
  MnemonicClass read;
  std::uint32_t pending = 0;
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
  if (type >= FirstBankType && type <= LastBankType) {
    *writtenNumber = number + BankSize * static_cast<std::uint32_t>(type - FirstBankType + 1);
    type = ConstType;
  }
  for (const RegisterEntry& entry : columns[column][type]) {
    if (!entry.fixed) return &entry.form;
    if (entry.fixedNumber == number) {
      *writtenNumber = 0;
      return &entry.form;
    }
  }
  return nullptr;
}

int RegisterNameCount() {
  return RegisterRowCount();
}

RegisterNameEntry RegisterNameIn(int row, int column) {
  return RegisterRowIn(row, column);
}
