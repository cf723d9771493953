/*
 * Puts DOS error codes into words in two separate ways: ExplainDosError writes console text from a
 * table, DosCodeReason returns a short phrase from a switch. The two share no data, so a code
 * added to one still gets the other's fallback: 6 is "Invalid handle" on the console but "error 6"
 * as a reason.
 */
#include "run/explain.h"

#include "run/printable.h"

namespace {
struct Explanation {
  int Code;
  const char* Text;
};

constexpr Explanation kExplanations[] = {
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
};
}  // namespace

void ExplainDosError(Console& console, int code, const std::string& input_file_name) {
  // Handled ahead of the table because its text goes on with a file name.
  if (code == 2) {
    ConsoleWrite(console, "File not found (exist) ! ");
    ConsoleWrite(console, PrintableName(input_file_name));
    return;
  }
  for (const Explanation& e : kExplanations) {
    if (e.Code == code) {
      ConsoleWrite(console, e.Text);
      return;
    }
  }
  ConsoleWrite(console, "Unknown: ");
  ConsoleWriteNumber(console, static_cast<unsigned>(code));
}

std::string DosCodeReason(int code) {
  switch (code) {
    case 2:
      return "file not found";
    case 3:
      return "path not found";
    case 4:
      return "too many open files";
    case 5:
      return "access denied";
    case 8:
      return "not enough memory";
    case 150:
      return "disk is write protected";
    case 152:
      return "drive not ready";
    default:
      return "error " + std::to_string(code);
  }
}
