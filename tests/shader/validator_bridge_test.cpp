// Validation through a fake validator installed in the platform's module table.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "d3d/shader_validator.h"
#include "platform/testing/module_testing.h"
#include "tests/shader/assemble_helper.h"

namespace {

// A scripted validator: records what it is given and answers as told.
class FakeValidator final : public IDirect3DShaderValidator9 {
 public:
  HRESULT beginResult = S_OK;
  int failingCall = -1;  // Instruction call (0: the version token) that is refused
  int messageCall = -1;  // Instruction call during which a message is sent
  DWORD messageSeverity = 0;
  DWORD messageNumber = 0;
  HRESULT endResult = S_OK;
  std::vector<std::vector<DWORD>> calls;  // tokens of each Instruction call
  // Starts at 1 for the reference the creator hands out, and Validate expects the assembler's
  // releases to bring it to 0. Release never deletes, since the object belongs to the fixture.
  int references = 1;
  bool ended = false;

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++references; }
  ULONG STDMETHODCALLTYPE Release() override { return --references; }
  // Callback and context are kept so that Instruction can send a message during any chosen call.
  HRESULT STDMETHODCALLTYPE Begin(ShaderValidatorCallback callback, void* context, DWORD) override {
    callback_ = callback;
    context_ = context;
    return beginResult;
  }
  HRESULT STDMETHODCALLTYPE Instruction(const char*, int, const DWORD* tokens,
                                        DWORD count) override {
    const int call = static_cast<int>(calls.size());
    calls.emplace_back(tokens, tokens + count);
    // The line number 999 is not used: the tests expect each message at the line of the statement
    // being validated.
    if (call == messageCall)
      callback_("ignored", 999, messageSeverity, messageNumber, "finding", context_);
    return call == failingCall ? E_FAIL : S_OK;
  }
  HRESULT STDMETHODCALLTYPE End() override {
    ended = true;
    return endResult;
  }

 private:
  ShaderValidatorCallback callback_ = nullptr;
  void* context_ = nullptr;
};

// The creator is a plain function with no fixture to reach, so the validator it returns and the
// call count live in globals. A null installed makes the creator return no validator.
FakeValidator* installed = nullptr;
int creations = 0;

IDirect3DShaderValidator9* CreateFakeValidator() {
  ++creations;
  return installed;
}

class ValidatorBridgeTest : public testing::Test {
 protected:
  void SetUp() override {
    installed = &fake;
    creations = 0;
    // Makes the platform's lookup of this d3d9.dll export return the fake creator; TearDown undoes
    // it.
    InstallExport("d3d9.dll", "Direct3DShaderValidatorCreate9",
                  reinterpret_cast<FARPROC>(&CreateFakeValidator));
  }
  void TearDown() override {
    ResetModuleTesting();
    installed = nullptr;
  }
  Assembly Validate(const std::string& text) {
    Assembly assembly = Assemble(text, 0);
    EXPECT_EQ(fake.references, 0) << "the assembler releases its validator";
    return assembly;
  }
  FakeValidator fake;
};

const char Program[] = "vs_2_0\nmov r0, v0\nadd r0, r0, c0\n";

TEST_F(ValidatorBridgeTest, HandsOverVersionEachInstructionAndEnd) {
  const Assembly assembly = Validate(Program);
  EXPECT_EQ(assembly.result, S_OK);
  // One call for the version token, one per statement with its opcode and parameter words, and one
  // for the end token, followed by End.
  const std::vector<std::vector<DWORD>> expected = {
      {0xFFFE0200},
      {0x02000001, 0x800F0000, 0x90E40000},
      {0x03000002, 0x800F0000, 0x80E40000, 0xA0E40000},
      {0x0000FFFF}};
  EXPECT_EQ(fake.calls, expected);
  EXPECT_TRUE(fake.ended);
}

TEST_F(ValidatorBridgeTest, BeginFailureIsTheResult) {
  fake.beginResult = E_OUTOFMEMORY;
  const Assembly assembly = Validate(Program);
  EXPECT_EQ(assembly.result, E_OUTOFMEMORY);
  EXPECT_FALSE(assembly.hasTokens);
  EXPECT_TRUE(fake.calls.empty());
}

