#include "regions/CDlgGDQY.h"

#include "fields/FieldTable.h"
#include "fields/UploadTrigger.h"
#include "res/Resource.h"

namespace quarnet {
namespace {

constexpr FieldRow kStationNameField{1002, "StationName", Route<&CDlgGDQY::OnEnChangeStationName>,
                                     nullptr, UpToBytes(100)};

// In loading order.
constexpr FieldRow kQingyuanFields[] = {
    WithFocusCheck(kAreaCodeField, Route<&CDlgGDQY::OnEnKillfocusAreaCode>, DigitCount(6, 6)),
    kStationNameField,
    kShortNameField,
    kStationTypeField,
    kCreditCodeField,
    kEstDateField,
    kUNameField,
    kUContactField,
    kAddressField,
    kLonField,
    kLatField,
    kContactField,
    kPhoneField,
    kGasCapacityField,
    kDieselCapacityField,
    kGasSalesField,
    kDieselSalesField,
};

static_assert(kQingyuanFields[0].id == kAreaCodeField.id);

constexpr EventEntry kButtons[] = {{Notify::BnClicked, 1018, Route<&OnTriggerUpload>}};

constexpr auto kQingyuanEvents = FieldEvents<kQingyuanFields, kButtons>();

// Run again on the loaded values, in this order.
constexpr Handler kOpeningChecks[] = {
    Route<&CDlgGDQY::OnEnChangeStationName>,
    Route<&OnEnChangeShortName>,
    Route<&OnEnKillfocusEstDate>,
    Route<&CDlgGDQY::OnEnKillfocusAreaCode>,
};

const RegionTables kQingyuan{kQingyuanFields, kQingyuanEvents, kOpeningChecks, kQingyuanCities};

}  // namespace

CDlgGDQY::CDlgGDQY() : CEstDateDialog(DialogResourceOf(IDD_GDQY), kQingyuan) {}

void CDlgGDQY::OnEnChangeStationName() {
    WriteItemUpTo(*this, kStationNameField, "油站名称长度超出"_gbk);
}

void CDlgGDQY::OnEnKillfocusAreaCode() {
    ClearUnlessLengthIn(*this, kQingyuanFields[0], "区划编码长度不对"_gbk);
}

}  // namespace quarnet
