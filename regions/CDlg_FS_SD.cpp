#include "regions/CDlg_FS_SD.h"

#include "app/QuarnetApp.h"
#include "res/Resource.h"

namespace quarnet {

CDlg_FS_SD::CDlg_FS_SD() : CFieldDialog(IDD_FS_SD) {}

bool CDlg_FS_SD::OnInitDialog() { return CFieldDialog::OnInitDialog(); }

std::span<const EventEntry> CDlg_FS_SD::GetMessageMap() const { return {}; }

void CQuarnetDlg::OnBnClickedFoshan() {
    CDlg_FS_SD dlg;
    dlg.DoModal();
}

}  // namespace quarnet
