/*
 * Gives a GUI program output streams that write bytes straight to Windows handles. HandleStreamBuf
 * has no buffer of its own, so each character or block goes at once to WriteFile. A missing
 * handle, or a write that WriteFile refuses, makes the bytes vanish while the stream still reports
 * success. Each stream function builds its buffer and stream once, as function-local statics, on
 * its first call. Standard error and ConsoleOutput fall back to the console of the parent process
 * when this process has no usable handle.
 */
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

// A null or invalid handle, or one whose file type the system cannot tell, counts as absent.
bool Usable(HANDLE handle) {
    return handle != nullptr && handle != INVALID_HANDLE_VALUE &&
           GetFileType(handle) != FILE_TYPE_UNKNOWN;
}

// The parent's console may have been attached already, for the other stream.
HANDLE HandleOrParentConsole(DWORD which) {
    HANDLE handle = GetStdHandle(which);
    if (Usable(handle)) return handle;
    // Its result is not checked: with no parent console, opening CONOUT$ below fails, and Usable
    // then rejects the handle.
    AttachConsole(ATTACH_PARENT_PROCESS);
    return CreateFileW(L"CONOUT$", GENERIC_WRITE, FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                       nullptr);
}

HandleStreamBuf::int_type HandleStreamBuf::overflow(int_type c) {
    // Flushing with eof is not a failure, so the result must differ from eof.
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
        // WriteFile may write fewer bytes than asked, so the loop resumes after what it wrote.
        done += written;
    }
    return done;
}

}  // namespace

std::ostream& StandardOutput() {
    // No console fallback here; the handle is taken once, and Usable is checked again on every
    // write.
    static HandleStreamBuf buffer(GetStdHandle(STD_OUTPUT_HANDLE));
    static std::ostream stream(&buffer);
    return stream;
}

std::ostream* ConsoleOutput() {
    // Looked up once, on the first call; later calls reuse the same handle or the same nullptr
    // answer.
    static const HANDLE handle = HandleOrParentConsole(STD_OUTPUT_HANDLE);
    if (!Usable(handle)) return nullptr;
    static HandleStreamBuf buffer(handle);
    static std::ostream stream(&buffer);
    return &stream;
}

std::ostream& StandardError() {
    static HandleStreamBuf buffer(HandleOrParentConsole(STD_ERROR_HANDLE));
    static std::ostream stream(&buffer);
    return stream;
}

}  // namespace quarnet
