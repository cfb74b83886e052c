#include <cerrno>
#include <system_error>

#include "fields/WriteFailure.h"
#include "platform/TextCodec.h"

namespace quarnet {

std::string SystemReason(const WriteResult& result, bool reading) {
    // Another writer kept the file to itself: told as a file in use.
    switch (result.error == WriteError::Locked ? EBUSY : result.systemError) {
        case EACCES:
        case EPERM:
        case EROFS:
            return reading ? "没有读取该文件的权限" : "没有写入该文件夹或文件的权限";
        case ENOSPC:
        case EDQUOT:
            return "磁盘空间不足";
        case EISDIR:
            return "Quarnet.ini是一个文件夹";
        case EBUSY:
        case ETXTBSY:
            return "文件正被其他程序占用";
        case ELOOP:
            return "Quarnet.ini的符号链接层数过多或成环";
        case ENOTDIR:
        case ENOENT:
            return "文件所在的文件夹不存在";
        case ENAMETOOLONG:
            return "文件路径过长";
        case EIO:
            return "磁盘读写出错";
        case EMFILE:
        case ENFILE:
            return "打开的文件过多";
        default: {
            // The system's own words (UTF-8 or ASCII: the desktop program
            // runs in the user's locale), so that no failure is a bare number.
            const std::string words = std::generic_category().message(result.systemError);
            return "系统错误 " + std::to_string(result.systemError) + "：" +
                   Utf8ToGbk(words).value_or("");
        }
    }
}

}  // namespace quarnet
