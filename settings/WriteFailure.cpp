#include "settings/WriteFailure.h"

#include <system_error>

#include "text/GbkLiteral.h"

namespace quarnet {
namespace {

std::string Reason(const FileResult& result, bool reading) {
    switch (result.Cause()) {
        case FileCause::InvalidKey:
            return "键名无效"_gbk;
        case FileCause::NotRegular:
            return "Quarnet.ini不是普通文件"_gbk;
        case FileCause::TooLarge:
            return "Quarnet.ini过大："_gbk + std::to_string(result.size) + "字节"_gbk;
        case FileCause::NoPermission:
            return reading ? "没有读取该文件的权限"_gbk : "没有写入该文件夹或文件的权限"_gbk;
        case FileCause::DiskFull:
            return "磁盘空间不足"_gbk;
        case FileCause::IsFolder:
            return "Quarnet.ini是一个文件夹"_gbk;
        // Whether a program or another of our writers holds the file makes no
        // difference to the operator.
        case FileCause::InUse:
        case FileCause::Locked:
            return "文件正被其他程序占用"_gbk;
        case FileCause::LinkLoop:
            return "Quarnet.ini的符号链接层数过多或成环"_gbk;
        case FileCause::NoFolder:
            return "文件所在的文件夹不存在"_gbk;
        case FileCause::PathTooLong:
            return "文件路径过长"_gbk;
        case FileCause::DiskError:
            return "磁盘读写出错"_gbk;
        case FileCause::TooManyFiles:
            return "打开的文件过多"_gbk;
        case FileCause::None:
        case FileCause::Other:
            break;
    }
    return "系统错误 "_gbk + std::to_string(result.systemError) + "："_gbk +
           SystemWords(result.systemError);
}

// quarnet-cli's words, chosen by the same causes. The system's own words are
// English already and name a system error more closely than ours would, so
// only the causes that the store finds itself, without a system error, have
// words here.
std::string EnglishReason(const FileResult& result) {
    switch (result.Cause()) {
        case FileCause::InvalidKey:
            return "the key is not valid";
        case FileCause::NotRegular:
            return "it is not a regular file (a FIFO, device or socket)";
        case FileCause::TooLarge:
            return "it is too large for a settings file (" + std::to_string(result.size) +
                   " bytes, at most " + std::to_string(kMaxProfileFileBytes) + ")";
        case FileCause::Locked:
            return "another program kept it locked";
        case FileCause::None:
        case FileCause::NoPermission:
        case FileCause::DiskFull:
        case FileCause::IsFolder:
        case FileCause::InUse:
        case FileCause::LinkLoop:
        case FileCause::NoFolder:
        case FileCause::PathTooLong:
        case FileCause::DiskError:
        case FileCause::TooManyFiles:
        case FileCause::Other:
            break;
    }
    return std::system_category().message(result.systemError);
}

}  // namespace

FileCause FileResult::Cause() const {
    switch (error) {
        case FileError::None:
            return FileCause::None;
        case FileError::InvalidKey:
            return FileCause::InvalidKey;
        case FileError::NotRegular:
            return FileCause::NotRegular;
        case FileError::TooLarge:
            return FileCause::TooLarge;
        case FileError::Locked:
            return FileCause::Locked;
        default:
            return SystemCause(systemError);
    }
}

bool KeepsEarlierContent(const FileResult& result) {
    return result.error != FileError::NotDurable;
}

std::string DescribeWriteFailure(const FileResult& result) {
    if (!KeepsEarlierContent(result)) {
        return "设置已写入Quarnet.ini，但未能确认已保存到磁盘（"_gbk + Reason(result, false) +
               "）。"_gbk;
    }
    return "设置未能保存到Quarnet.ini（"_gbk + Reason(result, false) + "），文件保持原有内容。"_gbk;
}

std::string DescribeReadFailure(const FileResult& failure) {
    return "设置未能从Quarnet.ini读取（"_gbk + Reason(failure, true) + "），未作任何更改。"_gbk;
}

std::string DescribeWriteFailureInEnglish(const FileResult& result) {
    if (!KeepsEarlierContent(result)) {
        return "./Quarnet.ini holds the new value, but the system did not confirm that it is on "
               "disk: " +
               EnglishReason(result);
    }
    return "cannot write ./Quarnet.ini: " + EnglishReason(result) +
           "; the file keeps its earlier content";
}

std::string DescribeReadFailureInEnglish(const FileResult& failure) {
    return "cannot read ./Quarnet.ini: " + EnglishReason(failure);
}

}  // namespace quarnet
