// The operator's text for a failed settings write names the Windows cause.
// Narrow literals here are GBK at run time.
#include <gtest/gtest.h>

#include <string>

#include "fields/FieldDialog.h"
#include "platform/win32/Win32.h"
#include "settings/Win32Errors.h"
#include "text/GbkLiteral.h"

namespace quarnet {
namespace {

struct ReasonCase {
    FileError error;
    DWORD code;
    const char* reason;
};

TEST(WriteFailureTest, NamesTheCauseOfEachWindowsError) {
    const ReasonCase cases[] = {
        {FileError::Create, ERROR_ACCESS_DENIED, "没有写入该文件夹或文件的权限"_gbk},
        {FileError::Replace, ERROR_WRITE_PROTECT, "没有写入该文件夹或文件的权限"_gbk},
        {FileError::Write, ERROR_DISK_FULL, "磁盘空间不足"_gbk},
        {FileError::Write, ERROR_HANDLE_DISK_FULL, "磁盘空间不足"_gbk},
        {FileError::Read, kErrorDirectoryNotSupported, "Quarnet.ini是一个文件夹"_gbk},
        {FileError::Replace, ERROR_SHARING_VIOLATION, "文件正被其他程序占用"_gbk},
        {FileError::Replace, ERROR_UNABLE_TO_REMOVE_REPLACED, "文件正被其他程序占用"_gbk},
        {FileError::Replace, ERROR_LOCK_VIOLATION, "文件正被其他程序占用"_gbk},
        {FileError::InvalidKey, 0, "键名无效"_gbk},
    };
    for (const ReasonCase& c : cases) {
        const FileResult result{c.error, static_cast<int>(c.code)};
        EXPECT_EQ(DescribeWriteFailure(result),
                  "设置未能保存到Quarnet.ini（"_gbk + c.reason + "），文件保持原有内容。"_gbk)
            << c.code;
    }
    // Any other cause is named by its number and the system's own words.
    const std::string other = DescribeWriteFailure({FileError::Create, ERROR_BAD_NETPATH});
    const std::string prefix = "设置未能保存到Quarnet.ini（系统错误 53："_gbk;
    EXPECT_EQ(other.substr(0, prefix.size()), prefix);
    EXPECT_GT(other.size(), prefix.size() + "），文件保持原有内容。"_gbk.str().size());
}

// A read that failed says that nothing was changed; a permission it lacked is
// one to read, not to write.
TEST(WriteFailureTest, TellsAFailedReadInItsOwnSentence) {
    EXPECT_EQ(DescribeReadFailure({FileError::Read, static_cast<int>(ERROR_SHARING_VIOLATION)}),
              "设置未能从Quarnet.ini读取（文件正被其他程序占用），未作任何更改。"_gbk);
    EXPECT_EQ(DescribeReadFailure({FileError::Read, static_cast<int>(ERROR_ACCESS_DENIED)}),
              "设置未能从Quarnet.ini读取（没有读取该文件的权限），未作任何更改。"_gbk);
}

}  // namespace
}  // namespace quarnet
