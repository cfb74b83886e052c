#include "app/QuarnetApp.h"

#include <array>
#include <iterator>
#include <utility>

#include "fields/ActionWrites.h"
#include "regions/CDlgGDQY.h"
#include "regions/CDlg_FS_SD.h"
#include "regions/CDlg_HB_ZJK.h"
#include "regions/CDlg_ZJ_JH.h"
#include "res/Resource.h"
#include "settings/Config.h"

namespace quarnet {
namespace {

// Constructed on the stack and run modally, owned by the main dialog.
template <class RegionDialog>
int RunRegionDialog() {
    RegionDialog dlg;
    return dlg.DoModal();
}

template <class RegionDialog>
std::unique_ptr<CDialogEx> MakeRegionDialog() {
    return std::make_unique<RegionDialog>();
}

template <class RegionDialog>
constexpr ReplayRegion Region(std::string_view name, int mainButton) {
    return {name, mainButton, &RunRegionDialog<RegionDialog>, &MakeRegionDialog<RegionDialog>};
}

constexpr ReplayRegion kRegions[] = {
    Region<CDlgGDQY>("qingyuan", IDC_QINGYUAN),
    Region<CDlg_FS_SD>("foshan", IDC_FOSHAN),
    Region<CDlg_HB_ZJK>("zhangjiakou", IDC_ZHANGJIAKOU),
    Region<CDlg_ZJ_JH>("jinhua", IDC_JINHUA),
};

template <std::size_t I>
void OnBnClickedRegion(CDialogEx&) {
    kRegions[I].run();
}

template <std::size_t... I>
constexpr std::array<EventEntry, sizeof...(I)> RegionButtons(std::index_sequence<I...>) {
    return {EventEntry{Notify::BnClicked, kRegions[I].mainButton, &OnBnClickedRegion<I>}...};
}

constexpr auto kMainDialogEvents = RegionButtons(std::make_index_sequence<std::size(kRegions)>());

}  // namespace

std::span<const ReplayRegion> Regions() {
    return kRegions;
}

const ReplayRegion* FindRegion(std::string_view name) {
    for (const ReplayRegion& region : kRegions) {
        if (region.name == name) return &region;
    }
    return nullptr;
}

int PlayedReplayStatus() {
    return SettingsAccessFailed() ? 1 : 0;
}

CQuarnetDlg::CQuarnetDlg() : CDialogEx(kDialog102) {}

bool CQuarnetDlg::OnInitDialog() {
    return CDialogEx::OnInitDialog();
}

std::span<const EventEntry> CQuarnetDlg::GetMessageMap() const {
    return kMainDialogEvents;
}

bool CQuarnetApp::InitInstance() {
    CWinApp::InitInstance();
    ActionWrites writes;
    SetRegistryKey("Local AppWizard-Generated Applications");
    CQuarnetDlg dlg;
    m_pMainWnd = &dlg;
    dlg.DoModal();
    m_pMainWnd = nullptr;
    return false;
}

}  // namespace quarnet
