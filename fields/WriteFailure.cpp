#include "fields/WriteFailure.h"

#include "fields/FieldRegistry.h"
#include "platform/GbkLiteral.h"

namespace quarnet {
namespace {

std::string Reason(const WriteResult& result, bool reading) {
    switch (result.error) {
        case WriteError::InvalidKey:
            return "键名无效"_gbk;
        case WriteError::NotRegular:
            return "Quarnet.ini不是普通文件"_gbk;
        case WriteError::TooLarge:
            return "Quarnet.ini过大："_gbk + std::to_string(result.size) + "字节"_gbk;
        default:
            return SystemReason(result, reading);
    }
}

}  // namespace

std::string DescribeWriteFailure(const WriteResult& result) {
    if (result.error == WriteError::NotDurable) {
        return "设置已写入Quarnet.ini，但未能确认已保存到磁盘（"_gbk + Reason(result, false) + "）。"_gbk;
    }
    return "设置未能保存到Quarnet.ini（"_gbk + Reason(result, false) + "），文件保持原有内容。"_gbk;
}

std::string DescribeReadFailure(const WriteResult& failure) {
    return "设置未能从Quarnet.ini读取（"_gbk + Reason(failure, true) + "），未作任何更改。"_gbk;
}

}  // namespace quarnet
