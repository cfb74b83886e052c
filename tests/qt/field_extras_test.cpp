// The place beside a division code and the completion list under it, on the
// real widgets: the note is no part of the text and the text stops short of
// it; the list follows the typed digits, never takes the focus, and a choice
// is put in as typing would, one change; keys do what they do without it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <vector>

#include "platform/qt/FieldExtras.h"
#include "platform/qt/QtBackend.h"
#include "platform/qt/QtDialogWindow.h"
#include "tests/qt/TestText.h"
#include "text/TextCodec.h"

namespace quarnet {
namespace {

constexpr int kCode = 1001;
constexpr int kOther = 1002;

constexpr ControlDef kControls[] = {
    {ControlKind::Label, kNoId, "Code:", 10, 12, 40, 8, style::kLabel},
    {ControlKind::Edit, kCode, "", 60, 10, 109, 14, style::kDigitsEdit},
    {ControlKind::Edit, kOther, "", 60, 30, 109, 14, style::kEdit},
};
constexpr DialogResource kResource{
    902, "Codes", 200, 80, "MS Shell Dlg", 8, style::kRegionDialog, kControls};

class CodeDialog : public CDialogEx {
  public:
    CodeDialog() : CDialogEx(kResource) {}
    std::span<const EventEntry> GetMessageMap() const override { return kEvents; }
    void Changed() { changes.push_back(GetWindowText(kCode)); }
    std::vector<std::string> changes;

  private:
    // Only the code edit's change is routed; typing into kOther leaves changes untouched.
    static constexpr EventEntry kEvents[] = {
        {Notify::EnChange, kCode, Route<&CodeDialog::Changed>}};
};

// Shows the window, then waits until it is active and the code edit holds the focus, because the
// key presses and focus checks below depend on both. The members are built in order, so backend
// and dialog exist before the window's constructor is handed them.
class Codes {
  public:
    Codes() : window(backend, dialog, kResource, nullptr) {
        dialog.Attach(&window);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
        edit()->setFocus(Qt::TabFocusReason);
        EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == edit(); }));
    }
    // The body runs before any member is destroyed, so the dialog stops referring to the window
    // before the window goes.
    ~Codes() { dialog.Attach(nullptr); }
    QLineEdit* edit() const { return qobject_cast<QLineEdit*>(window.Control(kCode)); }
    // Sends a press only, with no release, straight to the code edit; sendEvent delivers it at
    // once, whichever widget has the focus. Navigation keys pass no text.
    void Key(int key, const QString& text = {}) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
        QApplication::sendEvent(edit(), &press);
    }

    QtBackend backend;
    CodeDialog dialog;
    QtDialogWindow window;
};

TEST(FieldNote, ShowsThePlaceInTheEditsRightEndApartFromItsText) {
    Codes codes;
    codes.dialog.SetWindowText(kCode, "441802");
    codes.dialog.SetFieldNote(kCode, Gbk(u8"清城区"));
    FieldNote* note = codes.window.Note(kCode);
    ASSERT_NE(note, nullptr);
    QLabel* label = note->Label();
    EXPECT_TRUE(label->isVisible());
    EXPECT_EQ(label->text(), Q(u8"清城区"));
    EXPECT_EQ(codes.edit()->text(), QStringLiteral("441802")) << "no part of the text";
    // The label sits in the edit's right end, with its last column five pixels short of the edit's
    // width.
    EXPECT_EQ(label->geometry().right(), codes.edit()->width() - 5) << "inside the right end";
    // A right text margin at least as wide as the label keeps typed text from running under the
    // note.
    EXPECT_GE(codes.edit()->textMargins().right(), label->width()) << "the text stops short";

    // A note too long for the edit is cut down to at most three fifths of the edit's width, and
    // the full text moves to the tooltip.
    codes.dialog.SetFieldNote(kCode, Gbk(u8"连山壮族瑶族自治县（已撤销，现为441803 清新区）"));
    EXPECT_LE(label->width(), codes.edit()->width() * 3 / 5) << "long words are elided";
    EXPECT_EQ(label->toolTip(), Q(u8"连山壮族瑶族自治县（已撤销，现为441803 清新区）"));

    // An empty note hides the label and gives the margin back.
    codes.dialog.SetFieldNote(kCode, "");
    EXPECT_FALSE(label->isVisible());
    EXPECT_EQ(codes.edit()->textMargins().right(), 0);
}

TEST(CompletionList, FollowsTheTypedDigitsAndPutsAChoiceInAsTyping) {
    Codes codes;
    codes.dialog.SetCompletions(
        kCode,
        {{"441802", Gbk(u8"清城区")}, {"441803", Gbk(u8"清新区")}, {"441821", Gbk(u8"佛冈县")}});
    QListWidget* list = codes.window.Completions(kCode)->List();
    EXPECT_FALSE(list->isVisible()) << "nothing typed yet";

    // After 44180 only 441802 and 441803 still match; 441821 drops out at the 0. Each row reads
    // code, a space, then the note.
    codes.Key(Qt::Key_4, "4");
    codes.Key(Qt::Key_4, "4");
    codes.Key(Qt::Key_1, "1");
    codes.Key(Qt::Key_8, "8");
    codes.Key(Qt::Key_0, "0");
    ASSERT_TRUE(list->isVisible());
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->item(0)->text(), Q(u8"441802 清城区"));
    EXPECT_EQ(QApplication::focusWidget(), codes.edit()) << "the list never takes the focus";

    // Cleared so that only the changes from choosing an entry are counted.
    codes.dialog.changes.clear();
    // The first Down marks entry 0 and the second marks entry 1, 441803; Return then puts it in as
    // one change and closes the list.
    codes.Key(Qt::Key_Down);
    codes.Key(Qt::Key_Down);
    codes.Key(Qt::Key_Return);
    EXPECT_EQ(codes.edit()->text(), QStringLiteral("441803"));
    EXPECT_EQ(codes.dialog.changes, std::vector<std::string>{"441803"}) << "one change";
    EXPECT_FALSE(list->isVisible());

    // Backspace takes off the 3, leaving 44180, which matches two entries again.
    codes.Key(Qt::Key_Backspace);
    EXPECT_TRUE(list->isVisible()) << "4418 0: two choices again";
    codes.window.Control(kOther)->setFocus(Qt::TabFocusReason);
    // Waited for, since the list hides in answer to the focus moving to kOther.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !list->isVisible(); })) << "gone with the focus";
}

TEST(CompletionList, EnterWithoutAChosenEntryIsTheDialogsAsWithoutAList) {
    Codes codes;
    codes.dialog.SetCompletions(kCode, {{"441802", Gbk(u8"清城区")}});
    codes.Key(Qt::Key_4, "4");
    QListWidget* list = codes.window.Completions(kCode)->List();
    ASSERT_TRUE(list->isVisible());
    // With no entry marked, the list does not take Return: the text stays as typed and the
    // dialog's default command ends it.
    codes.Key(Qt::Key_Return);
    EXPECT_EQ(codes.edit()->text(), QStringLiteral("4")) << "nothing picked";
    EXPECT_TRUE(codes.window.Ended()) << "the default command ended the dialog";
}

}  // namespace
}  // namespace quarnet
