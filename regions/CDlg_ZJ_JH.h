#pragma once

#include "fields/FieldRegistry.h"

namespace quarnet {

class CDlg_ZJ_JH : public CFieldDialog {
public:
    CDlg_ZJ_JH();
    bool OnInitDialog() override;
    std::span<const EventEntry> GetMessageMap() const override;
};

}  // namespace quarnet
