/*
 * Qt widget tests that drive a probe dialog whose table holds one control of each kind, plus a
 * main-dialog variant, through QtDialogWindow and QtBackend. Probe builds the backend, a box
 * answerer, a ProbeDialog and its window in member order, then attaches the dialog and waits for
 * the window to be active. Tests feed keystrokes, input-method commits and pastes, then compare
 * the notifications ProbeDialog recorded, taken with Take, and the boxes BoxAnswerer saw.
 * NestedRun uses the backend's ModalStarting hook to open a region probe from inside the main
 * probe's modal run.
 */
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QCalendarWidget>
#include <QClipboard>
#include <QFontInfo>
#include <QHelpEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>
#include <QTest>
#include <QTimer>
#include <QToolTip>
#include <functional>
#include <vector>

#include "platform/Calendar.h"
#include "platform/FieldMarks.h"
#include "platform/PickerFormat.h"
#include "platform/Replay.h"
#include "platform/qt/DialogUnits.h"
#include "platform/qt/MultiLineEdit.h"
#include "platform/qt/PickerDateEdit.h"
#include "platform/qt/QtBackend.h"
#include "platform/qt/QtDialogWindow.h"
#include "tests/qt/TestText.h"
#include "text/TextCodec.h"

namespace quarnet {
namespace {

// These ids tie the rows of kProbeControls to ProbeDialog's event map and to the tests' Control
// lookups, so changing one means changing its row as well.
constexpr int kName = 1002;
constexpr int kDigits = 1001;
constexpr int kToken = 1026;
constexpr int kDate = 1021;
constexpr int kGo = 1018;

// Every kind of control, in the tab order of the table.
constexpr ControlDef kProbeControls[] = {
    {ControlKind::PushButton, IDCANCEL, "Exit", 200, 150, 50, 14, style::kButton},
    {ControlKind::Label, kNoId, "Name:", 10, 12, 40, 8, style::kLabel},
    {ControlKind::Edit, kName, "", 60, 10, 100, 14, style::kEdit},
    {ControlKind::Edit, kDigits, "", 60, 30, 100, 14, style::kDigitsEdit},
    {ControlKind::Edit, kToken, "", 60, 50, 120, 40, style::kMaskedMultiLineEdit},
    {ControlKind::DatePicker, kDate, "", 60, 100, 80, 14, style::kDatePicker},
    {ControlKind::PushButton, kGo, "Go", 140, 150, 50, 14, style::kButton},
};
// Measured in dialog units, 260 by 170. It is the region-style probe; kMainProbe reuses the same
// controls with the main-dialog style, and the tab-order test expects only the main one to be
// resizable.
constexpr DialogResource kProbe{
    900, "Probe", 260, 170, "MS Shell Dlg", 8, style::kRegionDialog, kProbeControls};
constexpr DialogResource kMainProbe{
    901, "Main", 260, 170, "MS Shell Dlg", 8, style::kMainDialog, kProbeControls};

// Defaulted equality lets whole vectors of events be compared with EXPECT_EQ.
struct Event {
    Notify code;
    int id;
    std::string text;  // the control's text when the handler ran
    friend bool operator==(const Event&, const Event&) = default;
};

// gtest finds this through argument-dependent lookup and uses it to print mismatched events. The
// code is printed as its integer value.
void PrintTo(const Event& e, std::ostream* out) {
    *out << "{" << static_cast<int>(e.code) << ", " << e.id << ", \"" << e.text << "\"}";
}

// Records every notification it gets; leaving the digits edit can show a box.
class ProbeDialog : public CDialogEx {
  public:
    // Every ProbeDialog is built over the same kProbe table, including the region one that
    // NestedRun opens.
    ProbeDialog() : CDialogEx(kProbe) {}
    // Returns the static kEvents table, so every ProbeDialog instance shares one map.
    std::span<const EventEntry> GetMessageMap() const override { return kEvents; }

    // Each (code, id) pair gets its own instantiation, so a handler knows what it records without
    // reading the event.
    template <Notify Code, int Id>
    void Record() {
        // The text is read when the handler runs, so an EnChange entry holds the text after the
        // change. Clicks record an empty string.
        events.push_back({Code, Id, Code == Notify::BnClicked ? "" : GetWindowText(Id)});
        // Raising a box from inside the focus-loss handler lets the focus-loss test check where
        // the focus goes once the box has been answered.
        if (Code == Notify::EnKillFocus && Id == kDigits && boxOnLeavingDigits) {
            MessageBox("check");
        }
    }
    // Returns what has been recorded and empties the list, so each check sees only the events
    // since the previous Take.
    std::vector<Event> Take() { return std::exchange(events, {}); }

    std::vector<Event> events;
    bool boxOnLeavingDigits = false;

