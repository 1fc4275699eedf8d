// The amount in Chinese financial capitals printed under a document's total.
#include "core/print/CapitalAmount.h"

#include <gtest/gtest.h>

namespace {

struct Case
{
    double amount;
    const char16_t* text;
};

TEST(CapitalAmount, TableOfAmounts)
{
    const Case cases[] = {
        {0, u"零元整"},
        {0.05, u"零元零伍分"},
        {0.5, u"零元伍角整"},
        {10, u"壹拾元整"},
        {100.05, u"壹佰元零伍分"},
        {1234.5, u"壹仟贰佰叁拾肆元伍角整"},
        {1234.56, u"壹仟贰佰叁拾肆元伍角陆分"},
        {100000000, u"壹亿元整"},
        {10010.01, u"壹万零壹拾元零壹分"},
        {-1234.56, u"负壹仟贰佰叁拾肆元伍角陆分"},
        {-0.05, u"负零元零伍分"},
        // An integer part ending in 0 takes a 零 before the jiao.
        {10.5, u"壹拾元零伍角整"},
        {1000.55, u"壹仟元零伍角伍分"},
        // Zeros inside and between the groups of four.
        {1005, u"壹仟零伍元整"},
        {101000, u"壹拾万壹仟元整"}, // a group of four full digits needs no 零
        {100100, u"壹拾万零壹佰元整"},
        {120000, u"壹拾贰万元整"},
        {100010000, u"壹亿零壹万元整"},
        {1001000000, u"壹拾亿零壹佰万元整"},
        {123456789.12, u"壹亿贰仟叁佰肆拾伍万陆仟柒佰捌拾玖元壹角贰分"},
        // The third decimal is dropped, not rounded; binary fractions still give whole fen.
        {1.239, u"壹元贰角叁分"},
        {0.29, u"零元贰角玖分"},
        {19.99999, u"贰拾元整"}, // four decimals first: 19.99999 is 20.0000
        // Nothing left after the cut: no sign.
        {-0.004, u"零元整"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(print::capitalAmount(c.amount), QString::fromUtf16(c.text)) << c.amount;
}

TEST(CapitalAmount, NoTextForWhatNoMoneyColumnHolds)
{
    EXPECT_TRUE(print::capitalAmount(std::numeric_limits<double>::quiet_NaN()).isEmpty());
    EXPECT_TRUE(print::capitalAmount(1e15).isEmpty());
}

} // namespace
