/*
 * Sends the same text with colour off and on and reads it back from Pending, as Out stays null.
 */
#include "platform/console.h"

#include <gtest/gtest.h>

TEST(Console, AttributesBecomeColoursOnlyWhenAsked) {
  for (bool color : {false, true}) {
    Console c;
    c.Color = color;
    SetConsoleAttr(c, BannerAttr);
    ConsoleWrite(c, std::string_view("A\0", 2));
    SetConsoleAttr(c, NormalAttr);
    ConsoleWriteNumber(c, 18446744073709551615ull);
    ConsoleEndLine(c);
    ConsoleClose(c);
    // The NUL counts: 9+2+7+20+2+4 = 44 bytes in colour, 2+20+2 = 24 without.
    EXPECT_EQ(c.Pending, color ? std::string("\x1b[0;1;97mA\0\x1b[0;37m18446744073709551615\r\n\x1b[0m", 44)
                               : std::string("A\0"
                                             "18446744073709551615\r\n",
                                             24));
  }
}
