// What the dialogs tell the operator before and after a refusal: the data
// dictionary made from the field tables, the same words as format hints, and
// the required marks after a refused upload trigger.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "app/QuarnetApp.h"
#include "cli/FieldDictionary.h"
#include "fields/ActionWrites.h"
#include "fields/FieldDialog.h"
#include "platform/headless/HeadlessBackend.h"
#include "tests/unit/TempFolder.h"
#include "text/TextCodec.h"

namespace quarnet {
namespace {

// The name must be one FindRegion resolves, since its result is dereferenced without a check.
const AppRegion& Region(std::string_view name) {
    return *FindRegion(name);
}

// A text that the field's checks accept.
std::string Accepted(int id) {
    // Only fields whose checks demand a particular shape are listed, such as a six-digit code or
    // the YYYYMMDD date in 1032; any other id gets "1". For example, Accepted(1032) gives
    // "20190101" and Accepted(1029) gives "1".
    const std::map<int, std::string> accepted = {{1000, "441800"},     {1001, "441802"},
                                                 {1017, "441802100"},  {1032, "20190101"},
                                                 {1052, "2019-01-01"}, {1053, "2019-01-01"}};
    const auto it = accepted.find(id);
    return it == accepted.end() ? "1" : it->second;
}

// Runs `region`'s dialog headlessly in a fresh folder; `body` drives it.
void RunRegion(const AppRegion& region, const std::function<void(HeadlessWindow&)>& body,
               std::string* messages = nullptr) {
    // The fresh folder comes first so the dialog loads and saves its settings there and not in the
    // working folder of another test.
    TempFolder folder;
    std::ostringstream out;
    Transcript transcript(out);
    HeadlessBackend backend(transcript);
    // The driver ends the dialog with IDCANCEL after `body` returns, so RunModal comes back even
    // when `body` leaves the dialog open.
    backend.SetDriver([&](HeadlessWindow& w) {
        body(w);
        w.EndDialog(IDCANCEL);
    });
    // The scope is created before the dialog and lives past RunModal, so every window call made
    // during the run goes to this headless backend.
    BackendScope scope(backend);
    ActionWrites writes;
    const std::unique_ptr<CDialogEx> dialog = region.make();
    // The writes are attached before the modal run so that edits made while the dialog is open
    // reach them. The reference dynamic_cast throws std::bad_cast if the region makes a dialog
    // that is not a CFieldDialog.
    writes.Attach(dynamic_cast<CFieldDialog&>(*dialog));
    backend.RunModal(*dialog, dialog->Layout());
    // The transcript is read only after the modal run, once every message has been written to it.
    if (messages != nullptr) *messages = out.str();
}

// The dictionary and the layout are compared as counts per id. A field listed twice counts 2
// against 1, and an entry for a label or a button has no match, so either one fails the test.
TEST(FieldDictionaryTest, ListsEveryFieldOfEveryDialogOnceWithALabelAndAForm) {
    for (const AppRegion& region : Regions()) {
        SCOPED_TRACE(std::string(region.name));
        const std::unique_ptr<CDialogEx> dialog = region.make();
        std::map<int, int> listed;
        for (const DictionaryField& field : FieldDictionary(region)) {
            ++listed[field.id];
            EXPECT_FALSE(field.label.empty()) << field.id;
            EXPECT_FALSE(field.key.empty()) << field.id;
            EXPECT_FALSE(field.form.empty()) << field.id;
            EXPECT_GT(field.maxBytes, 0u) << field.id;
        }
        std::map<int, int> fields;
        for (const ControlDef& control : dialog->Layout().controls) {
            // Only edits and date pickers are fields, so labels and buttons are left out of the
            // count.
            if (control.kind == ControlKind::Edit || control.kind == ControlKind::DatePicker)
                ++fields[control.id];
        }
        EXPECT_EQ(listed, fields);
    }
}

TEST(FieldDictionaryTest, SaysWhatTheChecksAcceptInTheOperatorsWords) {
    struct Case {
        std::string_view region;
        int id;
        std::string form;  // GBK
        std::size_t maxBytes;
    };
    // Forms are written in GBK and compared after conversion, because the dictionary holds UTF-8.
    // The byte limits count two bytes for each GBK Chinese character, so 50 Chinese characters
    // make 100 bytes.
    const Case cases[] = {
        {"qingyuan", 1001, "6位数字"_gbk, 6},
        {"qingyuan", 1002, "最多50个汉字或100个字母数字"_gbk, 100},
        {"foshan", 1002, "最多25个汉字或50个字母数字"_gbk, 50},
        {"qingyuan", 1029, "最多10个汉字或20个字母数字"_gbk, 20},
        {"qingyuan", 1032, "YYYYMMDD（8位数字）"_gbk, 8},
        {"qingyuan", 1035, "只能填数字，最多999位"_gbk, 999},
        {"qingyuan", 1031, "最多499个汉字或999个字母数字"_gbk, 999},
        {"foshan", 1017, "7位及以上数字"_gbk, 999},
        {"foshan", 1011, "不大于10的数字"_gbk, 999},
        {"zhangjiakou", 1052, "YYYY-MM-DD"_gbk, 10},
        {"zhangjiakou", 1072, "只能填数字和小数点，最多999位"_gbk, 999},
        {"zhangjiakou", 1075, "最多25个汉字或50个字母数字"_gbk, 50},
        {"jinhua", 1004, "只能填数字和小数点，最多999位"_gbk, 999},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.region) + " " + std::to_string(c.id));
        // The loop does not stop at the first match, so every entry with this id is checked, and
        // `found` fails the case when the region has none.
        bool found = false;
        for (const DictionaryField& field : FieldDictionary(Region(c.region))) {
            if (field.id != c.id) continue;
            found = true;
            EXPECT_EQ(field.form, GbkToUtf8(c.form));
            EXPECT_EQ(field.maxBytes, c.maxBytes);
        }
        EXPECT_TRUE(found);
    }
}

