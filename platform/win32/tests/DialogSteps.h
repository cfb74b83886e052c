// Drives a test dialog through its modal loop: each step runs inside the loop
// of the dialog then on top, and Esc closes whatever is left open.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <vector>

#include "platform/win32/Win32Backend.h"

namespace quarnet {

using Step = std::function<void(Win32Window&)>;

// Runs `dialog` modally from `resource`; returns the dialog's result.
inline int RunSteps(Win32Backend& backend, CDialogEx& dialog, const DialogResource& resource,
                    std::vector<Step> steps) {
    std::size_t next = 0;
    backend.SetDriver([&] {
        if (next < steps.size()) {
            steps[next++](backend.Top());
        } else {
            backend.Top().Command(IDCANCEL);
        }
    });
    const int result = backend.RunModal(dialog, resource);
    EXPECT_NE(result, -1) << "no dialog: error " << backend.CreateError();
    return result;
}

}  // namespace quarnet
