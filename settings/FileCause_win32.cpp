/*
 * Maps a Windows error code to the FileCause that is the same on every system, and gives the
 * system's message for that code in GBK. Fewer codes are told apart than on POSIX; every other
 * code is Other.
 */
#include <string>

#include "settings/Win32Errors.h"
#include "settings/WriteFailure.h"
#include "text/TextCodec.h"

namespace quarnet {

FileCause SystemCause(int systemError) {
    // The int holds a DWORD error code, and casting it back lets the case labels be Windows
    // constants.
    switch (static_cast<DWORD>(systemError)) {
        case ERROR_ACCESS_DENIED:
        case ERROR_WRITE_PROTECT:
        case ERROR_NETWORK_ACCESS_DENIED:
            return FileCause::NoPermission;
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL:
        case kErrorDiskQuotaExceeded:
            return FileCause::DiskFull;
        case kErrorDirectoryNotSupported:
            return FileCause::IsFolder;
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION:
        case ERROR_UNABLE_TO_REMOVE_REPLACED:
            return FileCause::InUse;
        default:
            return FileCause::Other;
    }
}

// In the user's language.
std::string SystemWords(int systemError) {
    wchar_t* buffer = nullptr;
    // FormatMessageW allocates the buffer itself, which LocalFree releases, and returns its length
    // in wide characters. It returns 0 on failure, and the loop then adds nothing.
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, static_cast<DWORD>(systemError), 0, reinterpret_cast<wchar_t*>(&buffer), 0,
        nullptr);
    std::u16string words;
    for (DWORD i = 0; i < length; ++i) words += static_cast<char16_t>(buffer[i]);
    LocalFree(buffer);
    // Trailing line breaks, spaces and full stops (ASCII or ideographic) are stripped, so the
    // words can stand inside a longer sentence.
    while (!words.empty() &&
           (words.back() == u'\r' || words.back() == u'\n' || words.back() == u' ' ||
            words.back() == u'。' || words.back() == u'.')) {
        words.pop_back();
    }
    return Utf16ToGbk(words).value_or("");
}

}  // namespace quarnet
