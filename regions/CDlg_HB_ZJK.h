#pragma once

#include "fields/FieldRegistry.h"

namespace quarnet {

class CDlg_HB_ZJK : public CFieldDialog {
public:
    CDlg_HB_ZJK();
    bool OnInitDialog() override;
    std::span<const EventEntry> GetMessageMap() const override;
};

}  // namespace quarnet
