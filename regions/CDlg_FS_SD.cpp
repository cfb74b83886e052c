#include "regions/CDlg_FS_SD.h"

#include <algorithm>
#include <limits>

#include "fields/LeadingNumber.h"
#include "fields/UploadTrigger.h"
#include "res/Resource.h"

namespace quarnet {
namespace {

constexpr BoundField kFoshanFields[] = {
    {1000, "CityCode"},       {1001, "AreaCode"},  {1017, "TownCode"},     {1002, "StationName"},
    {1003, "Company"},        {1004, "Lon"},       {1005, "Lat"},          {1006, "Address"},
    {1007, "Contact"},        {1008, "Phone"},     {1009, "JYJNum"},       {1010, "JYQNum"},
    {1011, "Scale"},          {1012, "OwnerType"}, {1014, "Manufacturer"}, {1016, "OperateStaff"},
    {1019, "YWSJHM"},         {1029, "JYZJC"},     {1030, "JYZTYPE"},      {1031, "CREDITCODE"},
    {1032, "ESTDATE"},        {1033, "UNAME"},     {1034, "UCONTACT"},     {1035, "GASCAPACITY"},
    {1036, "DIESELCAPACITY"}, {1037, "GASSALES"},  {1038, "DIESELS"},
};

constexpr EventEntry kFoshanEvents[] = {
    {Notify::EnChange, 1000, Route<&CDlg_FS_SD::OnEnChangeCityCode>},
    {Notify::EnChange, 1002, Route<&CDlg_FS_SD::OnEnChangeStationName>},
    {Notify::EnChange, 1003, Route<&CDlg_FS_SD::OnEnChangeCompany>},
    {Notify::EnChange, 1009, Route<&CDlg_FS_SD::OnEnChangeJYJNum>},
    {Notify::EnChange, 1010, Route<&CDlg_FS_SD::OnEnChangeJYQNum>},
    {Notify::EnChange, 1011, Route<&CDlg_FS_SD::OnEnChangeScale>},
    {Notify::EnChange, 1012, Route<&CDlg_FS_SD::OnEnChangeOwnerType>},
    {Notify::EnChange, 1014, Route<&CDlg_FS_SD::OnEnChangeManufacturer>},
    {Notify::EnChange, 1016, Route<&CDlg_FS_SD::OnEnChangeOperateStaff>},
    {Notify::EnChange, 1017, Route<&CDlg_FS_SD::OnEnChangeTownCode>},
    {Notify::EnChange, 1019, Route<&CDlg_FS_SD::OnEnChangeYWSJHM>},
    {Notify::EnChange, 1001, Route<&OnEnChangeAreaCode>},
    {Notify::EnChange, 1004, Route<&OnEnChangeLon>},
    {Notify::EnChange, 1005, Route<&OnEnChangeLat>},
    {Notify::EnChange, 1006, Route<&OnEnChangeAddress>},
    {Notify::EnChange, 1007, Route<&OnEnChangeContact>},
    {Notify::EnChange, 1008, Route<&OnEnChangePhone>},
    {Notify::EnChange, 1029, Route<&OnEnChangeShortName>},
    {Notify::EnChange, 1030, Route<&OnEnChangeStationType>},
    {Notify::EnChange, 1031, Route<&OnEnChangeCreditCode>},
    {Notify::EnChange, 1032, Route<&OnEnChangeEstDate>},
    {Notify::EnChange, 1033, Route<&OnEnChangeUName>},
    {Notify::EnChange, 1034, Route<&OnEnChangeUContact>},
    {Notify::EnChange, 1035, Route<&OnEnChangeGasCapacity>},
    {Notify::EnChange, 1036, Route<&OnEnChangeDieselCapacity>},
    {Notify::EnChange, 1037, Route<&OnEnChangeGasSales>},
    {Notify::EnChange, 1038, Route<&OnEnChangeDieselSales>},
    {Notify::EnKillFocus, 1000, Route<&CDlg_FS_SD::OnEnKillfocusCityCode>},
    {Notify::EnKillFocus, 1001, Route<&CDlg_FS_SD::OnEnKillfocusAreaCode>},
    {Notify::EnKillFocus, 1017, Route<&CDlg_FS_SD::OnEnKillfocusTownCode>},
    {Notify::EnKillFocus, 1032, Route<&OnEnKillfocusEstDate>},
    {Notify::BnClicked, 1018, Route<&OnTriggerUpload>},
};

struct RangeField {
    int id;
    const char* key;
    std::int32_t limit;
    GbkLiteral message;
};

constexpr RangeField kScale{1011, "Scale", 10, "年经营规模超出数值范围"_gbk};
constexpr RangeField kOwnerType{1012, "OwnerType", 30, "所有制情况超出数值范围"_gbk};

void WriteUpToLimit(CFieldDialog& dialog, const RangeField& field) {
    if (LeadingNumber(GetItemString(dialog, field.id)) > field.limit) {
        dialog.MessageBox(field.message);
        BindField(dialog, field.id, "", 0);
    }
    WriteItem(dialog, field.id, field.key);
}

constexpr std::size_t kAnyLength = std::numeric_limits<std::size_t>::max();


}  // namespace


CDlg_FS_SD::CDlg_FS_SD() : CEstDateDialog(kDialog129) {}

bool CDlg_FS_SD::OnInitDialog() {
    CEstDateDialog::OnInitDialog();
    LoadFields(*this, kFoshanFields);
    OnEnChangeStationName();
    OnEnChangeShortName(*this);
    OnEnKillfocusEstDate(*this);
    OnEnKillfocusCityCode();
    OnEnKillfocusAreaCode();
    OnEnKillfocusTownCode();
    OnEnChangeScale();
    OnEnChangeOwnerType();
    return true;
}

std::span<const EventEntry> CDlg_FS_SD::GetMessageMap() const {
    return kFoshanEvents;
}

void CDlg_FS_SD::OnEnChangeCityCode() {
    WriteItem(*this, 1000, "CityCode");
}
void CDlg_FS_SD::OnEnChangeCompany() {
    WriteItem(*this, 1003, "Company");
}
void CDlg_FS_SD::OnEnChangeJYJNum() {
    WriteItem(*this, 1009, "JYJNum");
}
void CDlg_FS_SD::OnEnChangeJYQNum() {
    WriteItem(*this, 1010, "JYQNum");
}
void CDlg_FS_SD::OnEnChangeManufacturer() {
    WriteItem(*this, 1014, "Manufacturer");
}
void CDlg_FS_SD::OnEnChangeOperateStaff() {
    WriteItem(*this, 1016, "OperateStaff");
}
void CDlg_FS_SD::OnEnChangeTownCode() {
    WriteItem(*this, 1017, "TownCode");
}
void CDlg_FS_SD::OnEnChangeYWSJHM() {
    WriteItem(*this, 1019, "YWSJHM");
}

void CDlg_FS_SD::OnEnChangeStationName() {
    WriteItemUpTo(*this, 1002, "StationName", 50, "油站名称长度超出"_gbk);
}

void CDlg_FS_SD::OnEnChangeScale() {
    WriteUpToLimit(*this, kScale);
}
void CDlg_FS_SD::OnEnChangeOwnerType() {
    WriteUpToLimit(*this, kOwnerType);
}

void CDlg_FS_SD::OnEnKillfocusCityCode() {
    ClearUnlessLengthIn(*this, 1000, 6, 6, "城市区划编码长度不对"_gbk);
}
void CDlg_FS_SD::OnEnKillfocusAreaCode() {
    ClearUnlessLengthIn(*this, 1001, 6, 6, "区县区划编码长度不对"_gbk);
}
void CDlg_FS_SD::OnEnKillfocusTownCode() {
    ClearUnlessLengthIn(*this, 1017, 7, kAnyLength, "乡镇街区划编码长度不对"_gbk);
}

}  // namespace quarnet
