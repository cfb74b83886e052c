#include <cerrno>
#include <system_error>

#include "fields/WriteFailure.h"
#include "platform/GbkLiteral.h"
#include "platform/TextCodec.h"

namespace quarnet {

std::string SystemReason(const WriteResult& result, bool reading) {
    // Another writer kept the file to itself: told as a file in use.
    switch (result.error == WriteError::Locked ? EBUSY : result.systemError) {
        case EACCES:
        case EPERM:
        case EROFS:
            return reading ? "没有读取该文件的权限"_gbk : "没有写入该文件夹或文件的权限"_gbk;
        case ENOSPC:
        case EDQUOT:
            return "磁盘空间不足"_gbk;
        case EISDIR:
            return "Quarnet.ini是一个文件夹"_gbk;
        case EBUSY:
        case ETXTBSY:
            return "文件正被其他程序占用"_gbk;
        case ELOOP:
            return "Quarnet.ini的符号链接层数过多或成环"_gbk;
        case ENOTDIR:
        case ENOENT:
            return "文件所在的文件夹不存在"_gbk;
        case ENAMETOOLONG:
            return "文件路径过长"_gbk;
        case EIO:
            return "磁盘读写出错"_gbk;
        case EMFILE:
        case ENFILE:
            return "打开的文件过多"_gbk;
        default: {
            // The system's own words (UTF-8 or ASCII: the desktop program
            // runs in the user's locale), so that no failure is a bare number.
            const std::string words = std::generic_category().message(result.systemError);
            return "系统错误 "_gbk + std::to_string(result.systemError) + "："_gbk +
                   Utf8ToGbk(words).value_or("");
        }
    }
}

}  // namespace quarnet
