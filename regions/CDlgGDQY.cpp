#include "regions/CDlgGDQY.h"

#include "fields/UploadTrigger.h"
#include "res/Resource.h"

namespace quarnet {
namespace {

constexpr BoundField kQingyuanFields[] = {
    {1001, "AreaCode"}, {1002, "StationName"}, {1029, "JYZJC"},
    {1030, "JYZTYPE"},  {1031, "CREDITCODE"},  {1032, "ESTDATE"},
    {1033, "UNAME"},    {1034, "UCONTACT"},    {1006, "Address"},
    {1004, "Lon"},      {1005, "Lat"},         {1007, "Contact"},
    {1008, "Phone"},    {1035, "GASCAPACITY"}, {1036, "DIESELCAPACITY"},
    {1037, "GASSALES"}, {1038, "DIESELS"},
};

constexpr EventEntry kQingyuanEvents[] = {
    {Notify::EnChange, 1001, Route<&OnEnChangeAreaCode>},
    {Notify::BnClicked, 1018, Route<&OnTriggerUpload>},
    {Notify::EnChange, 1002, Route<&CDlgGDQY::OnEnChangeStationName>},
    {Notify::EnChange, 1029, Route<&OnEnChangeShortName>},
    {Notify::EnChange, 1030, Route<&OnEnChangeStationType>},
    {Notify::EnChange, 1031, Route<&OnEnChangeCreditCode>},
    {Notify::EnChange, 1032, Route<&OnEnChangeEstDate>},
    {Notify::EnChange, 1033, Route<&OnEnChangeUName>},
    {Notify::EnChange, 1034, Route<&OnEnChangeUContact>},
    {Notify::EnChange, 1006, Route<&OnEnChangeAddress>},
    {Notify::EnChange, 1004, Route<&OnEnChangeLon>},
    {Notify::EnChange, 1005, Route<&OnEnChangeLat>},
    {Notify::EnChange, 1007, Route<&OnEnChangeContact>},
    {Notify::EnChange, 1008, Route<&OnEnChangePhone>},
    {Notify::EnChange, 1035, Route<&OnEnChangeGasCapacity>},
    {Notify::EnChange, 1036, Route<&OnEnChangeDieselCapacity>},
    {Notify::EnChange, 1037, Route<&OnEnChangeGasSales>},
    {Notify::EnChange, 1038, Route<&OnEnChangeDieselSales>},
    {Notify::EnKillFocus, 1001, Route<&CDlgGDQY::OnEnKillfocusAreaCode>},
    {Notify::EnKillFocus, 1032, Route<&OnEnKillfocusEstDate>},
};

}  // namespace

CDlgGDQY::CDlgGDQY() : CEstDateDialog(kDialog133) {}

bool CDlgGDQY::OnInitDialog() {
    CEstDateDialog::OnInitDialog();
    LoadFields(*this, kQingyuanFields);
    OnEnChangeStationName();
    OnEnChangeShortName(*this);
    OnEnKillfocusEstDate(*this);
    OnEnKillfocusAreaCode();
    return true;
}

std::span<const EventEntry> CDlgGDQY::GetMessageMap() const {
    return kQingyuanEvents;
}

void CDlgGDQY::OnEnChangeStationName() {
    WriteItemUpTo(*this, 1002, "StationName", 100, "油站名称长度超出"_gbk);
}

void CDlgGDQY::OnEnKillfocusAreaCode() {
    ClearUnlessLengthIn(*this, 1001, 6, 6, "区划编码长度不对"_gbk);
}

}  // namespace quarnet
