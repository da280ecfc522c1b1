// The hidden shell's report protocol, written by ux-shell
// (platform/programs/ux_shell.cpp) and read by ShellChannel: given
// "--status-fd N", the shell reports on descriptor N, one record a line:
//   "T\n"          it has taken the first byte of a line from its input;
//   "D" line "\n"  it has finished the line (the line's bytes without CR).
#pragma once

#include <string_view>

namespace ux {

inline constexpr std::string_view kShellStatusOption = "--status-fd";
// "--parent PID": the process the shell belongs to; when it goes, the shell
// ends everything it started, and itself.
inline constexpr std::string_view kShellParentOption = "--parent";
inline constexpr char kShellReportTaken = 'T';
inline constexpr char kShellReportFinished = 'D';
inline constexpr char kShellReportEnd = '\n';

}  // namespace ux
