/*
 * Gathers the Qingyuan dialog's tables and hands them to the date-aware dialog base. These are
 * seventeen field rows in loading order, an event map joining each row's handler with upload
 * button 1018, and opening checks derived from the same rows. All are built at compile time and
 * bundled with the Qingyuan city list.
 */
#include "regions/CDlgGDQY.h"

#include "fields/FieldTable.h"
#include "fields/UploadTrigger.h"
#include "res/Resource.h"

namespace quarnet {
namespace {

// Up to 100 bytes here against 50 in the Foshan dialog, so a long name saved here can fail that
// dialog's check.
constexpr FieldRow kStationNameField{.id = 1002,
                                     .key = "StationName",
                                     .form = UpToBytes(100),
                                     .refused = "油站名称长度超出"_gbk,
                                     .opening = 1};

// In loading order.
constexpr FieldRow kQingyuanFields[] = {
    WithRule(kAreaCodeField, DigitCount(6, 6), "区划编码长度不对"_gbk, 4),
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

constexpr EventEntry kButtons[] = {{Notify::BnClicked, 1018, Route<&OnTriggerUpload>}};

constexpr auto kQingyuanEvents = FieldEvents<kQingyuanFields, kButtons>();

constexpr auto kOpeningChecks = OpeningChecks<kQingyuanFields>();

const RegionTables kQingyuan{kQingyuanFields, kQingyuanEvents, kOpeningChecks, kQingyuanCities};

}  // namespace

CDlgGDQY::CDlgGDQY() : CEstDateDialog(DialogResourceOf(IDD_GDQY), kQingyuan) {}

}  // namespace quarnet