TEST_F(ValidatorBridgeTest, WarningIsReportedAtTheStatement) {
  fake.messageCall = 2;
  fake.messageSeverity = 0x10005;
  fake.messageNumber = 12;
  const Assembly assembly = Validate(Program);
  EXPECT_EQ(assembly.result, S_OK);
  EXPECT_EQ(assembly.messages, "(3): warning X5012: finding\n");
  EXPECT_TRUE(assembly.hasTokens);
}

TEST_F(ValidatorBridgeTest, ErrorMessageFailsTheAssembly) {
  fake.messageCall = 1;
  fake.messageSeverity = 2;
  fake.messageNumber = 7;
  const Assembly assembly = Validate(Program);
  EXPECT_EQ(assembly.result, ResultBadSource);
  EXPECT_EQ(assembly.messages, "(2): error X5007: finding\n");
  EXPECT_FALSE(assembly.hasTokens);
}

TEST_F(ValidatorBridgeTest, RefusedStatementStopsBuilding) {
  fake.failingCall = 1;
  const Assembly assembly = Validate("vs_2_0\nmov r0, v0\nadd r0, r0, c0\nmov r0, r99\n");
  EXPECT_EQ(assembly.result, ResultBadSource);
  // Refusing call 1 ends building, so the bad register r99 in the third statement is never
  // reported.
  EXPECT_EQ(fake.calls.size(), 2u) << "nothing is built after the refusal";
  EXPECT_EQ(assembly.messages, "") << "not even the bad register of a later statement";
}

TEST_F(ValidatorBridgeTest, RefusedEndTokenOrEndIsTheResult) {
  // Call 3 is the end token, so its refusal becomes the result as E_FAIL.
  fake.failingCall = 3;
  EXPECT_EQ(Validate(Program).result, E_FAIL);
  // A second fake is installed directly, bypassing Validate, whose reference check looks at the
  // fixture's fake. End's own failure code becomes the result.
  FakeValidator second;
  installed = &second;
  second.endResult = E_INVALIDARG;
  const Assembly assembly = Assemble(Program, 0);
  EXPECT_EQ(assembly.result, E_INVALIDARG);
  EXPECT_FALSE(assembly.hasTokens);
  EXPECT_EQ(second.references, 0);
}

TEST_F(ValidatorBridgeTest, PlaceholderStatementIsNotValidated) {
  // a9 makes statement 2 fail, so it is not sent. The next mov is sent as call 1, and a failed
  // assembly sends no end token.
  const Assembly assembly = Validate("vs_2_0\nmov r0, c[a9.x]\nmov r1, v0\n");
  EXPECT_EQ(assembly.result, ResultBadSource);
  EXPECT_EQ(assembly.messages, "(2): error X2005: invalid register 'a9'\n");
  ASSERT_EQ(fake.calls.size(), 2u)
      << "version and the good statement; a failed assembly has no end";
  EXPECT_EQ(fake.calls[1], (std::vector<DWORD>{0x02000001, 0x800F0001, 0x90E40000}));
}

TEST_F(ValidatorBridgeTest, SkippedOrMissingValidatorGivesTheSameTokens) {
  const Assembly skipped = Assemble(GreyLevelShaderText(), AssembleSkipValidation);
  EXPECT_EQ(creations, 0);
  EXPECT_EQ(skipped.tokens, GreyLevelShaderTokens);
  // With the export hidden the creator is never reached, yet assembly succeeds with the same
  // tokens as with validation skipped.
  SetExportHidden("d3d9.dll", "Direct3DShaderValidatorCreate9", true);
  const Assembly missing = Assemble(GreyLevelShaderText(), 0);
  EXPECT_EQ(creations, 0);
  EXPECT_EQ(missing.result, S_OK);
  EXPECT_EQ(missing.tokens, GreyLevelShaderTokens);
  // A visible export whose creator returns no validator is called once and still gives the same
  // tokens.
  installed = nullptr;
  SetExportHidden("d3d9.dll", "Direct3DShaderValidatorCreate9", false);
  const Assembly none = Assemble(GreyLevelShaderText(), 0);
  EXPECT_EQ(creations, 1);
  EXPECT_EQ(none.tokens, GreyLevelShaderTokens);
}

}  // namespace
