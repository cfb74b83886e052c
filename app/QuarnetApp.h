// The application object and its main dialog, from which the operator picks
// a region.
#pragma once

#include <span>

#include "platform/App.h"
#include "platform/Dialog.h"
#include "platform/Replay.h"

namespace quarnet {

class CQuarnetDlg : public CDialogEx {
  public:
    CQuarnetDlg();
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
std::span<const ReplayRegion> Regions();
// The region of that name, or nullptr.
const ReplayRegion* FindRegion(std::string_view name);

// The exit status of a replay that was played to its end: 1 when a read or
// write of the settings file failed during it, so that an unattended entry
// knows that not everything was saved; 0 otherwise.
int PlayedReplayStatus();

// Main dialog buttons.
inline constexpr int IDC_FOSHAN = 1019;
inline constexpr int IDC_JINHUA = 1020;
inline constexpr int IDC_ZHANGJIAKOU = 1040;
inline constexpr int IDC_QINGYUAN = 1028;

}  // namespace quarnet
