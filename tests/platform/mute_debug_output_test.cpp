/*
 * Tests MuteDebugOutput, which passes its value to the DebugSetMute export of d3d9.dll and then of
 * d3d9d.dll, but only for runtimes that are already loaded. A non-zero DWORD registry switch, read
 * once per process, suppresses the calls; when no runtime is found, the next call searches again.
 * The installed exports record each call as 10 or 20 plus the value, so calls shows which runtime
 * received which value, and in what order.
 */
#include "include/mute_debug_output.h"

#include <gtest/gtest.h>

#include <vector>

#include "include/testing/mute_debug_output_testing.h"
#include "platform/modules.h"
#include "platform/testing/module_testing.h"
#include "platform/testing/registry_testing.h"

namespace {

// Every call that reached a runtime: 10 + mute for d3d9.dll, 20 + mute for d3d9d.dll.
std::vector<DWORD> calls;
void RuntimeMute(DWORD mute) {
  calls.push_back(10 + mute);
}
void DebugRuntimeMute(DWORD mute) {
  calls.push_back(20 + mute);
}

// InstallExport takes a FARPROC, so the typed recorders are cast before they are installed.
FARPROC AsProc(void (*proc)(DWORD)) {
  return reinterpret_cast<FARPROC>(proc);
}

class MuteDebugOutputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    calls.clear();
    ResetRegistry();
    ResetModuleTesting();
    ResetMuteDebugOutput();
    // Every test gets the d3d9.dll recorder; the debug runtime is installed only in the tests that
    // need it.
    InstallExport("d3d9.dll", "DebugSetMute", AsProc(RuntimeMute));
  }
  void TearDown() override {
    ResetRegistry();
    ResetModuleTesting();
    ResetMuteDebugOutput();
  }
};

TEST_F(MuteDebugOutputTest, ReachesTheLoadedRuntimesInOrder) {
  InstallExport("d3d9d.dll", "DebugSetMute", AsProc(DebugRuntimeMute));
  // Loading d3d9d.dll is what makes it reachable. On each call the plain runtime is called before
  // the debug one.
  ASSERT_NE(LoadLibraryA("d3d9d.dll"), nullptr);
  MuteDebugOutput(1);
  MuteDebugOutput(0);
  EXPECT_EQ(calls, (std::vector<DWORD>{11, 21, 10, 20}));
}

TEST_F(MuteDebugOutputTest, DoesNotLoadAModuleThatIsNotLoaded) {
  InstallExport("d3d9d.dll", "DebugSetMute", AsProc(DebugRuntimeMute));
  MuteDebugOutput(1);
  EXPECT_EQ(calls, (std::vector<DWORD>{11}));
  // MuteDebugOutput must not load the debug runtime itself.
  EXPECT_EQ(GetModuleHandleA("d3d9d.dll"), nullptr);
}

TEST_F(MuteDebugOutputTest, RegistrySwitchIsReadOnceAndNeedsANonZeroNumber) {
  struct Case {
    const char* description;
    void (*set)();
    std::vector<DWORD> expected;
  };
  const Case cases[] = {
      {"absent", [] {}, {11}},
      {"number 1",
       [] { SetRegistryDword(HKEY_LOCAL_MACHINE, "Software\\Direct3D", "LumagridDoNotMute", 1); },
       {}},
      {"number 0",
       [] { SetRegistryDword(HKEY_LOCAL_MACHINE, "Software\\Direct3D", "LumagridDoNotMute", 0); },
       {11}},
      {"string",
       [] {
         SetRegistryString(HKEY_LOCAL_MACHINE, "Software\\Direct3D", "LumagridDoNotMute", "1");
       },
       {11}},
  };
  // The registry and the cached switch are reset for each case so every case reads the switch
  // afresh. Only a non-zero DWORD suppresses the call; a value of 0, a string, or no value at all
  // still mutes.
  for (const Case& c : cases) {
    calls.clear();
    ResetRegistry();
    ResetMuteDebugOutput();
    c.set();
    MuteDebugOutput(1);
    EXPECT_EQ(calls, c.expected) << c.description;
  }
  // Read once: a later change has no effect.
  DeleteRegistryValue(HKEY_LOCAL_MACHINE, "Software\\Direct3D", "LumagridDoNotMute");
  calls.clear();
  MuteDebugOutput(1);
  EXPECT_EQ(calls, (std::vector<DWORD>{11}));
}

TEST_F(MuteDebugOutputTest, WithoutRuntimesDoesNothingAndSearchesAgain) {
  // With no runtime visible nothing is called. The next call searches again and, once the module
  // is visible, finds it.
  SetModuleHidden("d3d9.dll", true);
  MuteDebugOutput(1);
  EXPECT_TRUE(calls.empty());
  SetModuleHidden("d3d9.dll", false);
  MuteDebugOutput(1);
  EXPECT_EQ(calls, (std::vector<DWORD>{11}));
}

}  // namespace
