/*
 * Tests the module layer, meaning GetModuleHandleA, LoadLibraryA, GetProcAddress and FreeLibrary,
 * over a built-in d3d9.dll and exports registered by the tests. SetUp registers First in
 * modules_test.dll. The testing helpers can hide exports or modules, or install replacement
 * exports and new modules. ResetModuleTesting, run in TearDown and sometimes midway through a
 * test, undoes the hiding and the installed exports.
 */
#include "platform/modules.h"

#include <gtest/gtest.h>

#include "platform/testing/module_testing.h"

namespace {

// Counts calls so the test can confirm that the returned address really runs First.
int firstCalls = 0;
void First() {
  ++firstCalls;
}
void Second() {}

class Modules : public ::testing::Test {
 protected:
  void SetUp() override { RegisterModuleExport("modules_test.dll", "First", First); }
  void TearDown() override { ResetModuleTesting(); }
};

TEST_F(Modules, RuntimeIsAlwaysLoadedAndNamesIgnoreCase) {
  // The runtime is present without being loaded. Names match regardless of case and without the
  // .dll suffix, loading returns the same handle, and freeing it succeeds.
  const HMODULE runtime = GetModuleHandleA("d3d9.dll");
  ASSERT_NE(runtime, nullptr);
  EXPECT_EQ(GetModuleHandleA("D3D9.DLL"), runtime);
  EXPECT_EQ(GetModuleHandleA("d3d9"), runtime);
  EXPECT_EQ(LoadLibraryA("d3d9.dll"), runtime);
  EXPECT_TRUE(FreeLibrary(runtime));
  EXPECT_NE(GetModuleHandleA(nullptr), nullptr);
  // A module that is neither built in nor registered, such as kernel32.dll, can be neither found
  // nor loaded, and a null name is refused.
  EXPECT_EQ(GetModuleHandleA("kernel32.dll"), nullptr);
  EXPECT_EQ(LoadLibraryA("kernel32.dll"), nullptr);
  EXPECT_EQ(LoadLibraryA(nullptr), nullptr);
}

TEST_F(Modules, FindsRegisteredExports) {
  const HMODULE module = GetModuleHandleA("modules_test.dll");
  ASSERT_NE(module, nullptr);
  const FARPROC proc = GetProcAddress(module, "First");
  ASSERT_EQ(proc, First);
  proc();
  EXPECT_EQ(firstCalls, 1);
  EXPECT_EQ(GetProcAddress(module, "first"), nullptr);  // export names keep their case
  EXPECT_EQ(GetProcAddress(module, "Missing"), nullptr);
  // An ordinal passed in place of a name is refused, as are a null module and an address that is
  // not a module.
  EXPECT_EQ(GetProcAddress(module, reinterpret_cast<LPCSTR>(1)), nullptr);
  EXPECT_EQ(GetProcAddress(nullptr, "First"), nullptr);
  int notAModule = 0;
  EXPECT_EQ(GetProcAddress(reinterpret_cast<HMODULE>(&notAModule), "First"), nullptr);
}

TEST_F(Modules, HiddenExportAndHiddenModuleAreNotFound) {
  const HMODULE module = GetModuleHandleA("modules_test.dll");
  SetExportHidden("modules_test.dll", "First", true);
  EXPECT_EQ(GetProcAddress(module, "First"), nullptr);
  SetExportHidden("modules_test.dll", "First", false);
  EXPECT_EQ(GetProcAddress(module, "First"), First);

  // Hiding the runtime makes it both unfindable and unloadable until the reset.
  SetModuleHidden("d3d9.dll", true);
  EXPECT_EQ(GetModuleHandleA("d3d9.dll"), nullptr);
  EXPECT_EQ(LoadLibraryA("d3d9.dll"), nullptr);
  ResetModuleTesting();
  EXPECT_NE(GetModuleHandleA("d3d9.dll"), nullptr);
}

TEST_F(Modules, InstalledExportReplacesTheBuiltInOneUntilReset) {
  const HMODULE module = GetModuleHandleA("modules_test.dll");
  InstallExport("modules_test.dll", "First", Second);
  EXPECT_EQ(GetProcAddress(module, "First"), Second);
  ResetModuleTesting();
  EXPECT_EQ(GetProcAddress(module, "First"), First);
}

TEST_F(Modules, InstalledModuleMustBeLoadedBeforeUseAndVanishesOnReset) {
  // An installed module stays unknown to GetModuleHandleA until LoadLibraryA loads it. After
  // FreeLibrary its handle no longer resolves exports and cannot be freed again.
  InstallExport("d3d9d.dll", "DebugSetMute", Second);
  EXPECT_EQ(GetModuleHandleA("d3d9d.dll"), nullptr);
  const HMODULE debugRuntime = LoadLibraryA("d3d9d.dll");
  ASSERT_NE(debugRuntime, nullptr);
  EXPECT_EQ(GetModuleHandleA("d3d9d.dll"), debugRuntime);
  EXPECT_EQ(GetProcAddress(debugRuntime, "DebugSetMute"), Second);
  EXPECT_TRUE(FreeLibrary(debugRuntime));
  EXPECT_EQ(GetModuleHandleA("d3d9d.dll"), nullptr);
  EXPECT_EQ(GetProcAddress(debugRuntime, "DebugSetMute"), nullptr);
  EXPECT_FALSE(FreeLibrary(debugRuntime));

  // After the reset the installed module is gone, so it can no longer be loaded.
  ResetModuleTesting();
  EXPECT_EQ(LoadLibraryA("d3d9d.dll"), nullptr);
}

}  // namespace
