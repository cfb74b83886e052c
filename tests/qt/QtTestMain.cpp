// The Qt tests run on real widgets without a display.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <QApplication>
#include <filesystem>
#include <string>

#include "platform/Dialog.h"

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Without XDG_RUNTIME_DIR Qt falls back on one /tmp/runtime-<user> for
    // every Qt program of the user, another run of these tests among them.
    std::string runtime;
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        runtime = (std::filesystem::temp_directory_path() / "quarnet-qt-runtime.XXXXXX").string();
        if (mkdtemp(runtime.data()) == nullptr) return 1;
        qputenv("XDG_RUNTIME_DIR", QByteArray::fromStdString(runtime));
    }
    quarnet::SetApplicationName(argv[0]);
    int status = 0;
    {
        QApplication app(argc, argv);
        ::testing::InitGoogleTest(&argc, argv);
        status = RUN_ALL_TESTS();
    }
    if (!runtime.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(runtime, ignored);
    }
    return status;
}
