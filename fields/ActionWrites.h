// The owner of the settings writes of operator actions: every write that one
// action makes is collected and applied as one replacement of the settings
// file when the action ends, before a message box or a nested dialog shows,
// and at the latest by Finish. Reads meanwhile see the collected writes. It
// holds the batch, the action's read failures and its allowance of waiting
// for the file; the application makes one and hands it to its dialogs. A
// dry run (ConfigBatch::Mode::DryRun) runs the actions as always and writes
// nothing.
#pragma once

#include <string>
#include <vector>

#include "platform/Action.h"
#include "settings/Config.h"

namespace quarnet {

class CFieldDialog;

class ActionWrites : public ActionListener {
  public:
    explicit ActionWrites(ConfigBatch::Mode mode = ConfigBatch::Mode::Apply,
                          std::string path = kSettingsFile);
    ~ActionWrites() override;
    ActionWrites(const ActionWrites&) = delete;
    ActionWrites& operator=(const ActionWrites&) = delete;

    // The actions whose ends apply the writes: a dialog without fields that
    // runs dialogs with them takes these (CDialogEx::SetActions).
    Actions& DialogActions() { return actions_; }
    // From now until Release or the end of this object, `dialog`'s actions
    // are these, its fields read and write through this object, and a
    // failure in one of its actions is told in it.
    void Attach(CFieldDialog& dialog);
    void Release(CFieldDialog& dialog);

    // ConfigBatch::Read, Write and Apply of the actions' batch.
    std::string Read(const std::string& key) { return batch_.Read(key); }
    FileResult Write(std::string key, std::string value);
    FileResult Apply() { return batch_.Apply(); }
    // What the writes so far would change (a dry run's).
    const ConfigBatch& Batch() const { return batch_; }
    // Whether a read or write of the settings file has failed since this
    // object was made.
    bool AccessFailed() const { return batch_.AccessFailed(); }

    // Applies what was written outside any action, when no dialog is left to
    // tell of a failure, and forgets what was read.
    void Finish();

    // Applies what is collected; a failure is told in `dialog` when it is an
    // attached one, as a failed write is (CFieldDialog::ReportWrite).
    void Settle(CDialogEx* dialog) override;

  private:
    CFieldDialog* Attached(const CDialogEx* dialog) const;

    ConfigBatch batch_;
    Actions actions_{*this};
    std::vector<CFieldDialog*> attached_;
};

}  // namespace quarnet
