// The application object that a front end's entry point starts.
#pragma once

#include <string>

#include "platform/Dialog.h"

namespace quarnet {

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
