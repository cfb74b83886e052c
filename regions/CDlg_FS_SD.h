#pragma once

#include "fields/FieldRegistry.h"

namespace quarnet {

class CDlg_FS_SD : public CFieldDialog {
public:
    CDlg_FS_SD();
    bool OnInitDialog() override;
    std::span<const EventEntry> GetMessageMap() const override;
};

}  // namespace quarnet
