// The application object and its main dialog, from which the operator picks
// a region.
#pragma once

#include "platform/App.h"
#include "platform/Dialog.h"

namespace quarnet {

class CQuarnetDlg : public CDialogEx {
public:
    CQuarnetDlg();
    bool OnInitDialog() override;
    std::span<const EventEntry> GetMessageMap() const override;

    // One per region button; each runs that region's dialog modally and is
    // defined with the dialog class it constructs.
    void OnBnClickedFoshan();
    void OnBnClickedJinhua();
    void OnBnClickedZhangjiakou();
    void OnBnClickedQingyuan();
};

class CQuarnetApp : public CWinApp {
public:
    // Runs the main dialog modally as the main window; returns false so the
    // process ends when it closes.
    bool InitInstance() override;
};

// Main dialog buttons.
inline constexpr int IDC_FOSHAN = 1019;
inline constexpr int IDC_JINHUA = 1020;
inline constexpr int IDC_ZHANGJIAKOU = 1040;
inline constexpr int IDC_QINGYUAN = 1028;

}  // namespace quarnet
