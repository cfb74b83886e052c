// What the operator is told about a settings file that could not be read or
// written.
#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <system_error>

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

// quarnet-cli's English is chosen by the same cause as the dialogs' Chinese:
// the store's own findings in its words, a system error in the system's. A
// busy file and the writers' lock read alike in Chinese, apart in English.
TEST(WriteFailureText, EnglishWordsFollowTheSameCauses) {
    const auto system = [](int code) { return std::system_category().message(code); };
    const struct {
        FileResult result;
        bool reading;
        std::string english;
        std::string chineseReason;
    } cases[] = {
        {{FileError::Locked, EWOULDBLOCK},
         false,
         "cannot write ./Quarnet.ini: another program kept it locked; the file keeps its "
         "earlier content",
         "文件正被其他程序占用"_gbk},
        {{FileError::Replace, EBUSY},
         false,
         "cannot write ./Quarnet.ini: " + system(EBUSY) + "; the file keeps its earlier content",
         "文件正被其他程序占用"_gbk},
        {{FileError::NotDurable, EIO},
         false,
         "./Quarnet.ini holds the new value, but the system did not confirm that it is on disk: " +
             system(EIO),
         "磁盘读写出错"_gbk},
        {{FileError::Read, EACCES},
         true,
         "cannot read ./Quarnet.ini: " + system(EACCES),
         "没有读取该文件的权限"_gbk},
        {{FileError::NotRegular, 0},
         true,
         "cannot read ./Quarnet.ini: it is not a regular file (a FIFO, device or socket)",
         "Quarnet.ini不是普通文件"_gbk},
        {{FileError::TooLarge, 0, 5000000},
         true,
         "cannot read ./Quarnet.ini: it is too large for a settings file (5000000 bytes, at "
         "most 4194304)",
         "Quarnet.ini过大：5000000字节"_gbk},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.english);
        if (c.reading) {
            EXPECT_EQ(DescribeReadFailureInEnglish(c.result), c.english);
            EXPECT_NE(DescribeReadFailure(c.result).find(c.chineseReason), std::string::npos);
        } else {
            EXPECT_EQ(DescribeWriteFailureInEnglish(c.result), c.english);
            EXPECT_NE(DescribeWriteFailure(c.result).find(c.chineseReason), std::string::npos);
        }
    }
}

}  // namespace
}  // namespace quarnet
