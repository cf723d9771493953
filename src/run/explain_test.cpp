/*
 * Runs ExplainDosError on listed codes and on two unlisted ones, and compares the console's
 * pending text exactly, blanks and punctuation included.
 */
#include "run/explain.h"

#include <gtest/gtest.h>

TEST(ExplainDosError, EveryCode) {
  struct Case {
    int Code;
    const char* Want;
  } cases[] = {
      {2, "File not found (exist) ! in.txt"},
      {3, "Path not found (exist) !"},
      {4, "To many open files !"},
      {5, "Access denied"},
      {6, "Invalid handle"},
      {8, "Not enough memory"},
      {10, "Invalid environment"},
      {11, "Invalid format"},
      {15, "Invalid Diskdrive"},
      {18, "No more files found"},
      {150, "Disk is write protected !"},
      {152, "DiskDrive not ready (empty) !"},
      {12, "Unknown: 12"},
      {1005, "Unknown: 1005"},
  };
  for (const Case& c : cases) {
    // Each row needs a new console, since successive writes add up in Pending.
    Console console;
    ExplainDosError(console, c.Code, "in.txt");
    EXPECT_EQ(console.Pending, c.Want);
  }
  // With an empty name the text simply ends in its blank.
  Console no_name;
  ExplainDosError(no_name, 2, "");
  EXPECT_EQ(no_name.Pending, "File not found (exist) ! ");
}
