#include "regions/CDlg_ZJ_JH.h"

#include <algorithm>
#include <climits>
#include <string>

#include "fields/FieldTable.h"
#include "fields/StationFields.h"
#include "fields/UploadTrigger.h"
#include "platform/Calendar.h"
#include "res/Resource.h"
#include "text/LeadingNumber.h"
#include "text/TextCodec.h"

namespace quarnet {
namespace {

constexpr int kRegisterDate = 1021;
constexpr int kToken = 1026;
// registerDate is read as into a buffer of this size: a longer value names no
// date anyway.
constexpr std::size_t kRegisterDateBufferSize = 100;

void LoadRegisterDatePicker(CDlg_ZJ_JH& dialog) {
    dialog.SetDateFormat(kRegisterDate, "''yyyy'-'MM'-'dd''");
    dialog.LoadRegisterDate();
}

// In loading order; the registration date comes between the station fields
// and the credentials. The picker always shows a date, so it is not mandatory.
constexpr FieldRow kFields[] = {
    {1002, "StationName"},
    {1022, "legal"},
    {1023, "orgCode"},
    kAreaCodeField,
    kAddressField,
    kContactField,
    kPhoneField,
    kLonField,
    kLatField,
    {kRegisterDate, "registerDate", nullptr, nullptr, kDashedDateForm,
     Route<&LoadRegisterDatePicker>},
    {1024, "username"},
    {1025, "appid"},
    // A line break typed into it is not stored (the store keeps values on
    // one line), so the stored token is the typed lines joined.
    {kToken, "token"},
};
constexpr const FieldRow& kTokenField = kFields[std::size(kFields) - 1];
static_assert(kTokenField.id == kToken);
constexpr const FieldRow& kRegisterDateField = kFields[9];
static_assert(kRegisterDateField.id == kRegisterDate);

constexpr EventEntry kOthers[] = {
    {Notify::DtnDateTimeChange, kRegisterDate, Route<&CDlg_ZJ_JH::OnDtnDatetimechangeRegisterDate>},
    {Notify::BnClicked, 1027, Route<&CDlg_ZJ_JH::OnBnClickedClearToken>},
    {Notify::BnClicked, 1018, Route<&CDlg_ZJ_JH::OnBnClickedTriggerUpload>},
};

constexpr auto kEvents = FieldEvents<kFields, kOthers>();

const RegionTables kJinhua{kFields, kEvents, {}, kJinhuaCities};

struct DateTexts {
    std::string_view year, month, day;
};

DateTexts SplitRegisterDate(std::string_view stored) {
    const std::size_t firstDash = stored.find('-');
    const std::string_view rest =
        firstDash == std::string_view::npos ? stored : stored.substr(firstDash + 1);
    const std::size_t dash = rest.find('-');
    if (dash == std::string_view::npos) return {stored.substr(0, 4), {}, rest};
    return {stored.substr(0, 4), rest.substr(0, dash), rest.substr(dash + 1)};
}

}  // namespace

std::optional<CalendarDate> StoredRegisterDate(std::string_view stored) {
    const DateTexts texts = SplitRegisterDate(stored);
    const int year = LeadingNumber(texts.year);
    const int month = LeadingNumber(texts.month);
    const int day = LeadingNumber(texts.day);
    if (year <= 1900 || month < 1 || month > 12 || day < 1 || day > 31) return std::nullopt;
    return LocalMidnight(year, month, day);
}

CDlg_ZJ_JH::CDlg_ZJ_JH() : CFieldDialog(DialogResourceOf(IDD_ZJ_JH), kJinhua) {}

void CDlg_ZJ_JH::LoadRegisterDate() {
    std::string stored = ReadSetting(kRegisterDateField.key);
    stored.resize(GbkPrefixLength(stored, kRegisterDateBufferSize - 1));
    if (const auto date = StoredRegisterDate(stored)) SetDate(kRegisterDate, *date);
}

void CDlg_ZJ_JH::OnDtnDatetimechangeRegisterDate() {
    WriteItem(*this, kRegisterDateField.id, kRegisterDateField.key);
}

void CDlg_ZJ_JH::OnBnClickedClearToken() {
    SetWindowText(kTokenField.id, "");
    WriteField(*this, kTokenField.key, "");
}

void CDlg_ZJ_JH::OnBnClickedTriggerUpload() {
    TriggerUpload(*this, "请将所有字段填好再触发上传"_gbk);
}

}  // namespace quarnet
