#include "regions/CDlg_ZJ_JH.h"

#include <algorithm>
#include <climits>
#include <string>

#include "fields/LeadingNumber.h"
#include "fields/StationFields.h"
#include "fields/UploadTrigger.h"
#include "platform/Calendar.h"
#include "res/Resource.h"
#include "settings/Config.h"
#include "settings/Profile.h"

namespace quarnet {
namespace {

constexpr int kRegisterDate = 1021;
constexpr int kToken = 1026;
// registerDate is read straight from the file into a buffer of this size: a
// longer value names no date anyway.
constexpr std::size_t kRegisterDateBufferSize = 100;

// In loading order; the registration date comes between the two groups.
constexpr BoundField kStationFields[] = {
    {1002, "StationName"}, {1022, "legal"},   {1023, "orgCode"},
    {1001, "AreaCode"},    {1006, "Address"}, {1007, "Contact"},
    {1008, "Phone"},       {1004, "Lon"},     {1005, "Lat"},
};
constexpr BoundField kCredentialFields[] = {{1024, "username"}, {1025, "appid"}, {kToken, "token"}};

constexpr EventEntry kEvents[] = {
    {Notify::EnChange, 1001, Route<&OnEnChangeAreaCode>},
    {Notify::EnChange, 1002, Route<&CDlg_ZJ_JH::OnEnChangeStationName>},
    {Notify::EnChange, 1004, Route<&OnEnChangeLon>},
    {Notify::EnChange, 1005, Route<&OnEnChangeLat>},
    {Notify::EnChange, 1006, Route<&OnEnChangeAddress>},
    {Notify::EnChange, 1007, Route<&OnEnChangeContact>},
    {Notify::EnChange, 1008, Route<&OnEnChangePhone>},
    {Notify::DtnDateTimeChange, kRegisterDate, Route<&CDlg_ZJ_JH::OnDtnDatetimechangeRegisterDate>},
    {Notify::EnChange, 1022, Route<&CDlg_ZJ_JH::OnEnChangeLegal>},
    {Notify::EnChange, 1023, Route<&CDlg_ZJ_JH::OnEnChangeOrgCode>},
    {Notify::EnChange, 1024, Route<&CDlg_ZJ_JH::OnEnChangeUsername>},
    {Notify::EnChange, 1025, Route<&CDlg_ZJ_JH::OnEnChangeAppid>},
    {Notify::EnChange, kToken, Route<&CDlg_ZJ_JH::OnEnChangeToken>},
    {Notify::BnClicked, 1027, Route<&CDlg_ZJ_JH::OnBnClickedClearToken>},
    {Notify::BnClicked, 1018, Route<&CDlg_ZJ_JH::OnBnClickedTriggerUpload>},
};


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

CDlg_ZJ_JH::CDlg_ZJ_JH() : CFieldDialog(kDialog130) {}

bool CDlg_ZJ_JH::OnInitDialog() {
    CFieldDialog::OnInitDialog();
    LoadFields(*this, kStationFields);
    SetDateFormat(kRegisterDate, "''yyyy'-'MM'-'dd''");
    LoadRegisterDate();
    LoadFields(*this, kCredentialFields);
    return true;
}

void CDlg_ZJ_JH::LoadRegisterDate() {
    const std::string stored =
        ReadProfileString(kSettingsFile, kSettingsSection, "registerDate", kRegisterDateBufferSize);
    if (const auto date = StoredRegisterDate(stored)) SetDate(kRegisterDate, *date);
}

std::span<const EventEntry> CDlg_ZJ_JH::GetMessageMap() const {
    return kEvents;
}

void CDlg_ZJ_JH::OnEnChangeStationName() {
    WriteItem(*this, 1002, "StationName");
}

void CDlg_ZJ_JH::OnEnChangeLegal() {
    WriteItem(*this, 1022, "legal");
}

void CDlg_ZJ_JH::OnEnChangeOrgCode() {
    WriteItem(*this, 1023, "orgCode");
}

void CDlg_ZJ_JH::OnEnChangeUsername() {
    WriteItem(*this, 1024, "username");
}

void CDlg_ZJ_JH::OnEnChangeAppid() {
    WriteItem(*this, 1025, "appid");
}

void CDlg_ZJ_JH::OnEnChangeToken() {
    WriteItem(*this, kToken, "token");
}

void CDlg_ZJ_JH::OnDtnDatetimechangeRegisterDate() {
    WriteItem(*this, kRegisterDate, "registerDate");
}

void CDlg_ZJ_JH::OnBnClickedClearToken() {
    SetWindowText(kToken, "");
    WriteField(*this, "token", "");
}

void CDlg_ZJ_JH::OnBnClickedTriggerUpload() {
    TriggerUpload(*this, "请将所有字段填好再触发上传"_gbk);
}

}  // namespace quarnet
