// The application object and its main dialog, from which the operator picks
// a region.
#pragma once

#include <optional>
#include <span>
#include <string>

#include "fields/ActionWrites.h"
#include "platform/App.h"
#include "platform/Dialog.h"
#include "platform/Replay.h"
#include "res/Resource.h"

namespace quarnet {

class CQuarnetDlg : public CDialogEx {
  public:
    // Its actions, and those of the region dialogs it runs, are `writes`'.
    explicit CQuarnetDlg(ActionWrites& writes);
    // Names the settings file under the buttons: the tool started from
    // another folder edits a file that the monitoring system never reads.
    bool OnInitDialog() override;
    // One click handler per region button, from Regions(): each runs that
    // region's dialog modally.
    std::span<const EventEntry> GetMessageMap() const override;
    ActionWrites& Writes() const { return writes_; }

  private:
    ActionWrites& writes_;
};

class CQuarnetApp : public CWinApp {
  public:
    CQuarnetApp() = default;
    // Runs with `writes` (a dry run's, say) instead of an owner of its own.
    explicit CQuarnetApp(ActionWrites& writes) : writes_(&writes) {}

    // Makes the owner of the settings writes (unless one was given), runs the
    // main dialog modally as the main window with it, and applies what is
    // left; returns false so the process ends when it closes.
    bool InitInstance() override;

    // The exit status of a replay that was played to its end: 1 when a read
    // or write of the settings file failed during it, so that an unattended
    // entry knows that not everything was saved; 0 otherwise.
    int PlayedReplayStatus() const;

  private:
    std::optional<ActionWrites> own_;
    ActionWrites* writes_ = nullptr;
};

// The regions the main dialog offers, in the order a replay's `open` lists
// them: the main dialog, the replay player and the screenshot tours read it.
std::span<const AppRegion> Regions();
// The region of that name, or nullptr.
const AppRegion* FindRegion(std::string_view name);

// What that line says (GBK): the full path of the settings file that the tool
// edits, and where the monitoring system would not read it, where it reads
// from instead.
std::string SettingsFileLine(const std::string& absolutePathUtf8, bool readByMonitoringSystem);

}  // namespace quarnet
