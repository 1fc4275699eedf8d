// The password scramble: each GBK byte XOR the length in bytes.

#include "core/services/Gbk.h"
#include "core/services/ScrambleText.h"

#include <gtest/gtest.h>

namespace {

// Each case checks, in order: the GBK bytes themselves; that every scrambled byte equals its GBK
// byte XOR the byte count; that scrambleBytes undoes the scramble; and that unscramblePassword
// returns the original text.
TEST(ScrambleText, xorsEveryByteWithTheLengthInGbkBytes)
{
    const struct
    {
        QString password;
        QByteArray gbk;
    } cases[] = {
        {QStringLiteral("abc123"), QByteArray("abc123")},
        // Four characters, eight GBK bytes: the key is 8, not 4.
        {QStringLiteral("密码ab"), QByteArray("\xC3\xDC\xC2\xEB"
                                              "ab")},
        {QStringLiteral("口令"), QByteArray("\xBF\xDA\xC1\xEE")},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(core::toGbk(c.password), c.gbk);
        const QByteArray scrambled = core::scramblePassword(c.password);
        ASSERT_EQ(scrambled.size(), c.gbk.size());
        for (qsizetype i = 0; i < scrambled.size(); ++i)
            EXPECT_EQ(uchar(scrambled[i]), uchar(c.gbk[i]) ^ uchar(c.gbk.size()))
                << c.password.toStdString() << " byte " << i;
        // XOR with the same key twice restores the input. The key depends only on the length,
        // which scrambling leaves unchanged.
        EXPECT_EQ(core::scrambleBytes(scrambled), c.gbk);
        EXPECT_EQ(core::unscramblePassword(scrambled), c.password);
    }
}

TEST(ScrambleText, sixBytesAreXoredWithSixAndEmptyStaysEmpty)
{
    // '1' is 0x31, and 0x31 XOR 6 is 0x37, which is '7'. Likewise '2' gives '4', so "123456"
    // becomes "745230".
    EXPECT_EQ(core::scramblePassword(QStringLiteral("123456")), QByteArray("745230"));
    EXPECT_TRUE(core::scramblePassword(QString()).isEmpty());
    EXPECT_EQ(core::unscramblePassword(QByteArray()), QString());
}

// A byte past 255 in length wraps: 256 bytes scramble with 0 and stay as they are.
TEST(ScrambleText, theKeyIsTheLengthModulo256)
{
    const QByteArray bytes(256, 'a');
    EXPECT_EQ(core::scrambleBytes(bytes), bytes);
    // 257 mod 256 is 1, so every 'a' (0x61) becomes 0x60.
    EXPECT_EQ(core::scrambleBytes(QByteArray(257, 'a')), QByteArray(257, char('a' ^ 1)));
}

TEST(Gbk, textGbkCannotHoldBecomesAQuestionMarkAndBadBytesAReplacement)
{
    // A character outside GBK, even one that takes two UTF-16 units, becomes a single '?'. An
    // undecodable byte becomes U+FFFD.
    EXPECT_EQ(core::toGbk(QStringLiteral("a\U0001F600b")), QByteArray("a?b"));
    EXPECT_EQ(core::fromGbk(QByteArray("a\xFF"
                                       "b")),
              QStringLiteral("a\uFFFDb"));
}

} // namespace
