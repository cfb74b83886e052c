#include "settings/WriteFailure.h"

#include "text/GbkLiteral.h"

namespace quarnet {
namespace {

std::string Reason(const WriteResult& result, bool reading) {
    switch (result.Cause()) {
        case WriteCause::InvalidKey:
            return "键名无效"_gbk;
        case WriteCause::NotRegular:
            return "Quarnet.ini不是普通文件"_gbk;
        case WriteCause::TooLarge:
            return "Quarnet.ini过大："_gbk + std::to_string(result.size) + "字节"_gbk;
        case WriteCause::NoPermission:
            return reading ? "没有读取该文件的权限"_gbk : "没有写入该文件夹或文件的权限"_gbk;
        case WriteCause::DiskFull:
            return "磁盘空间不足"_gbk;
        case WriteCause::IsFolder:
            return "Quarnet.ini是一个文件夹"_gbk;
        case WriteCause::InUse:
            return "文件正被其他程序占用"_gbk;
        case WriteCause::LinkLoop:
            return "Quarnet.ini的符号链接层数过多或成环"_gbk;
        case WriteCause::NoFolder:
            return "文件所在的文件夹不存在"_gbk;
        case WriteCause::PathTooLong:
            return "文件路径过长"_gbk;
        case WriteCause::DiskError:
            return "磁盘读写出错"_gbk;
        case WriteCause::TooManyFiles:
            return "打开的文件过多"_gbk;
        case WriteCause::None:
        case WriteCause::Other:
            break;
    }
    return "系统错误 "_gbk + std::to_string(result.systemError) + "："_gbk +
           SystemWords(result.systemError);
}

}  // namespace

WriteCause WriteResult::Cause() const {
    switch (error) {
        case WriteError::None:
            return WriteCause::None;
        case WriteError::InvalidKey:
            return WriteCause::InvalidKey;
        case WriteError::NotRegular:
            return WriteCause::NotRegular;
        case WriteError::TooLarge:
            return WriteCause::TooLarge;
        // Another writer kept the file to itself: told as a file in use.
        case WriteError::Locked:
            return WriteCause::InUse;
        default:
            return SystemCause(systemError);
    }
}

bool KeepsEarlierContent(const WriteResult& result) {
    return result.error != WriteError::NotDurable;
}

std::string DescribeWriteFailure(const WriteResult& result) {
    if (!KeepsEarlierContent(result)) {
        return "设置已写入Quarnet.ini，但未能确认已保存到磁盘（"_gbk + Reason(result, false) +
               "）。"_gbk;
    }
    return "设置未能保存到Quarnet.ini（"_gbk + Reason(result, false) + "），文件保持原有内容。"_gbk;
}

std::string DescribeReadFailure(const WriteResult& failure) {
    return "设置未能从Quarnet.ini读取（"_gbk + Reason(failure, true) + "），未作任何更改。"_gbk;
}

}  // namespace quarnet
