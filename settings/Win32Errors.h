// Win32 error codes that the MinGW-w64 headers lack.
#pragma once

#include <windows.h>

namespace quarnet {

// The settings path names a folder.
inline constexpr DWORD kErrorDirectoryNotSupported = 336;  // ERROR_DIRECTORY_NOT_SUPPORTED
inline constexpr DWORD kErrorDiskQuotaExceeded = 1295;     // ERROR_DISK_QUOTA_EXCEEDED

}  // namespace quarnet
