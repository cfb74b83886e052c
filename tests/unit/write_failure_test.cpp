// What the operator is told about a settings file that could not be read or
// written.
#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "settings/WriteFailure.h"
#include "text/GbkLiteral.h"

namespace quarnet {
namespace {

TEST(WriteFailureText, NeverNamesACauseByItsNumberAlone) {
    const std::string loop = DescribeWriteFailure({FileError::Read, ELOOP});
    EXPECT_NE(loop.find("符号链接"_gbk.c_str()), std::string::npos);
    const std::string other = DescribeWriteFailure({FileError::Replace, EXDEV});
    const std::string prefix =
        "设置未能保存到Quarnet.ini（系统错误 "_gbk + std::to_string(EXDEV) + "："_gbk;
    EXPECT_EQ(other.substr(0, prefix.size()), prefix);
    EXPECT_GT(other.size(), prefix.size() + "），文件保持原有内容。"_gbk.str().size());
}

// A read that failed says that nothing was changed; a permission it lacked is
// one to read, not to write. What is not a settings file is named as such.
TEST(WriteFailureText, TellsAFailedReadAndWhatIsNoSettingsFile) {
    EXPECT_EQ(DescribeReadFailure({FileError::Read, EACCES}),
              "设置未能从Quarnet.ini读取（没有读取该文件的权限），未作任何更改。"_gbk);
    EXPECT_EQ(DescribeWriteFailure({FileError::Replace, EACCES}),
              "设置未能保存到Quarnet.ini（没有写入该文件夹或文件的权限），文件保持原有内容。"_gbk);
    EXPECT_EQ(DescribeWriteFailure({FileError::NotRegular, 0}),
              "设置未能保存到Quarnet.ini（Quarnet.ini不是普通文件），文件保持原有内容。"_gbk);
    EXPECT_EQ(DescribeReadFailure({FileError::TooLarge, 0, 5000000}),
              "设置未能从Quarnet.ini读取（Quarnet.ini过大：5000000字节），未作任何更改。"_gbk);
}

}  // namespace
}  // namespace quarnet
