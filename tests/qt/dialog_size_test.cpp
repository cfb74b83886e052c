// Every dialog on the screen that the offscreen platform is configured with
// (tests/qt/screens): the size the Chinese system gives it at the screen's
// DPI when it fits, scroll bars that reach every button when it does not,
// and every label's and hint's text in sight.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStyle>
#include <QTest>
#include <QTimer>

#include "app/QuarnetApp.h"
#include "fields/ActionWrites.h"
#include "fields/FieldDialog.h"
#include "platform/FieldMarks.h"
#include "platform/qt/DialogUnits.h"
#include "platform/qt/QtBackend.h"
#include "platform/qt/QtDialogWindow.h"
#include "res/Resource.h"
#include "tests/unit/EveryDialog.h"
#include "tests/unit/TempFolder.h"

namespace quarnet {
namespace {

// Steps through the scroll bars' positions a page at a time, as an operator
// clicking in their troughs does, until the whole control is in view.
bool ScrollIntoView(QScrollArea& area, QWidget& control) {
    QScrollBar& across = *area.horizontalScrollBar();
    QScrollBar& down = *area.verticalScrollBar();
    for (int y = down.minimum();; y = std::min(y + down.pageStep(), down.maximum())) {
        down.setValue(y);
        for (int x = across.minimum();; x = std::min(x + across.pageStep(), across.maximum())) {
            across.setValue(x);
            const QRect place(control.mapTo(area.viewport(), QPoint()), control.size());
            if (area.viewport()->rect().contains(place)) return true;
            if (x == across.maximum()) break;
        }
        if (y == down.maximum()) return false;
    }
}

void Show(QtDialogWindow& window) {
    window.PlaceOverOwner();
    window.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
}

// The dialog open as the operator meets it: a region dialog over the main one.
class DialogOnScreen : public ::testing::TestWithParam<int> {
  protected:
    DialogOnScreen()
        : resource(*FindDialogResource(GetParam())),
          main(backend, mainDialog, *FindDialogResource(IDD_QUARNET_DIALOG), nullptr),
          dialog(resource),
          window(backend, dialog, resource, resource.id == IDD_QUARNET_DIALOG ? nullptr : &main) {
        dialog.Attach(&window);
        if (resource.id != IDD_QUARNET_DIALOG) Show(main);
        Show(window);
    }
    ~DialogOnScreen() override { dialog.Attach(nullptr); }

