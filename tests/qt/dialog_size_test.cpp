// Every dialog on the screen that the offscreen platform is configured with
// (tests/qt/screens): the size the Chinese system gives it at the screen's
// DPI when it fits, scroll bars that reach every button when it does not,
// and every label's text in sight.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include "platform/qt/DialogUnits.h"
#include "platform/qt/QtBackend.h"
#include "platform/qt/QtDialogWindow.h"
#include "res/Resource.h"
#include "tests/unit/EveryDialog.h"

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
