// The main dialog on Qt's widgets names the settings file it edits, in full.
#include <gtest/gtest.h>

#include <QLabel>
#include <QTimer>
#include <filesystem>

#include "app/QuarnetApp.h"
#include "platform/qt/QtBackend.h"
#include "platform/qt/QtDialogWindow.h"
#include "tests/unit/TempFolder.h"

namespace quarnet {
namespace {

// The settings-file label's text and visibility, and its WindowText colour before, during and
// after the warning colour.
struct LineSeen {
    QString text;
    bool visible = false;
    QColor usual;
    QColor warning;
    QColor restored;
};

// Reads the line once the window runs, tries the warning colour on it and
// closes the dialog.
class LineReader : public QtBackendObserver {
  public:
    // Runs as the modal dialog starts, so the label is read as the dialog first shows it.
    void ModalStarting(QtDialogWindow& window) override {
        auto* label = qobject_cast<QLabel*>(window.Control(IDC_SETTINGS_FILE));
        ASSERT_NE(label, nullptr);
        seen.text = label->text();
        // Requires a nonzero height as well, so a label laid out to nothing does not count as
        // visible.
        seen.visible = label->isVisibleTo(&window) && label->height() > 0;
        seen.usual = label->palette().color(QPalette::WindowText);
        window.Dialog().SetWarningColor(IDC_SETTINGS_FILE, true);
        seen.warning = label->palette().color(QPalette::WindowText);
        window.Dialog().SetWarningColor(IDC_SETTINGS_FILE, false);
        seen.restored = label->palette().color(QPalette::WindowText);
        // Posted with a zero timer so the cancel arrives from the running modal loop; with the
        // window as context, the call is dropped if the window is destroyed first.
        QTimer::singleShot(0, &window, [&window] { window.Dialog().Command(IDCANCEL); });
    }
    // Any message box during the run fails the test.
    void MessageShown(QMessageBox&, const std::string&) override { ADD_FAILURE() << "a box"; }
    LineSeen seen;
};

TEST(QtMainDialogTest, ShowsTheFullPathOfTheSettingsFile) {
    TempFolder station;
    // The current directory gets a non-ASCII name, so the shown path must carry those characters
    // intact.
    std::filesystem::create_directory(u8"加油站资料");
    std::filesystem::current_path(u8"加油站资料");
    QtBackend backend;
    LineReader reader;
    backend.SetObserver(&reader);
    {
        BackendScope scope(backend);
        ActionWrites writes;
        CQuarnetDlg dialog(writes);
        dialog.DoModal();
    }
    const QString expected = QString::fromUtf8(u8"设置文件：") +
                             QString::fromStdString(std::filesystem::current_path().string()) +
                             QStringLiteral("/Quarnet.ini");
    // Opening the dialog and cancelling must not leave a Quarnet.ini behind.
    const bool written = std::filesystem::exists("Quarnet.ini");
    EXPECT_EQ(reader.seen.text, expected);
    EXPECT_TRUE(reader.seen.visible);
    EXPECT_FALSE(written) << "the main dialog writes";
    // The warning colour is a fixed red, and turning it off restores exactly the usual colour.
    EXPECT_EQ(reader.seen.warning, QColor(0xC0, 0x00, 0x00));
    EXPECT_NE(reader.seen.usual, reader.seen.warning);
    EXPECT_EQ(reader.seen.restored, reader.seen.usual);
}

}  // namespace
}  // namespace quarnet
