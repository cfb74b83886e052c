// The application object that a front end's entry point starts.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/Dialog.h"

namespace quarnet {

// A row of the application's region table: the region as `open` names it, the main dialog's button
// that opens it, and how that button runs the region's dialog from the main dialog, whose owner of
// writes the region's dialog shares (returns its DoModal result). The
// application owns the table; the replay player and quarnet-cli only read it.
struct AppRegion {
    std::string_view name;
    int mainButton;
    int (*run)(CDialogEx& mainDialog);
    // The region's dialog, constructed but not run: what it is made of.
    std::unique_ptr<CDialogEx> (*make)();
};

class CWinApp {
  public:
    virtual ~CWinApp() = default;
    // Runs once at start; returning false ends the process.
    virtual bool InitInstance() { return true; }
    // Kept for the application's start-up sequence; nothing is stored in a
    // registry, all data goes to the settings file.
    void SetRegistryKey(const std::string& key) { registryKey_ = key; }
    const std::string& RegistryKey() const { return registryKey_; }

    CDialogEx* m_pMainWnd = nullptr;

  private:
    std::string registryKey_;
};

}  // namespace quarnet
