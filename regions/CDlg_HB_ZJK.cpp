#include "regions/CDlg_HB_ZJK.h"

#include <algorithm>
#include <string_view>

#include "fields/StationFields.h"
#include "fields/UploadTrigger.h"
#include "platform/Calendar.h"
#include "res/Resource.h"
#include "settings/Config.h"

namespace quarnet {
namespace {

constexpr int kEstablished = 1052;
constexpr int kRenovated = 1053;
constexpr int kLongitude = 1072;
constexpr int kLatitude = 1073;
constexpr int kAddressDetail = 1075;
constexpr std::size_t kAddressDetailMaxBytes = 50;

struct Field {
    int id;
    const char* key;
};

// In loading order.
constexpr Field kFields[] = {
    {1041, "jyzmc"},  {1029, "jyzjc"},   {1043, "fddbr"},   {1044, "cpyzsh"}, {1045, "yqls"},
    {1046, "frdh"},   {1047, "wzfl"},    {1048, "jjlx"},    {1049, "lxr"},    {1050, "lxdh"},
    {1051, "xsqy"},   {1052, "clsj"},    {1053, "gzsj"},    {1055, "zcdq"},   {1056, "zcdz"},
    {1074, "jyzdz"},  {1075, "jyzdzxx"}, {1057, "nttltrq"}, {1058, "jzjl"},   {1059, "jyzt"},
    {1060, "nttlqy"}, {1061, "nttlzl"},  {1062, "nttlcy"},  {1063, "yzbm"},   {1064, "zczj"},
    {1065, "jyfs"},   {1066, "cyrs"},    {1067, "zysjry"},  {1068, "cz"},     {1069, "zzjgdm"},
    {1070, "cygsl"},  {1071, "ygcsl"},   {1072, "jd"},      {1073, "wd"},
};

constexpr const char* KeyOf(int id) {
    for (const Field& field : kFields) {
        if (field.id == id) return field.key;
    }
    throw "not a Zhangjiakou field";
}

// The fields without a check on change store every text as it stands, dates
// included while they are still being typed.
template <int Id>
void OnEnChangePlain(CDlg_HB_ZJK& dialog) {
    static constexpr const char* key = KeyOf(Id);
    WriteField(dialog, key, GetItemString(dialog, Id));
}

template <int Id>
constexpr Handler Plain = Route<&OnEnChangePlain<Id>>;

constexpr EventEntry kEvents[] = {
    {Notify::BnClicked, 1028, Route<&OnTriggerUpload>},
    {Notify::EnChange, 1041, Plain<1041>},
    {Notify::EnChange, 1029, Plain<1029>},
    {Notify::EnChange, 1043, Plain<1043>},
    {Notify::EnChange, 1044, Plain<1044>},
    {Notify::EnChange, 1045, Plain<1045>},
    {Notify::EnChange, 1046, Plain<1046>},
    {Notify::EnChange, 1047, Plain<1047>},
    {Notify::EnChange, 1048, Plain<1048>},
    {Notify::EnChange, 1049, Plain<1049>},
    {Notify::EnChange, 1050, Plain<1050>},
    {Notify::EnChange, 1051, Plain<1051>},
    {Notify::EnChange, 1052, Plain<1052>},
    {Notify::EnChange, 1053, Plain<1053>},
    {Notify::EnChange, 1055, Plain<1055>},
    {Notify::EnChange, 1056, Plain<1056>},
    {Notify::EnChange, 1074, Plain<1074>},
    {Notify::EnChange, 1075, Route<&CDlg_HB_ZJK::OnEnChangeJyzdzxx>},
    {Notify::EnChange, 1057, Plain<1057>},
    {Notify::EnChange, 1058, Plain<1058>},
    {Notify::EnChange, 1059, Plain<1059>},
    {Notify::EnChange, 1060, Plain<1060>},
    {Notify::EnChange, 1061, Plain<1061>},
    {Notify::EnChange, 1062, Plain<1062>},
    {Notify::EnChange, 1063, Plain<1063>},
    {Notify::EnChange, 1064, Plain<1064>},
    {Notify::EnChange, 1065, Plain<1065>},
    {Notify::EnChange, 1066, Plain<1066>},
    {Notify::EnChange, 1067, Plain<1067>},
    {Notify::EnChange, 1068, Plain<1068>},
    {Notify::EnChange, 1069, Plain<1069>},
    {Notify::EnChange, 1070, Plain<1070>},
    {Notify::EnChange, 1071, Plain<1071>},
    {Notify::EnChange, 1072, Route<&CDlg_HB_ZJK::OnEnChangeJd>},
    {Notify::EnChange, 1073, Route<&CDlg_HB_ZJK::OnEnChangeWd>},
    {Notify::EnKillFocus, 1052, Route<&CDlg_HB_ZJK::OnEnKillfocusClsj>},
    {Notify::EnKillFocus, 1053, Route<&CDlg_HB_ZJK::OnEnKillfocusGzsj>},
};

int DigitsValue(std::string_view digits) {
    int value = 0;
    for (char c : digits) value = value * 10 + (c - '0');
    return value;
}

// The pattern fixes the form and the month; the calendar then decides the
// year 0000 and the length of the month.
bool IsDashedDate(const std::string& text) {
    if (!MatchesPattern(text, "^[0-9]{4}-(0[1-9]|1[0-2])-[0-9]{2}$")) return false;
    const std::string_view date(text);
    return IsCalendarDate(DigitsValue(date.substr(0, 4)), DigitsValue(date.substr(5, 2)),
                          DigitsValue(date.substr(8, 2)));
}

}  // namespace

CDlg_HB_ZJK::CDlg_HB_ZJK() : CFieldDialog(kDialog132) {}

bool CDlg_HB_ZJK::OnInitDialog() {
    CFieldDialog::OnInitDialog();
    for (const Field& field : kFields) BindField(*this, field.id, ReadConfig(field.key), 0);
    return true;
}

std::span<const EventEntry> CDlg_HB_ZJK::GetMessageMap() const {
    return kEvents;
}

void CDlg_HB_ZJK::OnEnChangeJyzdzxx() {
    if (GetItemString(*this, kAddressDetail).size() > kAddressDetailMaxBytes) {
        MessageBox("油站地址长度超出"_gbk);
        BindField(*this, kAddressDetail, m_strAddressDetail, 0);
    }
    WriteField(*this, "jyzdzxx", GetItemString(*this, kAddressDetail));
    m_strAddressDetail = GetItemString(*this, kAddressDetail);
}

void CDlg_HB_ZJK::OnEnChangeJd() {
    AcceptCoordinate(kLongitude, "jd", m_strLongitude);
}

void CDlg_HB_ZJK::OnEnChangeWd() {
    AcceptCoordinate(kLatitude, "wd", m_strLatitude);
}

void CDlg_HB_ZJK::AcceptCoordinate(int id, const char* key, std::string& lastAccepted) {
    if (!IsCoordinateText(GetItemString(*this, id))) {
        BindField(*this, id, lastAccepted, 0);
        return;
    }
    WriteField(*this, key, GetItemString(*this, id));
    lastAccepted = GetItemString(*this, id);
}

void CDlg_HB_ZJK::OnEnKillfocusClsj() {
    CheckDashedDate(kEstablished, "成立时间输入格式有误"_gbk);
}

void CDlg_HB_ZJK::OnEnKillfocusGzsj() {
    CheckDashedDate(kRenovated, "改造时间输入格式有误"_gbk);
}

void CDlg_HB_ZJK::CheckDashedDate(int id, const char* message) {
    if (IsDashedDate(GetItemString(*this, id))) return;
    MessageBox(message);
    BindField(*this, id, "", 0);
}

}  // namespace quarnet
