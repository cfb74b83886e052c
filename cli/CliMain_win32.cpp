// quarnet-cli.exe's entry. Windows hands the arguments over as UTF-16; the
// shared command-line tool takes UTF-8 and writes UTF-8 with LF line ends.
#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "platform/win32/Win32.h"
#include "text/WideText.h"

// cli/main.cpp's main, renamed by the Windows build.
int QuarnetCliMain(int argc, char** argv);

namespace {

// A console shows the UTF-8 output as text while the program runs; the
// console's own code page is restored for the programs after it.
class ConsoleUtf8 {
  public:
    ConsoleUtf8() : previous_(GetConsoleOutputCP()) {
        if (previous_ != 0) SetConsoleOutputCP(CP_UTF8);
    }
    ~ConsoleUtf8() {
        if (previous_ != 0) SetConsoleOutputCP(previous_);
    }
    ConsoleUtf8(const ConsoleUtf8&) = delete;
    ConsoleUtf8& operator=(const ConsoleUtf8&) = delete;

  private:
    UINT previous_;
};

}  // namespace

int wmain(int argc, wchar_t** argv) {
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    ConsoleUtf8 console;
    std::vector<std::string> arguments;
    for (int i = 0; i < argc; ++i) arguments.push_back(quarnet::Utf8FromWide(argv[i]));
    std::vector<char*> pointers;
    for (std::string& argument : arguments) pointers.push_back(argument.data());
    pointers.push_back(nullptr);
    const int status = QuarnetCliMain(argc, pointers.data());
    std::cout.flush();
    std::cerr.flush();
    return status;
}