  private:
    template <Notify Code, int Id>
    static constexpr EventEntry On{Code, Id, Route<&ProbeDialog::Record<Code, Id>>};
    // These seven pairs are the only entries. There is none for kToken's focus loss or for
    // IDCANCEL, so Record never runs for those.
    static constexpr EventEntry kEvents[] = {
        On<Notify::EnChange, kName>,      On<Notify::EnChange, kDigits>,
        On<Notify::EnChange, kToken>,     On<Notify::EnKillFocus, kName>,
        On<Notify::EnKillFocus, kDigits>, On<Notify::DtnDateTimeChange, kDate>,
        On<Notify::BnClicked, kGo>,
    };
};

// Answers every box with OK and keeps what it looked like.
class BoxAnswerer : public QtBackendObserver {
  public:
    // A snapshot of the box, taken while it is on screen, because the box is gone once OK has been
    // clicked.
    struct Box {
        std::string text;
        QString caption;
        QMessageBox::StandardButtons buttons;
        qsizetype buttonCount;
        QMessageBox::Icon icon;
        QWidget* owner;
        bool modal;
        int width;
    };
    void ModalStarting(QtDialogWindow&) override {}
    // Deferring with a zero timer runs the snapshot and the click once the box's own event loop
    // has started. Using the box as the context drops the timer if the box is destroyed first. The
    // text is captured by value because the reference is only good during this call.
    void MessageShown(QMessageBox& box, const std::string& text) override {
        QTimer::singleShot(0, &box, [this, &box, text] {
            boxes.push_back({text, box.windowTitle(), box.standardButtons(), box.buttons().size(),
                             box.icon(), box.parentWidget(), box.isModal(), box.width()});
            box.button(QMessageBox::Ok)->click();
        });
    }
    // The boxes' texts in the order they were shown.
    std::vector<std::string> Texts() const {
        std::vector<std::string> texts;
        for (const Box& b : boxes) texts.push_back(b.text);
        return texts;
    }
    std::vector<Box> boxes;
};

// The probe dialog's window, shown and active, as a running dialog has it.
class Probe {
  public:
    // The window is built last because it uses the backend and the dialog. The observer is set
    // before any box can appear. Waiting for activation lets later focus changes land.
    explicit Probe(const DialogResource& resource = kProbe)
        : window(backend, dialog, resource, nullptr) {
        backend.SetObserver(&answerer);
        dialog.Attach(&window);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    }
    // Detaches before the members are destroyed in reverse order, which removes the window before
    // the dialog.
    ~Probe() { dialog.Attach(nullptr); }

    QWidget* Control(int id) const { return window.Control(id); }
    // TabFocusReason makes this focus change look like a keyboard one.
    void Focus(int id) {
        Control(id)->setFocus(Qt::TabFocusReason);
        // After a box the window is active again once its activation arrives.
        EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == Control(id); }));
    }
    // Reads through the dialog, so the result is the GBK bytes the dialog sees, not the widget's
    // QString.
    std::string Text(int id) const { return dialog.GetWindowText(id); }

    QtBackend backend;
    BoxAnswerer answerer;
    ProbeDialog dialog;
    QtDialogWindow window;
};

// Key_unknown carries only the text, so the widget receives a character with no key code, and no
// release follows.
void Type(QWidget* widget, const QString& text) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, text);
    QApplication::sendEvent(widget, &press);
}

// A commit string delivers finished text the way an input method does after composing.
void CommitInput(QWidget* widget, const QString& text) {
    QInputMethodEvent event;
    event.setCommitString(text);
    QApplication::sendEvent(widget, &event);
}

// Replaces the system clipboard's text, then sends the platform's paste shortcut.
void Paste(QWidget* widget, const QString& text) {
    QApplication::clipboard()->setText(text);
    QTest::keySequence(widget, QKeySequence::Paste);
}

// Setting the same name twice still raises two changes, while setting the multi-line token's text
// raises none.
TEST(QtDialogWindow, SetTextRaisesOneChangeOnlyInASingleLineEdit) {
    Probe probe;
    const std::string name = Gbk(u8"加油站");
    probe.dialog.SetWindowText(kName, name);
    probe.dialog.SetWindowText(kName, name);
    probe.dialog.SetWindowText(kToken, "abc");
    EXPECT_EQ(probe.dialog.Take(), (std::vector<Event>{{Notify::EnChange, kName, name},
                                                       {Notify::EnChange, kName, name}}));
    EXPECT_EQ(qobject_cast<QLineEdit*>(probe.Control(kName))->text(), Q(u8"加油站"));
    EXPECT_EQ(probe.Text(kToken), "abc");
}

