// The command lines that the run hands to the command processor: its
// built-in that clears the console, and the diagnostic tools by their fixed
// paths, in the order they run. Elsewhere than on Windows the platform layer
// answers the same lines.
#pragma once

namespace commands {

inline constexpr char clearscreen[] = "CLS";
inline constexpr char systeminfo[] = "c:\\Windows\\System32\\systeminfo";
inline constexpr char ipconfig[] = "c:\\Windows\\System32\\ipconfig";
inline constexpr char getmac[] = "c:\\Windows\\System32\\getmac";
inline constexpr char netstat[] = "c:\\Windows\\System32\\netstat";

inline constexpr const char* tools[] = {systeminfo, ipconfig, getmac, netstat};

}  // namespace commands
