#include "platform/win32/StdStreams.h"

#include <streambuf>

#include "platform/win32/Win32.h"

namespace quarnet {
namespace {

class HandleStreamBuf : public std::streambuf {
  public:
    explicit HandleStreamBuf(HANDLE handle) : handle_(handle) {}

  protected:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* s, std::streamsize n) override;

  private:
    HANDLE handle_;
};

bool Usable(HANDLE handle) {
    return handle != nullptr && handle != INVALID_HANDLE_VALUE &&
           GetFileType(handle) != FILE_TYPE_UNKNOWN;
}

HANDLE ErrorHandle() {
    HANDLE handle = GetStdHandle(STD_ERROR_HANDLE);
    if (Usable(handle) || !AttachConsole(ATTACH_PARENT_PROCESS)) return handle;
    return CreateFileW(L"CONOUT$", GENERIC_WRITE, FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                       nullptr);
}

HandleStreamBuf::int_type HandleStreamBuf::overflow(int_type c) {
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    const char byte = traits_type::to_char_type(c);
    return xsputn(&byte, 1) == 1 ? c : traits_type::eof();
}

std::streamsize HandleStreamBuf::xsputn(const char* s, std::streamsize n) {
    std::streamsize done = 0;
    while (done < n) {
        DWORD written = 0;
        if (!Usable(handle_) ||
            !WriteFile(handle_, s + done, static_cast<DWORD>(n - done), &written, nullptr)) {
            return n;  // nowhere to write: dropped, as a GUI program's output is
        }
        done += written;
    }
    return done;
}

}  // namespace

std::ostream& StandardOutput() {
    static HandleStreamBuf buffer(GetStdHandle(STD_OUTPUT_HANDLE));
    static std::ostream stream(&buffer);
    return stream;
}

std::ostream& StandardError() {
    static HandleStreamBuf buffer(ErrorHandle());
    static std::ostream stream(&buffer);
    return stream;
}

}  // namespace quarnet
