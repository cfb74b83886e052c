// Drives a dialog in a test: run modally on the headless back end, with the
// test's hands on it while it is open.
#pragma once

#include <functional>
#include <sstream>
#include <string>

#include "fields/ActionWrites.h"
#include "fields/FieldDialog.h"
#include "platform/Dialog.h"
#include "platform/headless/HeadlessBackend.h"

namespace quarnet {

// Runs `dialog` modally on the headless back end; `body` acts on its window
// once it is open, and the run ends when `body` returns. Returns the
// transcript: a line for each message box shown.
inline std::string RunHeadless(CDialogEx& dialog,
                               const std::function<void(HeadlessWindow&)>& body) {
    std::ostringstream out;
    Transcript transcript(out);
    HeadlessBackend backend(transcript);
    backend.SetDriver(body);
    BackendScope scope(backend);
    dialog.DoModal();
    return out.str();
}

// A regional dialog the same way, its writes owned as the program owns them:
// collected per action, applied when it ends, the rest when the run ends.
inline std::string RunHeadless(CFieldDialog& dialog,
                               const std::function<void(HeadlessWindow&)>& body) {
    ActionWrites writes;
    writes.Attach(dialog);
    return RunHeadless(static_cast<CDialogEx&>(dialog), body);
}

}  // namespace quarnet