TEST(FieldDictionaryTest, JinhuaListsThePickerWhereItLoadsAsOptional) {
    std::vector<int> ids;
    for (const DictionaryField& field : FieldDictionary(Region("jinhua"))) {
        ids.push_back(field.id);
        if (field.id == 1021) {
            EXPECT_FALSE(field.mandatory);
            EXPECT_EQ(field.kind, FieldKind::DatePicker);
            EXPECT_EQ(field.key, "registerDate");
        }
        if (field.id == 1026) {
            EXPECT_EQ(field.kind, FieldKind::Masked);
        }
    }
    // The exact sequence is compared, so the dictionary must keep this order, which is not
    // ascending by id.
    EXPECT_EQ(ids, (std::vector<int>{1002, 1022, 1023, 1001, 1006, 1007, 1008, 1004, 1005, 1021,
                                     1024, 1025, 1026}));
}

TEST(FieldDictionaryTest, JsonCarriesTheSameEntries) {
    const AppRegion& region = Region("foshan");
    const std::vector<DictionaryField> fields = FieldDictionary(region);
    std::ostringstream out;
    PrintFieldDictionaryJson(out, region, fields);
    const nlohmann::json parsed = nlohmann::json::parse(out.str());
    EXPECT_EQ(parsed["region"], "foshan");
    // Entries are compared by index, so the JSON must keep the vector's order as well as its
    // count.
    ASSERT_EQ(parsed["fields"].size(), fields.size());
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const nlohmann::json& entry = parsed["fields"][i];
        EXPECT_EQ(entry["id"], fields[i].id);
        EXPECT_EQ(entry["label"], fields[i].label);
        EXPECT_EQ(entry["key"], fields[i].key);
        EXPECT_EQ(entry["mandatory"], fields[i].mandatory);
        EXPECT_EQ(entry["kind"], KindName(fields[i].kind));
        EXPECT_EQ(entry["form"], fields[i].form);
        EXPECT_EQ(entry["maxBytes"], fields[i].maxBytes);
        EXPECT_EQ(entry["expects"], fields[i].expects);
    }
}

// The hint is shown, never stored: the greyed text of every edit says what
// the platform expects where the dictionary knows it, else the form; the
// tooltip says both, while the control's text stays empty.
TEST(FormatHintTest, EveryEditShowsItsDictionaryFormAsHintAndTooltipButNotAsText) {
    for (const AppRegion& region : Regions()) {
        SCOPED_TRACE(std::string(region.name));
        const std::vector<DictionaryField> fields = FieldDictionary(region);
        RunRegion(region, [&](HeadlessWindow& w) {
            for (const DictionaryField& field : fields) {
                // Date pickers are skipped because they have no greyed hint. The conversions use
                // value(), which throws if a UTF-8 form has no GBK form.
                if (field.kind == FieldKind::DatePicker) continue;
                const std::string form = Utf8ToGbk(field.form).value();
                const std::string expects = Utf8ToGbk(field.expects).value();
                // The tooltip is the expected-value line, a newline, then the form, or the form
                // alone when nothing is expected. The greyed hint is only one of the two, the
                // expected value taking precedence.
                EXPECT_EQ(w.Tooltip(field.id), expects.empty() ? form : expects + "\n" + form)
                    << field.id;
                EXPECT_EQ(w.GetWindowText(field.id), "") << field.id;
                EXPECT_EQ(w.ShownHint(field.id), expects.empty() ? form : expects) << field.id;
            }
        });
    }
}

