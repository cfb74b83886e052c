/*
 * Builds the table of regions the main dialog offers and, at compile time, turns it into the main
 * dialog's click handlers. Each entry pairs a name and a button with two functions made from its
 * dialog type: one runs that dialog modally with the main dialog's writes attached, the other
 * makes it on the heap. The application makes or takes the ActionWrites owner, shows the main
 * dialog with it and calls Finish once the dialog closes.
 */
#include "app/QuarnetApp.h"

#include <array>
#include <iterator>
#include <utility>

#include "regions/CDlgGDQY.h"
#include "regions/CDlg_FS_SD.h"
#include "regions/CDlg_HB_ZJK.h"
#include "regions/CDlg_ZJ_JH.h"
#include "res/Resource.h"
#include "settings/Config.h"
#include "settings/SettingsLocation.h"
#include "text/TextCodec.h"

namespace quarnet {
namespace {

// Constructed on the stack and run modally, owned by the main dialog, whose
// owner of writes it shares.
template <class RegionDialog>
int RunRegionDialog(CDialogEx& mainDialog) {
    RegionDialog dlg;
    // The cast holds only because the dialog passed in is a CQuarnetDlg. Attaching before DoModal
    // makes the region dialog act through the same writes as the main dialog.
    static_cast<CQuarnetDlg&>(mainDialog).Writes().Attach(dlg);
    return dlg.DoModal();
}

template <class RegionDialog>
std::unique_ptr<CDialogEx> MakeRegionDialog() {
    return std::make_unique<RegionDialog>();
}

template <class RegionDialog>
constexpr AppRegion Region(std::string_view name, int mainButton) {
    return {name, mainButton, &RunRegionDialog<RegionDialog>, &MakeRegionDialog<RegionDialog>};
}

// An entry's index here is its position in Regions() and the template argument of its click
// handler in RegionButtons.
constexpr AppRegion kRegions[] = {
    Region<CDlgGDQY>("qingyuan", IDC_QINGYUAN),
    Region<CDlg_FS_SD>("foshan", IDC_FOSHAN),
    Region<CDlg_HB_ZJK>("zhangjiakou", IDC_ZHANGJIAKOU),
    Region<CDlg_ZJ_JH>("jinhua", IDC_JINHUA),
};

// One instantiation per index, so each handler is a plain function pointer that needs no captured
// state.
template <std::size_t I>
void OnBnClickedRegion(CDialogEx& mainDialog) {
    kRegions[I].run(mainDialog);
}

template <std::size_t... I>
constexpr std::array<EventEntry, sizeof...(I)> RegionButtons(std::index_sequence<I...>) {
    // The pack expands to one entry per region; four regions give indices 0 to 3, each tying a
    // click on that region's button to its handler.
    return {EventEntry{Notify::BnClicked, kRegions[I].mainButton, &OnBnClickedRegion<I>}...};
}

// A path is shown, never stored: a character that GBK lacks shows as "?".
std::string GbkForShow(std::string_view utf8) {
    std::string gbk;
    for (std::size_t at = 0; at < utf8.size();) {
        // Converting one UTF-8 character at a time means only the characters GBK lacks become "?",
        // and every other character of the path is kept.
        const std::size_t length = Utf8CharLength(utf8, at);
        gbk += Utf8ToGbk(utf8.substr(at, length)).value_or("?");
        at += length;
    }
    return gbk;
}

constexpr auto kMainDialogEvents = RegionButtons(std::make_index_sequence<std::size(kRegions)>());

}  // namespace

std::span<const AppRegion> Regions() {
    return kRegions;
}

const AppRegion* FindRegion(std::string_view name) {
    for (const AppRegion& region : kRegions) {
        if (region.name == name) return &region;
    }
    return nullptr;
}

int CQuarnetApp::PlayedReplayStatus() const {
    // Gives 1 only when there are writes and they report a failed access. Before InitInstance,
    // with no writes given, writes_ is null and the status is 0.
    return writes_ != nullptr && writes_->AccessFailed() ? 1 : 0;
}

CQuarnetDlg::CQuarnetDlg(ActionWrites& writes)
    : CDialogEx(DialogResourceOf(IDD_QUARNET_DIALOG)), writes_(writes) {
    // The dialog keeps a reference to `writes`, so the writes must outlive it.
    SetActions(&writes_.DialogActions());
}

std::string SettingsFileLine(const std::string& absolutePathUtf8, bool readByMonitoringSystem) {
    std::string line = "设置文件："_gbk;
    // An empty path means the full path could not be found, and the line names the file in the
    // current folder instead.
    line += absolutePathUtf8.empty() ? "当前文件夹中的Quarnet.ini（无法取得完整路径）"_gbk
                                     : GbkForShow(absolutePathUtf8);
    if (!readByMonitoringSystem) {
        line += "　注意：监控系统只读取"_gbk;
        line += kMonitoredSettingsFile;
        line += "，这里的修改不会被上传。"_gbk;
    }
    return line;
}

bool CQuarnetDlg::OnInitDialog() {
    // The base initialisation runs first, so the controls exist before their text and colour are
    // set.
    const bool result = CDialogEx::OnInitDialog();
    const bool monitored = MonitoringSystemReadsSettingsFile();
    SetWindowText(IDC_SETTINGS_FILE, SettingsFileLine(SettingsFileAbsolutePath(), monitored));
    SetWarningColor(IDC_SETTINGS_FILE, !monitored);
    return result;
}

std::span<const EventEntry> CQuarnetDlg::GetMessageMap() const {
    return kMainDialogEvents;
}

bool CQuarnetApp::InitInstance() {
    CWinApp::InitInstance();
    // With no writes given to the constructor, own_ holds the owner for the rest of the
    // application's life.
    if (writes_ == nullptr) writes_ = &own_.emplace();
    SetRegistryKey("Local AppWizard-Generated Applications");
    CQuarnetDlg dlg(*writes_);
    // m_pMainWnd points at this stack dialog only while it runs, and is cleared before `dlg` goes
    // out of scope.
    m_pMainWnd = &dlg;
    dlg.DoModal();
    m_pMainWnd = nullptr;
    // Runs only after the dialog has closed, so writes still pending are applied once.
    writes_->Finish();
    return false;
}

}  // namespace quarnet
