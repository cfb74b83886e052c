#include "regions/CDlg_ZJ_JH.h"

#include "app/QuarnetApp.h"
#include "res/Resource.h"

namespace quarnet {

CDlg_ZJ_JH::CDlg_ZJ_JH() : CFieldDialog(IDD_ZJ_JH) {}

bool CDlg_ZJ_JH::OnInitDialog() { return CFieldDialog::OnInitDialog(); }

std::span<const EventEntry> CDlg_ZJ_JH::GetMessageMap() const { return {}; }

void CQuarnetDlg::OnBnClickedJinhua() {
    CDlg_ZJ_JH dlg;
    dlg.DoModal();
}

}  // namespace quarnet
