/*
 * Gathers the Foshan/Yunfu/Huizhou/Maoming/Heyuan dialog's tables: twenty-seven field rows in
 * loading order, an event map adding upload button 1018, and opening checks derived from the rows.
 * Shared station rows mix with local rows that carry a form and a refusal message, and with bare
 * id-and-key rows such as Company or JYJNum that carry no form. The bundle goes, with the Foshan
 * city list, to the date-aware dialog base.
 */
#include "regions/CDlg_FS_SD.h"

#include "fields/FieldTable.h"
#include "fields/UploadTrigger.h"
#include "res/Resource.h"

namespace quarnet {
namespace {

constexpr FieldRow kCityCodeField{.id = 1000,
                                  .key = "CityCode",
                                  .form = DigitCount(6, 6),
                                  .refused = "城市区划编码长度不对"_gbk,
                                  .opening = 4};
constexpr FieldRow kTownCodeField{.id = 1017,
                                  .key = "TownCode",
                                  .form = DigitCount(7),
                                  .refused = "乡镇街区划编码长度不对"_gbk,
                                  .opening = 6};
// Stored text is GBK, where a Chinese character takes two bytes, so 50 bytes hold at most 25 such
// characters; a Qingyuan name of 26 or more fails here.
constexpr FieldRow kStationNameField{.id = 1002,
                                     .key = "StationName",
                                     .form = UpToBytes(50),
                                     .refused = "油站名称长度超出"_gbk,
                                     .opening = 1};
// The leading number may not exceed the limit; there is no lower bound.
constexpr FieldRow kScaleField{.id = 1011,
                               .key = "Scale",
                               .form = NumberUpTo(10),
                               .refused = "年经营规模超出数值范围"_gbk,
                               .opening = 7};
// Read the same way as Scale: a leading 30 passes, 31 is refused.
constexpr FieldRow kOwnerTypeField{.id = 1012,
                                   .key = "OwnerType",
                                   .form = NumberUpTo(30),
                                   .refused = "所有制情况超出数值范围"_gbk,
                                   .opening = 8};

// In loading order.
constexpr FieldRow kFoshanFields[] = {
    kCityCodeField,
    WithRule(kAreaCodeField, DigitCount(6, 6), "区县区划编码长度不对"_gbk, 5),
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
    kScaleField,
    kOwnerTypeField,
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

constexpr auto kOpeningChecks = OpeningChecks<kFoshanFields>();

const RegionTables kFoshan{kFoshanFields, kFoshanEvents, kOpeningChecks, kFoshanCities};

}  // namespace

// DialogResourceOf throws std::out_of_range if IDD_FS_SD names no registered resource, so that
// resource must stay in the list.
CDlg_FS_SD::CDlg_FS_SD() : CEstDateDialog(DialogResourceOf(IDD_FS_SD), kFoshan) {}

}  // namespace quarnet
