/*
 * Checks the result buffer, a reference-counted COM-style object that owns a block of bytes.
 * CreateResultBuffer hands it out with one reference, QueryInterface answers IUnknown and the
 * buffer's own identifier, and the last Release frees it. It also pins the numeric values of the
 * result codes that callers compare against.
 */
#include "include/result_buffer.h"

#include <gtest/gtest.h>

#include "include/result_codes.h"

namespace {

TEST(ResultBuffer, CodesHaveTheirDocumentedValues) {
  // Pinned as literal numbers, so a changed definition in result_codes.h fails here.
  EXPECT_EQ(static_cast<DWORD>(D3DERR_INVALIDCALL), 0x8876086Cu);
  EXPECT_EQ(static_cast<DWORD>(D3DERR_NOTAVAILABLE), 0x8876086Au);
  EXPECT_EQ(static_cast<DWORD>(D3DERR_DEVICELOST), 0x88760868u);
  EXPECT_EQ(static_cast<DWORD>(ResultBadSource), 0x88760B59u);
  EXPECT_EQ(static_cast<DWORD>(E_NOINTERFACE), 0x80004002u);
}

TEST(ResultBuffer, HoldsABlockOfTheRequestedSize) {
  ResultBuffer* buffer = nullptr;
  ASSERT_EQ(CreateResultBuffer(64, &buffer), S_OK);
  ASSERT_NE(buffer, nullptr);
  EXPECT_EQ(buffer->GetSize(), 64u);
  ASSERT_NE(buffer->GetData(), nullptr);
  std::memset(buffer->GetData(), 0xAB, 64);
  EXPECT_EQ(buffer->Release(), 0u);
}

TEST(ResultBuffer, SizeZeroIsValid) {
  ResultBuffer* buffer = nullptr;
  ASSERT_EQ(CreateResultBuffer(0, &buffer), S_OK);
  EXPECT_EQ(buffer->GetSize(), 0u);
  buffer->Release();
}

TEST(ResultBuffer, NullOutPlaceIsAnInvalidCall) {
  EXPECT_EQ(CreateResultBuffer(16, nullptr), D3DERR_INVALIDCALL);
}

TEST(ResultBuffer, AnswersItsTwoIdentifiersOnly) {
  ResultBuffer* buffer = nullptr;
  ASSERT_EQ(CreateResultBuffer(4, &buffer), S_OK);
  for (const IID& id : {IID_IUnknown, IID_ResultBuffer}) {
    void* answer = nullptr;
    EXPECT_EQ(buffer->QueryInterface(id, &answer), S_OK);
    // Both identifiers yield the same IUnknown pointer, and each success adds a reference: 1 + 2 =
    // 3, so the release below leaves 2.
    EXPECT_EQ(answer, static_cast<IUnknown*>(buffer));
  }
  EXPECT_EQ(buffer->Release(), 2u);

  const IID other = {0x932E6A7E, 0xC68E, 0x45DD, {0xA7, 0xBF, 0x53, 0xD1, 0x9C, 0x86, 0xDB, 0x1E}};
  void* answer = buffer;
  EXPECT_EQ(buffer->QueryInterface(other, &answer), E_NOINTERFACE);
  // A refused query clears the out pointer even though it held a value before.
  EXPECT_EQ(answer, nullptr);
  // Neither failed query takes a reference, which is why the releases below count down from 2.
  EXPECT_EQ(buffer->QueryInterface(IID_IUnknown, nullptr), E_POINTER);
  EXPECT_EQ(buffer->Release(), 1u);
  EXPECT_EQ(buffer->Release(), 0u);
}

TEST(ResultBuffer, ReferenceCountsUpAndDown) {
  ResultBuffer* buffer = nullptr;
  ASSERT_EQ(CreateResultBuffer(8, &buffer), S_OK);
  EXPECT_EQ(buffer->AddRef(), 2u);
  EXPECT_EQ(buffer->AddRef(), 3u);
  EXPECT_EQ(buffer->Release(), 2u);
  EXPECT_EQ(buffer->Release(), 1u);
  EXPECT_EQ(buffer->Release(), 0u);  // the sanitizer build checks that the block is freed
}

}  // namespace
