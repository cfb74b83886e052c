#pragma once

#include "fields/FieldRegistry.h"

namespace quarnet {

class CDlgGDQY : public CFieldDialog {
public:
    CDlgGDQY();
    bool OnInitDialog() override;
    std::span<const EventEntry> GetMessageMap() const override;
};

}  // namespace quarnet
