/*
 * Checks how PayloadBuilder lays out a comment block: a comment token, the tag, then each piece's
 * bytes packed low byte first into 32-bit tokens, with 0xAB filling spare bytes. AddPiece hands
 * back each piece's byte offset, and WriteComment checks the requested size before writing.
 */
#include "shader/payload_builder.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr std::uint32_t Tag = 0x47554244;

TEST(PayloadBuilderTest, WritesCommentTokenTagPiecesAndFiller) {
  PayloadBuilder builder(Tag);
  std::uint32_t offset = 99;
  ASSERT_EQ(builder.AddPiece("abcde", 5, PieceKeepPointer, &offset), S_OK);
  EXPECT_EQ(offset, 0u);
  ASSERT_EQ(builder.SizeInTokens(), 4u);
  std::vector<std::uint32_t> tokens(4);
  ASSERT_EQ(builder.WriteComment(tokens.data(), 0xFFFFFFFF), S_OK);
  // 'abcde' fills one token (a to d, low byte first); 'e' starts the next, whose three spare bytes
  // get 0xAB.
  EXPECT_EQ(tokens, (std::vector<std::uint32_t>{0x0003FFFE, Tag, 0x64636261, 0xABABAB65}));
}

TEST(PayloadBuilderTest, AlignsSharesAndChecksSizes) {
  PayloadBuilder builder(Tag);
  std::uint32_t a = 0, b = 0, c = 0, d = 0;
  ASSERT_EQ(builder.AddPiece("ab", PieceTextSize, PieceUnaligned, &a), S_OK);
  ASSERT_EQ(builder.AddPiece("xyz", 3, 0, &b), S_OK);  // copied: shareable, aligned
  ASSERT_EQ(builder.AddPiece("xyz", 3, PieceShareable | PieceKeepPointer, &c), S_OK);
  ASSERT_EQ(builder.AddPiece("xyz", 3, PieceKeepPointer | PieceUnaligned, &d), S_OK);
  EXPECT_EQ(a, 0u);
  // PieceTextSize takes "ab" with its zero byte, three bytes in all, so the aligned "xyz" starts
  // at 4 and the unaligned copy at 7, just after it.
  EXPECT_EQ(b, 4u);
  EXPECT_EQ(c, 4u) << "an identical shareable piece is reused";
  EXPECT_EQ(d, 7u) << "a piece without the share flag is added again";
  EXPECT_EQ(builder.AddPiece(nullptr, 4, 0, &a), E_FAIL);
  std::vector<std::uint32_t> tokens(builder.SizeInTokens() + 1, 0);
  EXPECT_EQ(builder.WriteComment(tokens.data(), builder.SizeInTokens() - 1), E_FAIL);
  EXPECT_EQ(builder.WriteComment(tokens.data(), 0x8001), E_FAIL);
  ASSERT_EQ(builder.WriteComment(tokens.data(), builder.SizeInTokens() + 1), S_OK);
  EXPECT_EQ(tokens[0], 0x0005FFFEu);
  EXPECT_EQ(tokens[2], 0xAB006261u);
  EXPECT_EQ(tokens[3], 0x787A7978u);
  EXPECT_EQ(tokens[4], 0xABAB7A79u);
  // With one token more than needed, that extra token is written as filler as well.
  EXPECT_EQ(tokens[5], 0xABABABABu);
}

}  // namespace
