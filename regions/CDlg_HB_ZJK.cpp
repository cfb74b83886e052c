/*
 * Builds the Zhangjiakou dialog's field table, keyed by lower-case pinyin, and the handlers that
 * guard edits before they are stored. Most rows have no form; the two date rows carry a form and
 * message but no handler of their own. The address-detail and coordinate handlers look their row
 * up by control id and compare the control's text with its form. They then either put back the
 * last accepted text or write the new text and remember it.
 */
#include "regions/CDlg_HB_ZJK.h"

#include <algorithm>
#include <string_view>

#include "fields/FieldTable.h"
#include "fields/StationFields.h"
#include "fields/UploadTrigger.h"
#include "res/Resource.h"
#include "settings/Config.h"

namespace quarnet {
namespace {

constexpr int kEstablished = 1052;
constexpr int kRenovated = 1053;
constexpr int kLongitude = 1072;
constexpr int kLatitude = 1073;
constexpr int kAddressDetail = 1075;

// In loading order.
constexpr FieldRow kFields[] = {
    {1041, "jyzmc"},
    {1029, "jyzjc"},
    {1043, "fddbr"},
    {1044, "cpyzsh"},
    {1045, "yqls"},
    {1046, "frdh"},
    {1047, "wzfl"},
    {1048, "jjlx"},
    {1049, "lxr"},
    {1050, "lxdh"},
    {1051, "xsqy"},
    // Dates are stored as they stand while still being typed.
    {.id = kEstablished,
     .key = "clsj",
     .form = kDashedDateForm,
     .refused = "成立时间输入格式有误"_gbk},
    {.id = kRenovated,
     .key = "gzsj",
     .form = kDashedDateForm,
     .refused = "改造时间输入格式有误"_gbk},
    {1055, "zcdq"},
    {1056, "zcdz"},
    {1074, "jyzdz"},
    // Its own handler: a refusal puts the last accepted text back.
    {.id = kAddressDetail,
     .key = "jyzdzxx",
     .onChange = Route<&CDlg_HB_ZJK::OnEnChangeJyzdzxx>,
     .form = UpToBytes(50),
     .refused = "油站地址长度超出"_gbk},
    {1057, "nttltrq"},
    {1058, "jzjl"},
    {1059, "jyzt"},
    {1060, "nttlqy"},
    {1061, "nttlzl"},
    {1062, "nttlcy"},
    {1063, "yzbm"},
    {1064, "zczj"},
    {1065, "jyfs"},
    {1066, "cyrs"},
    {1067, "zysjry"},
    {1068, "cz"},
    {1069, "zzjgdm"},
    {1070, "cygsl"},
    {1071, "ygcsl"},
    // Their own handlers: a refusal silently puts the last accepted text back.
    {.id = kLongitude,
     .key = "jd",
     .onChange = Route<&CDlg_HB_ZJK::OnEnChangeJd>,
     .form = kCoordinateForm},
    {.id = kLatitude,
     .key = "wd",
     .onChange = Route<&CDlg_HB_ZJK::OnEnChangeWd>,
     .form = kCoordinateForm},
};

constexpr EventEntry kButtons[] = {{Notify::BnClicked, 1028, Route<&OnTriggerUpload>}};

constexpr auto kEvents = FieldEvents<kFields, kButtons>();

// No opening-check list here, unlike the Qingyuan and Foshan dialogs; stored values meet the
// checks only through the handlers run on load.
const RegionTables kZhangjiakou{kFields, kEvents, {}, kZhangjiakouCities};

// Only for ids that have a row in kFields, as the found row is dereferenced without a test.
const FieldRow& RowOf(int id) {
    return *FindField(kFields, id);
}

}  // namespace

CDlg_HB_ZJK::CDlg_HB_ZJK() : CFieldDialog(DialogResourceOf(IDD_HB_ZJK), kZhangjiakou) {}

void CDlg_HB_ZJK::OnEnChangeJyzdzxx() {
    const FieldRow& row = RowOf(kAddressDetail);
    // Compares bytes, not characters: against a 50-byte form, 26 GBK Chinese characters (52 bytes)
    // are refused.
    if (GetItemString(*this, kAddressDetail).size() > row.form.maxBytes) {
        MessageBox(row.refused);
        BindField(*this, kAddressDetail, m_strAddressDetail, 0);
    }
    // Runs on both paths, so the key gets whatever the control shows after the check: the new
    // text, or the restored one.
    WriteField(*this, row.key, GetItemString(*this, kAddressDetail));
    // Kept so a later refusal has this text to restore.
    m_strAddressDetail = GetItemString(*this, kAddressDetail);
}

void CDlg_HB_ZJK::OnEnChangeJd() {
    AcceptCoordinate(kLongitude, m_strLongitude);
}

void CDlg_HB_ZJK::OnEnChangeWd() {
    AcceptCoordinate(kLatitude, m_strLatitude);
}

void CDlg_HB_ZJK::AcceptCoordinate(int id, std::string& lastAccepted) {
    if (!IsCoordinateText(GetItemString(*this, id))) {
        BindField(*this, id, lastAccepted, 0);
        // Leaves lastAccepted untouched, so the remembered text stays the earlier one.
        return;
    }
    WriteField(*this, RowOf(id).key, GetItemString(*this, id));
    // Through the reference this updates m_strLongitude or m_strLatitude, the text a later refusal
    // restores.
    lastAccepted = GetItemString(*this, id);
}

}  // namespace quarnet