// In "1a 2" only the digits are accepted, and the refused letter, space and committed 三 raise no
// change. Moving to the digits edit records the name edit's focus loss, with its text "ab".
TEST(QtDialogWindow, EachAcceptedKeystrokeIsOneChange) {
    Probe probe;
    probe.Focus(kName);
    QTest::keyClicks(probe.Control(kName), "ab");
    probe.Focus(kDigits);
    QTest::keyClicks(probe.Control(kDigits), "1a 2");
    CommitInput(probe.Control(kDigits), Q(u8"三"));
    EXPECT_EQ(probe.dialog.Take(), (std::vector<Event>{{Notify::EnChange, kName, "a"},
                                                       {Notify::EnChange, kName, "ab"},
                                                       {Notify::EnKillFocus, kName, "ab"},
                                                       {Notify::EnChange, kDigits, "1"},
                                                       {Notify::EnChange, kDigits, "12"}}));
}

// A tooltip appears for each refused input, whether typed or committed, and never for an accepted
// digit. The text stays "7".
TEST(QtDialogWindow, DigitsOnlyEditShowsATipForARefusedKeystrokeOnly) {
    Probe probe;
    probe.Focus(kDigits);
    QTest::keyClicks(probe.Control(kDigits), "7");
    EXPECT_FALSE(QToolTip::isVisible());
    QTest::keyClicks(probe.Control(kDigits), ",");
    EXPECT_TRUE(QToolTip::isVisible());
    EXPECT_EQ(QToolTip::text(), Q(u8"不能接受的字符\n只能在此处键入数字。"));
    QToolTip::hideText();
    CommitInput(probe.Control(kDigits), Q(u8"三"));
    EXPECT_TRUE(QToolTip::isVisible());
    QToolTip::hideText();
    EXPECT_EQ(probe.Text(kDigits), "7");
}

// A paste is not filtered for digits: "x-1" arrives whole as one change.
TEST(QtDialogWindow, DigitsOnlyEditTakesAnyPastedText) {
    Probe probe;
    probe.Focus(kDigits);
    Paste(probe.Control(kDigits), "x-1");
    EXPECT_EQ(probe.dialog.Take(), (std::vector<Event>{{Notify::EnChange, kDigits, "x-1"}}));
}

// Each case gets a fresh Probe, so the answerer's list holds only that case's box. The preset "a"
// change is taken away first, so an empty Take proves the refused input raised nothing.
TEST(QtDialogWindow, CharacterThatGbkCannotStoreIsRefusedWithAMessage) {
    const struct {
        int id;
        std::function<void(QWidget*)> input;
    } cases[] = {
        {kName, [](QWidget* w) { Type(w, Q(u8"😀")); }},
        {kName, [](QWidget* w) { CommitInput(w, Q(u8"油😀")); }},
        {kName, [](QWidget* w) { Paste(w, Q(u8"b😀")); }},
        {kToken, [](QWidget* w) { Type(w, Q(u8"😀")); }},
        {kToken, [](QWidget* w) { Paste(w, Q(u8"b😀")); }},
    };
    for (const auto& c : cases) {
        Probe probe;
        probe.dialog.SetWindowText(c.id, "a");
        probe.dialog.Take();
        probe.Focus(c.id);
        c.input(probe.Control(c.id));
        EXPECT_EQ(probe.Text(c.id), "a") << c.id;
        EXPECT_TRUE(probe.dialog.Take().empty()) << c.id;
        EXPECT_EQ(probe.answerer.Texts(), std::vector<std::string>{kCharacterRefusedMessage});
    }
}

// The widget shows mask characters with "\n", while the dialog reads "\r\n". One Backspace after
// the line break removes both characters, as the last two events show.
TEST(QtDialogWindow, TokenEditMasksItsTextAndBreaksLinesWithCrLf) {
    Probe probe;
    auto* token = qobject_cast<MultiLineEdit*>(probe.Control(kToken));
    probe.dialog.SetWindowText(kToken, "ab");
    probe.Focus(kToken);
    token->moveCursor(QTextCursor::End);
    QTest::keyClick(token, Qt::Key_Return);
    QTest::keyClick(token, Qt::Key_C);
    const QChar mask = token->Shown().at(0);
    EXPECT_NE(mask, u'a');
    EXPECT_EQ(token->Shown(), QString(2, mask) + u'\n' + mask);
    QTest::keyClick(token, Qt::Key_Backspace);
    QTest::keyClick(token, Qt::Key_Backspace);
    EXPECT_EQ(probe.dialog.Take(), (std::vector<Event>{{Notify::EnChange, kToken, "ab\r\n"},
                                                       {Notify::EnChange, kToken, "ab\r\nc"},
                                                       {Notify::EnChange, kToken, "ab\r\n"},
                                                       {Notify::EnChange, kToken, "ab"}}));
}

