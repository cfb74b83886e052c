#include "regions/CDlg_HB_ZJK.h"

#include "app/QuarnetApp.h"
#include "res/Resource.h"

namespace quarnet {

CDlg_HB_ZJK::CDlg_HB_ZJK() : CFieldDialog(IDD_HB_ZJK) {}

bool CDlg_HB_ZJK::OnInitDialog() { return CFieldDialog::OnInitDialog(); }

std::span<const EventEntry> CDlg_HB_ZJK::GetMessageMap() const { return {}; }

void CQuarnetDlg::OnBnClickedZhangjiakou() {
    CDlg_HB_ZJK dlg;
    dlg.DoModal();
}

}  // namespace quarnet
