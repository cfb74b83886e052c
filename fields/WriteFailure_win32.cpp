#include <string>

#include "fields/WriteFailure.h"
#include "platform/GbkLiteral.h"
#include "platform/TextCodec.h"
#include "platform/win32/Win32Errors.h"

namespace quarnet {
namespace {

// The system's own description, in the user's language, so that no failure
// is a bare number.
std::string SystemWords(DWORD code) {
    wchar_t* buffer = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    std::u16string words;
    for (DWORD i = 0; i < length; ++i) words += static_cast<char16_t>(buffer[i]);
    LocalFree(buffer);
    while (!words.empty() &&
           (words.back() == u'\r' || words.back() == u'\n' || words.back() == u' ' ||
            words.back() == u'。' || words.back() == u'.')) {
        words.pop_back();
    }
    return Utf16ToGbk(words).value_or("");
}

}  // namespace

std::string SystemReason(const WriteResult& result, bool reading) {
    // Another writer kept the file to itself: told as a file in use.
    const DWORD error = result.error == WriteError::Locked ? ERROR_SHARING_VIOLATION
                                                           : static_cast<DWORD>(result.systemError);
    switch (error) {
        case ERROR_ACCESS_DENIED:
        case ERROR_WRITE_PROTECT:
        case ERROR_NETWORK_ACCESS_DENIED:
            return reading ? "没有读取该文件的权限"_gbk : "没有写入该文件夹或文件的权限"_gbk;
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
            return "系统错误 "_gbk + std::to_string(result.systemError) + "："_gbk +
                   SystemWords(static_cast<DWORD>(result.systemError));
    }
}

}  // namespace quarnet
