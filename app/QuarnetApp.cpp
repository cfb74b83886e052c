#include "app/QuarnetApp.h"

#include "fields/ActionWrites.h"
#include "res/Resource.h"

namespace quarnet {
namespace {

constexpr EventEntry kMainDialogEvents[] = {
    {Notify::BnClicked, IDC_FOSHAN, Route<&CQuarnetDlg::OnBnClickedFoshan>},
    {Notify::BnClicked, IDC_JINHUA, Route<&CQuarnetDlg::OnBnClickedJinhua>},
    {Notify::BnClicked, IDC_ZHANGJIAKOU, Route<&CQuarnetDlg::OnBnClickedZhangjiakou>},
    {Notify::BnClicked, IDC_QINGYUAN, Route<&CQuarnetDlg::OnBnClickedQingyuan>},
};

}  // namespace

CQuarnetDlg::CQuarnetDlg() : CDialogEx(IDD_QUARNET_DIALOG) {}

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
