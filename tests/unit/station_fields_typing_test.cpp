// The station fields' checks while the operator types, run through a
// dialog's own handlers on the headless back end.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "fields/ActionWrites.h"
#include "fields/StationFields.h"
#include "platform/headless/HeadlessBackend.h"
#include "regions/CDlgGDQY.h"
#include "tests/unit/TempFolder.h"
#include "text/GbkLiteral.h"

namespace quarnet {
namespace {

// The establishment date while typing, through the dialog's own handler: a
// text is kept only as one to eight ASCII digits not beginning with 0; any
// other puts the last accepted text back.
TEST(EstDateTyping, KeepsOneToEightDigitsNotBeginningWithZeroAndElsePutsTheLastOneBack) {
    struct Case {
        std::string typed;
        bool kept;
    };
    const Case cases[] = {
        {"1", true},      {"20190101", true},      {"90000000", true},   {"0", false},
        {"01", false},    {"201901011", false},    {"20190101a", false}, {" 2019", false},
        {"-2019", false}, {"２０１９"_gbk, false},  // full-width digits are no digits
    };
    for (const Case& c : cases) {
        TempFolder folder;
        std::ostringstream out;
        Transcript transcript(out);
        HeadlessBackend backend(transcript);
        CDlgGDQY dialog;
        backend.SetDriver([&](HeadlessWindow& w) {
            dialog.m_strEstDate = "2018";
            BindField(dialog, 1032, c.typed, 0);
            const std::string shown = c.kept ? c.typed : "2018";
            EXPECT_EQ(GetItemString(dialog, 1032), shown) << c.typed;
            EXPECT_EQ(dialog.m_strEstDate, shown) << c.typed;
            w.EndDialog(IDCANCEL);
        });
        BackendScope scope(backend);
        ActionWrites writes;
        writes.Attach(dialog);
        backend.RunModal(dialog, dialog.Layout());
    }
}

}  // namespace
}  // namespace quarnet
