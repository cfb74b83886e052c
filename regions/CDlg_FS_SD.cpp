#include "regions/CDlg_FS_SD.h"

#include <algorithm>

#include "fields/FieldTable.h"
#include "fields/UploadTrigger.h"
#include "res/Resource.h"
#include "text/LeadingNumber.h"

namespace quarnet {
namespace {

constexpr FieldRow kCityCodeField{1000, "CityCode", nullptr,
                                  Route<&CDlg_FS_SD::OnEnKillfocusCityCode>, DigitCount(6, 6)};
constexpr FieldRow kAreaCode =
    WithFocusCheck(kAreaCodeField, Route<&CDlg_FS_SD::OnEnKillfocusAreaCode>, DigitCount(6, 6));
constexpr FieldRow kTownCodeField{1017, "TownCode", nullptr,
                                  Route<&CDlg_FS_SD::OnEnKillfocusTownCode>, DigitCount(7)};
constexpr FieldRow kStationNameField{1002, "StationName", Route<&CDlg_FS_SD::OnEnChangeStationName>,
                                     nullptr, UpToBytes(50)};

// A field whose leading number may not exceed the limit of its form.
struct RangeField {
    FieldRow row;
    GbkLiteral message;
};

constexpr RangeField kScale{
    {1011, "Scale", Route<&CDlg_FS_SD::OnEnChangeScale>, nullptr, NumberUpTo(10)},
    "年经营规模超出数值范围"_gbk};
constexpr RangeField kOwnerType{
    {1012, "OwnerType", Route<&CDlg_FS_SD::OnEnChangeOwnerType>, nullptr, NumberUpTo(30)},
    "所有制情况超出数值范围"_gbk};

// In loading order.
constexpr FieldRow kFoshanFields[] = {
    kCityCodeField,
    kAreaCode,
    kTownCodeField,
    kStationNameField,
    {1003, "Company"},
    kLonField,
    kLatField,
    kAddressField,
    kContactField,
    kPhoneField,
    {1009, "JYJNum"},
    {1010, "JYQNum"},
    kScale.row,
    kOwnerType.row,
    {1014, "Manufacturer"},
    {1016, "OperateStaff"},
    {1019, "YWSJHM"},
    kShortNameField,
    kStationTypeField,
    kCreditCodeField,
    kEstDateField,
    kUNameField,
    kUContactField,
    kGasCapacityField,
    kDieselCapacityField,
    kGasSalesField,
    kDieselSalesField,
};

constexpr EventEntry kButtons[] = {{Notify::BnClicked, 1018, Route<&OnTriggerUpload>}};

constexpr auto kFoshanEvents = FieldEvents<kFoshanFields, kButtons>();

// Run again on the loaded values, in this order.
constexpr Handler kOpeningChecks[] = {
    Route<&CDlg_FS_SD::OnEnChangeStationName>,
    Route<&OnEnChangeShortName>,
    Route<&OnEnKillfocusEstDate>,
    Route<&CDlg_FS_SD::OnEnKillfocusCityCode>,
    Route<&CDlg_FS_SD::OnEnKillfocusAreaCode>,
    Route<&CDlg_FS_SD::OnEnKillfocusTownCode>,
    Route<&CDlg_FS_SD::OnEnChangeScale>,
    Route<&CDlg_FS_SD::OnEnChangeOwnerType>,
};

const RegionTables kFoshan{kFoshanFields, kFoshanEvents, kOpeningChecks, kFoshanCities};

void WriteUpToLimit(CFieldDialog& dialog, const RangeField& field) {
    if (LeadingNumber(GetItemString(dialog, field.row.id)) > field.row.form.numberLimit) {
        dialog.MessageBox(field.message);
        BindField(dialog, field.row.id, "", 0);
    }
    WriteItem(dialog, field.row.id, field.row.key);
}

}  // namespace

CDlg_FS_SD::CDlg_FS_SD() : CEstDateDialog(DialogResourceOf(IDD_FS_SD), kFoshan) {}

void CDlg_FS_SD::OnEnChangeStationName() {
    WriteItemUpTo(*this, kStationNameField, "油站名称长度超出"_gbk);
}

void CDlg_FS_SD::OnEnChangeScale() {
    WriteUpToLimit(*this, kScale);
}
void CDlg_FS_SD::OnEnChangeOwnerType() {
    WriteUpToLimit(*this, kOwnerType);
}

void CDlg_FS_SD::OnEnKillfocusCityCode() {
    ClearUnlessLengthIn(*this, kCityCodeField, "城市区划编码长度不对"_gbk);
}
void CDlg_FS_SD::OnEnKillfocusAreaCode() {
    ClearUnlessLengthIn(*this, kAreaCode, "区县区划编码长度不对"_gbk);
}
void CDlg_FS_SD::OnEnKillfocusTownCode() {
    ClearUnlessLengthIn(*this, kTownCodeField, "乡镇街区划编码长度不对"_gbk);
}

}  // namespace quarnet
