#include <cerrno>

#include "fields/FieldRegistry.h"

namespace quarnet {
namespace {

std::string Reason(const WriteResult& result) {
    if (result.error == WriteError::InvalidKey) return "键名无效"_gbk;
    switch (result.systemError) {
        case EACCES:
        case EPERM:
        case EROFS: return "没有写入该文件夹或文件的权限"_gbk;
        case ENOSPC:
        case EDQUOT: return "磁盘空间不足"_gbk;
        case EISDIR: return "Quarnet.ini是一个文件夹"_gbk;
        case EBUSY:
        case ETXTBSY: return "文件正被其他程序占用"_gbk;
        default: return "系统错误 "_gbk + std::to_string(result.systemError);
    }
}

}  // namespace

std::string DescribeWriteFailure(const WriteResult& result) {
    if (result.error == WriteError::NotDurable) {
        return "设置已写入Quarnet.ini，但未能确认已保存到磁盘（"_gbk + Reason(result) + "）。"_gbk;
    }
    return "设置未能保存到Quarnet.ini（"_gbk + Reason(result) + "），文件保持原有内容。"_gbk;
}

}  // namespace quarnet