    const DialogResource& resource;
    QtBackend backend;
    CDialogEx mainDialog{DialogResourceOf(IDD_QUARNET_DIALOG)};
    QtDialogWindow main;
    CDialogEx dialog;
    QtDialogWindow window;
};

TEST_P(DialogOnScreen, HasItsSizeWhenItFitsAndScrollsToEveryButtonWhenNot) {
    const QScreen& screen = *window.screen();
    const QRect available = screen.availableGeometry();
    const qreal ratio = screen.devicePixelRatio();
    const PixelSize full = DialogPixels(resource, ChineseDialogBaseUnits(8, DeviceDpi(screen)));
    const QSize outer = QSize(full.width, full.height) / ratio + window.frameGeometry().size() -
                        window.geometry().size();
    const bool fits = outer.width() <= available.width() && outer.height() <= available.height();
    std::cout << "[ screen ] " << screen.geometry().width() * ratio << "x"
              << screen.geometry().height() * ratio << " at " << DeviceDpi(screen)
              << " DPI: dialog " << resource.id << " " << full.width << "x" << full.height
              << ", window " << window.frameGeometry().width() * ratio << "x"
              << window.frameGeometry().height() * ratio << "\n";
    EXPECT_TRUE(available.contains(window.frameGeometry())) << resource.id;
    if (fits) {
        EXPECT_NEAR(window.width() * ratio, full.width, 1.0) << resource.id;
        EXPECT_NEAR(window.height() * ratio, full.height, 1.0) << resource.id;
        EXPECT_FALSE(window.ScrollArea()->verticalScrollBar()->isVisible());
        EXPECT_FALSE(window.ScrollArea()->horizontalScrollBar()->isVisible());
    }
    for (const QLabel* label : window.findChildren<QLabel*>()) {
        const int line = label->fontMetrics().lineSpacing();
        if (label->height() >= 2 * line) continue;
        EXPECT_LT(label->heightForWidth(label->width()), 2 * line)
            << resource.id << ": " << label->text().toStdString() << " wraps out of sight";
    }
    for (const ControlDef& def : resource.controls) {
        if (def.kind != ControlKind::PushButton) continue;
        auto& button = *qobject_cast<QAbstractButton*>(window.Control(def.id));
        ASSERT_TRUE(ScrollIntoView(*window.ScrollArea(), button)) << resource.id << " " << def.id;
        const QPoint centre = button.mapToGlobal(button.rect().center());
        EXPECT_TRUE(available.contains(centre)) << resource.id << " " << def.id;
        EXPECT_EQ(window.childAt(window.mapFromGlobal(centre)), &button)
            << resource.id << " " << def.id;
        QSignalSpy clicked(&button, &QAbstractButton::clicked);
        QTest::mouseClick(&button, Qt::LeftButton);
        EXPECT_EQ(clicked.count(), 1) << resource.id << " " << def.id;
    }
}

// Every label's text against its control, drawn whole on one line, never
// over its field or a neighbour on its row.
TEST_P(DialogOnScreen, EveryLabelIsDrawnWhole) {
    const DialogUnits units(resource, *window.screen());
    const QList<QLabel*> labels = window.findChildren<QLabel*>();
    for (const ControlDef& def : resource.controls) {
        if (def.kind != ControlKind::Label) continue;
        const QString text = GbkText::FromBytes(def.text).Chars();
        const auto found = std::find_if(labels.begin(), labels.end(), [&](const QLabel* label) {
            return label->text() == text && label->geometry().top() == units.Rect(def).top();
        });
        ASSERT_NE(found, labels.end()) << resource.id << " " << def.x << "," << def.y;
        const QLabel& label = **found;
        SCOPED_TRACE(text.toStdString());
        EXPECT_LE(label.fontMetrics().horizontalAdvance(text), label.contentsRect().width())
            << resource.id;
        EXPECT_LE(label.geometry().right(), units.Rect(def).right()) << "never over its field";
        EXPECT_GE(label.geometry().left(), units.X(LabelLeftLimit(resource, def)));
    }
}

// A region dialog as the operator opens it, over the main one, with its
// hints; a box while it opens is answered, as the operator would.
class RegionDialogOnScreen : public ::testing::TestWithParam<int> {
  protected:
    RegionDialogOnScreen()
        : resource(*FindDialogResource(GetParam())),
          main(backend, mainDialog, *FindDialogResource(IDD_QUARNET_DIALOG), nullptr),
          dialog(MakeRegionDialog(resource)),
          window(backend, *dialog, resource, &main) {
        backend.SetObserver(&answerer);
        if (auto* fields = dynamic_cast<CFieldDialog*>(dialog.get())) writes.Attach(*fields);
        dialog->Attach(&window);
        dialog->InitDialog();
    }
    ~RegionDialogOnScreen() override {
        dialog->Attach(nullptr);
        backend.SetObserver(nullptr);
    }

    static std::unique_ptr<CDialogEx> MakeRegionDialog(const DialogResource& resource) {
        for (const AppRegion& region : Regions()) {
            if (std::unique_ptr<CDialogEx> made = region.make(); &made->Layout() == &resource) {
                return made;
            }
        }
        ADD_FAILURE() << "no region has dialog " << resource.id;
        return std::make_unique<CDialogEx>(resource);
    }