// Leaving the digits edit raises its focus loss and the "check" box. Afterwards the focus returns
// to the name edit, and neither box produces a focus loss for it, because the focus moved to a box
// rather than to another control. The digits edit's text is empty.
TEST(QtDialogWindow, FocusLossOnlyWhenTheFocusMovesToAnotherControl) {
    Probe probe;
    probe.dialog.boxOnLeavingDigits = true;
    probe.Focus(kDigits);
    probe.Focus(kName);
    probe.dialog.MessageBox("plain");
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return QApplication::focusWidget() == probe.Control(kName); }));
    EXPECT_EQ(probe.dialog.Take(), (std::vector<Event>{{Notify::EnKillFocus, kDigits, ""}}));
    EXPECT_EQ(probe.answerer.Texts(), (std::vector<std::string>{"check", "plain"}));
}

// Return or Enter ends the dialog with IDOK from a single-line edit or the date picker, and Escape
// ends it with IDCANCEL. Return in the multi-line token edit does not end it. Return on Go clicks
// Go without ending, and on Exit it ends with IDCANCEL.
TEST(QtDialogWindow, EnterAndEscapeGiveTheDialogsCommands) {
    const struct {
        int focus;
        Qt::Key key;
        bool ends;
        int result;
    } cases[] = {
        {kName, Qt::Key_Return, true, IDOK},      {kDigits, Qt::Key_Enter, true, IDOK},
        {kDate, Qt::Key_Return, true, IDOK},      {kName, Qt::Key_Escape, true, IDCANCEL},
        {kToken, Qt::Key_Escape, true, IDCANCEL}, {kToken, Qt::Key_Return, false, 0},
        {kGo, Qt::Key_Return, false, 0},          {IDCANCEL, Qt::Key_Return, true, IDCANCEL},
    };
    for (const auto& c : cases) {
        Probe probe;
        probe.Focus(c.focus);
        QTest::keyClick(QApplication::focusWidget(), c.key);
        EXPECT_EQ(probe.window.Ended(), c.ends) << c.focus << " " << c.key;
        if (c.ends) {
            EXPECT_EQ(probe.window.Result(), c.result) << c.focus << " " << c.key;
        }
    }
    Probe clicked;
    clicked.Focus(kGo);
    QTest::keyClick(clicked.Control(kGo), Qt::Key_Return);
    EXPECT_EQ(clicked.dialog.Take(), (std::vector<Event>{{Notify::BnClicked, kGo, ""}}));
    // Closing from the title bar counts as cancelling.
    Probe closed;
    closed.window.close();
    EXPECT_TRUE(closed.window.Ended());
    EXPECT_EQ(closed.window.Result(), IDCANCEL);
}

// The picker starts at today. Each format is checked both on screen and through GetWindowText,
// against FormatPickerDate. The last case mixes quoted literals with doubled quotes.
TEST(QtDialogWindow, DatePickerShowsTheSetFormatAndReportsOnlyTheOperatorsChange) {
    Probe probe;
    auto* picker = qobject_cast<PickerDateEdit*>(probe.Control(kDate));
    EXPECT_EQ(probe.dialog.GetDate(kDate), LocalToday());
    const struct {
        std::string format;
        const char8_t* shown;
    } cases[] = {
        {"yyyy-MM-dd", u8"2021-03-09"}, {"M/d/yy", u8"3/9/21"},
        {"dd.MM.yyyy", u8"09.03.2021"}, {Gbk(u8"yyyy'年'M'月'd'日'"), u8"2021年3月9日"},
        {"'d=''x'''d", u8"d=x9"},
    };
    for (const auto& c : cases) {
        probe.dialog.SetDateFormat(kDate, c.format);
        probe.dialog.SetDate(kDate, {2021, 3, 9});
        EXPECT_EQ(picker->text(), Q(c.shown)) << c.format;
        EXPECT_EQ(probe.Text(kDate), FormatPickerDate(c.format, {2021, 3, 9})) << c.format;
    }
    probe.dialog.SetDateFormat(kDate, "yyyy-MM-dd");
    probe.Focus(kDate);
    picker->setCurrentSection(QDateTimeEdit::DaySection);
    QTest::keyClick(picker, Qt::Key_Up);
    picker->Pick({2021, 3, 10});
    // SetDate raises nothing. The Up key and Pick raise one change each, even though Pick repeats
    // the date the key already reached.
    EXPECT_EQ(probe.dialog.Take(),
              (std::vector<Event>{{Notify::DtnDateTimeChange, kDate, "2021-03-10"},
                                  {Notify::DtnDateTimeChange, kDate, "2021-03-10"}}));
    // F4 opens the calendar popup.
    QTest::keyClick(picker, Qt::Key_F4);
    EXPECT_TRUE(picker->calendarWidget()->isVisible());
}

