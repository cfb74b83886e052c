// Where the settings file is, as the operator and the monitoring system see
// it: the tool edits ./Quarnet.ini of the folder it was started in, the
// monitoring system reads C:\VR\Quarnet.ini and no other.
#pragma once

#include <string>

namespace quarnet {

// The file the monitoring system reads, in the form an operator types it.
inline constexpr const char* kMonitoredSettingsFile = "C:\\VR\\Quarnet.ini";

// The absolute path of the settings file that this process edits (UTF-8, the
// system's own separators). Empty when the current folder cannot be named
// (it was removed, or a parent may not be read).
std::string SettingsFileAbsolutePath();

// Whether the monitoring system reads the file this process edits. On
// Windows: the current folder is C:\VR, by that name in any case or by
// another name for the same folder (a junction, a mapped drive). Elsewhere
// the monitoring system does not run, so no folder is the wrong one: true.
bool MonitoringSystemReadsSettingsFile();

}  // namespace quarnet