TEST(FormatHintTest, TheHintGoesWhileTheEditHoldsTextAndTheTooltipStays) {
    RunRegion(Region("qingyuan"), [](HeadlessWindow& w) {
        w.Focus(1029);
        // One typed character hides the hint but leaves the tooltip, and deleting it back to empty
        // brings the hint back.
        w.TypeChar(1029, "a");
        EXPECT_EQ(w.ShownHint(1029), "");
        EXPECT_EQ(w.Tooltip(1029), "最多10个汉字或20个字母数字"_gbk);
        w.Backspace(1029);
        EXPECT_EQ(w.ShownHint(1029), "最多10个汉字或20个字母数字"_gbk);
    });
}

// 1001 and 1018: the trigger of the Qingyuan dialog and its first field.
TEST(RequiredMarkTest, ARefusedTriggerMarksTheEmptyMandatoryFieldsOnlyAndKeepsTheFocus) {
    std::string messages;
    RunRegion(
        Region("qingyuan"),
        [](HeadlessWindow& w) {
            auto& dialog = dynamic_cast<CFieldDialog&>(w.Dialog());
            for (const FieldRow& row : dialog.FieldTable()) {
                // Every field except 1006 and 1037 is given accepted text, so only those two stay
                // empty when the trigger 1018 is clicked.
                if (row.id != 1006 && row.id != 1037) w.Paste(row.id, Accepted(row.id), true);
            }
            w.Focus(1002);
            // Nothing is marked before the refusal, even though two mandatory fields are empty.
            for (const FieldRow& row : dialog.FieldTable()) EXPECT_FALSE(w.RequiredMark(row.id));
            w.Click(1018);
            for (const FieldRow& row : dialog.FieldTable()) {
                const bool empty = row.id == 1006 || row.id == 1037;
                EXPECT_EQ(w.RequiredMark(row.id), empty) << row.id;
            }
            // The refusal leaves the focus where it was but scrolls to 1006, the lowest-numbered
            // empty field.
            EXPECT_EQ(w.FocusId(), 1002);
            EXPECT_EQ(w.ScrolledTo(), 1006);  // the trigger walks by ascending ID
            // While a field is marked, the required note follows its form in the tooltip after a
            // newline.
            EXPECT_EQ(w.Tooltip(1006), "最多499个汉字或999个字母数字\n"_gbk + kRequiredNote.str());
            w.Focus(1006);
            w.TypeChar(1006, "x");
            // Typing clears both the mark and the tooltip note. Emptying the field again does not
            // restore them, while 1037, which was not touched, stays marked.
            EXPECT_FALSE(w.RequiredMark(1006));
            EXPECT_EQ(w.Tooltip(1006), "最多499个汉字或999个字母数字"_gbk);
            w.Backspace(1006);
            EXPECT_FALSE(w.RequiredMark(1006));  // marked again only by the next refusal
            EXPECT_TRUE(w.RequiredMark(1037));
        },
        &messages);
    // The refusal message is looked up in the transcript as UTF-8, the encoding the transcript
    // holds.
    EXPECT_NE(messages.find(GbkToUtf8("请将所有不可空的字段填好再触发上传"_gbk)),
              std::string::npos);
}

TEST(RequiredMarkTest, AnAcceptedTriggerMarksNothing) {
    RunRegion(Region("jinhua"), [](HeadlessWindow& w) {
        auto& dialog = dynamic_cast<CFieldDialog&>(w.Dialog());
        for (const FieldRow& row : dialog.FieldTable()) {
            // Only bound edits are filled, which is enough for the trigger to be accepted on this
            // dialog.
            if (IsBoundEdit(row)) w.Paste(row.id, Accepted(row.id), true);
        }
        w.Click(1018);
        for (const FieldRow& row : dialog.FieldTable()) EXPECT_FALSE(w.RequiredMark(row.id));
        // A scroll position of 0 shows that the accepted trigger did not scroll to any field.
        EXPECT_EQ(w.ScrolledTo(), 0);
    });
}

}  // namespace
}  // namespace quarnet