TEST(QtDialogWindow, MessageBoxIsModalOwnedOkOnlyWithoutIcon) {
    Probe probe;
    probe.dialog.MessageBox(Gbk(u8"请将所有字段填好"));
    ASSERT_EQ(probe.answerer.boxes.size(), 1u);
    const BoxAnswerer::Box& box = probe.answerer.boxes[0];
    // The caption is the application name, converted from the local 8-bit encoding.
    EXPECT_EQ(box.caption, QString::fromLocal8Bit(ApplicationName()));
    EXPECT_EQ(box.buttons, QMessageBox::Ok);
    EXPECT_EQ(box.buttonCount, 1);
    EXPECT_EQ(box.icon, QMessageBox::NoIcon);
    EXPECT_EQ(box.owner, &probe.window);
    EXPECT_TRUE(box.modal);
}

// A short text under a long caption: the box is as wide as the caption with
// the title bar's icon, close box and margins beside it (Qt itself leaves 50
// pixels, which a window manager's buttons take and more).
TEST(QtDialogWindow, MessageBoxIsWideEnoughForItsCaption) {
    // The name is restored before the assertions, so later tests see the usual caption even if an
    // assertion here fails.
    const std::string program = ApplicationName();
    SetApplicationName("/opt/station-data-configuration-tool-for-the-regional-platform");
    Probe probe;
    probe.dialog.MessageBox("x");
    SetApplicationName(program);
    ASSERT_EQ(probe.answerer.boxes.size(), 1u);
    const BoxAnswerer::Box& box = probe.answerer.boxes[0];
    // Three title-bar heights cover the icon, the close box and the margins next to the caption.
    const int titleBar = QApplication::style()->pixelMetric(QStyle::PM_TitleBarHeight);
    EXPECT_GE(box.width,
              QFontMetrics(QApplication::font()).horizontalAdvance(box.caption) + 3 * titleBar)
        << box.width << " for " << box.caption.toStdString();
}

// The mark is appended to the title from the resource and removed again exactly.
TEST(QtDialogWindow, TitleIsMarkedNotSavedUntilTheMarkIsTakenAway) {
    Probe probe;
    probe.dialog.MarkNotSaved(true);
    EXPECT_EQ(probe.window.windowTitle(), Q(u8"Probe（未保存）"));
    probe.dialog.MarkNotSaved(false);
    EXPECT_EQ(probe.window.windowTitle(), "Probe");
}

// The accessibility tree's nodes named `name` under `node`.
int NodesNamed(QAccessibleInterface* node, const QString& name) {
    // Counts this node when its name matches, then adds each child's count recursively, depth
    // first.
    int found = node->text(QAccessible::Name) == name;
    for (int i = 0; i < node->childCount(); ++i) found += NodesNamed(node->child(i), name);
    return found;
}

// What a screen reader announces as the widget's description.
QString Description(QWidget* widget) {
    return QAccessible::queryAccessibleInterface(widget)->text(QAccessible::Description);
}

