/*
 * Pins the exact text of numbers, blanks included: printedNumber puts a blank or minus in front
 * and a blank behind, signedDigits omits the one behind, and numberInPicture fills the # places of
 * a picture.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "base/NumberForms.h"

namespace kaldo {
namespace {

TEST(NumberForms, IntegerAndTextForms) {
    EXPECT_EQ(printedNumber(0), " 0 ");
    EXPECT_EQ(printedNumber(5), " 5 ");
    EXPECT_EQ(printedNumber(-12), "-12 ");
    EXPECT_EQ(printedNumber(144), " 144 ");
    EXPECT_EQ(signedDigits(7), " 7");
    EXPECT_EQ(signedDigits(-3), "-3");
    // Beyond 32 bits (the web page's room in the browser's storage), in every build.
    EXPECT_EQ(signedDigits(10737418240LL), " 10737418240");
    EXPECT_EQ(printedNumber(-4294967296LL), "-4294967296 ");
    // The lowest value has no positive counterpart in 64 bits, so negating it would overflow.
    EXPECT_EQ(signedDigits(INT64_MIN), "-9223372036854775808");
}

TEST(NumberForms, Pictures) {
    struct Case {
        double value;
        const char* picture;
        const char* expected;
    };
    // Width is judged after rounding: 99.996 becomes 100.00, six characters for five places, so %
    // goes in front and no digit is cut. A minus takes a place too; -0.001 rounds to zero and
    // loses it.
    const Case cases[] = {
        {3.14159, "##.##", " 3.14"},
        {123.4, "##.##", "%123.40"},
        {27, "####", "  27"},
        {12345, "####", "%12345"},
        {5, "Z = ##  ", "Z =  5  "},
        {16, "Z = ##  ", "Z = 16  "},
        {0.004, "Solve time: ##.## Sec.", "Solve time:  0.00 Sec."},
        {0.005, "##.##", " 0.01"},
        {99.996, "##.##", "%100.00"},
        {-1.5, "##.##", "-1.50"},
        {-12.5, "##.##", "%-12.50"},
        {-0.001, "##.##", " 0.00"},
    };
    for (const Case& c : cases) EXPECT_EQ(numberInPicture(c.value, c.picture), c.expected) << c.value << " " << c.picture;
}

}  // namespace
}  // namespace kaldo
