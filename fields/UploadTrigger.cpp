#include "fields/UploadTrigger.h"

#include <vector>

namespace quarnet {

const GbkLiteral kTriggerRefusedMessage = "请将所有不可空的字段填好再触发上传"_gbk;
const GbkLiteral kTriggerSucceededMessage =
    "触发上传成功。如果Quarnet.ini不在C:\\VR目录下则放到该目录，"_gbk
    "配置好远程传输后重启油气回收在线监控系统即可上传"_gbk;

void TriggerUpload(CFieldDialog& dialog, const char* refusal) {
    if (const std::vector<int> empty = EmptyMandatoryFields(dialog); !empty.empty()) {
        dialog.MessageBox(refusal);
        // After the message, so that the operator reads why before seeing
        // where; the focus stays, so no focus-loss check runs on the field it
        // would leave.
        for (int id : empty) dialog.SetRequiredMark(id, true);
        dialog.ScrollIntoView(empty.front());
        return;
    }
    // Applied before the message is chosen: success is never shown for a
    // write that failed.
    FileResult written = dialog.WriteSetting("TriggerUploadFlag", "1");
    if (written) written = dialog.ApplySettings();
    dialog.NoteWrite(written);
    if (written) {
        dialog.MessageBox(kTriggerSucceededMessage);
    } else {
        dialog.MessageBox("触发上传失败："_gbk + DescribeWriteFailure(written));
    }
}

void OnTriggerUpload(CFieldDialog& dialog) {
    TriggerUpload(dialog, kTriggerRefusedMessage);
}

}  // namespace quarnet
