#include "fields/FieldRegistry.h"
#include "platform/win32/Win32Errors.h"

namespace quarnet {
namespace {

std::string Reason(const WriteResult& result) {
    if (result.error == WriteError::InvalidKey) return "键名无效"_gbk;
    switch (static_cast<DWORD>(result.systemError)) {
        case ERROR_ACCESS_DENIED:
        case ERROR_WRITE_PROTECT:
        case ERROR_NETWORK_ACCESS_DENIED:
            return "没有写入该文件夹或文件的权限"_gbk;
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL:
        case kErrorDiskQuotaExceeded:
            return "磁盘空间不足"_gbk;
        case kErrorDirectoryNotSupported:
            return "Quarnet.ini是一个文件夹"_gbk;
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION:
        case ERROR_UNABLE_TO_REMOVE_REPLACED:
            return "文件正被其他程序占用"_gbk;
        default:
            return "系统错误 "_gbk + std::to_string(result.systemError);
    }
}

}  // namespace

std::string DescribeWriteFailure(const WriteResult& result) {
    return "设置未能保存到Quarnet.ini（"_gbk + Reason(result) + "），文件保持原有内容。"_gbk;
}

}  // namespace quarnet
