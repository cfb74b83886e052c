#include "regions/CDlgGDQY.h"

#include "app/QuarnetApp.h"
#include "res/Resource.h"

namespace quarnet {

CDlgGDQY::CDlgGDQY() : CFieldDialog(IDD_GDQY) {}

bool CDlgGDQY::OnInitDialog() { return CFieldDialog::OnInitDialog(); }

std::span<const EventEntry> CDlgGDQY::GetMessageMap() const { return {}; }

void CQuarnetDlg::OnBnClickedQingyuan() {
    CDlgGDQY dlg;
    dlg.DoModal();
}

}  // namespace quarnet