    struct : QtBackendObserver {
        void ModalStarting(QtDialogWindow&) override {}
        void MessageShown(QMessageBox& box, const std::string&) override {
            QTimer::singleShot(0, &box, [&box] { box.button(QMessageBox::Ok)->click(); });
        }
    } answerer;
    TempFolder folder;  // the settings file the dialog reads as it opens
    const DialogResource& resource;
    QtBackend backend;
    CDialogEx mainDialog{DialogResourceOf(IDD_QUARNET_DIALOG)};
    QtDialogWindow main;
    ActionWrites writes;  // the opening's writes, owned as the program owns them
    std::unique_ptr<CDialogEx> dialog;
    QtDialogWindow window;
};

// Every hint whole in its field, or ending with an ellipsis and whole in the
// tooltip.
TEST_P(RegionDialogOnScreen, EveryHintIsWholeOrEndsWithAnEllipsis) {
    int shortened = 0;
    for (const ControlDef& def : resource.controls) {
        auto* edit = qobject_cast<QLineEdit*>(window.Control(def.id));
        if (edit == nullptr || edit->placeholderText().isEmpty()) continue;
        const QString hint = edit->placeholderText();
        SCOPED_TRACE(hint.toStdString());
        const bool whole = edit->toolTip().startsWith(hint);
        EXPECT_TRUE(whole ||
                    (hint.endsWith(QChar(0x2026)) && edit->toolTip().startsWith(hint.chopped(1))));
        const int frame = edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth);
        EXPECT_LE(edit->fontMetrics().horizontalAdvance(hint), edit->width() - 2 * frame - 4);
        shortened += !whole;
    }
    std::cout << "[ hints  ] dialog " << resource.id << ": " << shortened << " shortened\n";
}

// With advice and a required mark on every field at once, each field's
// warning sign has its full size beside it (left, or where its label leaves
// no room, right of it): clear of its label's text, of every other control
// (the dialog's notes right of some fields among them) and of every required
// frame, and drawn on the face.
TEST_P(RegionDialogOnScreen, EveryAdviceSignHasItsFullSizeBesideItsField) {
    QWidget& face = *window.ScrollArea()->widget();
    std::vector<int> fields;
    for (const ControlDef& def : resource.controls) {
        if (!IsField(def) || LabelOf(resource, def) == nullptr) continue;
        fields.push_back(def.id);
        dialog->SetFieldAdvice(def.id, "x");
        dialog->SetRequiredMark(def.id, true);
    }
    const QImage drawn = face.grab().toImage();
    const int em = QFontInfo(window.font()).pixelSize();
    int onTheRight = 0;
    for (const int id : fields) {
        SCOPED_TRACE(id);
        const QRect sign = window.AdviceSign(id);
        const QWidget& field = *window.Control(id);
        EXPECT_EQ(sign.width(), AdviceSignSide(field.height(), em)) << resource.id;
        EXPECT_EQ(sign.height(), sign.width());
        const auto& label = *qobject_cast<const QLabel*>(window.Label(id));
        const bool left = sign.right() < field.geometry().left();
        EXPECT_TRUE(left || sign.left() > field.geometry().right()) << "beside the field";
        EXPECT_TRUE(!left || label.geometry().left() + label.contentsMargins().left() +
                                     label.fontMetrics().horizontalAdvance(label.text()) <
                                 sign.left())
            << "clear of the label's text";
        onTheRight += !left;
        for (const QWidget* other : face.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            EXPECT_FALSE(other->isVisible() && other->geometry().intersects(sign))
                << other->metaObject()->className() << " " << other->accessibleName().toStdString();
        }
        for (const int framed : fields) {
            EXPECT_FALSE(window.RequiredFrame(framed).intersects(sign)) << framed;
        }
        const QPoint fill(sign.left() + sign.width() / 4, sign.bottom() - 1);
        EXPECT_EQ(drawn.pixel(fill * drawn.devicePixelRatio()) & 0xFFFFFF, kAdviceRgb);
    }
    // In the screen's pixels, which Qt's scaling may make more than the
    // widgets' own.
    const qreal ratio = window.devicePixelRatioF();
    const QRect sign = fields.empty() ? QRect() : window.AdviceSign(fields.front());
    std::cout << "[ signs  ] dialog " << resource.id << ": " << fields.size() << " signs ("
              << onTheRight << " right of their fields) " << sign.width() * ratio << "x"
              << sign.height() * ratio << " px, strokes " << MarkStroke(face.logicalDpiX()) * ratio
              << " px at " << face.logicalDpiX() * ratio << " DPI\n";
}

INSTANTIATE_TEST_SUITE_P(Dialogs, RegionDialogOnScreen, ::testing::ValuesIn(RegionDialogIds()));

bool InView(QScrollArea& area, const QWidget& widget) {
    const QRect place(widget.mapTo(area.viewport(), QPoint()), widget.size());
    return area.viewport()->rect().contains(place);
}

// Whatever control has the focus when the dialog opens (the exit button of
// the Zhangjiakou dialog, at its bottom right), it opens at its top left; a
// field that takes the focus comes into view with its label.
TEST_P(DialogOnScreen, OpensAtItsTopLeftAndShowsEachFieldWithItsLabel) {
    QScrollArea& area = *window.ScrollArea();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    window.FocusFirstTabStop();
    QApplication::processEvents();
    EXPECT_EQ(area.horizontalScrollBar()->value(), 0) << resource.id;
    EXPECT_EQ(area.verticalScrollBar()->value(), 0) << resource.id;
    for (const ControlDef& def : resource.controls) {
        if (def.kind != ControlKind::Edit) continue;
        window.Control(def.id)->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        EXPECT_TRUE(InView(area, *window.Control(def.id))) << resource.id << " " << def.id;
        const QWidget* label = window.Label(def.id);
        ASSERT_NE(label, nullptr) << resource.id << " " << def.id;
        EXPECT_TRUE(InView(area, *label)) << resource.id << " " << def.id;
    }
}

INSTANTIATE_TEST_SUITE_P(Dialogs, DialogOnScreen, ::testing::ValuesIn(EveryDialogId()));

}  // namespace
}  // namespace quarnet
