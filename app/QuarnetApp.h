// The application object and its main dialog, from which the operator picks
// a region.
#pragma once

#include <span>
#include <string>

#include "platform/App.h"
#include "platform/Dialog.h"
#include "platform/Replay.h"

namespace quarnet {

class CQuarnetDlg : public CDialogEx {
  public:
    CQuarnetDlg();
    // Names the settings file under the buttons: the tool started from
    // another folder edits a file that the monitoring system never reads.
    bool OnInitDialog() override;
    // One click handler per region button, from Regions(): each runs that
    // region's dialog modally.
    std::span<const EventEntry> GetMessageMap() const override;
};

class CQuarnetApp : public CWinApp {
  public:
    // Runs the main dialog modally as the main window; returns false so the
    // process ends when it closes.
    bool InitInstance() override;
};

// The regions the main dialog offers, in the order a replay's `open` lists
// them: the main dialog, the replay player and the screenshot tours read it.
std::span<const AppRegion> Regions();
// The region of that name, or nullptr.
const AppRegion* FindRegion(std::string_view name);

// The exit status of a replay that was played to its end: 1 when a read or
// write of the settings file failed during it, so that an unattended entry
// knows that not everything was saved; 0 otherwise.
int PlayedReplayStatus();

// Main dialog buttons.
inline constexpr int IDC_FOSHAN = 1019;
inline constexpr int IDC_JINHUA = 1020;
inline constexpr int IDC_ZHANGJIAKOU = 1040;
inline constexpr int IDC_QINGYUAN = 1028;
// The line under the buttons that names the settings file.
inline constexpr int IDC_SETTINGS_FILE = 1041;

// What that line says (GBK): the full path of the settings file that the tool
// edits, and where the monitoring system would not read it, where it reads
// from instead.
std::string SettingsFileLine(const std::string& absolutePathUtf8, bool readByMonitoringSystem);

}  // namespace quarnet