// Advice beside a field: a filled warning sign that reads on the dialog's
// face, with a tooltip, which goes again; the field's text and its
// notifications stay as they are, and a screen reader hears the advice with
// the field, not as a node of its own.
TEST(QtDialogWindow, AdviceSignAppearsWithItsTooltipAndGoes) {
    Probe probe;
    // The change from this preset text is discarded, so the final empty Take covers only the
    // advice calls.
    probe.dialog.SetWindowText(kName, "1380013800");
    probe.dialog.Take();
    // This grab is the reference for the contrast check and for the sign's removal.
    const QImage before = probe.window.grab().toImage();
    probe.dialog.SetFieldAdvice(kName, Gbk(u8"手机号码应为以1开头的11位数字"));
    const QRect sign = probe.window.AdviceSign(kName);
    ASSERT_FALSE(sign.isEmpty());
    EXPECT_LT(sign.right(), probe.Control(kName)->geometry().left()) << "left of the field";
    EXPECT_GE(sign.height(), 10) << "as large as the text";
    EXPECT_EQ(probe.Control(kName)->toolTip(), Q(u8"手机号码应为以1开头的11位数字"));
    EXPECT_EQ(Description(probe.Control(kName)), Q(u8"手机号码应为以1开头的11位数字"));
    // No accessibility node is named "!", so the sign is not announced separately.
    EXPECT_EQ(NodesNamed(QAccessible::queryAccessibleInterface(&probe.window), "!"), 0);

    // Drawn: amber fill at 3:1 at least against the face around it, a white "!".
    const QImage shown = probe.window.grab().toImage();
    // AdviceSign is in the scrolled face's coordinates, and grabs are in the window's, so this
    // origin maps one onto the other.
    const QPoint origin = probe.window.ScrollArea()->widget()->mapTo(&probe.window, QPoint());
    // A quarter of the way in and one pixel above the bottom, this point sits in the sign's fill,
    // clear of the "!".
    const QPoint fill = origin + QPoint(sign.left() + sign.width() / 4, sign.bottom() - 1);
    // The centre column at half height falls on the "!" stroke, which must be white.
    const QPoint bar = origin + QPoint(sign.center().x(), sign.top() + sign.height() / 2);
    const auto rgb = [](const QImage& image, QPoint at) { return image.pixel(at) & 0xFFFFFF; };
    EXPECT_EQ(rgb(shown, fill), kAdviceRgb);
    EXPECT_EQ(rgb(shown, bar), 0xFFFFFFu);
    // The fill must stand out from the face that was at the same pixel before the sign appeared.
    EXPECT_GE(ContrastRatio(rgb(shown, fill), rgb(before, fill)), 3.0);
    std::cout << "[ advice ] sign " << sign.width() << "x" << sign.height() << ", contrast "
              << ContrastRatio(rgb(shown, fill), rgb(before, fill)) << ":1 on the face\n";

    // A tooltip event is sent to the face at the sign's centre, as hovering would do.
    QHelpEvent hover(QEvent::ToolTip, sign.center(),
                     probe.window.ScrollArea()->widget()->mapToGlobal(sign.center()));
    QApplication::sendEvent(probe.window.ScrollArea()->widget(), &hover);
    QTRY_VERIFY(QToolTip::isVisible());
    EXPECT_EQ(QToolTip::text(), Q(u8"手机号码应为以1开头的11位数字"));
    QToolTip::hideText();

    probe.dialog.SetFieldAdvice(kName, "");
    EXPECT_TRUE(probe.window.AdviceSign(kName).isEmpty());
    EXPECT_EQ(probe.Control(kName)->toolTip(), QString());
    // Comparing the whole grab proves that no pixel of the sign or its outline is left.
    EXPECT_EQ(probe.window.grab().toImage(), before) << "the sign goes whole";
    EXPECT_EQ(probe.Text(kName), "1380013800");
    EXPECT_EQ(probe.dialog.Take(), std::vector<Event>{}) << "no notification";
}

// A sighted keyboard user reads what a mouse user reads on hovering: the
// tooltip of a field with advice or a required mark shows while it has the
// focus; a plain field shows none.
TEST(QtDialogWindow, MarkedFieldShowsItsTooltipWhileItHasTheFocus) {
    Probe probe;
    probe.dialog.SetFieldHint(kDigits, Gbk(u8"最多20位"));
    probe.dialog.SetWindowText(kName, "1380013800");
    probe.dialog.SetFieldAdvice(kName, Gbk(u8"手机号码应为以1开头的11位数字"));
    probe.dialog.SetRequiredMark(kToken, true);
    // The digits edit has a hint but no advice or mark, so it counts as plain and shows no
    // tooltip.
    const struct {
        int id;
        QString tip;  // empty: none shows
    } steps[] = {
        {kName, Q(u8"手机号码应为以1开头的11位数字")},
        {kDigits, QString()},
        {kToken, Q(u8"必填项，尚未填写")},
        {kGo, QString()},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.id);
        probe.Focus(step.id);
        if (step.tip.isEmpty()) {
            QTRY_VERIFY(!QToolTip::isVisible());
            continue;
        }
        QTRY_VERIFY(QToolTip::isVisible());
        EXPECT_EQ(QToolTip::text(), step.tip);
        // Beside the field: just below its left end, wherever the mouse is.
        const QRect field(probe.Control(step.id)->mapToGlobal(QPoint()),
                          probe.Control(step.id)->size());
        const QWidget* tip = nullptr;
        // The visible top-level QTipLabel is Qt's tooltip window.
        for (const QWidget* top : QApplication::topLevelWidgets()) {
            if (top->inherits("QTipLabel") && top->isVisible()) tip = top;
        }
        ASSERT_NE(tip, nullptr);
        // The tooltip's top must be within 40 pixels of the field's bottom, and its left edge must
        // fall within the field's span.
        EXPECT_NEAR(tip->geometry().top(), field.bottom(), 40);
        EXPECT_TRUE(field.left() <= tip->geometry().left() &&
                    tip->geometry().left() < field.right());
    }
}

