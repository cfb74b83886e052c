// The Zhangjiakou settings dialog: 34 fields under lower-case pinyin keys, every
// one mandatory for the upload trigger (button 1028).
#pragma once

#include <string>

#include "fields/FieldDialog.h"

namespace quarnet {

class CDlg_HB_ZJK : public CFieldDialog {
  public:
    CDlg_HB_ZJK();

    // Opening loads every field from the settings file in table order through
    // BindField (flag 0). Each load runs the field's edit-change handler, so
    // every key is written back, a missing one as empty, and the address and
    // coordinate checks apply to the stored values; the date checks do not.

    // 1075 jyzdzxx: a text longer than its row's form allows is refused with
    // the row's message and the last accepted text is put back. The key and m_strAddressDetail end
    // up holding what the control shows.
    void OnEnChangeJyzdzxx();
    // 1072 jd / 1073 wd: only ASCII digits and points are accepted; anything
    // else silently puts the last accepted text back, which the nested run
    // writes. A refused text is never written.
    void OnEnChangeJd();
    void OnEnChangeWd();
    // Last accepted texts, put back when a check refuses a new one.
    std::string m_strLongitude;
    std::string m_strLatitude;
    std::string m_strAddressDetail;

  private:
    void AcceptCoordinate(int id, std::string& lastAccepted);
};

}  // namespace quarnet
