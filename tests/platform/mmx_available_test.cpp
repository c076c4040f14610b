/*
 * Tests MmxAvailable, which answers from the processor unless the DisableMMX DWORD under the
 * Direct3D key in HKEY_LOCAL_MACHINE is non-zero, and then keeps a refusal for the rest of the
 * process. Each test clears the fake registry and the cached answer both before and after it runs.
 */
#include "include/mmx_available.h"

#include <gtest/gtest.h>

#include "include/testing/mmx_available_testing.h"
#include "platform/system_info.h"
#include "platform/testing/registry_testing.h"

namespace {

constexpr const char* Direct3DKey = "Software\\Direct3D";

class MmxAvailableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetRegistry();
    ResetMmxAvailable();
  }
  void TearDown() override { SetUp(); }

  // Computes the expected answer independently: Intel architecture, a processor level of at least
  // 5, and bit 23 of EDX from CPUID leaf 1, the MMX feature flag.
  static bool ProcessorHasMmx() {
    SYSTEM_INFO info;
    GetSystemInfo(&info);
    int registers[4];
    Cpuid(registers, 1);
    return info.wProcessorArchitecture == PROCESSOR_ARCHITECTURE_INTEL &&
           info.wProcessorLevel >= 5 && (registers[3] & (1 << 23)) != 0;
  }
};

TEST_F(MmxAvailableTest, FollowsTheProcessorWithoutTheRegistryValue) {
  EXPECT_EQ(MmxAvailable(), ProcessorHasMmx());
  SetRegistryDword(HKEY_LOCAL_MACHINE, Direct3DKey, "DisableMMX", 0);
  EXPECT_EQ(MmxAvailable(), ProcessorHasMmx());
  // A string value, even "1", does not turn MMX off; only a non-zero DWORD does.
  SetRegistryString(HKEY_LOCAL_MACHINE, Direct3DKey, "DisableMMX", "1");
  EXPECT_EQ(MmxAvailable(), ProcessorHasMmx());
}

TEST_F(MmxAvailableTest, NonZeroDisableMmxSaysNoForTheRestOfTheProcess) {
  SetRegistryDword(HKEY_LOCAL_MACHINE, Direct3DKey, "DisableMMX", 2);
  EXPECT_FALSE(MmxAvailable());
  DeleteRegistryValue(HKEY_LOCAL_MACHINE, Direct3DKey, "DisableMMX");
  EXPECT_FALSE(MmxAvailable());
}

#if defined(__x86_64__)
TEST(SystemInfo, ReportsAnIntelProcessorWithMmx) {
  SYSTEM_INFO info;
  GetSystemInfo(&info);
  EXPECT_EQ(info.wProcessorArchitecture, PROCESSOR_ARCHITECTURE_INTEL);
  EXPECT_GE(info.wProcessorLevel, 6);
  EXPECT_GE(info.dwNumberOfProcessors, 1u);
  EXPECT_EQ(info.dwAllocationGranularity, 65536u);
  // The cached answer is cleared first, so this call reads the processor again.
  ResetMmxAvailable();
  EXPECT_TRUE(MmxAvailable());  // every x86-64 processor has MMX
}
#endif

}  // namespace