TEST(QtDialogWindow, ControlsStandWhereTheTableSaysInTabOrder) {
    Probe probe;
    // Dialog units are converted at this screen's DPI, so the expected geometry follows the
    // platform's scaling.
    const DialogUnits units(kProbe, *probe.window.screen());
    for (const ControlDef& def : kProbeControls) {
        if (def.id != kNoId) {
            EXPECT_EQ(probe.Control(def.id)->geometry(), units.Rect(def)) << def.id;
        }
    }
    EXPECT_EQ(probe.window.size(), units.Size(kProbe));
    // Equal minimum and maximum sizes mean the region window cannot be resized.
    EXPECT_EQ(probe.window.minimumSize(), probe.window.maximumSize());
    probe.window.FocusFirstTabStop();
    auto* exit = qobject_cast<QPushButton*>(probe.Control(IDCANCEL));
    // Exit is the first row, so it takes the focus first and is the default button while it has
    // the focus.
    EXPECT_TRUE(exit->isDefault());
    std::vector<int> order{probe.window.ControlIdOf(QApplication::focusWidget())};
    for (int i = 0; i < 5; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        order.push_back(probe.window.ControlIdOf(QApplication::focusWidget()));
    }
    EXPECT_EQ(order, (std::vector<int>{IDCANCEL, kName, kDigits, kToken, kDate, kGo}));
    EXPECT_FALSE(exit->isDefault());
    // The point (12, 14) in dialog units lies inside the label's row (10, 12, 40 by 8), so the
    // label is found there.
    EXPECT_EQ(qobject_cast<QLabel*>(probe.window.childAt(units.X(12), units.Y(14)))->text(),
              "Name:");
    Probe main(kMainProbe);
    EXPECT_NE(main.window.minimumSize(), main.window.maximumSize());
}

// Runs a region probe from a main probe, as a region button does.
class NestedRun : public QtBackendObserver {
  public:
    // Installs itself as the observer for its whole lifetime and removes itself on destruction.
    explicit NestedRun(QtBackend& backend) : backend_(backend) { backend_.SetObserver(this); }
    ~NestedRun() override { backend_.SetObserver(nullptr); }
    // Deferring until the modal loop is running lets Started open a nested run and end the window
    // from inside it.
    void ModalStarting(QtDialogWindow& window) override {
        QTimer::singleShot(0, &window, [this, &window] { Started(window); });
    }
    void MessageShown(QMessageBox&, const std::string&) override {}

    int regionResult = 0;
    bool ownedByMain = false;
    bool modal = false;
    int regionFocus = 0;

  private:
    // With one window open, the main probe has just started: it runs the region probe inside its
    // own loop, then ends the main one with IDOK. The second call comes from the region window.
    void Started(QtDialogWindow& window) {
        if (backend_.Windows().size() == 1) {
            ProbeDialog region;
            regionResult = backend_.RunModal(region, kProbe);
            window.EndDialog(IDOK);
            return;
        }
        ownedByMain = window.parentWidget() == backend_.Windows().front();
        modal = QApplication::activeModalWidget() == &window;
        // Records which control has the focus when the region window opens; the test expects Exit,
        // its first row.
        regionFocus = window.ControlIdOf(window.focusWidget());
        // Ending with kGo makes RunModal for the region return kGo, which the test checks.
        window.EndDialog(kGo);
    }
    QtBackend& backend_;
};

TEST(QtBackend, RegionDialogRunsModallyOwnedByTheOpenDialog) {
    QtBackend backend;
    NestedRun run(backend);
    ProbeDialog main;
    EXPECT_EQ(backend.RunModal(main, kMainProbe), IDOK);
    EXPECT_EQ(run.regionResult, kGo);
    EXPECT_TRUE(run.ownedByMain);
    EXPECT_TRUE(run.modal);
    EXPECT_EQ(run.regionFocus, IDCANCEL);
    // Both windows have been removed from the backend's list once their runs return.
    EXPECT_TRUE(backend.Windows().empty());
}

}  // namespace
}  // namespace quarnet

