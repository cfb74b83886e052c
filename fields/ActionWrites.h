// Ties the settings writes to operator actions: every write that one action
// makes is collected and applied as one replacement of the settings file when
// the action ends, before a message box or a nested dialog shows, and at the
// latest when this object goes. Reads meanwhile see the collected writes.
// Where a batch collects already (a dry run: ConfigBatch::Mode::DryRun),
// that one is used, so the actions run as always and nothing is written.
#pragma once

#include <optional>

#include "platform/Action.h"
#include "settings/Config.h"

namespace quarnet {

class ActionWrites : public ActionListener {
  public:
    ActionWrites();
    ~ActionWrites() override;
    ActionWrites(const ActionWrites&) = delete;
    ActionWrites& operator=(const ActionWrites&) = delete;

    // Applies what is collected; a failure is told in `dialog` as a failed
    // write is (CFieldDialog::ReportWrite).
    void Settle(CDialogEx* dialog) override;

  private:
    ProfileWaitScope waits_;
    ConfigBatch batch_;
    std::optional<ConfigBatchScope> collecting_;
    ActionListenerScope listening_{*this};
};

}  // namespace quarnet