namespace quarnet {
namespace {

// A hint is shown, never text: the empty edit shows it greyed and its tooltip
// says it; a required mark adds the note to the tooltip and the description,
// a frame around the field and a tint, and goes once the field holds text,
// leaving the field's font and focus frame as they were.
TEST(QtDialogWindow, FormatHintIsPlaceholderAndTooltipAndTheRequiredMarkGoesWithText) {
    Probe probe;
    const std::string hint = Gbk(u8"只能填数字和小数点");
    probe.dialog.SetFieldHint(kName, hint);
    probe.dialog.SetFieldHint(kToken, hint);
    auto& name = *qobject_cast<QLineEdit*>(probe.Control(kName));
    auto& token = *qobject_cast<QPlainTextEdit*>(probe.Control(kToken));
    EXPECT_EQ(name.placeholderText(), Q(u8"只能填数字和小数点"));
    EXPECT_EQ(token.placeholderText(), Q(u8"只能填数字和小数点"));
    EXPECT_EQ(name.toolTip(), Q(u8"只能填数字和小数点"));
    for (QWidget* field : {probe.Control(kName), probe.Control(kToken)}) {
        EXPECT_EQ(Description(field), Q(u8"只能填数字和小数点"));
    }
    EXPECT_EQ(probe.Text(kName), "");
    EXPECT_EQ(probe.Text(kToken), "");
    const QFont font = name.font();
    // Masks off alpha so the colours can be compared as plain 0xRRGGBB values.
    const auto rgb = [](const QColor& c) { return static_cast<std::uint32_t>(c.rgb()) & 0xFFFFFF; };
    const std::uint32_t base = rgb(name.palette().color(QPalette::Base));
    const std::uint32_t grey = rgb(name.palette().color(QPalette::PlaceholderText));
    // The placeholder grey must reach 4.5:1 against the field, and also against the required tint
    // further down.
    EXPECT_GE(ContrastRatio(grey, base), 4.5);

    probe.dialog.SetRequiredMark(kName, true);
    probe.dialog.SetFieldAdvice(kName, Gbk(u8"看起来不对"));
    // The tooltip's lines are in a fixed order: hint, then advice, then the required note.
    EXPECT_EQ(name.toolTip(), Q(u8"只能填数字和小数点\n看起来不对\n必填项，尚未填写"));
    EXPECT_EQ(Description(&name), name.toolTip()) << "hint, advice, then the note";
    EXPECT_EQ(rgb(name.palette().color(QPalette::Base)), kRequiredTintRgb);
    EXPECT_GE(ContrastRatio(grey, kRequiredTintRgb), 4.5);
    const QRect frame = probe.window.RequiredFrame(kName);
    // The frame contains the field and is larger than it, so it is drawn around the field.
    EXPECT_TRUE(frame.contains(name.geometry()) && frame != name.geometry());
    // The tint comes from the palette, not a style sheet, so the style's own frame and font stay.
    EXPECT_TRUE(name.styleSheet().isEmpty());
    std::cout << "[ hint   ] contrast " << ContrastRatio(grey, base) << ":1 on the field, "
              << ContrastRatio(grey, kRequiredTintRgb) << ":1 on a required one\n";

    // The style's focus frame shows on the marked field: its border changes
    // with the focus (the caret, inside, is left out).
    const auto border = [&] {
        // The interior is painted black, leaving a three-pixel border, so the blinking caret
        // cannot change the comparison.
        QImage image = name.grab().toImage();
        QPainter(&image).fillRect(image.rect().adjusted(3, 3, -3, -3), Qt::black);
        return image;
    };
    probe.Focus(kDigits);
    const QImage unfocused = border();
    probe.Focus(kName);
    EXPECT_NE(border(), unfocused);

    // One typed character removes the mark, its note, the frame and the tint, and keeps the hint
    // and the advice.
    Type(&name, "1");
    EXPECT_FALSE(probe.dialog.HasRequiredMark(kName));
    EXPECT_EQ(name.toolTip(), Q(u8"只能填数字和小数点\n看起来不对"));
    EXPECT_TRUE(probe.window.RequiredFrame(kName).isEmpty());
    EXPECT_EQ(rgb(name.palette().color(QPalette::Base)), base);
    EXPECT_EQ(name.font(), font);
    EXPECT_EQ(QFontInfo(name.font()).pixelSize(), QFontInfo(font).pixelSize());
}

// A hint longer than its field ends with an ellipsis where a whole number
// ends; the tooltip and the description keep it whole.
TEST(QtDialogWindow, HintLongerThanItsFieldEndsWithAnEllipsis) {
    Probe probe;
    const QString hint = Q(u8"只能填数字和小数点，最多999位，不能有空格或其他文字");
    // The hint is given to the dialog as GBK bytes, just as the dialog's other texts are.
    probe.dialog.SetFieldHint(kName, *Utf16ToGbk(hint.toStdU16String()));
    auto& name = *qobject_cast<QLineEdit*>(probe.Control(kName));
    const QString shown = name.placeholderText();
    EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
    EXPECT_TRUE(hint.startsWith(shown.chopped(1)));
    // The hint must not be cut inside a number. Index shown.size()-1 is the first hint character
    // replaced by the ellipsis; if the kept text ended in "9" and that character were a digit, the
    // cut would fall inside "999".
    EXPECT_FALSE(shown.chopped(1).endsWith(u'9') && hint[shown.size() - 1].isDigit());
    // The shortened hint must fit the field's width.
    EXPECT_LT(name.fontMetrics().horizontalAdvance(shown), name.width());
    EXPECT_EQ(name.toolTip(), hint);
    EXPECT_EQ(Description(&name), hint);
}

}  // namespace
}  // namespace quarnet
